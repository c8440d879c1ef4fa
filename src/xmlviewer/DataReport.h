#pragma once

#include "core/app/UserInteraction.h"
#include "core/report/ViewerReports.h"
#include "core/xml/SafeXml.h"
#include "xmlviewer/XmlIndex.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// "Visualizar dados": the rows of a court document for the viewer's printed layouts.
namespace audesp::xmlviewer {

// The kinds of document the data report lists, by their schema reference.
enum class ReportKind { Cadastros, ContasCorrentes, ContasContabeis, Planejamento };

// The first kind whose mark the upper-cased reference contains; nullopt for any other document.
std::optional<ReportKind> reportKindOf(const QString& schemaReference);

// What the kind of an open document is told by: its schema reference and its root element.
struct DocumentMarks {
    QString schemaReference;
    QString rootName; // local name
    QString rootNamespace;
};
DocumentMarks documentMarks(const XmlIndex& index);
// The kind by the schema reference; when that names none of the court's schemas (or is missing),
// by the root element of a document the loader takes for the kind (a trial balance, a
// current-account detail, the registers, closing periods included) in the court's namespace of
// the kind or in none: the schema location is only a hint, which other programs' documents lack.
std::optional<ReportKind> reportKindOf(const DocumentMarks& marks);
// The planning document's type for the title ("PPA INICIAL", "LDO ATUAL", ...) from the file's
// name, the last matching mark winning; empty when none matches.
QString planningTypeOf(const QString& fileName);

// An amount or entity code that is not a number.
class QrbValueError : public std::runtime_error {
public:
    QrbValueError(QString element, int line, QString text);
    // What the user is told: the element, its line and its text.
    QString message() const;

private:
    QString m_element;
    int m_line;
    QString m_text;
};

// The walk of `text` (as the viewer holds it): one row per record, in the document's order; a
// record is an element holding elements whose parent is one of the documents' lists. The
// document is read one element at a time under the intake rules, so memory holds the rows, never
// the tree. In a trial balance (`contasContabeis`) the account and entity carry over from record
// to record. Nullopt when cancelled through `progress`. Throws xml::XmlRefused when the text is
// not well formed and QrbValueError on an amount that is not a number.
// With `keep`, only the rows it accepts are held (the others are let go as they are read).
using RowFilter = std::function<bool(const report::QrbRow&)>;
std::optional<std::vector<report::QrbRow>> LE_NO_XML(const QByteArray& text, bool contasContabeis,
                                                     WorkProgress* progress = nullptr,
                                                     const RowFilter& keep = {});

// Whether a trial balance's report lists the row: it ends other than at zero, or it moved in the
// month (an account that ends at zero after its debits and credits is listed too).
bool listedInTrialBalance(const report::QrbRow& row);

// Text fields of a row to order by, outermost first.
using QrbKey = QString report::QrbRow::*;
// Orders by the keys as text (empty first); rows equal in every key keep their order.
void orderRows(std::vector<report::QrbRow>& rows, const std::vector<QrbKey>& keys);

// The report a document gets: its layout, the order of its rows and the planning type of its title.
struct DataReportPlan {
    ReportKind kind;
    report::ViewerReport layout;
    std::vector<QrbKey> order;
    QString planningType;
};

// The first steps of "Visualizar dados" once the document is open and well formed: the layout by
// the kind of the document, asking how to group a current-account document. Nullopt when
// there is nothing to print: the user was told why (a file gone, a kind without a report), or
// cancelled.
std::optional<DataReportPlan> chooseDataReport(const QString& fileName, const DocumentMarks& marks,
                                               UserInteraction& ui);

// The rest: the rows walked on a worker behind "Montando relatório...", ordered and filtered as
// the layout prints them. Nullopt when the user was told why nothing prints, or cancelled. `text`
// is let go once walked: a caller that gives it up (moves it in, holding no other copy) frees it
// before the data set is made.
std::optional<report::Report> makeDataReport(const DataReportPlan& plan, QByteArray text,
                                             UserInteraction& ui);

// Both steps.
std::optional<report::Report> buildDataReport(const QString& fileName, QByteArray text,
                                              const DocumentMarks& marks, UserInteraction& ui);

} // namespace audesp::xmlviewer
