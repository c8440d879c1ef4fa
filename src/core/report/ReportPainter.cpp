/*
 * Turns laid-out pages into ink: it measures text with the report font, feeds those measurements
 * to the layout, and paints the resulting pages on a QPainter or into a PDF. Measuring and
 * painting both use measuringFont() and the same scale factors, so a line broken to fit its column
 * when measured also fits when painted. Page geometry stays in millimetres until paintPage()
 * converts it with the device's resolution. Packed reports go through paintPages(), which unpacks
 * a page just before painting it and lets the progress callback stop the run.
 */
#include "core/report/ReportPainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <stdexcept>

namespace audesp::report {

namespace {

// Text is measured on a font this many pixels to the em and scaled: unhinted advances grow
// linearly with the size, so the result holds for any device.
constexpr int MeasureEm = 1000;
constexpr double MillimetresPerPoint = 25.4 / 72;

// The pixel size replaces the point size set by reportFont(), so styles that differ only in size
// give the same font here.
QFont measuringFont(const TextStyle& style) {
    QFont font = reportFont(style);
    font.setPixelSize(MeasureEm);
    return font;
}

// A 10 pt style gives 10 * 25.4 / 72, about 3.53 mm.
double emInMillimetres(const TextStyle& style) {
    return style.pointSize * MillimetresPerPoint;
}

Qt::Alignment alignmentOf(Align align) {
    switch (align) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

QFont reportFont(const TextStyle& style) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
}

// The index runs from 0 (plain) to 3 (bold italic). Size is left out on purpose: the metrics
// belong to the fixed measuring font, so the first style to reach a slot can fill it for all
// sizes.
FontMeasure::Slot& FontMeasure::slot(const TextStyle& style) const {
    Slot& s = m_slots[(style.bold ? 1 : 0) + (style.italic ? 2 : 0)];
    if (!s.metrics)
        s.metrics.emplace(measuringFont(style));
    return s;
}

// The cache holds unscaled advances, so one entry serves each size of the same text. An advance of
// 5000 at 10 pt comes to 5000 * 3.53 / 1000, about 17.6 mm.
double FontMeasure::width(const QString& text, const TextStyle& style) const {
    Slot& s = slot(style);
    auto it = s.advances.find(text);
    if (it == s.advances.end())
        it = s.advances.insert(text, s.metrics->horizontalAdvance(text));
    return *it * emInMillimetres(style) / MeasureEm;
}

double FontMeasure::lineHeight(const TextStyle& style) const {
    return slot(style).metrics->lineSpacing() * emInMillimetres(style) / MeasureEm;
}

// The temporary FontMeasure lives until the layout returns, so each call has its own cache and
// concurrent layouts share none.
LaidOutReport layOut(const Report& report, const ReportContext& context, const LayoutProgress& progress) {
    return layOutReport(report.definition, report.data, context, FontMeasure(), progress);
}

PagedReport layOutPaged(const Report& report, const ReportContext& context, const LayoutProgress& progress) {
    // The five arguments select the overload in ReportLayout.h, so this does not call itself.
    return layOutPaged(report.definition, report.data, context, FontMeasure(), progress);
}

void paintPage(QPainter& painter, const Page& page) {
    const QPaintDevice* device = painter.device();
    // Device units per millimetre: at 600 dpi, about 23.6. The axes are kept apart because a
    // device may have different resolutions across and down.
    const double sx = device->logicalDpiX() / 25.4;
    const double sy = device->logicalDpiY() / 25.4;
    const auto toDevice = [&](const QRectF& r) {
        return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Box:
            painter.fillRect(toDevice(item.rect),
                             QColor(item.colour.red, item.colour.green, item.colour.blue));
            break;
        case PageItem::Kind::Line: {
            // A quarter of a millimetre thick, about 5.9 units at 600 dpi.
            painter.setPen(QPen(Qt::black, 0.25 * sy));
            const QRectF r = toDevice(item.rect);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case PageItem::Kind::Text: {
            // The glyphs of the font the layout measured with, scaled to the device: a line takes
            // the width it was given at any resolution, where the device's own rounded metrics
            // could run it past the column (and the sheet) at some.
            const QRectF r = toDevice(item.rect);
            // Millimetres per measuring pixel. For 10 pt at 600 dpi, fx is about 0.083, so the
            // 1000-pixel em comes out 83 units wide, which is 10 pt on paper.
            const double em = emInMillimetres(item.style) / MeasureEm;
            const double fx = em * sx;
            const double fy = em * sy;
            // Keeps this item's translation and scale from reaching the next one.
            painter.save();
            painter.translate(r.topLeft());
            painter.scale(fx, fy);
            painter.setPen(Qt::black);
            painter.setFont(measuringFont(item.style));
            // The painter is already scaled, so the rectangle is divided by the same factors to
            // cover the item's area.
            painter.drawText(QRectF(0, 0, r.width() / fx, r.height() / fy),
                             alignmentOf(item.align) | Qt::AlignVCenter | Qt::TextSingleLine |
                                 Qt::TextDontClip,
                             item.text);
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

bool paintPages(QPainter& painter, QPagedPaintDevice& device, const PagedReport& report, int first, int last,
                const LayoutProgress& progress) {
    // An empty range (last before first) paints nothing and returns true.
    for (int i = first; i <= last; ++i) {
        if (i > first)
            device.newPage();
        paintPage(painter, report.page(i));
        // For pages 2 to 5 the calls are (1, 4) to (4, 4). A false after the last page also counts
        // as stopped.
        if (progress && !progress(i - first + 1, last - first + 1))
            return false;
    }
    return true;
}

namespace {

// The PDF writer of A4 pages turned as `orientation` says, on `device`.
void setUp(QPdfWriter& writer, Orientation orientation, const QString& title) {
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("AUDESP"));
    writer.setResolution(600);
    // Zero margins put the origin at the paper's corner, as paintPage() expects.
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4),
        orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

std::runtime_error cannotWrite(const QString& path) {
    return std::runtime_error("cannot write the PDF file " + path.toStdString());
}

} // namespace

void writePdf(const LaidOutReport& report, const QString& path, const QString& title) {
    QPdfWriter writer(path);
    setUp(writer, report.orientation, title);
    QPainter painter;
    if (!painter.begin(&writer))
        throw cannotWrite(path);
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(painter, report.pages[i]);
    }
    // Ended explicitly, because a failure noticed in the destructor could not be reported.
    if (!painter.end())
        throw cannotWrite(path);
}

bool writePdf(const PagedReport& report, QIODevice& device, const QString& name, const QString& title,
              const LayoutProgress& progress) {
    QPdfWriter writer(&device);
    setUp(writer, report.orientation, title);
    QPainter painter;
    if (!painter.begin(&writer))
        throw cannotWrite(name);
    // When stopped, the painter is still ended below, and the device keeps the pages painted so
    // far; discarding them is up to the caller.
    const bool whole = paintPages(painter, writer, report, 0, report.pageCount() - 1, progress);
    if (!painter.end())
        throw cannotWrite(name);
    return whole;
}

bool writePdf(const PagedReport& report, const QString& path, const QString& title,
              const LayoutProgress& progress) {
    // Written beside and put in place whole: a stopped or failed write leaves the file that was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw cannotWrite(path);
    // Leaving without commit(), by this return or by an exception, makes QSaveFile discard what
    // was written.
    if (!writePdf(report, file, path, title, progress))
        return false;
    if (!file.commit())
        throw cannotWrite(path);
    return true;
}

} // namespace audesp::report
