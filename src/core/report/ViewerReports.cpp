/*
 * Turns the viewer's rows into a report for one of five layouts: a definition of groups, columns,
 * notes and totals, paired with a data set. viewerReport() joins the two halves; qrbDataSet()
 * consumes the rows, while viewerReportDefinition() builds the layout without looking at any of
 * them. The halves meet only through field names held as text, so a name used in a column, group,
 * sum or header has to match one in the data set's field list. The small helpers hold the pieces
 * that several layouts share.
 */
#include "core/report/ViewerReports.h"

#include "core/report/NumberFormat.h"

#include <algorithm>

namespace audesp::report {

namespace {

// What the current-account reports hold and how their totals compare with the trial balance.
const QStringList CurrentAccountNotes{
    QStringLiteral("Obs: Estão nesse XML somente contas que exigem detalhamento por conta corrente, e nelas "
                   "cada conta corrente com saldo inicial, saldo final ou movimento no periodo. "),
    QStringLiteral("(*)  Saldos devedores entre parênteses, somados com o seu sinal. No relatório por conta "
                   "contábil, o \"TOTAL DA CONTA CONTÁBIL\" soma todas as contas correntes da conta e se "
                   "confronta com a"),
    QStringLiteral(
        "linha da conta no balancete conta contabil; cada \"TOTAL DO MOVIMENTO DO PERIODO\" soma as "
        "contas correntes de um mesmo detalhamento da conta."),
};

// The caption carries accents (DÉBITO), so it is decoded as UTF-8; read as Latin-1, each accented
// letter would come out as two characters. Field names are plain ASCII.
Column amount(const char* field, const char* caption) {
    return {QString::fromLatin1(field), QString::fromUtf8(caption), 30, Align::Right, AmountPattern, false};
}

Column nature(const char* field) {
    return {QString::fromLatin1(field), {}, 6, Align::Center, {}, false};
}

// The movement columns after the account: opening nature and balance, debits, credits, final
// balance and nature.
std::vector<Column> movementColumns(std::vector<Column> leading) {
    // The order of these calls is the order of the columns. It differs from the data set, where
    // CREDI stands before DEBIT, which does no harm because a column names its field. Two leading
    // columns give eight in all.
    leading.push_back(nature("NATINICIAL"));
    leading.push_back(amount("SALDOINICIAL", "SALDO INICIAL"));
    leading.push_back(amount("DEBIT", "DÉBITO"));
    leading.push_back(amount("CREDI", "CRÉDITO"));
    leading.push_back(amount("SALDOATUAL", "SALDO FINAL"));
    leading.push_back(nature("NATFINAL"));
    return leading;
}

const Column Corrente{QStringLiteral("CORRENTE"), {}, 0, Align::Left, {}, true};

Group bandGroup(const char* field, QStringList header) {
    Group g;
    g.field = QString::fromLatin1(field);
    g.header = std::move(header);
    g.headerBand = true;
    return g;
}

// CADASTROS uses this group as it is; movementGroup() adds the titles and sums to it.
Group camposGroup() {
    Group g;
    g.field = QStringLiteral("CAMPOS");
    g.header = {QStringLiteral("{CAMPOS}")};
    return g;
}

// The fields block of the current-account layouts: column titles above, the group's movement
// below, the balance totals marked for the note of the title band.
Group movementGroup(const QString& footerCaption) {
    Group g = camposGroup();
    g.columnTitles = true;
    g.footerCaption = footerCaption;
    // These are the four amount fields of movementColumns(); a renamed field has to change in both
    // places and in qrbDataSet().
    g.sums = {{QStringLiteral("SALDOINICIAL"), QStringLiteral("(*)")},
              {QStringLiteral("DEBIT"), {}},
              {QStringLiteral("CREDI"), {}},
              {QStringLiteral("SALDOATUAL"), QStringLiteral("(*)")}};
    return g;
}

Value text(const QString& s) {
    return s;
}
// An absent number becomes an empty Value, not zero, so a field the document leaves out stays
// distinct from a given 0. money() keeps the same rule.
Value number(const std::optional<int>& i) {
    return i ? Value(std::int64_t{*i}) : Value();
}
Value money(const std::optional<Money>& m) {
    return m ? Value(*m) : Value();
}

} // namespace

DataSet qrbDataSet(std::vector<QrbRow> rows) {
    DataSet data;
    // The values of each row below follow this order. The two lists have to change together, or
    // values land under the wrong field name.
    data.fields = {QStringLiteral("TAG"),        QStringLiteral("CAMPOS"),       QStringLiteral("MES"),
                   QStringLiteral("CONTA"),      QStringLiteral("ENTIDADE"),     QStringLiteral("CORRENTE"),
                   QStringLiteral("NATINICIAL"), QStringLiteral("SALDOINICIAL"), QStringLiteral("CREDI"),
                   QStringLiteral("DEBIT"),      QStringLiteral("SALDOATUAL"),   QStringLiteral("NATFINAL")};
    // Filled from the last row while the taken rows shrink, so that the rows and the set are not
    // held whole together.
    data.rows.resize(rows.size());
    // A shrink may move all remaining rows to a smaller block, so it runs only at intervals:
    // 80,000 rows give a step of 10,000 and eight requests, at i = 70,000 down to 0. With 500 rows
    // the step is 1,024 and the one request comes at i = 0.
    const std::size_t step = std::max<std::size_t>(1024, rows.size() / 8);
    // The test reads i before lowering it, so the body sees size - 1 down to 0, and empty input
    // never enters it. One row is popped each turn, which keeps rows.back() the row of index i and
    // preserves the order.
    for (std::size_t i = rows.size(); i-- > 0;) {
        QrbRow& r = rows.back();
        data.rows[i] = {text(r.TAG),        text(r.CAMPOS),   number(r.MES),       text(r.CONTA),
                        number(r.ENTIDADE), text(r.CORRENTE), text(r.NATINICIAL),  money(r.SALDOINICIAL),
                        money(r.CREDI),     money(r.DEBIT),   money(r.SALDOATUAL), text(r.NATFINAL)};
        // Ends the life of the row that r refers to, so its values have to be taken before this.
        rows.pop_back();
        if (i % step == 0)
            rows.shrink_to_fit();
    }
    return data;
}

ReportDefinition viewerReportDefinition(ViewerReport layout, const QString& planningType) {
    const Column conta{QStringLiteral("CONTA"), QStringLiteral("Conta"), 30, Align::Left, {}, false};
    ReportDefinition d;
    d.orientation = Orientation::Landscape;
    switch (layout) {
    case ViewerReport::RELATORIO_TAG:
        d.title = QStringLiteral("CONTAS CORRENTES");
        d.notes = CurrentAccountNotes;
        d.groups = {bandGroup("TAG", {QStringLiteral("{TAG}")}), movementGroup({})};
        d.columns = movementColumns({Corrente, conta});
        break;
    case ViewerReport::RELATORIO_CONTA: {
        d.title = QStringLiteral("CONTAS CORRENTES");
        d.notes = CurrentAccountNotes;
        // An account's items of several details print a total each, and the account's own total
        // after them: the figure its trial-balance line carries.
        Group account = bandGroup("CONTA", {QStringLiteral("{CONTA}")});
        account.footerCaption = QStringLiteral("TOTAL DA CONTA CONTÁBIL");
        // The same sums as the inner group, so the totals cover the same fields: details with
        // DEBIT totals of 100 and 50 lead to 150 for the account.
        account.sums = movementGroup({}).sums;
        d.groups = {account, movementGroup(QStringLiteral("TOTAL DO MOVIMENTO DO PERIODO"))};
        d.columns = movementColumns({Corrente, conta});
        break;
    }
    case ViewerReport::CADASTROS:
        d.title = QStringLiteral("CADASTROS CONTÁBEIS");
        d.groups = {bandGroup("TAG", {QStringLiteral("{TAG}")}), camposGroup()};
        d.columns = {Corrente};
        d.shadeAlternateRows = true;
        break;
    case ViewerReport::CONTA_CONTABIL: {
        d.title = QStringLiteral("CONTAS CONTÁBEIS");
        d.orientation = Orientation::Portrait;
        d.columnTitlesOnEveryPage = true;
        // Grouped as the viewer sorts, but neither group prints anything.
        Group byConta;
        byConta.field = QStringLiteral("CONTA");
        Group byCampos;
        byCampos.field = QStringLiteral("CAMPOS");
        d.groups = {byConta, byCampos};
        d.columns = movementColumns(
            {{QStringLiteral("ENTIDADE"), QStringLiteral("ENTIDADE"), 18, Align::Left, {}, false}, conta});
        // Index 1 is conta, the second leading column passed above. Only this layout's copy loses
        // the width of 30; a column inserted before it would shift the index.
        d.columns[1].width = 0;
        break;
    }
    case ViewerReport::PLANEJAMENTO:
        // The separating space belongs to the second form only, so an empty type leaves no
        // trailing space in the title.
        d.title = planningType.isEmpty() ? QStringLiteral("PLANEJAMENTO")
                                         : QStringLiteral("PLANEJAMENTO ") + planningType;
        d.groups = {bandGroup("TAG", {QStringLiteral("{TAG}"), QStringLiteral("{CAMPOS}")})};
        d.columns = {Corrente};
        d.shadeAlternateRows = true;
        break;
    }
    return d;
}

// The rows are taken by value and moved on. A caller that moves them in lets qrbDataSet() release
// their memory as it goes; one that passes a copy still holds its own rows throughout.
Report viewerReport(ViewerReport layout, std::vector<QrbRow> rows, const QString& planningType) {
    return {viewerReportDefinition(layout, planningType), qrbDataSet(std::move(rows))};
}

} // namespace audesp::report
