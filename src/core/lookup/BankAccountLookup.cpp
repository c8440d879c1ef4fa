/*
 * Searches DESCON for a bank-account picker and keeps the rows found in one dataset. search()
 * turns the filters into a statement, loads the rows and sorts them through a local index;
 * openAll() takes the same path with no filters. currentClosed() and confirmChoice() read the
 * current row of that dataset, so their answers follow the last search and the cursor.
 * accountTypes() and the entity, group and link checks query the database on their own and leave
 * the dataset alone.
 */
#include "core/lookup/BankAccountLookup.h"

#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/lookup/LookupSql.h"

namespace audesp {

namespace {

// Blanks alone count as not filled, so such a box adds no condition.
bool filled(const QString& text) {
    return !text.trimmed().isEmpty();
}

const Sql Select = "SELECT * FROM DESCON ";

} // namespace

BankAccountLookup::BankAccountLookup(FbAttachment& db, FormatSettings settings)
    : m_db(db), m_settings(std::move(settings)) {}

const std::vector<LookupColumn>& BankAccountLookup::columns() {
    const QString amount = QStringLiteral("#,0.00;-#,0.00");
    static const std::vector<LookupColumn> list{
        {QStringLiteral("EMPRESA"), QStringLiteral("ENTIDADE"), {}},
        {QStringLiteral("BANCO"), {}, {}},
        {QStringLiteral("CONTA"), {}, {}},
        {QStringLiteral("CONTAC"), QStringLiteral("CONTA COMPLETA"), {}},
        {QStringLiteral("RECUR"), {}, {}},
        {QStringLiteral("DEBIT"), {}, amount},
        {QStringLiteral("CREDI"), {}, amount},
        {QStringLiteral("SALDO"), {}, amount},
        {QStringLiteral("BALCO"), {}, {}},
        {QStringLiteral("TIPO"), {}, {}},
        {QStringLiteral("VINGRUPO"), {}, {}},
        {QStringLiteral("VINCODIGO"), {}, {}},
        {QStringLiteral("FONGRUPO"), {}, {}},
        {QStringLiteral("FONCODIGO"), {}, {}},
    };
    return list;
}

std::vector<QString> BankAccountLookup::accountTypes() {
    FbTransaction transaction = m_db.beginRead();
    FbStatement select(transaction, "SELECT DISTINCT TIPO FROM DESCON");
    FbResultSet rows = select.open();
    std::vector<QString> types;
    while (rows.next())
        types.push_back(rows.asString(0));
    // The rows are closed before the commit ends the transaction they are read in.
    rows.close();
    transaction.commit();
    return types;
}

Sql BankAccountLookup::statement(const BankAccountFilters& f) {
    using Situacao = BankAccountFilters::Situacao;
    std::vector<Sql> conditions;
    // The text filters in the order the statement lists them.
    struct WordRule {
        QString BankAccountFilters::*input;
        Sql column;
    };
    // Each rule pairs a filter member with its column, so one loop serves the four word searches
    // and f.*rule.input reads the right box.
    for (const WordRule& rule : {WordRule{&BankAccountFilters::empresa, "DESCON.EMPRESA"},
                                 WordRule{&BankAccountFilters::conta, "DESCON.CONTA"},
                                 WordRule{&BankAccountFilters::contac, "DESCON.CONTAC"},
                                 WordRule{&BankAccountFilters::recur, "DESCON.RECUR"}})
        if (filled(f.*rule.input))
            conditions.push_back(FILTRO_LIKE_PALAVRAS(rule.column, f.*rule.input));
    if (filled(f.banco))
        conditions.push_back(equalsText("DESCON.BANCO", f.banco));
    // Added without a test, so the list holds this entry even when no box is filled; that is why
    // the WHERE below depends on the joined text and not on the list's size.
    conditions.push_back(MONTA_FILTRO_CHECKLIST(f.tipos, "DESCON.TIPO"));
    if (filled(f.vingrupo))
        conditions.push_back(maskedStartsWith("DESCON.VINGRUPO", f.vingrupo));
    if (filled(f.vincodigo))
        conditions.push_back(maskedStartsWith("DESCON.VINCODIGO", f.vincodigo));
    if (filled(f.balco))
        conditions.push_back(startsWith("DESCON.BALCO", f.balco));
    // Todas matches neither branch and adds nothing, so open and closed accounts are both listed.
    if (f.situacao == Situacao::Abertas)
        conditions.push_back("DESCON.DATA_ENCERRA IS NULL");
    else if (f.situacao == Situacao::Encerradas)
        conditions.push_back("DESCON.DATA_ENCERRA IS NOT NULL");

    const Sql where = joinAnd(conditions);
    return where.isEmpty() ? Select : Select + " WHERE " + where;
}

void BankAccountLookup::openAll() {
    // A filter left on the dataset would hide rows of the full list, and search() does not clear
    // it.
    m_dataSet.clearFilter();
    search({});
}

void BankAccountLookup::search(const BankAccountFilters& filters) {
    const Sql select = statement(filters);
    // The index settings of the previous search go before the reload, because INDICE is defined
    // anew below.
    m_dataSet.clearIndexDefs();
    m_dataSet.setIndexFieldNames({});
    openQuery(m_dataSet, m_db, select);
    // The statement has no ORDER BY; the order by RECUR comes from this index alone.
    m_dataSet.addIndex({QStringLiteral("INDICE"), {QStringLiteral("RECUR")}});
    m_dataSet.setIndexName(QStringLiteral("INDICE"));
    m_dataSet.first();
}

bool BankAccountLookup::entityExists(const QString& empresa) {
    // The qualified name is needed: inside the class the plain one finds this member, which takes
    // one argument and hides the free function.
    return audesp::entityExists(m_db, empresa);
}

std::optional<QString> BankAccountLookup::checkGroup(const QString& vingrupo) {
    if (hasRows(m_db, "select * FROM VINGRUPO WHERE " + startsWith("VINGRUPO", vingrupo)))
        return std::nullopt;
    return QStringLiteral("Não existem vinculos iniciando com ") + vingrupo;
}

std::optional<QString> BankAccountLookup::checkLink(const QString& vingrupo, const QString& vincodigo) {
    // Both parts are prefix tests, so group "1" with code "2" is accepted when a link 110/200
    // exists.
    const Sql where = joinAnd({startsWith("VINGRUPO", vingrupo), startsWith("VINCODIGO", vincodigo)});
    if (hasRows(m_db, "select * FROM VINCODIGO WHERE " + where))
        return std::nullopt;
    return QStringLiteral("Não existem vinculos iniciando com grupo \"") + vingrupo +
           QStringLiteral("\" and subgrupo iniciando com \"") + vincodigo + QLatin1Char('"');
}

bool BankAccountLookup::currentClosed() {
    // The field is read after the dataset is known to hold a row; a closed or empty dataset
    // answers false.
    return m_dataSet.active() && !m_dataSet.isEmpty() &&
           !m_dataSet.fieldByName(QStringLiteral("DATA_ENCERRA")).isNull();
}

bool BankAccountLookup::confirmChoice(UserInteraction& ui) {
    // True also comes back when there is no current row, so it does not prove that an account is
    // chosen.
    if (!currentClosed())
        return true;
    const QDate closed = m_dataSet.fieldByName(QStringLiteral("DATA_ENCERRA")).asDate();
    return ui.askYesNo(QStringLiteral("Atenção"),
                       QStringLiteral("Conta Encerrada na data de ") + dateToText(closed, m_settings) +
                           QStringLiteral("!!!\rDeseja continuar assim mesmo?"),
                       false);
}

} // namespace audesp
