#pragma once

#include "core/report/ReportData.h"
#include "core/report/ReportDefinition.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <vector>

namespace audesp::report {

// Measures text for the layout, in millimetres. The printing side measures with the real fonts;
// tests use fixed metrics so that the pages come out the same on every machine.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual double width(const QString& text, const TextStyle& style) const = 0;
    virtual double lineHeight(const TextStyle& style) const = 0;
};

// One thing printed on a page; geometry in millimetres from the paper's top-left corner.
struct PageItem {
    enum class Kind { Text, Box, Line };
    Kind kind = Kind::Text;
    QRectF rect;  // a Line runs from rect.topLeft() to rect.bottomRight()
    QString text; // Text: one line, never wrapped again
    TextStyle style;
    Align align = Align::Left;
    Rgb colour; // Box: the fill
};

struct Page {
    std::vector<PageItem> items;
};

struct LaidOutReport {
    Orientation orientation = Orientation::Portrait;
    QSizeF paperSize; // millimetres, A4 turned as `orientation` says
    std::vector<Page> pages;
};

// Laid-out pages held packed (compressed) and unpacked one at a time as they are shown, printed or
// written: a report of thousands of pages costs a fraction of its pages laid out whole.
class PagedReport {
public:
    Orientation orientation = Orientation::Portrait;
    QSizeF paperSize; // millimetres, A4 turned as `orientation` says

    int pageCount() const { return static_cast<int>(m_bodies.size()); }
    // Page `index` (from 0) with its header and footer.
    Page page(int index) const;
    // Every page unpacked.
    LaidOutReport unpacked() const;

private:
    friend class Layouter;
    std::vector<QByteArray> m_bodies;
    std::vector<PageItem> m_header; // the page number's text is set for each page
    std::size_t m_pageNumberItem = 0;
    std::vector<PageItem> m_footer;
};

// Told how far a layout got (done of total); false stops it.
using LayoutProgress = std::function<bool(qint64 done, qint64 total)>;
// Thrown when a LayoutProgress said stop.
class LayoutCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "layout cancelled"; }
};

// Lays `data` out over A4 pages as `definition` describes: page header with the client's data,
// page number and page count, and title; the title band; group headers and footers with their
// sums; the detail rows; a footer with the print time and the file name. Always at least one page.
// Throws std::invalid_argument when the description names a field the data does not have, and
// LayoutCancelled when `progress` said stop. Safe on any thread with a thread-safe `measure`.
LaidOutReport layOutReport(const ReportDefinition& definition, const DataSet& data,
                           const ReportContext& context, const TextMeasure& measure,
                           const LayoutProgress& progress = {});
// The same pages, held packed: pages are packed as they are filled, so the whole report is never
// held laid out.
PagedReport layOutPaged(const ReportDefinition& definition, const DataSet& data, const ReportContext& context,
                        const TextMeasure& measure, const LayoutProgress& progress = {});

// Breaks `text` into lines no wider than `width`: at line breaks, then between words, and inside
// a word only when the word alone is too wide.
QStringList wrapText(const QString& text, double width, const TextStyle& style, const TextMeasure& measure);

// The text of a value as a column prints it.
QString displayText(const Value& value, const QString& pattern);

} // namespace audesp::report
