/*
 * Turns one current-account item of an XML document into one staging row, driven by tables instead
 * of a function per kind. Constant groups of leaves pair an element or attribute with a column and
 * a rule; kindRows() composes them per kind, and a KindLoader resolves them against its record's
 * type once. For a record, a fresh Fill walks the bound element, applies the rules and then weighs
 * the closing balance. A value that fails its rule leaves a reason in the row. The registered
 * loaders and the published column lists come from the same static tables, joined by index.
 */
#include "incorporation/CurrentAccountLoaders.h"

#include "bindings/ContasCorrentes.h"
#include "core/text/Decimal.h"

#include <libxml/xmlmemory.h>

#include <stdexcept>
#include <vector>

namespace audesp::incorporation {
namespace {

using namespace audesp::xml::contascorrentes;
using L = TXMLListaContasCorrentes_t;

// How a leaf's text becomes its column's value.
enum class Rule {
    Unchanged,       // as written
    Amount,          // an exact decimal, read with its point
    Account,         // the first 18 characters; the previous exercise's go through the correlation
    Nature,          // "D" or "C", exchanged where the correlation inverts the origin
    Movement,        // an amount, into the other movement where the correlation inverts the origin
    ApplicationCode, // RETORNA_APLICACAO
    Body,            // the budget body: its column and the item's court code
    Entity,          // the item's court code
    Program,         // a number written with at least four digits
    Month,           // a number written with at least two digits
    WholeMonth,      // a whole number
    Attribute,       // an attribute: the last one of the record stays
};

// Where the leaf is found: a row of a shared type (the movement, the budget unit, a number) is
// its own handle; a row every record type has for itself (the account, the entity, the source of
// funds) is named by one type's handle and found in each kind's type by the same tag.
enum class Reach { Row, OwnRow, OwnRowIfAny };

// One line of the tables below. Resolved keeps pointers to these entries, so a Leaf must live in
// static storage, as the constexpr arrays do.
struct Leaf {
    RowHandle row;
    const char* column;
    Rule rule = Rule::Unchanged;
    Reach reach = Reach::Row;
    bool from2014 = false; // read only for exercises from 2014
};

// The handle given here matters only for its tag: the constructor of KindLoader looks that tag up
// in the kind's own type. A handle of Disp can therefore stand for the same element in another
// kind.
constexpr Leaf own(RowHandle row, const char* column, Rule rule = Rule::Unchanged) {
    return {row, column, rule, Reach::OwnRow};
}

using Disp = TXMLCC_DisponibilidadeFinanceira_t;
using Mov = TXMLMovimentoContabil_t;
using Budget = TXMLEntidadeOrcamentaria_t_gen;
using Dot = TXMLCC_DotacaoOrcamentaria_t;
using Rec = TXMLCC_IdentificadorReceitas_t;

// Every kind: the account and its movement, and the item's entity where the kind has one.
constexpr Leaf kCommon[] = {
    own(&Disp::ContaContabilRow, "CONTACONTABIL", Rule::Account),
    {&Disp::EntidadeRow, "ENTIDADE_AUDESP", Rule::Entity, Reach::OwnRowIfAny},
    {&Mov::SaldoInicialRow, "SALDOINICIAL", Rule::Amount},
    {&Mov::NatInicialRow, "NATINICIAL", Rule::Nature},
    {&Mov::MovimentoCreditoRow, "MOVIMENTOCREDITO", Rule::Movement},
    {&Mov::MovimentoDebitoRow, "MOVIMENTODEBITO", Rule::Movement},
    {&Mov::SaldoFinalRow, "SALDOFINAL", Rule::Amount},
    {&Mov::NatFinalRow, "NATFINAL", Rule::Nature},
};

// Shared by the kinds whose record has both tags. A kind that lists this group without having them
// makes its KindLoader throw.
constexpr Leaf kFonteAplicacao[] = {
    own(&Disp::FonteRecursosRow, "FONTERECURSOS"),
    own(&Disp::CodigoAplicacaoRow, "CODIGOAPLICACAO", Rule::ApplicationCode),
};

constexpr Leaf kReceita[] = {own(&Rec::ClassificacaoEconomicaReceitaRow, "CLASSIFICACAO")};

// Orgao does two jobs through Rule::Body: its text fills ORGAO and its number becomes the item's
// entity.
constexpr Leaf kBudgetUnit[] = {
    {&Budget::OrgaoRow, "ORGAO", Rule::Body},
    {&Budget::UORow, "UO"},
    {&Budget::UERow, "UE"},
};

constexpr Leaf kProgramatica[] = {
    own(&Dot::FuncaoRow, "FUNCAO"),
    own(&Dot::SubFuncaoRow, "SUBFUNCAO"),
    own(&Dot::ProgramaRow, "PROGRAMA", Rule::Program),
    own(&Dot::AcaoRow, "ACAO"),
};

// This group and the next fill the same column from differently named elements. The lookup by tag
// is strict, so a kind must list the one its record really has.
constexpr Leaf kClassificacaoEconomicaDespesa[] = {
    own(&Dot::ClassificacaoEconomicaDespesaRow, "CLASSIFICACAO")};
constexpr Leaf kClassificacaoDespesa[] = {
    own(&TXMLCC_EmissaoEmpenho_t::ClassificacaoDespesaRow, "CLASSIFICACAO")};

// The number and year of a commitment, an agreement and a contract: a gen:Numero elsewhere in the
// record is another row's (the creditor's) or none.
constexpr Leaf kEmpenho[] = {
    {&TXMLNumeroEmpenho_t_gen::NumeroRow, "NUMEROEMPENHO"},
    {&TXMLNumeroEmpenho_t_gen::AnoRow, "ANOEMPENHO"},
};
// These rows belong to a shared type and are matched by address, which is what keeps an
// agreement's number apart from a commitment's or a contract's.
constexpr Leaf kConvenio[] = {
    {&TXMLNumeroConvenio_t_gen::NumeroRow, "NUMEROCONVENIO"},
    {&TXMLNumeroConvenio_t_gen::AnoRow, "ANOCONVENIO"},
};
constexpr Leaf kContrato[] = {
    {&TXMLNumeroContrato_t_gen::NumeroRow, "NUMEROCONTRATO"},
    {&TXMLNumeroContrato_t_gen::AnoRow, "ANOCONTRATO"},
};

// The creditor's identification, whichever of the four it is: its type attribute and its number.
#define AUDESP_CREDOR_LEAVES(tipo, numero)                                                                   \
    {&TXMLCNPJ_t_gen::TipoRow, tipo, Rule::Attribute}, {&TXMLCPF_t_gen::TipoRow, tipo, Rule::Attribute},     \
        {&TXMLIdentificacaoEspecial_t_gen::TipoRow, tipo, Rule::Attribute},                                  \
        {&TXMLIdentificacaoInscricaoGenerica_t_gen::TipoRow, tipo, Rule::Attribute},                         \
        {&TXMLCNPJ_t_gen::NumeroRow, numero}, {&TXMLCPF_t_gen::NumeroRow, numero},                           \
        {&TXMLIdentificacaoEspecial_t_gen::NumeroRow, numero}, {                                             \
        &TXMLIdentificacaoInscricaoGenerica_t_gen::NumeroRow, numero                                         \
    }
// Four leaves feed each of the two columns; addColumn() drops the repeats, so the insert names
// TIPOCREDOR and NUMEROCREDOR once.
constexpr Leaf kCredor[] = {AUDESP_CREDOR_LEAVES("TIPOCREDOR", "NUMEROCREDOR")};
// The same eight leaves under the column names of the creditor register itself.
constexpr Leaf kFornecedor[] = {AUDESP_CREDOR_LEAVES("TIPO", "NUMERO")};
#undef AUDESP_CREDOR_LEAVES

constexpr Leaf kBancario[] = {
    {&TXMLCC_DomicilioBancario_t::BancoRow, "CODIGOBANCO"},
    {&TXMLCC_DomicilioBancario_t::AgenciaRow, "CODIGOAGENCIA"},
    {&TXMLCC_DomicilioBancario_t::DVAgenciaRow, "DVAGENCIA"},
    {&TXMLCC_DomicilioBancario_t::ContaCorrenteRow, "CONTACORRENTE"},
    {&TXMLCC_DomicilioBancario_t::DVContaCorrenteRow, "DVCONTACORRENTE"},
};

// Kept as two-digit text, "3" becoming "03", unlike the schedules' months, which WholeMonth stores
// as integers.
constexpr Leaf kPrevisao[] = {{&TXMLCC_PrevisaoReceitaOrcamentaria_t::MesRow, "MESPREV", Rule::Month}};

// The act of an appropriation change is sent from 2014 on.
constexpr Leaf kAlteracao[] = {
    {&TXMLLegislacaoMunicipal_t_aux::TipoRow, "TIPOATO", Rule::Attribute, Reach::Row, true},
    {&TXMLLegislacaoMunicipal_t_aux::NumeroRow, "NUMEROATO", Rule::Unchanged, Reach::Row, true},
    {&TXMLCC_AlteracaoDotacaoOrcamentaria_t::DataPublicacaoAtoRow, "DATAPUBLICACAOATO"},
};

// The leaves come from two types, the record's own and a nested one; the walk reaches both by
// recursion. Columns whose element is absent go out empty.
constexpr Leaf kEmissao[] = {
    {&TXMLCC_EmissaoEmpenho_t::TipoEmpenhoRow, "TIPOEMPENHO"},
    {&TXMLCC_EmissaoEmpenho_t::RegimeDespesaRow, "REGIMEDESPESA"},
    {&TXMLCC_EmissaoEmpenho_t::DespesaSemLicitacaoRow, "DESPESASEMLICITACAO"},
    {&TXMLDespesaComLicitacao_t_aux::CodigoComLicitacaoRow, "DESPESACOMLICITACAO"},
    {&TXMLDespesaComLicitacao_t_aux::NumeroLicitacaoRow, "NUMEROLICITACAO"},
    {&TXMLCC_EmissaoEmpenho_t::DataEmissaoRow, "DATAEMISSAO"},
};

constexpr Leaf kCronograma[] = {
    {&TXMLCC_CronogramaDesembolsoMensal_t::GrupoDespesaRow, "GRUPODESPESA"},
    {&TXMLCC_CronogramaDesembolsoMensal_t::MesRow, "MESCRODES", Rule::WholeMonth},
};

// The date leaves here and below use the default rule: the document's text is passed on as written
// and is not parsed as a date in this table.
constexpr Leaf kReforco[] = {{&TXMLCC_ReforcoEmpenho_t::DataEmissaoReforcoRow, "DATAEMISSAOREFORCO"}};
constexpr Leaf kAnulacao[] = {{&TXMLCC_AnulacaoEmpenho_t::DataEmissaoAnulacaoRow, "DATAEMISSAOANULACAO"}};
constexpr Leaf kVencimento[] = {{&TXMLCC_VencimentoEmpenho_t::DataVencimentoRow, "DATAVENCIMENTO"}};
constexpr Leaf kInscricao[] = {{&TXMLCC_InscricaoRPNaoProcessado_t::DataInscricaoRow, "DATAINSCRICAO"}};
constexpr Leaf kPagamento[] = {{&TXMLCC_PagamentoEmpenho_t::DataPagamentoRow, "DATAPAGAMENTO"}};
constexpr Leaf kCancelamento[] = {{&TXMLCC_CancelamentoRP_t::DataCancelamentoRow, "DATACANCELAMENTO"}};
constexpr Leaf kLiquidacao[] = {{&TXMLCC_LiquidacaoEmpenho_t::DataLiquidacaoRow, "DATALIQUIDACAO"}};

constexpr Leaf kArrecadacao[] = {{&TXMLCC_ArrecadacaoDiaria_t::MesDiaRow, "MESDIA"}};
constexpr Leaf kConcessaoAdiantamento[] = {
    {&TXMLCC_ConcessaoAdiantamentos_t::PeriodoAplicacaoRow, "PERIODOAPLICACAO"},
    {&TXMLCC_ConcessaoAdiantamentos_t::DataPagamentoRow, "DATAPAGAMENTO"},
};
constexpr Leaf kUtilizado[] = {
    {&TXMLCC_UtilizadoAdiantamentos_t::DataPrestacaoContasRow, "DATAPRESTACAOCONTAS"}};
constexpr Leaf kDevolucao[] = {{&TXMLCC_DevolucaoAdiantamentos_t::DataDevolucaoRow, "DATADEVOLUCAO"}};
constexpr Leaf kConcessaoConvenio[] = {{&TXMLCC_ConcessaoConvenios_t::DataConcessaoRow, "DATACONCESSAO"}};
constexpr Leaf kRecebimento[] = {{&TXMLCC_RecebimentoConvenios_t::DataRecebimentoRow, "DATARECEBIMENTO"}};
constexpr Leaf kQuitacao[] = {{&TXMLCC_QuitacaoConvenios_t::DataQuitacaoRow, "DATAQUITACAO"}};
constexpr Leaf kPreEmpenho[] = {
    {&TXMLCC_PreEmpenho_t::NumeroProcessoNoOrgaoRow, "NUMPROCORGAO"},
    {&TXMLCC_PreEmpenho_t::DataEmissaoRow, "DATAEMISSAO"},
};
// The bodies that receive and grant are items of their own here, written with a bare Orgao.
constexpr Leaf kOrgao[] = {own(&TXMLCC_OrgaoRecebedor_t::OrgaoRow, "ORGAO")};
// Both ends of a transfer are stored as written. Neither uses Rule::Body or Rule::Entity, so they
// do not change which entity the item belongs to.
constexpr Leaf kCronogramaFinanceiro[] = {
    {&TXMLCC_CronogramaTransferenciasFinanceiras_t::OrgaoConcessorRow, "ORGAOCONCESSOR"},
    {&TXMLCC_CronogramaTransferenciasFinanceiras_t::OrgaoRecebedorRow, "ORGAORECEBEDOR"},
    {&TXMLCC_CronogramaTransferenciasFinanceiras_t::MesRow, "MESCROTRANFIN", Rule::WholeMonth},
};
constexpr Leaf kCronogramaPrevidenciario[] = {
    {&TXMLCC_CronogramaTransferenciasPrevidenciarias_t::OrgaoConcessorRow, "ORGAOCONCESSOR"},
    {&TXMLCC_CronogramaTransferenciasPrevidenciarias_t::OrgaoRecebedorRow, "ORGAORECEBEDOR"},
    {&TXMLCC_CronogramaTransferenciasPrevidenciarias_t::CodigoContribuicaoRow, "CODIGOCONTRIBUICAO"},
    {&TXMLCC_CronogramaTransferenciasPrevidenciarias_t::ExercicioCompetenciaRow, "EXERCICIOCOMPETENCIA"},
    {&TXMLCC_CronogramaTransferenciasPrevidenciarias_t::MesRow, "MESCROTRANPREV", Rule::WholeMonth},
};
constexpr Leaf kAntecipacao[] = {{&TXMLCC_AntecipacaoReceitaOrcamentaria_t::DataRow, "DATA"}};

using Group = std::span<const Leaf>;

// The kinds, each its record and its groups of leaves; the common rows come with every kind.
struct KindRow {
    RowHandle record;
    // Spans over the static arrays above; nothing is copied. The order of the groups sets the
    // order of the kind's columns after the common ones.
    std::vector<Group> groups;
};

// Built on first use and never changed afterwards. The order of the rows is relied on:
// kindLoaders() follows it, and the two functions at the end pair a loader with its record by
// index.
const std::vector<KindRow>& kindRows() {
    static const std::vector<KindRow> rows = {
        {&L::DisponibilidadeFinanceiraRow, {kFonteAplicacao}},
        {&L::DomicilioBancarioRow, {kBancario}},
        {&L::CredorFornecedorRow, {kFornecedor}},
        {&L::IdentificadorReceitasRow, {kReceita}},
        {&L::ReceitaArrecadarRow, {kReceita, kFonteAplicacao}},
        {&L::PrevisaoReceitaOrcamentariaRow, {kReceita, kFonteAplicacao, kPrevisao}},
        {&L::DotacaoOrcamentariaRow,
         {kBudgetUnit, kProgramatica, kClassificacaoEconomicaDespesa, kFonteAplicacao}},
        {&L::AlteracaoDotacaoOrcamentariaRow,
         {kBudgetUnit, kProgramatica, kClassificacaoEconomicaDespesa, kFonteAplicacao, kAlteracao}},
        {&L::EmissaoEmpenhoRow,
         {kBudgetUnit, kProgramatica, kClassificacaoDespesa, kFonteAplicacao, kEmpenho, kCredor, kEmissao}},
        {&L::ReforcoEmpenhoRow, {kBudgetUnit, kEmpenho, kReforco}},
        {&L::AnulacaoEmpenhoRow, {kBudgetUnit, kEmpenho, kAnulacao}},
        {&L::CronogramaDesembolsoMensalRow, {kFonteAplicacao, kCronograma}},
        {&L::VencimentoEmpenhoRow, {kBudgetUnit, kEmpenho, kVencimento}},
        {&L::InscricaoRPNaoProcessadoRow, {kBudgetUnit, kEmpenho, kInscricao}},
        {&L::PagamentoEmpenhoRow, {kBudgetUnit, kEmpenho, kPagamento}},
        {&L::CancelamentoRPRow, {kBudgetUnit, kEmpenho, kCancelamento}},
        {&L::ArrecadacaoDiariaRow, {kReceita, kFonteAplicacao, kArrecadacao}},
        {&L::ConcessaoAdiantamentosRow, {kBudgetUnit, kEmpenho, kCredor, kConcessaoAdiantamento}},
        {&L::UtilizadoAdiantamentosRow, {kBudgetUnit, kEmpenho, kCredor, kUtilizado}},
        {&L::DevolucaoAdiantamentosRow, {kBudgetUnit, kEmpenho, kCredor, kDevolucao}},
        {&L::ConcessaoConveniosRow, {kCredor, kConvenio, kConcessaoConvenio}},
        {&L::RecebimentoConveniosRow, {kCredor, kConvenio, kRecebimento}},
        {&L::QuitacaoConveniosRow, {kCredor, kConvenio, kQuitacao}},
        {&L::ContratosRow, {kCredor, kContrato}},
        {&L::PreEmpenhoRow,
         {kBudgetUnit, kProgramatica, kClassificacaoEconomicaDespesa, kFonteAplicacao, kPreEmpenho}},
        {&L::DotacaoUtilizadaRow, {kBudgetUnit, kProgramatica, kClassificacaoDespesa, kFonteAplicacao}},
        {&L::EmpenhoEmitidoRow, {kBudgetUnit, kEmpenho}},
        {&L::LiquidacaoEmpenhoRow, {kBudgetUnit, kEmpenho, kLiquidacao}},
        {&L::OrgaoRecebedorRow, {kOrgao}},
        {&L::TransferenciaPrevidenciariaRow, {kProgramatica, kFonteAplicacao}},
        {&L::OrgaoConcessorRow, {kOrgao}},
        {&L::CronogramaTransferenciasFinanceirasRow, {kFonteAplicacao, kCronogramaFinanceiro}},
        {&L::CronogramaTransferenciasPrevidenciariasRow, {kFonteAplicacao, kCronogramaPrevidenciario}},
        {&L::AntecipacaoReceitaOrcamentariaRow, {kCredor, kFonteAplicacao, kContrato, kAntecipacao}},
    };
    return rows;
}

// The kind's court number, by its item tag.
int kindNumber(const xml::ElementDecl& record) {
    // Tags are compared by content, since the two tables hold separate string pointers.
    for (const ContaCorrenteKind& kind : kContaCorrenteKinds)
        if (QLatin1String(kind.tag) == QLatin1String(record.tag))
            return kind.number;
    // A mistake in the tables, not in a document: it surfaces when the loaders are first built.
    throw std::logic_error("a current-account record that is no kind");
}

// A leaf after lookup. `row` is the declaration the walk will meet in this kind's type, which may
// differ from the one `leaf->row` names.
struct Resolved {
    const xml::ElementDecl* row;
    const Leaf* leaf;
};

QString fromXml(const xmlChar* text) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// Surrounding blanks are accepted. Empty text, a fraction such as "12.5" and a number beyond 64
// bits all give nothing.
std::optional<qint64> readNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// NUMERIC(15,2): the amounts of every staging table.
constexpr int kAmountDigits = 15;
constexpr int kAmountPlaces = 2;

// `digits` is a minimum and does not count the sign: 12 in four digits gives "0012", 12345 stays
// "12345", and -7 in three digits gives "-007".
QString padded(qint64 value, int digits) {
    const QString text = QStringLiteral("%1").arg(value < 0 ? -value : value, digits, 10, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + text : text;
}

// One kind's loader: its leaves found in its record's type, and the columns of its insert.
class KindLoader {
public:
    // Does all the lookup by tag up front, so a record costs only pointer comparisons. It throws
    // std::logic_error when a table names a leaf the kind lacks.
    explicit KindLoader(const KindRow& kind) : m_number(kindNumber(kind.record())) {
        const xml::TypeDecl& type = kind.record().type();
        // The common group goes first, so every kind's insert begins with the account and its
        // balances.
        std::vector<Group> groups{kCommon};
        groups.insert(groups.end(), kind.groups.begin(), kind.groups.end());
        for (const Group& group : groups)
            for (const Leaf& leaf : group) {
                // For Reach::Row the handle's own declaration is the one to match. Matching is by
                // address, so a handle must keep returning the same object.
                const xml::ElementDecl* row = &leaf.row();
                if (leaf.reach != Reach::Row) {
                    row = type.find(leaf.row().tag);
                    // A kind without this element simply gets no leaf for it; its entity may then
                    // come from the budget body, or be left unset.
                    if (!row && leaf.reach == Reach::OwnRowIfAny)
                        continue;
                    if (!row)
                        throw std::logic_error(std::string("a leaf its kind does not have: ") +
                                               leaf.row().tag);
                }
                // `leaf` is an element of a static array seen through a span, so its address
                // outlives the loader.
                m_leaves.push_back({row, &leaf});
                addColumn(leaf.column, leaf.rule);
            }
    }

    int number() const { return m_number; }
    const QStringList& columns() const { return m_columns; }

    // Loads one record. The loader itself is not changed: everything that varies lives in a Fill
    // made for this call, so no account or answer of the correlation carries over to the next
    // item.
    StagedRow operator()(const xml::BoundElement& record, const RecordContext& context) const {
        Fill fill{*this, context, {}, {}, std::nullopt};
        fill.row.columns.reserve(std::size_t(m_columns.size()));
        // Every column is present from the start, empty, and in a fixed order. A missing leaf then
        // still gives the same insert, which lets DatabaseTarget reuse one prepared statement,
        // since it keys them by the list of columns.
        for (const QString& column : m_columns)
            fill.row.set(column, FbValue());
        fill.visit(record);
        // Only after the whole walk are the figures complete, whatever order the document gives
        // them in.
        fill.checkClosing(record);
        // The row is a member of a local, which the language would copy on return without the
        // explicit move.
        return std::move(fill.row);
    }

private:
    void addColumn(const char* name, Rule rule) {
        if (rule == Rule::Entity)
            return; // the walk stamps ENTIDADE_AUDESP from the item's court code
        const auto add = [this](const QString& column) {
            // Several leaves may fill one column, as the creditor's four types do; an insert may
            // name it only once.
            if (!m_columns.contains(column))
                m_columns << column;
        };
        add(QString::fromLatin1(name));
        // Listed in either mode, so the insert has one shape. Outside the previous-exercise mode
        // the column stays empty.
        if (rule == Rule::Account)
            add(QStringLiteral("CONTA_ANTERIOR"));
    }

    // Compares addresses, not tags: equal tags in different types are different rows. Null means
    // no rule stores the element, and the walk passes over its text.
    const Leaf* leafOf(const xml::ElementDecl* row) const {
        for (const Resolved& r : m_leaves)
            if (r.row == row)
                return r.leaf;
        return nullptr;
    }

    // The work on one record.
    struct Fill {
        const KindLoader& kind;
        const RecordContext& context;
        StagedRow row;
        // The account as the document gives it, before any correlation. It is the key by which
        // inverts() asks, and is set in both modes.
        QString contaAnterior;
        // Unset means not asked yet; a stored false is an answer too and is not asked again.
        std::optional<bool> inverte;

        // Replaces the value in place, so the column order holds and the last of several values
        // wins. The columns apply() writes are all preset, so the append at the end is only a
        // fallback.
        void put(const QString& column, FbValue value) {
            for (auto& [name, v] : row.columns)
                if (name == column) {
                    v = std::move(value);
                    return;
                }
            row.set(column, std::move(value));
        }

        // Keeps the first reason only. The walk goes on after it, but DocumentWalk::stage() counts
        // a row with a refusal and does not write it.
        void refuse(const xml::BoundElement& leaf, const QString& reason) {
            if (row.refusal.isEmpty())
                row.refusal = QStringLiteral("Linha %1, %2: %3").arg(leaf.line()).arg(leaf.name(), reason);
        }

        // The closing balance must follow from the item's own figures, as a trial-balance line's.
        void checkClosing(const xml::BoundElement& record) {
            // A refused value left its column empty, and the first reason is the one to report.
            if (!row.refusal.isEmpty())
                return;
            const auto value = [this](const char* column) -> const FbValue* {
                // An empty column counts as absent, so the caller can tell a missing figure from a
                // zero.
                for (const auto& [name, v] : row.columns)
                    if (name == QLatin1String(column))
                        return std::holds_alternative<std::monostate>(v) ? nullptr : &v;
                return nullptr;
            };
            const auto amount = [&](const char* column) {
                const FbValue* v = value(column);
                return v ? std::get_if<Decimal>(v) : nullptr;
            };
            const auto nature = [&](const char* column) {
                const FbValue* v = value(column);
                const QString* text = v ? std::get_if<QString>(v) : nullptr;
                return text ? *text : QString();
            };
            const Decimal* saldoInicial = amount("SALDOINICIAL");
            const Decimal* credito = amount("MOVIMENTOCREDITO");
            const Decimal* debito = amount("MOVIMENTODEBITO");
            const Decimal* saldoFinal = amount("SALDOFINAL");
            // An item the schema lets through without all its figures has nothing to weigh.
            if (!saldoInicial || !credito || !debito || !saldoFinal)
                return;
            // The inversion does not upset this sum, because natures and movements swap together.
            // An opening 100 D with debit 30, credit 10 and closing 120 D is stored as 100 C,
            // credit 30, debit 10 and 120 C, and 100 + 30 - 10 is 120 either way.
            const QString why = closingRefusal(*saldoInicial, nature("NATINICIAL"), *credito, *debito,
                                               *saldoFinal, nature("NATFINAL"));
            if (why.isEmpty())
                return;
            // Points the refusal at the closing balance's own line when it was read, else at the
            // record. The loop runs to the end because the last origin matches the value put()
            // kept.
            xml::BoundElement where = record;
            for (const auto& [column, origin] : row.origins)
                if (column == QLatin1String("SALDOFINAL"))
                    where = origin.element;
            refuse(where, why);
        }

        // Text that is no number reads as 0 and so counts as before 2014.
        bool mexerFrom2014() const { return context.anoAtual.trimmed().toInt() >= 2014; }

        // Whether the previous exercise's account of this row takes its balances with the other
        // nature; asked once per record, and only of an account already read.
        bool inverts() {
            // Without an account the answer is no and is not remembered. A nature or movement is
            // therefore swapped only if the account came before it in the document.
            if (!context.exercicioAnterior || contaAnterior.trimmed().isEmpty() || !context.correlacao)
                return false;
            // Asked with the account as read, not with its correlated one, and kept for the item's
            // other natures and movements.
            if (!inverte)
                inverte = context.correlacao->inverte(contaAnterior, context.est, context.anoAtual) ==
                          QLatin1String("S");
            return *inverte;
        }

        // Recursive walk: the attributes of this element first, then its children in the order
        // members() gives them. Leaves are recognised by declaration at whatever depth they sit,
        // so the tables need not describe the nesting.
        void visit(const xml::BoundElement& element) {
            if (const xml::TypeDecl* type = element.type()) {
                // An attribute may be declared on a base type, so the whole chain of bases is
                // searched.
                for (const xml::TypeDecl* t = type; t; t = t->base ? &t->base() : nullptr)
                    for (const xml::ElementDecl& r : t->rows)
                        if (r.isAttribute())
                            if (const Leaf* leaf = kind.leafOf(&r)) {
                                // libxml2 returns an allocated copy, or null when the attribute is
                                // absent. An absent one leaves its column empty.
                                xmlChar* value = xmlGetNoNsProp(element.element(),
                                                                reinterpret_cast<const xmlChar*>(r.tag));
                                if (value) {
                                    apply(*leaf, fromXml(value), element);
                                    // The copy belongs to this code and is released only after
                                    // apply() has used the text converted from it.
                                    xmlFree(value);
                                }
                            }
            }
            for (const auto& [r, child] : element.members()) {
                // An element with a type is descended into and its own text is not stored; only
                // one without a type can be a leaf.
                if (r->hasType())
                    visit(child);
                else if (const Leaf* leaf = kind.leafOf(r))
                    apply(*leaf, child.text(), child);
            }
        }

        // Stores one value by its leaf's rule. A value that fails is refused at `where`, and its
        // column keeps what it had.
        void apply(const Leaf& leaf, const QString& value, const xml::BoundElement& where) {
            // For an earlier year the leaf leaves neither value nor origin, but its column stays
            // in the insert, empty.
            if (leaf.from2014 && !mexerFrom2014())
                return;
            const QString column = QString::fromLatin1(leaf.column);
            // Recorded before the value is judged. DocumentWalk searches these from the end to
            // place its own refusals, and the attribute's tag lets it name the attribute rather
            // than the element alone.
            row.origins.emplace_back(
                column, ValueOrigin{where, leaf.rule == Rule::Attribute ? leaf.row().tag : nullptr});
            // Records the refusal itself, so the cases below need only skip the store when nothing
            // comes back.
            const auto asNumber = [&]() -> std::optional<qint64> {
                std::optional<qint64> n = readNumber(value);
                if (!n)
                    refuse(where, QStringLiteral("\"%1\" não é um número").arg(value));
                return n;
            };
            switch (leaf.rule) {
            // Both store the text as it is; they differ only in the origin recorded above.
            case Rule::Unchanged:
            case Rule::Attribute:
                put(column, value);
                break;
            case Rule::Amount:
            case Rule::Movement: {
                const AmountRead read = readUnsignedAmount(value, kAmountDigits, kAmountPlaces);
                if (!read.value) {
                    refuse(where, read.why);
                    break;
                }
                const Decimal& amount = *read.value;
                QString target = column;
                // With an inverted origin a credit of 50 lands in MOVIMENTODEBITO, and the debit
                // that follows lands in MOVIMENTOCREDITO. Neither overwrites the other, as each
                // leaf writes only the opposite column.
                if (leaf.rule == Rule::Movement && inverts())
                    target = column == QLatin1String("MOVIMENTOCREDITO") ? QStringLiteral("MOVIMENTODEBITO")
                                                                         : QStringLiteral("MOVIMENTOCREDITO");
                put(target, amount);
                break;
            }
            case Rule::Account: {
                // A refused account does not reach contaAnterior, so the rest of the item is read
                // without inversion.
                if (const QString why = accountRefusal(value); !why.isEmpty()) {
                    refuse(where, why);
                    break;
                }
                const QString conta = value;
                contaAnterior = conta;
                // An answer belongs to one account; a second account in the record must be asked
                // about anew.
                inverte.reset();
                // In the ordinary mode the account is stored as read and CONTA_ANTERIOR stays
                // empty.
                if (!context.exercicioAnterior) {
                    put(column, conta);
                    break;
                }
                // The original account is kept beside the new one, and DocumentWalk names both
                // when the new one has no place in the chart.
                put(QStringLiteral("CONTA_ANTERIOR"), conta);
                // Three outcomes by the current year: from 2014, with a correlation, the mapped
                // account; for 2013 CONTACONTABIL stays empty and only CONTA_ANTERIOR is filled;
                // otherwise the account as read. With no text in CONTACONTABIL the walk also skips
                // its check against the chart.
                const int mexer = context.anoAtual.trimmed().toInt();
                if (mexer >= 2014 && context.correlacao)
                    put(column, context.correlacao->conta(conta, context.est, context.anoAtual));
                else if (mexer != 2013)
                    put(column, conta);
                break;
            }
            case Rule::Nature:
                if (const QString why = natureRefusal(value); !why.isEmpty()) {
                    refuse(where, why);
                    break;
                }
                // The swap turns whatever is not "D" into "D", so it depends on natureRefusal()
                // having run first.
                put(column, inverts() ? QString(value == QLatin1String("D") ? QStringLiteral("C")
                                                                            : QStringLiteral("D"))
                                      : value);
                break;
            case Rule::ApplicationCode:
                // A blank code comes back as a present but null string and is stored; only an
                // absent result is a refusal.
                if (const std::optional<QString> code = RETORNA_APLICACAO(value))
                    put(column, *code);
                else
                    refuse(where, QStringLiteral("código de aplicação \"%1\" inválido").arg(value));
                break;
            case Rule::Body:
                // The text is stored as written, leading zeros included, before the shared case
                // below reads the same value as a number.
                put(column, value);
                [[fallthrough]];
            case Rule::Entity:
                // DocumentWalk decides by this code whether the item is the chosen entity's. When
                // a record has more than one such leaf, the last one walked sets it.
                if (const std::optional<qint64> n = asNumber())
                    row.entidadeAudesp = qint32(*n);
                break;
            case Rule::Program:
                // "12" is stored as "0012", while a longer number keeps all its digits.
                if (const std::optional<qint64> n = asNumber())
                    put(column, padded(*n, 4));
                break;
            case Rule::Month:
                if (const std::optional<qint64> n = asNumber())
                    put(column, padded(*n, 2));
                break;
            case Rule::WholeMonth:
                // Stored as an integer, so "03" and "3" give the same value.
                if (const std::optional<qint64> n = asNumber())
                    put(column, std::int32_t(*n));
                break;
            }
        }
    };

    int m_number;
    // Filled by the constructor and read-only afterwards. leafOf() returns the first entry that
    // matches.
    std::vector<Resolved> m_leaves;
    // The columns of the insert, without repeats, in table order.
    QStringList m_columns;
};

// One loader per kind, in the order of kindRows(). The vector is never altered once built, so
// references to its elements hold for the rest of the program.
const std::vector<KindLoader>& kindLoaders() {
    static const std::vector<KindLoader> loaders = [] {
        std::vector<KindLoader> out;
        for (const KindRow& kind : kindRows())
            out.emplace_back(kind);
        return out;
    }();
    return loaders;
}

} // namespace

// Joins the first three characters to a tail padded to three digits. For "11012" the tail is "12",
// which becomes "012" and gives "110012". For "110.25 " the length is seven, so the tail starts
// after the fourth character: "25 " is trimmed, becomes "025" and gives "110025".
std::optional<QString> RETORNA_APLICACAO(const QString& codigo) {
    if (codigo.trimmed().isEmpty())
        return QString();
    const auto piece = [](const QString& text) -> std::optional<QString> {
        const QString trimmed = text.trimmed();
        // A code of three characters or fewer has no tail and gets "000".
        if (trimmed.isEmpty())
            return QStringLiteral("000");
        const std::optional<qint64> n = readNumber(trimmed);
        if (!n)
            return std::nullopt;
        return padded(*n, 3);
    };
    // The length counts blanks as well, since the code is not trimmed before its form is chosen.
    const qsizetype length = codigo.size();
    // These lengths are returned untouched, without checking that they hold digits.
    if (length == 6 || length > 7)
        return codigo;
    // In the seven-character form the character at index 3 is dropped as the separator, whatever
    // it is.
    const std::optional<QString> tail = piece(length == 7 ? codigo.mid(4, 3) : codigo.mid(3, 3));
    if (!tail)
        return std::nullopt;
    // Only the tail had to be a number; the first characters pass as written.
    return codigo.left(3) + *tail;
}

// Registers each kind's loader under its record row, by which DocumentWalk::stage() finds it.
void addCurrentAccountLoaders(RecordLoaders& loaders) {
    const std::vector<KindLoader>& kinds = kindLoaders();
    // The index is valid for both lists because kindLoaders() adds one loader per kind row, in
    // order.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        loaders.add(kindRows()[i].record,
                    [&loader = kinds[i]](const xml::BoundElement& record, const RecordContext& context) {
                        // The loader is held by reference, not copied, which is sound because its
                        // vector is static.
                        return loader(record, context);
                    });
}

// The list is built once from the loaders' own columns, so it cannot drift from what they insert.
// The span stays valid for the life of the program.
std::span<const CurrentAccountLoad> currentAccountLoads() {
    static const std::vector<CurrentAccountLoad> loads = [] {
        std::vector<CurrentAccountLoad> out;
        const std::vector<KindLoader>& kinds = kindLoaders();
        for (std::size_t i = 0; i < kinds.size(); ++i)
            out.push_back({kinds[i].number(), kindRows()[i].record, kinds[i].columns()});
        return out;
    }();
    return loads;
}

} // namespace audesp::incorporation
