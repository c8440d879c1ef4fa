#pragma once

#include "core/report/ReportLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <array>
#include <optional>

class QPagedPaintDevice;
class QPainter;

namespace audesp::report {

// The font a text style prints with; sizes in points of the paper.
QFont reportFont(const TextStyle& style);

// Measures with the fonts the pages are painted in, independently of any screen or printer
// resolution, so that a layout made once fits every device it is painted on.
// Not shared between threads.
class FontMeasure : public TextMeasure {
public:
    double width(const QString& text, const TextStyle& style) const override;
    double lineHeight(const TextStyle& style) const override;

private:
    // One measuring font per weight and slant, with the advances it measured (reports repeat
    // their words a lot); the size only scales the result.
    struct Slot {
        std::optional<QFontMetricsF> metrics;
        QHash<QString, double> advances;
    };
    Slot& slot(const TextStyle& style) const;
    mutable std::array<Slot, 4> m_slots;
};

// Lays a report out with the real fonts, on any thread (fonts are measured thread-safely). Needs a
// QGuiApplication. Throws LayoutCancelled when `progress` said stop.
LaidOutReport layOut(const Report& report, const ReportContext& context, const LayoutProgress& progress = {});
// The same pages held packed, for a preview that unpacks only the pages it shows.
PagedReport layOutPaged(const Report& report, const ReportContext& context,
                        const LayoutProgress& progress = {});

// Paints one page on an active painter whose device has its origin at the paper's top-left corner
// (a printer in full-page mode, a PDF writer without margins, an image of the paper's size).
void paintPage(QPainter& painter, const Page& page);

// Paints pages `first` to `last` (from 0) of `report` on the device `painter` has begun, a new
// page before each but the first, each unpacked as it is painted. `progress` is told after each
// page (done of the pages to paint); false from it stops the painting. On any thread with a
// device that is not a widget. False when stopped.
bool paintPages(QPainter& painter, QPagedPaintDevice& device, const PagedReport& report, int first, int last,
                const LayoutProgress& progress = {});

// Writes the pages to a PDF file of A4 pages; throws std::runtime_error when the file cannot be
// written.
void writePdf(const LaidOutReport& report, const QString& path, const QString& title = {});
// The same from packed pages, unpacked one at a time, told to `progress` page by page. The file
// takes the whole document or stays as it was: false, the file untouched, when `progress` said
// stop.
bool writePdf(const PagedReport& report, const QString& path, const QString& title = {},
              const LayoutProgress& progress = {});
// The same into `device`, open for writing, which the caller puts in place (false: `progress` said
// stop); throws std::runtime_error when it cannot be written, naming `name`.
bool writePdf(const PagedReport& report, QIODevice& device, const QString& name, const QString& title = {},
              const LayoutProgress& progress = {});

} // namespace audesp::report
