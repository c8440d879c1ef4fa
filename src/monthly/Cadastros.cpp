/*
 * Writes the registers document of a month, or its re-send variant, by passing one shared
 * SectionRun through a fixed list of sections. Cadastros::run() sets the period and opens the
 * output, and runSection() executes a section's statement and has the section fill the XML row by
 * row. Once all sections have run, the rows they left out are named in the log, and only then is
 * the file saved. The remaining functions build SQL that sections share or keep journal readings
 * in the SectionRun. Error lines added to the log along the way decide whether the result counts
 * as written with problems.
 */
#include "monthly/Cadastros.h"

#include "bindings/CadastrosContabeis.h"
#include "bindings/DocumentWriter.h"
#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/Utils.h"
#include "generation/DocumentOutput.h"
#include "generation/JournalRowsLeftOut.h"
#include "generation/Queries.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"
#include "monthly/CadastrosRules.h"
#include "monthly/CadastrosSection.h"
#include "monthly/CadastrosSections.h"
#include "monthly/MonthlyDocuments.h"

#include <QSet>

#include <map>
#include <tuple>

namespace audesp::monthly {

using namespace xml::cadastroscontabeis2014;

// In a re-send the operation is taken from the row's own mark. runSection() has by then skipped
// rows whose mark is not one of the two accepted words, so the trimmed text can go out as it is.
QString SectionRun::operacao(ClientDataSet& row) const {
    return m_reenvio ? text(row, "TIPOREENVIO").trimmed() : TIPO_MOVIMENTO_CADASTRO();
}

bool operacaoReenvioValida(const QString& tipoReenvio) {
    // Only surrounding blanks are forgiven: " ALTERACAO " passes, while "Alteracao" and an empty
    // mark do not.
    const QString tipo = tipoReenvio.trimmed();
    return tipo == u"INCLUSAO" || tipo == u"ALTERACAO";
}

void SectionRun::error(const QString& line) {
    env.log.addError(line);
}

QString text(ClientDataSet& row, const char* column) {
    return row.fieldByName(QString::fromLatin1(column)).asString();
}

// Reads the journal on the first call and answers from the cache afterwards. The separate flag is
// set before reading, so a failure is remembered too and not tried again; callers then get an
// empty optional and need another way, as firstNamedIn() has.
const std::optional<SectionRun::FirstNamed>& SectionRun::firstNamed() const {
    if (m_firstNamedRead)
        return m_firstNamed;
    m_firstNamedRead = true;
    try {
        // Each value's first date over the pairs the journal holds; a text that differs only in
        // trailing blanks is the same value, as the engine groups and joins it.
        QHash<std::int64_t, std::pair<QDate, QDate>> codif;
        // Keyed by the text without trailing blanks; the tuple holds one stored spelling, then the
        // first and the last date.
        QHash<QString, std::tuple<QString, QDate, QDate>> conta;
        FbTransaction tr = env.db.beginRead();
        // Only the entries that name a supplier or an account, a part of the journal, through
        // their two indexes: IS NOT NULL takes no index, so the same entries are asked for as
        // ranges that hold every value (a text either sorts from '' on or before it). DATAE + 0:
        // most of the year is read, faster in table order than through the date index.
        FbStatement st(tr, Sql("SELECT CONDIA_TCE.CODIF, CONDIA_TCE.CONTA, MIN(CONDIA_TCE.DATAE), "
                               "MAX(CONDIA_TCE.DATAE) FROM "
                               "CONDIA_TCE WHERE (CONDIA_TCE.CODIF >= -2147483648 OR CONDIA_TCE.CONTA >= '' "
                               "OR CONDIA_TCE.CONTA < '') AND CONDIA_TCE.DATAE + 0 <= ? GROUP BY "
                               "CONDIA_TCE.CODIF, CONDIA_TCE.CONTA",
                               m_periodEnd));
        FbResultSet rs = st.open();
        // Widens a value's date range by one row of the query, an invalid date meaning that
        // nothing is recorded yet. A supplier seen with one account from 5 January to 9 February
        // and with another from 3 to 7 March ends up with 5 January to 7 March.
        const auto span = [](QDate& first, QDate& last, const QDate& from, const QDate& to) {
            if (!first.isValid() || from < first)
                first = from;
            if (!last.isValid() || to > last)
                last = to;
        };
        while (rs.next()) {
            const QDate from = rs.asDate(2);
            const QDate to = rs.asDate(3);
            // Rows are grouped by the pair, so one supplier or account may come back several
            // times. Each half is recorded separately, and a null in one does not lose the other.
            if (!rs.isNull(0)) {
                auto& [first, last] = codif[rs.asInt64(0)];
                span(first, last, from, to);
            }
            if (!rs.isNull(1)) {
                const QString value = rs.asString(1);
                QString key = value;
                while (key.endsWith(QLatin1Char(' ')))
                    key.chop(1);
                auto& [text, first, last] = conta[key];
                if (text.isNull())
                    text = value;
                span(first, last, from, to);
            }
        }
        FirstNamed named;
        for (auto it = codif.constBegin(); it != codif.constEnd(); ++it) {
            // The query stops at the period's end, so comparing with its start is enough. For
            // March, a supplier first named on 10 January and last on 5 March goes only into
            // periodCodif; one first named on 5 March goes into both lists.
            if (it->first >= m_periodStart)
                named.codif.emplace_back(it.key());
            if (it->second >= m_periodStart)
                named.periodCodif.emplace_back(it.key());
        }
        for (auto it = conta.constBegin(); it != conta.constEnd(); ++it) {
            if (std::get<1>(*it) >= m_periodStart)
                named.conta.emplace_back(std::get<0>(*it));
            if (std::get<2>(*it) >= m_periodStart)
                named.periodConta.emplace_back(std::get<0>(*it));
        }
        m_firstNamed = std::move(named);
    } catch (const DbError&) {
        m_firstNamed.reset();
    }
    return m_firstNamed;
}

// Cached like firstNamed(), failure included. The result is built in a local and moved over at the
// end, so an error partway leaves no half-filled list.
const std::optional<SectionRun::PeriodCodes>& SectionRun::periodCodes() const {
    if (m_periodCodesRead)
        return m_periodCodes;
    m_periodCodesRead = true;
    try {
        FbTransaction tr = env.db.beginRead();
        QSet<int> known;
        {
            FbStatement st(tr, "SELECT EMPRESA FROM TABEMPRESA");
            FbResultSet rs = st.open();
            while (rs.next())
                known.insert(rs.asInt(0));
        }
        PeriodCodes out;
        // Maps a pair to its position in applicationCodes. The query returns a row for each entity
        // using the pair, and these have to fold into a single Code.
        std::map<std::pair<QString, QString>, std::size_t> at;
        {
            FbStatement st(tr, Sql("SELECT DISTINCT J.UG, J.VINGRUPO, J.VINCODIGO FROM CONDIA_TCE J WHERE "
                                   "J.DATAE >= ? AND J.DATAE <= ?",
                                   m_periodStart, m_periodEnd));
            FbResultSet rs = st.open();
            while (rs.next()) {
                const QString grupo = rs.asString(1);
                const QString codigo = rs.asString(2);
                // Skipped only when both halves are blank; a code with just one half is kept.
                if (grupo.trimmed().isEmpty() && codigo.trimmed().isEmpty())
                    continue;
                // The size passed here is the position the push_back below will fill, so index and
                // element agree for a new pair.
                const auto [found, added] = at.try_emplace({grupo, codigo}, out.applicationCodes.size());
                if (added)
                    out.applicationCodes.push_back({grupo, codigo});
                PeriodCodes::Code& code = out.applicationCodes[found->second];
                // The flags are only switched on, never off: a single entry with a null or unknown
                // entity marks the code, even if its other entries have a known one.
                if (rs.isNull(0) || !known.contains(rs.asInt(0)))
                    code.withoutEntity = true;
                if (rs.isNull(1) || rs.isNull(2))
                    code.withNull = true;
            }
        }
        // The few entries that name a contract, through the contract index.
        FbStatement st(tr, Sql("SELECT DISTINCT J.CONTRATO FROM CONDIA_TCE J WHERE J.CONTRATO > '' AND "
                               "J.DATAE >= ? AND J.DATAE <= ?",
                               m_periodStart, m_periodEnd));
        FbResultSet rs = st.open();
        while (rs.next())
            out.contracts.emplace_back(rs.asString(0));
        m_periodCodes = std::move(out);
    } catch (const DbError&) {
        m_periodCodes.reset();
    }
    return m_periodCodes;
}

// Builds the condition that a register is named for the first time within the period. It lists the
// values firstNamed() found, or puts the same question to the engine when that reading failed.
Sql firstNamedIn(const SectionRun& run, const char* journalColumn, const Sql& column) {
    const auto& named = run.firstNamed();
    if (!named) {
        const Sql journal = "CONDIA_TCE." + Sql::identifier(QString::fromLatin1(journalColumn));
        // Entries after the period are cut off before grouping, so a minimum date on or after the
        // start means that the first use lies inside the period.
        return column + " IN (SELECT " + journal + " FROM CONDIA_TCE WHERE " + journal +
               Sql(" IS NOT NULL AND CONDIA_TCE.DATAE + 0 <= ? GROUP BY ", run.periodEnd()) + journal +
               Sql(" HAVING MIN(CONDIA_TCE.DATAE) >= ?)", run.periodStart());
    }
    // Any column other than CODIF gets the account list, so callers may pass only CODIF or CONTA.
    return inValues(column,
                    QByteArrayView(journalColumn) == QByteArrayView("CODIF") ? named->codif : named->conta);
}

// Logs the registers that cannot go out because of their entity. The caller's rows must give the
// columns EMPRESA and REGISTRO and end inside a WHERE clause, since further conditions are
// appended with AND before the order.
void tellWithoutEntity(SectionRun& run, const Sql& rows, const Sql& empresa, const Sql& order,
                       const RegisterKind& kind, const std::function<QString(ClientDataSet&)>& named) {
    ClientDataSet found;
    // A missing register has no EMPRESA either.
    openQuery(found, run.env.db,
              rows + Sql(" AND NOT EXISTS (SELECT 1 FROM TABEMPRESA E WHERE E.EMPRESA = ") + empresa +
                  Sql(") ") + order);
    for (found.first(); !found.eof(); found.next()) {
        const QString empresaText = text(found, "EMPRESA").trimmed();
        QString reason;
        // Has to be tested before the empty entity: a missing register has a blank EMPRESA too and
        // would otherwise be reported as a register without an entity.
        if (found.fieldByName(QStringLiteral("REGISTRO")).isNull())
            reason =
                kind.registro + QStringLiteral(" NÃO ENCONTRADO NA TABELA DE CADASTRO DE ") + kind.cadastro;
        else if (empresaText.isEmpty())
            reason =
                kind.registro + QStringLiteral(" SEM ENTIDADE NA TABELA DE CADASTRO DE ") + kind.cadastro;
        else
            reason = QStringLiteral("ENTIDADE ") + empresaText + QStringLiteral(" DO ") + kind.registro +
                     QStringLiteral(" NÃO ENCONTRADA NA TABELA DE ENTIDADES");
        run.incorrect(QStringLiteral("ERRO: MÓDULO CONTAS- ") + named(found) +
                      QStringLiteral(" NÃO ENVIADO: ") + reason + QStringLiteral("!!!"));
    }
    // Grouped by court code, an entity without one is in no group.
    if (!run.env.context.geraCodigoAudesp)
        return;
    // This pass requires the entity to exist and the first one requires that it does not, so no
    // row is named by both.
    openQuery(found, run.env.db,
              rows + Sql(" AND EXISTS (SELECT 1 FROM TABEMPRESA E WHERE E.EMPRESA = ") + empresa +
                  Sql(" AND E.CODAUDESP IS NULL) ") + order);
    for (found.first(); !found.eof(); found.next())
        run.incorrect(QStringLiteral("ERRO: MÓDULO CONTAS- ") + named(found) +
                      QStringLiteral(" NÃO ENVIADO: ENTIDADE ") + text(found, "EMPRESA").trimmed() +
                      QStringLiteral(" DO ") + kind.registro +
                      QStringLiteral(" SEM CÓDIGO AUDESP NA TABELA DE ENTIDADES!!!"));
}

QDate dateOrZero(ClientDataSet& row, const char* column) {
    const QDate date = row.fieldByName(QString::fromLatin1(column)).asDate();
    // A null or invalid date becomes 30 December 1899, day zero of the Delphi date count, so
    // callers receive a valid date in every case.
    return date.isValid() ? date : QDate(1899, 12, 30);
}

void setIdentificacao(TXMLIdentificacao_t_gen node, const Identificacao& id) {
    // The four elements are different types that share setTipo() and setNumero(), hence a generic
    // lambda. The switch calls the accessor of one kind only, leaving the other alternatives
    // untouched.
    const auto fill = [&id](auto element) {
        element.setTipo(id.tipo);
        element.setNumero(id.numero);
    };
    switch (id.kind) {
    case IdentificacaoKind::CNPJ:
        fill(node.CNPJ());
        break;
    case IdentificacaoKind::CPF:
        fill(node.CPF());
        break;
    case IdentificacaoKind::Especial:
        fill(node.IdentificacaoEspecial());
        break;
    case IdentificacaoKind::InscricaoGenerica:
        fill(node.InscricaoGenerica());
        break;
    }
}

std::vector<std::unique_ptr<CadastrosSection>> cadastrosSections() {
    // The order here is the order in which the sections run and fill the document.
    std::vector<std::unique_ptr<CadastrosSection>> sections;
    sections.push_back(codigoAplicacaoSection());
    sections.push_back(domicilioBancarioSection());
    sections.push_back(credorFornecedorSection());
    sections.push_back(historicoEmpenhoSection());
    sections.push_back(convenioInicialSection());
    sections.push_back(contratoInicialSection());
    sections.push_back(termosAditivosConvenioSection());
    sections.push_back(termosAditivosContratoSection());
    return sections;
}

Sql entityCondition(const generation::RunContext& context, const Sql& column) {
    // Without a column or an entity there is no restriction, and the statement reads every entity.
    // Otherwise the text begins with AND, so it must follow an existing condition.
    if (column.isEmpty() || context.entity().isEmpty())
        return {};
    // Grouped runs accept any entity sharing the court code; the others compare the column with
    // the run's own entity.
    if (context.geraCodigoAudesp)
        return Sql(" AND EXISTS (SELECT TABEMPRESA.EMPRESA FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = ") +
               column +
               Sql(" AND TABEMPRESA.CODAUDESP = ?) ", generation::query::textOrNull(context.codAudesp));
    return Sql(" AND ") + column + Sql(" = ? ", context.entity());
}

// Builds a derived table, alias C, with one row for each distinct combination of the columns in
// the period. Three entries naming supplier 7 on 2, 5 and 9 March become one row dated 2 March
// with LANCAMENTOS 3. The lowest CODIGO and the earliest date are taken independently, so they may
// belong to different entries. The extra condition goes between parentheses and must not be empty.
Sql journalValues(const SectionRun& run, const std::vector<const char*>& columns, bool byEntity,
                  const Sql& only) {
    Sql values;
    Sql named;
    for (const char* column : columns) {
        const Sql c = "J." + Sql::identifier(QString::fromLatin1(column));
        values += (values.isEmpty() ? Sql() : Sql(", ")) + c;
        // At least one of the columns must hold something. The cast lets numeric columns be tested
        // against an empty text in the same way as text ones.
        named +=
            (named.isEmpty() ? Sql() : Sql(" OR ")) + "COALESCE(CAST(" + c + " AS VARCHAR(20)), '') <> ''";
    }
    // Added after the loop, so the entity splits the groups but does not count as a named value:
    // an entry that has only an entity stays out.
    if (byEntity)
        values += ", J.UG";
    return "(SELECT MIN(J.CODIGO) AS LANCAMENTO, MIN(J.DATAE) AS DATAE, COUNT(*) AS LANCAMENTOS, " + values +
           Sql(" FROM CONDIA_TCE J WHERE J.DATAE >= ? AND J.DATAE <= ? AND (", run.periodStart(),
               run.periodEnd()) +
           named + ") AND (" + only + ") GROUP BY " + values + ") C";
}

namespace {

// Reduces a value to a text key so that both sides of notFound() compare alike: 7 gives "7"
// whether 32 or 64 bits wide, and "A1  " gives "A1". Kinds other than text and these integers give
// an empty key.
QString comparedValue(const FbValue& value) {
    if (const auto* text = std::get_if<QString>(&value)) {
        QString key = *text;
        while (key.endsWith(QLatin1Char(' ')))
            key.chop(1);
        return key;
    }
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return QString::number(*number);
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return QString::number(*number);
    return {};
}

} // namespace

// Returns the values the register lacks, in their given order and with repeats kept. The select
// must put the compared column first and end where a condition can follow, because either the IN
// list or 1 = 1 is appended to it.
std::vector<FbValue> notFound(const SectionRun& run, const std::vector<FbValue>& values, const Sql& select,
                              const Sql& column) {
    if (values.empty())
        return {};
    // The engine tries an IN list on every row it reads, so a long list costs its length times the
    // rows found: past a few hundred values, the register's whole column is read instead.
    constexpr std::size_t kListedAtMost = 200;
    QSet<QString> found;
    FbTransaction tr = run.env.db.beginRead();
    // With 200 values the list is sent; with 201 the whole column is read. The answer is the same,
    // since the lookup in the set below decides.
    FbStatement st(tr, select + (values.size() > kListedAtMost ? Sql("1 = 1") : inValues(column, values)));
    FbResultSet rs = st.open();
    while (rs.next())
        found.insert(comparedValue(rs.value(0)));
    std::vector<FbValue> out;
    for (const FbValue& value : values)
        if (!found.contains(comparedValue(value)))
            out.push_back(value);
    return out;
}

// These expressions refer to the table journalValues() builds. C.UG exists there only if it was
// called with byEntity, so both calls need the same flag.
std::vector<generation::RowColumn> journalValueColumns(bool byEntity) {
    std::vector<generation::RowColumn> columns;
    if (byEntity)
        columns.push_back({QStringLiteral("entidade"), Sql("C.UG")});
    columns.push_back({QStringLiteral("lançamento"), Sql("C.LANCAMENTO")});
    columns.push_back({QStringLiteral("data"), Sql("C.DATAE"), generation::RowColumn::As::Date});
    columns.push_back({QStringLiteral("lançamentos"), Sql("C.LANCAMENTOS")});
    return columns;
}

std::vector<generation::LeftOutReason> entityReasons() {
    // A null C.UG meets both conditions, as NULL equals no entity, so the more specific reason is
    // listed first.
    return {{"C.UG IS NULL", QStringLiteral("lançamento sem entidade")},
            {"NOT EXISTS (SELECT 1 FROM TABEMPRESA E WHERE E.EMPRESA = C.UG)",
             QStringLiteral("entidade que a tabela de entidades não tem")}};
}

namespace {

// The journal's rows that name a register (an application code, a bank account, a supplier, a
// contract) but that no month's document reads, being undated or dated outside the exercise: the
// register they would bring in goes out in no month. Each is named as the trial balance names it.
// A row of another entity is that entity's document's; a row of the exercise up to the period's
// end is read by this month or an earlier one, and its register is the sections' own.
generation::RowSource journalRowsOfNoMonth(const SectionRun& run, FbTransaction& tr) {
    const QString alias = QStringLiteral("L");
    // An application code counts only if its VINCODIGO is not "000" or "00" and the pair is not
    // "001" with "001". An entry with such a code can still name a register through its account,
    // supplier or contract.
    const Sql namesARegister =
        "((COALESCE(L.VINGRUPO, '') <> '' OR COALESCE(L.VINCODIGO, '') <> '') AND COALESCE(L.VINCODIGO, "
        "'') NOT IN ('000', '00') AND NOT (COALESCE(L.VINGRUPO, '') = '001' AND COALESCE(L.VINCODIGO, '') "
        "= '001')) OR COALESCE(L.CONTA, '') <> '' OR L.CODIF IS NOT NULL OR COALESCE(L.CONTRATO, '') <> ''";
    const int year = run.exercicio().toInt();
    // The leading 1 = 1 keeps the entity condition valid when entityCondition() returns nothing,
    // and gives its AND something to follow. The counted range starts on 1 January, not at the
    // period's start, so entries that earlier months read are covered too. Entries that name no
    // register are out by rule.
    generation::JournalDocument document{
        .alias = alias,
        .entities = "(1 = 1" + entityCondition(run.env.context, "L.UG") + ")",
        .year = year,
        .periodEnd = run.periodEnd(),
        .counted = Sql("L.DATAE BETWEEN ? AND ?", QDate(year, 1, 1), run.periodEnd()),
        .outByRule = {generation::holds(namesARegister) + " = 0"},
        .reasons = {},
        .codesToCheck = {},
    };
    return generation::journalRowsSource(document, generation::knownEntities(tr));
}

} // namespace

Cadastros::Cadastros(generation::MonthlyEnv& env, const xml::CourtDocumentWriter& writer,
                     CadastrosSettings settings, bool reenvio)
    : m_env(env), m_writer(writer), m_settings(std::move(settings)), m_reenvio(reenvio) {}

Cadastros::~Cadastros() = default;

// Produces the document and answers whether it was written. The early exits for a bad month or a
// cancel return before save(), and exceptions raised while writing are logged and answered as
// NotWritten.
generation::StepResult Cadastros::run() {
    generation::RunLog& log = m_env.log;
    const generation::RunContext& context = m_env.context;
    // The log may already hold lines from earlier documents, so only growth beyond this count is
    // held against this one.
    const qsizetype linesBefore = log.errors().size();
    m_writtenFile.clear();
    const QString exercicio =
        generation::query::firstText(m_env.db, "SELECT MEXER FROM CADCLI").value_or(QString()).trimmed();
    const int month = context.month();
    if (generation::monthText(month).isEmpty()) {
        m_env.ui().warning(QStringLiteral("Informe o mês de referência!"));
        return generation::StepResult::NotWritten;
    }
    const int year = exercicio.toInt();
    // Months above 12 have no calendar month of their own and get a period of one day, 31
    // December. February 2024 runs from the 1st to the 29th.
    const QDate start = month > 12 ? QDate(year, 12, 31) : QDate(year, month, 1);
    const QDate end = month > 12 ? start : QDate(year, month, ULTIMO_DIA_MES(month, year));

    const generation::Package package = context.choices.package;
    const generation::DocumentNaming naming{
        .fileName = cadastrosFileName(package, m_settings.anoLayout, month, m_reenvio),
        .olderNames = cadastrosOlderFileNames(package, m_settings.anoLayout, month, m_reenvio),
        .schemaName = cadastrosSchemaName(m_settings.anoLayout),
        .tipoDocumento = QStringLiteral("CADASTROS-CONTABEIS"),
    };
    log.setCurrentDocument(naming.fileName);
    m_env.ui().keepResponsive();
    log.setSectionTotal(1);
    try {
        log.Insere(QStringLiteral("Descritor"));
        generation::DocumentOutput output(m_env, m_writer, context.diretorioXml, naming);
        auto root = output.create<TXMLCadastrosContabeis_t>(kCadastrosContabeis,
                                                            {.anoExercicio = exercicio,
                                                             .entidade = context.codigoEntidadeAudesp.toInt(),
                                                             .municipio = context.codigoMunicipio,
                                                             .dataCriacao = m_settings.today});
        log.setCurrentImage(generation::LogImage::Generated);
        log.stepSection();

        // A monthly run punctuates them before its moment begins, so that its documents read them.
        if (month == 1 && !context.carregaXmlAtivo && !context.suppliersCorrected)
            CORRIGE_DOCUMENTOS_FORNECEDORES(m_env);

        // A single object serves all sections, so the journal readings it caches are made at most
        // once per document. Its mark is shared as well, which is why runSection() clears it.
        SectionRun sectionRun(m_env, root, m_reenvio, exercicio, start, end);
        const std::vector<std::unique_ptr<CadastrosSection>> sections = cadastrosSections();
        // Filled in step with sections, so the same index finds a section's log row when left-out
        // rows turn it incorrect.
        std::vector<int> sectionRows; // each section's file-log row, -1 when its statement failed
        for (const auto& section : sections) {
            if (!log.CONTINUA())
                return generation::StepResult::NotWritten;
            sectionRows.push_back(runSection(sectionRun, *section));
        }
        // A cancel confirmed inside the last section's rows leaves a document that is not whole.
        if (!log.CONTINUA())
            return generation::StepResult::NotWritten;
        // Every register the period's rows name is in the document, out by a rule, or named; a
        // section with rows named is incorrect.
        for (std::size_t n = 0; n < sections.size(); ++n)
            if (generation::nameRowsLeftOut(m_env.db, log, sections[n]->namingRows(sectionRun)) > 0)
                log.setImage(sectionRows[n], generation::LogImage::Incorrect);
        // Only the monthly document looks for these entries. They belong to no section, so the
        // returned count is not used and no section's image changes.
        if (!m_reenvio) {
            FbTransaction tr = m_env.db.beginRead();
            const std::vector<generation::RowSource> journal{journalRowsOfNoMonth(sectionRun, tr)};
            // Ends this reading before nameRowsLeftOut() works on the same database.
            tr.commit();
            generation::nameRowsLeftOut(m_env.db, log, journal);
        }
        if (output.save() == generation::StepResult::NotWritten)
            return generation::StepResult::NotWritten;
        // Set only after a successful save; since it was cleared at the start, an empty path means
        // that this run wrote no file.
        m_writtenFile = output.filePath();
    } catch (const std::exception& e) {
        log.setCurrentImage(generation::LogImage::Incorrect);
        generation::reportError(m_env, e);
        return generation::StepResult::NotWritten;
    }
    return log.errors().size() > linesBefore ? generation::StepResult::WrittenWithProblems
                                             : generation::StepResult::Written;
}

// One section: its statement, its rows, its state. Its file-log row, -1 when it has none.
int Cadastros::runSection(SectionRun& run, CadastrosSection& section) {
    generation::RunLog& log = m_env.log;
    // begin() and after() are called whatever happens to the statement, whereas end() and
    // leftOut() run only if it opened.
    section.begin(run);
    const Sql entity = entityCondition(m_env.context, section.entityColumn());
    const Sql statement =
        m_reenvio ? section.resendStatement(run, entity) : section.monthStatement(run, entity);
    ClientDataSet rows;
    // Without this, a mark left by the previous section would show the present one as incorrect.
    run.clearMark();
    const bool opened = generation::sql(m_env, rows, section.name(), statement);
    int row = -1;
    if (opened) {
        // Kept now because the image is set by index after all the rows have been handled.
        row = log.current();
        for (rows.first(); !rows.eof(); rows.next()) {
            m_env.ui().keepResponsive();
            // Sections choose between asking through CONTINUA() and just looking at the cancel
            // flag. Either way the break still lets end() and leftOut() run, and run() asks
            // CONTINUA() again before anything is saved.
            if (section.cancel() == SectionCancel::Ask && !log.CONTINUA())
                break;
            if (section.cancel() == SectionCancel::Flag && log.cancelRequested())
                break;
            // A mark without its operation (set before the marks kept one) would go out with an
            // empty OperacaoCadastro: the court could not tell an inclusion from an alteration.
            if (m_reenvio && !operacaoReenvioValida(text(rows, "TIPOREENVIO"))) {
                const QString tipo = text(rows, "TIPOREENVIO").trimmed();
                run.incorrect(QStringLiteral("ERRO: MÓDULO CONTAS- ") + section.registro(rows) +
                              QStringLiteral(" NÃO REENVIADO: MARCADO PARA REENVIO ") +
                              (tipo.isEmpty()
                                   ? QStringLiteral("SEM O TIPO DE REENVIO")
                                   : QStringLiteral("COM O TIPO DE REENVIO \"") + tipo + QLatin1Char('"')) +
                              QStringLiteral(" (INFORME INCLUSÃO OU ALTERAÇÃO NO REENVIO DE CADASTROS)!!!"));
                // A refused row still advances the progress, so that the steps match the rows
                // read.
                log.stepSection();
                continue;
            }
            section.fill(run, rows);
            log.stepSection();
        }
        // Both calls receive the run and may mark it, so they must come before the image is chosen
        // from marked().
        section.end(run);
        section.leftOut(run, entity);
        // A section whose statement failed keeps the error state sql gave it.
        log.setImage(row, run.marked() ? generation::LogImage::Incorrect : generation::LogImage::Generated);
    }
    section.after(run);
    return row;
}

// Registers the monthly and the re-send document, which differ only in the last argument. The
// settings function is copied and called each time a step runs, so it supplies current values; the
// writer is captured by reference and must outlive the steps.
void addCadastrosSteps(MonthlyDocuments& steps, const xml::CourtDocumentWriter& writer,
                       std::function<CadastrosSettings()> settings) {
    steps.set(MonthlyStep::Cadastros, [&writer, settings](generation::MonthlyEnv& env) {
        return Cadastros(env, writer, settings(), false).run();
    });
    steps.set(MonthlyStep::CadastrosReenvio, [&writer, settings](generation::MonthlyEnv& env) {
        return Cadastros(env, writer, settings(), true).run();
    });
}

} // namespace audesp::monthly
