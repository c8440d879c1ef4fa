/*
 * Turns one register record of the accounting registers document into a staging row, driven by
 * tables instead of code per register. Each map pairs the schema rows of leaves with columns, and
 * addRegisterLoaders registers one loader per map. A loader builds a RegisterRow, walks the
 * record's XML once to collect values per column, then calls staged to check widths and produce
 * the StagedRow. During the walk two layouts are followed side by side, the 2014 one first, so one
 * map serves documents that mix both. Repeated elements become rows of their own, handed over as
 * dependents of the register's row.
 */
#include "incorporation/RegisterLoaders.h"

#include "bindings/CadastrosContabeis.h"
#include "bindings/CadastrosContabeisReenvio.h"

#include <cstring>

namespace audesp::incorporation {
namespace {

namespace cad = xml::cadastroscontabeis2014;
namespace old = xml::cadastroscontabeis_reenvio;

// How a leaf's value reaches its column: as written, or with the FUNDEB flag of the fixed code
// that was met, or cut to the column (the amendment's description).
enum class Rule { Text, FundebN, FundebS };

// One row of a register map: the leaf (an element or a described attribute, by its row) and the
// column it fills. A row may fill several columns; several rows may fill one (the last met wins).
struct Leaf {
    // Compared by address with the row the binder found, so leaves with the same name in different
    // types stay apart.
    RowHandle row;
    // Must be one of the columns of the map's table; put throws when it is not.
    const char* column;
    // The two FUNDEB rules write the leaf's text as usual and set the FUNDEB column besides.
    Rule rule = Rule::Text;
};

// An element a register may hold several times, each one a row of its own table that hangs from the
// register's row by its CODIGO, numbered in the order of the file.
struct RepeatedMap {
    // Both handles are tested, because an element that the 2014 layout does not describe is met
    // through its older row.
    RowHandle element;      // the repeated element's row in the 2014 layout
    RowHandle olderElement; // and in the older one
    RegisterTable table;
    // Filled with the parent row's CODIGO when the rows are written, so it stands in neither the
    // leaves nor the table's column list.
    const char* parentColumn;
    // Filled by staged with a number counted from 1, not by a leaf.
    const char* orderColumn;
    std::span<const Leaf> leaves;
};

// Everything the engine needs to know of one register. A new register takes a new entry in kMaps
// and no new code, as long as its values are leaves, party leaves or one kind of repeated element.
struct RegisterMap {
    // The key under which the loader is registered.
    RowHandle record;      // the register's row in the 2014 layout
    // Its type is where the older layout's half of the walk starts, so it must be a row that has a
    // type.
    RowHandle olderRecord; // and in the older one, where the 2014 layout does not describe an element
    RegisterTable table;
    std::span<const Leaf> leaves;
    // Kept apart from the leaves so that agreements and contracts share one list; take searches
    // both lists for each value.
    std::span<const Leaf> party = {}; // the agreement's or contract's party
    // Null for a register without repeated elements; such elements would then be walked like any
    // other child.
    const RepeatedMap* repeated = nullptr;
};

// ---- the nine maps ----

constexpr RegisterColumn kAplicacaoColumns[] = {
    {"OPERACAO", 10}, {"FIXO", 10}, {"VARIAVEL", 10}, {"FUNDEB", 1}, {"NOME", 200}};
using Ap = cad::TXMLCodigoAplicacao_t;
// The ordinary code and its FUNDEB twin share FIXO and VARIAVEL, and the FUNDEB column tells them
// apart. A CodigoAplicacaoFixoFUNDEB of "100" gives FIXO "100" and FUNDEB "S"; the plain fixed
// code gives "N". The variable part sets no flag, so without a fixed code FUNDEB stays unfilled.
constexpr Leaf kAplicacao[] = {
    {&Ap::CodigoAplicacaoFixoRow, "FIXO", Rule::FundebN},
    {&Ap::CodigoAplicacaoVariavelRow, "VARIAVEL"},
    {&Ap::CodigoAplicacaoFixoFUNDEBRow, "FIXO", Rule::FundebS},
    {&Ap::CodigoAplicacaoVariavelFUNDEBRow, "VARIAVEL"},
    {&Ap::NomeCodigoAplicacaoRow, "NOME"},
    {&Ap::OperacaoCadastroRow, "OPERACAO"},
};

// The bank's name is not loaded.
constexpr RegisterColumn kBancarioColumns[] = {
    {"OPERACAO", 10},           {"CODIGOBANCO", 10},   {"CODIGOAGENCIA", 20},  {"DVCODIGOAGENCIA", 5},
    {"NOMEAGENCIA", 200},       {"CONTACORRENTE", 30}, {"DVCONTACORRENTE", 5}, {"TIPOCONTACORRENTE", 10},
    {"NOMECONTACORRENTE", 200}, {"CODFONTEREC", 10},   {"CODIGOAPLICACAO", 20}};
using Db = cad::TXMLDomicilioBancario_t;
// The check digits have columns of their own and are not joined to the branch or account number.
constexpr Leaf kBancario[] = {
    {&Db::CodigoBancoRow, "CODIGOBANCO"},
    {&Db::CodigoAgenciaRow, "CODIGOAGENCIA"},
    {&Db::DVCodigoAgenciaRow, "DVCODIGOAGENCIA"},
    {&Db::NomeAgenciaRow, "NOMEAGENCIA"},
    {&Db::ContaCorrenteRow, "CONTACORRENTE"},
    {&Db::DVContaCorrenteRow, "DVCONTACORRENTE"},
    {&Db::TipoContaCorrenteRow, "TIPOCONTACORRENTE"},
    {&Db::NomeContaCorrenteRow, "NOMECONTACORRENTE"},
    {&Db::CodigoFonteRecursosRow, "CODFONTEREC"},
    {&Db::CodigoAplicacaoRow, "CODIGOAPLICACAO"},
    {&Db::OperacaoCadastroRow, "OPERACAO"},
};

// The identification's kind and number; a generic inscription written without prefix (the older
// layout, as the re-send document writes it) is an identification too. The bank accounts go to
// their own table (kContasCredor).
constexpr RegisterColumn kFornecedorColumns[] = {
    {"OPERACAO", 10},    {"TIPO", 10},          {"NUMERO", 30},  {"NOME", 200},
    {"LOGRADOURO", 200}, {"BAIRRO", 100},       {"CIDADE", 100}, {"UF", 2},
    {"CEP", 10},         {"FORNECIMENTO", 200}, {"DDD", 10},     {"TELEFONE", 30}};
using Cr = cad::TXMLCredor_t;
using En = cad::TXMLEndereco_t_gen;
// Each kind of identification has its own type and so its own rows, all leading to TIPO and
// NUMERO. The telephone's NumeroRow belongs to another type, which is why it can go to TELEFONE
// without touching NUMERO.
constexpr Leaf kFornecedor[] = {
    {&cad::TXMLCNPJ_t_gen::TipoRow, "TIPO"},
    {&cad::TXMLCPF_t_gen::TipoRow, "TIPO"},
    {&cad::TXMLIdentificacaoEspecial_t_gen::TipoRow, "TIPO"},
    {&old::TXMLInscricaoGenericaDoc_t::TipoRow, "TIPO"},
    {&old::TXMLIdentificacaoInscricaoGenerica_t::TipoRow, "TIPO"},
    {&cad::TXMLCNPJ_t_gen::NumeroRow, "NUMERO"},
    {&cad::TXMLCPF_t_gen::NumeroRow, "NUMERO"},
    {&cad::TXMLIdentificacaoEspecial_t_gen::NumeroRow, "NUMERO"},
    {&old::TXMLInscricaoGenericaDoc_t::NumeroRow, "NUMERO"},
    {&Cr::NomeRow, "NOME"},
    {&En::LogradouroRow, "LOGRADOURO"},
    {&En::BairroRow, "BAIRRO"},
    {&En::CidadeRow, "CIDADE"},
    {&En::UFRow, "UF"},
    {&En::CEPRow, "CEP"},
    {&cad::TXMLTelefone_t_gen::DDDRow, "DDD"},
    {&cad::TXMLTelefone_t_gen::NumeroRow, "TELEFONE"},
    {&Cr::FornecimentoRow, "FORNECIMENTO"},
    {&Cr::OperacaoCadastroRow, "OPERACAO"},
};

// A creditor's bank accounts, each with its bank, branch and account as written, check digits
// included; the older layout writes the same parts with the generic prefix.
constexpr RegisterColumn kContaCredorColumns[] = {
    {"BANCO", 10}, {"AGENCIA", 20}, {"DVAGENCIA", 5}, {"CONTACORRENTE", 30}, {"DVCONTACORRENTE", 5}};
using Cb = cad::TXMLContaCorrenteBancaria_t_gen;
using CbOld = old::TXMLContaCorrenteBancaria_t;
// Both layouts' rows are listed because an account inside an element known just to the older
// layout is matched by the older rows. Where both layouts describe a leaf, the 2014 row is the one
// reported.
constexpr Leaf kContaCredor[] = {
    {&Cb::BancoRow, "BANCO"},
    {&Cb::AgenciaRow, "AGENCIA"},
    {&Cb::DVAgenciaRow, "DVAGENCIA"},
    {&Cb::ContaCorrenteRow, "CONTACORRENTE"},
    {&Cb::DVContaCorrenteRow, "DVCONTACORRENTE"},
    {&CbOld::BancoRow, "BANCO"},
    {&CbOld::AgenciaRow, "AGENCIA"},
    {&CbOld::DVAgenciaRow, "DVAGENCIA"},
    {&CbOld::ContaCorrenteRow, "CONTACORRENTE"},
    {&CbOld::DVContaCorrenteRow, "DVCONTACORRENTE"},
};
// The creditor's ContaCorrente elements leave the walk of the creditor itself, so a second account
// does not overwrite the first.
const RepeatedMap kContasCredor{&Cr::ContaCorrenteRow,
                                &old::TXMLCredorFornecedorDevedor_t::ContaCorrenteRow,
                                {"ADP_CAD_FORNECEDOR_CONTA", kContaCredorColumns},
                                "FORNECEDOR",
                                "ORDEM",
                                kContaCredor};

// The widths are limits in characters: a longer text refuses the record, it is not shortened.
constexpr RegisterColumn kGenericaColumns[] = {{"OPERACAO", 10}, {"TIPO", 10}, {"NUMERO", 30}, {"NOME", 200}};
using Ig = cad::TXMLIdentificacaoInscricaoGenerica_t_gen;
// Kind and number sit in a nested identification, name and operation directly in the register; the
// walk flattens both levels into one row.
constexpr Leaf kGenerica[] = {
    {&Ig::TipoRow, "TIPO"},
    {&Ig::NumeroRow, "NUMERO"},
    {&cad::TXMLInscricaoGenerica_t::NomeRow, "NOME"},
    {&cad::TXMLInscricaoGenerica_t::OperacaoCadastroRow, "OPERACAO"},
};

// The commitment and its contract each have a number and a year, hence the two pairs of columns.
constexpr RegisterColumn kHistoricoColumns[] = {
    {"OPERACAO", 10}, {"NUMERO", 30}, {"ANO", 10},         {"NUMEROCONTRATO", 30},     {"ANOCONTRATO", 10},
    {"UO", 10},       {"UE", 10},     {"HISTORICO", 4000}, {"NUMEROPROCESSOORGAO", 50}};
using He = cad::TXMLHistoricoEmpenho_t;
// NumeroRow and AnoRow occur twice, told apart by the type that holds them: the commitment's go to
// NUMERO and ANO, the contract's to NUMEROCONTRATO and ANOCONTRATO.
constexpr Leaf kHistorico[] = {
    {&cad::TXMLNumeroEmpenho_t_gen::NumeroRow, "NUMERO"},
    {&cad::TXMLNumeroEmpenho_t_gen::AnoRow, "ANO"},
    {&cad::TXMLNumeroContrato_t_gen::NumeroRow, "NUMEROCONTRATO"},
    {&cad::TXMLNumeroContrato_t_gen::AnoRow, "ANOCONTRATO"},
    {&He::UnidadeOrcamentariaRow, "UO"},
    {&He::UnidadeExecutoraRow, "UE"},
    {&He::NumeroProcessoNoOrgaoRow, "NUMEROPROCESSOORGAO"},
    {&He::HistoricoRow, "HISTORICO"},
    {&He::OperacaoCadastroRow, "OPERACAO"},
};

// The party of an agreement or a contract: its identification's kind and number; TIPO holds the
// kind of a generic inscription written without prefix (the older layout).
constexpr Leaf kParte[] = {
    {&cad::TXMLCNPJ_t_gen::TipoRow, "TIPODOCUMENTO"},
    {&cad::TXMLCPF_t_gen::TipoRow, "TIPODOCUMENTO"},
    {&cad::TXMLIdentificacaoEspecial_t_gen::TipoRow, "TIPODOCUMENTO"},
    {&Ig::TipoRow, "TIPODOCUMENTO"},
    {&old::TXMLInscricaoGenericaDoc_t::TipoRow, "TIPODOCUMENTO"},
    {&old::TXMLInscricaoGenericaDoc_t::TipoRow, "TIPO"},
    {&cad::TXMLCNPJ_t_gen::NumeroRow, "NUMERODOCUMENTO"},
    {&cad::TXMLCPF_t_gen::NumeroRow, "NUMERODOCUMENTO"},
    {&cad::TXMLIdentificacaoEspecial_t_gen::NumeroRow, "NUMERODOCUMENTO"},
    {&Ig::NumeroRow, "NUMERODOCUMENTO"},
    {&old::TXMLInscricaoGenericaDoc_t::NumeroRow, "NUMERODOCUMENTO"},
};

// The contracted party as kParte reads it; the amounts, the bidding or why there was none, as
// written, for the entity's re-send document.
constexpr RegisterColumn kContratoColumns[] = {{"OPERACAO", 10},
                                               {"TIPODOCUMENTO", 10},
                                               {"NUMEROCONTRATO", 30},
                                               {"ANOCONTRATO", 10},
                                               {"NUMERODOCUMENTO", 30},
                                               {"NUMEROPROCESSOORGAO", 50},
                                               {"TIPOCONTRATACAO", 10},
                                               {"OBJETO", 4000},
                                               {"DATAASSINATURA", 10},
                                               {"DATATERMINO", 10},
                                               {"TIPO", 10},
                                               {"VALOR", 20},
                                               {"VALORGARANTIA", 20},
                                               {"CODIGOCOMLICITACAO", 10},
                                               {"NUMEROLICITACAO", 50},
                                               {"DESPESASEMLICITACAO", 255}};
using Ct = cad::TXMLContratoInicial_t;
// TIPODOCUMENTO, NUMERODOCUMENTO and TIPO have no leaf here, since kParte fills them. Dates and
// amounts travel as text, so just their length is checked.
constexpr Leaf kContrato[] = {
    {&cad::TXMLNumeroContrato_t_gen::NumeroRow, "NUMEROCONTRATO"},
    {&cad::TXMLNumeroContrato_t_gen::AnoRow, "ANOCONTRATO"},
    {&Ct::NumeroProcessoNoOrgaoRow, "NUMEROPROCESSOORGAO"},
    {&Ct::TipoContratacaoRow, "TIPOCONTRATACAO"},
    {&Ct::ObjetoRow, "OBJETO"},
    {&Ct::DataAssinaturaRow, "DATAASSINATURA"},
    {&Ct::DataTerminoRow, "DATATERMINO"},
    {&Ct::ValorContratoInicialRow, "VALOR"},
    {&Ct::ValorGarantiaRow, "VALORGARANTIA"},
    {&cad::TXMLDespesaComLicitacao_t_aux::CodigoComLicitacaoRow, "CODIGOCOMLICITACAO"},
    {&cad::TXMLDespesaComLicitacao_t_aux::NumeroLicitacaoRow, "NUMEROLICITACAO"},
    {&Ct::DespesaSemLicitacaoRow, "DESPESASEMLICITACAO"},
    {&Ct::OperacaoCadastroRow, "OPERACAO"},
};

// The favoured party as kParte reads it, the act's kind and number; the older layout's own generic
// inscription of the agreement fills TIPO and NUMERODOCUMENTO too. The amount is kept as written.
constexpr RegisterColumn kConvenioColumns[] = {{"OPERACAO", 10},
                                               {"TIPODOCUMENTO", 10},
                                               {"TIPOLEGISLACAO", 10},
                                               {"NUMEROCONVENIO", 30},
                                               {"ANOCONVENIO", 10},
                                               {"NUMERODOCUMENTO", 30},
                                               {"NUMEROLEGISLACAO", 30},
                                               {"TIPOCONVENIO", 10},
                                               {"ORGAOCONCEDENTE", 200},
                                               {"FONTERECURSO", 10},
                                               {"CODIGOAPLICACAO", 20},
                                               {"NUMEROPROCESSOORGAO", 50},
                                               {"OBJETO", 4000},
                                               {"DATAASSINATURA", 10},
                                               {"DATATERMINO", 10},
                                               {"TIPO", 10},
                                               {"VALOR", 20}};
using Cv = cad::TXMLConvenioInicial_t;
// NUMERODOCUMENTO can be filled from here and from kParte. Both lists write into the same row, so
// the value met later in the document stays.
constexpr Leaf kConvenio[] = {
    {&old::TXMLIdentificacaoInscricaoGenerica_t::TipoRow, "TIPO"},
    {&cad::TXMLLegislacao_t_aux::TipoRow, "TIPOLEGISLACAO"},
    {&cad::TXMLNumeroConvenio_t_gen::NumeroRow, "NUMEROCONVENIO"},
    {&cad::TXMLNumeroConvenio_t_gen::AnoRow, "ANOCONVENIO"},
    {&old::TXMLIdentificacaoInscricaoGenerica_t::NumeroRow, "NUMERODOCUMENTO"},
    {&cad::TXMLLegislacao_t_aux::NumeroRow, "NUMEROLEGISLACAO"},
    {&Cv::TipoConvenioRow, "TIPOCONVENIO"},
    {&Cv::OrgaoConcedenteRow, "ORGAOCONCEDENTE"},
    {&Cv::FonteRecursosRow, "FONTERECURSO"},
    {&Cv::CodigoAplicacaoRow, "CODIGOAPLICACAO"},
    {&Cv::NumeroProcessoNoOrgaoRow, "NUMEROPROCESSOORGAO"},
    {&Cv::ObjetoRow, "OBJETO"},
    {&Cv::DataAssinaturaRow, "DATAASSINATURA"},
    {&Cv::DataTerminoRow, "DATATERMINO"},
    {&Cv::ValorConvenioInicialRow, "VALOR"},
    {&Cv::OperacaoCadastroRow, "OPERACAO"},
};

// One map for both kinds of amendment: a contract amendment keeps the amended contract's number and
// year in NUMEROCONVENIO and ANOCONVENIO too; the amendment's amount is kept as written.
constexpr RegisterColumn kAditivoColumns[] = {
    {"OPERACAO", 10},    {"NUMEROTERMO", 30},          {"ANOEMISSAO", 10},     {"NUMEROCONVENIO", 30},
    {"ANOCONVENIO", 10}, {"DESCRICAOALTERACAO", 4000}, {"DATAASSINATURA", 10}, {"VALOR", 20}};
using Ac = cad::TXMLTermosAditivosConvenio_t;
using Ak = cad::TXMLTermosAditivosContrato_t;
// A record is of one kind of amendment, so of each pair of leaves the one of its own type matches.
// Both tables share the column list, and a new leaf for one kind usually needs its counterpart for
// the other.
constexpr Leaf kAditivo[] = {
    {&Ac::NumeroTermoRow, "NUMEROTERMO"},
    {&Ak::NumeroTermoRow, "NUMEROTERMO"},
    {&Ac::AnoEmissaoRow, "ANOEMISSAO"},
    {&Ak::AnoEmissaoRow, "ANOEMISSAO"},
    {&cad::TXMLNumeroConvenio_t_gen::NumeroRow, "NUMEROCONVENIO"},
    {&cad::TXMLNumeroContrato_t_gen::NumeroRow, "NUMEROCONVENIO"},
    {&cad::TXMLNumeroConvenio_t_gen::AnoRow, "ANOCONVENIO"},
    {&cad::TXMLNumeroContrato_t_gen::AnoRow, "ANOCONVENIO"},
    {&Ac::DescricaoAlteracaoRow, "DESCRICAOALTERACAO"},
    {&Ak::DescricaoAlteracaoRow, "DESCRICAOALTERACAO"},
    {&Ac::DataAssinaturaRow, "DATAASSINATURA"},
    {&Ak::DataAssinaturaRow, "DATAASSINATURA"},
    {&Ac::ValorTermoAditivoConvenioRow, "VALOR"},
    {&Ak::ValorTermoAditivoContratoRow, "VALOR"},
    {&Ac::OperacaoCadastroRow, "OPERACAO"},
    {&Ak::OperacaoCadastroRow, "OPERACAO"},
};

using L14 = cad::TXMLListaCadastros_t;
using LOld = old::TXMLListaCadastros_t;
// The order here is the order of registerTables and of registration. Entries are positional: a
// register with repeated elements but no party needs the empty braces between its leaves and the
// pointer.
const RegisterMap kMaps[] = {
    {&L14::CodigoAplicacaoRow,
     &LOld::CodigoAplicacaoRow,
     {"ADP_CAD_APLICACAO", kAplicacaoColumns},
     kAplicacao},
    {&L14::DomicilioBancarioRow,
     &LOld::DomicilioBancarioRow,
     {"ADP_CAD_BANCARIO", kBancarioColumns},
     kBancario},
    {&L14::CredorFornecedorDevedorRow,
     &LOld::CredorFornecedorDevedorRow,
     {"ADP_CAD_FORNECEDOR", kFornecedorColumns},
     kFornecedor,
     {},
     &kContasCredor},
    {&L14::InscricaoGenericaRow,
     &LOld::InscricaoGenericaRow,
     {"ADP_CAD_GENERICA", kGenericaColumns},
     kGenerica},
    {&L14::HistoricoEmpenhoRow,
     &LOld::HistoricoEmpenhoRow,
     {"ADP_CAD_HISTORICO", kHistoricoColumns},
     kHistorico},
    {&L14::ContratoInicialRow,
     &LOld::ContratoInicialRow,
     {"ADP_CAD_CONTRATOINICIAL", kContratoColumns},
     kContrato,
     kParte},
    {&L14::ConvenioInicialRow,
     &LOld::ConvenioInicialRow,
     {"ADP_CAD_CONVENIOINICIAL", kConvenioColumns},
     kConvenio,
     kParte},
    {&L14::TermosAditivosConvenioRow,
     &LOld::TermosAditivosConvenioRow,
     {"ADP_CAD_ADCONVENIO", kAditivoColumns},
     kAditivo},
    {&L14::TermosAditivosContratoRow,
     &LOld::TermosAditivosContratoRow,
     {"ADP_CAD_ADCONTRATO", kAditivoColumns},
     kAditivo},
};

// ---- the engine ----

QString fromXml(const xmlChar* text) {
    // Makes a copy, so the libxml2 buffer may be freed afterwards; a null pointer gives a null
    // string.
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// Used for messages alone: it keeps the prefix as the document wrote it, such as "gen:CNPJ", while
// matching goes by namespace.
QString qualifiedName(const xmlNode* element) {
    const QString local = fromXml(element->name);
    if (element->ns && element->ns->prefix)
        return fromXml(element->ns->prefix) + QLatin1Char(':') + local;
    return local;
}

// Built on first use and shared by all records.
const xml::ReverseBinder& binder2014() {
    static const xml::ReverseBinder binder(cad::kCadastrosContabeis);
    return binder;
}

// The same for the older layout; its binder is kept separate because each one resolves children
// within its own document's types.
const xml::ReverseBinder& olderBinder() {
    static const xml::ReverseBinder binder(old::kCadastrosContabeis);
    return binder;
}

// The described attribute `name` of `type` (bases included); null when the type has none.
const xml::ElementDecl* attributeRow(const xml::TypeDecl* type, const QString& name) {
    // The search starts at the type itself and climbs its bases, so a row of the derived type
    // comes before one it inherits. A null type skips the loop and gives null, which lets walk
    // pass a layout that has dropped out. Names match without regard to case, so "tipo" finds a
    // row tagged "Tipo".
    for (const xml::TypeDecl* t = type; t; t = t->base ? &t->base() : nullptr)
        for (const xml::ElementDecl& row : t->rows)
            if (row.isAttribute() && name.compare(QLatin1String(row.tag), Qt::CaseInsensitive) == 0)
                return &row;
    return nullptr;
}

// One register's row under way: a value per column of its table, with where it came from.
class RegisterRow {
public:
    // One value slot per column, all unfilled at first. m_values takes its size from m_columns, so
    // m_columns must stay declared before it.
    explicit RegisterRow(const RegisterMap& map)
        : m_columns(map.table.columns), m_leaves(map.leaves), m_party(map.party), m_repeated(map.repeated),
          m_values(m_columns.size()) {}
    // One of a register's repeated elements.
    explicit RegisterRow(const RepeatedMap& map)
        : m_columns(map.table.columns), m_leaves(map.leaves), m_values(m_columns.size()) {}

    // Walks the element's attributes and children, each matched first against the 2014 layout's
    // type, then against the older layout's.
    void walk(const xmlNode* element, const xml::TypeDecl* type2014, const xml::TypeDecl* olderType) {
        for (const xmlAttr* a = element->properties; a; a = a->next) {
            if (a->ns) // xsi: and other qualified attributes are no register's
                continue;
            const QString name = fromXml(a->name);
            const xml::ElementDecl* row = attributeRow(type2014, name);
            if (!row)
                row = attributeRow(olderType, name);
            // An attribute that neither layout describes is passed over without a refusal.
            if (row) {
                // libxml2 allocates this string, and gives null for an empty attribute; the copy
                // made by fromXml lets it be freed right after take.
                xmlChar* value = xmlNodeListGetString(element->doc, a->children, 1);
                take(*row, fromXml(value), element, name);
                xmlFree(value);
            }
        }
        // Children are resolved by their own namespace together with that of the element holding
        // them.
        const QString holderUri = xml::namespaceOf(element);
        for (const xmlNode* n = element->children; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            const QString local = fromXml(n->name);
            const QString uri = xml::namespaceOf(n);
            // A layout whose type is null has lost track higher up and finds nothing more below.
            // The other one goes on alone, which is how an older subtree inside a 2014 record is
            // still read.
            const xml::ElementDecl* row2014 =
                type2014 ? binder2014().rowOf(*type2014, holderUri, local, uri) : nullptr;
            const xml::ElementDecl* rowOlder =
                olderType ? olderBinder().rowOf(*olderType, holderUri, local, uri) : nullptr;
            // When both layouts know the child, the 2014 row wins, and leaves listed with an older
            // row do not match it.
            const xml::ElementDecl* row = row2014 ? row2014 : rowOlder;
            // An unknown child is skipped with everything below it.
            if (!row)
                continue;
            // This test must come before the general descent, or the repeated element's leaves
            // would be offered to the register's own map.
            if (m_repeated && (row == &m_repeated->element() || row == &m_repeated->olderElement())) {
                RegisterRow repeated(*m_repeated);
                // The nested row starts from the repeated element with its own columns and leaves.
                // It has no repeated map itself, so repetition goes one level deep.
                repeated.walk(n, row2014 && row2014->hasType() ? &row2014->type() : nullptr,
                              rowOlder && rowOlder->hasType() ? &rowOlder->type() : nullptr);
                m_repeatedRows.push_back(repeated.staged());
                continue;
            }
            // An element with a type is a container: its leaves land in this same row, however
            // deep they are. An element without one is a leaf, and its text is taken.
            if (row->hasType())
                walk(n, row2014 && row2014->hasType() ? &row2014->type() : nullptr,
                     rowOlder && rowOlder->hasType() ? &rowOlder->type() : nullptr);
            else
                take(*row, xml::BoundElement(binder2014(), n, nullptr).text(), n, {});
        }
    }

    // Produces the row from what walk has gathered, so it must be called after it. Columns come in
    // the table's order, each one present even when no leaf filled it.
    StagedRow staged() const {
        StagedRow out;
        const auto columns = m_columns;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Value& v = m_values[i];
            const QString column = QString::fromLatin1(columns[i].name);
            // The first refusal found is kept, in column order and not document order. With an
            // 11-character OPERACAO and a 31-character NUMERO, limits 10 and 30, the message is
            // about OPERACAO.
            if (v.text && v.text->size() > columns[i].width && out.refusal.isEmpty())
                out.refusal = overWide(v.element, v.line, v.text->size(), columns[i].width, column);
            // An unfilled column gets a default FbValue, while an element that was present but
            // empty passes on its empty text.
            out.set(column, v.text ? FbValue(*v.text) : FbValue());
        }
        // Without repeated elements no dependent is added.
        if (m_repeated && !m_repeatedRows.empty()) {
            StagedRow::Dependent dependent{m_repeated->table.table, m_repeated->parentColumn, {}};
            std::int32_t ordem = 0;
            for (const StagedRow& repeated : m_repeatedRows) {
                // A repeated row's refusal becomes the register's own, so one account that is too
                // wide refuses the whole record. A refusal of the register's columns comes first.
                if (out.refusal.isEmpty())
                    out.refusal = repeated.refusal;
                auto row = repeated.columns;
                // Three accounts get ORDEM 1, 2 and 3, following their order in the document.
                row.emplace_back(QString::fromLatin1(m_repeated->orderColumn), FbValue(++ordem));
                dependent.rows.push_back(std::move(row));
            }
            out.dependents.push_back(std::move(dependent));
        }
        return out;
    }

private:
    // The line and the name are kept with the text because the width is checked later, in staged,
    // when the XML node is no longer at hand.
    struct Value {
        std::optional<QString> text;
        int line = 0;
        QString element; // as written, with the attribute's name after "@"
    };

    // Offers one value to both lists of leaves. The search does not stop at the first match: in
    // kParte the older generic inscription's TipoRow fills TIPODOCUMENTO and TIPO alike. A row
    // that no leaf lists is dropped silently.
    void take(const xml::ElementDecl& row, const QString& text, const xmlNode* element,
              const QString& attribute) {
        for (const std::span<const Leaf> leaves : {m_leaves, m_party})
            for (const Leaf& leaf : leaves) {
                if (&leaf.row() != &row)
                    continue;
                put(leaf.column, text, element, attribute);
                // The flag is recorded with the same element and line as the code it came from. If
                // both kinds of fixed code occur, the later one sets FIXO and FUNDEB together, so
                // the two stay consistent.
                if (leaf.rule == Rule::FundebN || leaf.rule == Rule::FundebS)
                    put("FUNDEB", leaf.rule == Rule::FundebS ? QStringLiteral("S") : QStringLiteral("N"),
                        element, attribute);
            }
    }

    int width(const char* column) const {
        for (const RegisterColumn& c : m_columns)
            if (std::strcmp(c.name, column) == 0)
                return c.width;
        return 0;
    }

    // Stores the value with its origin and replaces whatever the column held before.
    void put(const char* column, const QString& value, const xmlNode* element, const QString& attribute) {
        const auto columns = m_columns;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (std::strcmp(columns[i].name, column) == 0) {
                QString where = qualifiedName(element);
                // An attribute is named after its element, as in "gen:CNPJ@Tipo", and takes the
                // element's line.
                if (!attribute.isEmpty())
                    where += QLatin1Char('@') + attribute;
                m_values[i] = Value{value, int(xmlGetLineNo(element)), where};
                return;
            }
        // Raised when a document first brings the misnamed leaf, not at start-up, so a new map
        // entry should be tried with a record that contains it.
        throw std::logic_error("a register map names a column its table lacks");
    }

    // The spans and the pointer refer to the static maps above and own nothing; the values and
    // repeated rows belong to this object, which serves one element.
    std::span<const RegisterColumn> m_columns;
    std::span<const Leaf> m_leaves;
    std::span<const Leaf> m_party;
    const RepeatedMap* m_repeated = nullptr;
    // Runs parallel to m_columns: index i in one is index i in the other.
    std::vector<Value> m_values;
    std::vector<StagedRow> m_repeatedRows; // the repeated elements met, in order
};

// Uses a fresh RegisterRow for each record, so nothing carries over from the one before.
StagedRow loadRegister(const RegisterMap& map, const xml::BoundElement& record) {
    RegisterRow row(map);
    // The 2014 half starts from the type the record was bound with, the older half from the type
    // its map names.
    row.walk(record.element(), record.type(), &map.olderRecord().type());
    return row.staged();
}

} // namespace

// The tables follow the order of kMaps. The vector is filled once and not changed afterwards, so
// the returned span stays valid for the whole run.
std::span<const RegisterTable> registerTables() {
    static const std::vector<RegisterTable> tables = [] {
        std::vector<RegisterTable> out;
        for (const RegisterMap& map : kMaps)
            out.push_back(map.table);
        return out;
    }();
    return tables;
}

// Lists the tables of repeated elements separately, as their rows hang from a parent row;
// registers without such elements are left out.
std::span<const RegisterTable> repeatedRegisterTables() {
    static const std::vector<RegisterTable> tables = [] {
        std::vector<RegisterTable> out;
        for (const RegisterMap& map : kMaps)
            if (map.repeated)
                out.push_back(map.repeated->table);
        return out;
    }();
    return tables;
}

void addRegisterLoaders(RecordLoaders& loaders) {
    // Capturing the map by reference is sound because kMaps has static storage and outlives the
    // registry. The context is ignored: a register's columns depend on the record alone.
    for (const RegisterMap& map : kMaps)
        loaders.add(map.record, [&map](const xml::BoundElement& record, const RecordContext&) {
            return loadRegister(map, record);
        });
}

} // namespace audesp::incorporation
