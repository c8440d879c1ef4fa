/*
 * Measures printed text by painting it into an image and finding its dark pixels, then compares
 * that with what the font metrics promise. expectEveryTextWhole drives the other two functions for
 * each text of a page, and all sizes are exchanged in millimetres.
 */
#include "ReportInk.h"

#include "core/report/ReportPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace audesp::test {

using report::Page;
using report::PageItem;

QRectF inkOf(const PageItem& item) {
    constexpr double DotsPerMm = 12;
    // The margins let ink that overruns its place still be seen. A place of 20 x 5 mm becomes a
    // strip of 140 x 13 mm, or 1680 x 156 dots.
    const QRectF around = item.rect.adjusted(-60, -4, 60, 4);
    QImage image(QSize(int(around.width() * DotsPerMm), int(around.height() * DotsPerMm)),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(int(DotsPerMm * 1000));
    image.setDotsPerMeterY(int(DotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-around.left() * DotsPerMm, -around.top() * DotsPerMm);
    report::paintPage(painter, Page{{item}});
    painter.end();
    // Starts inside out, so the first dark pixel sets all four bounds; `right` still at -1 means
    // none was found.
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return {};
    // The bounds are inclusive, hence the + 1: dots 120 to 131 are 12 dots, 1 mm.
    return QRectF(around.left() + left / DotsPerMm, around.top() + top / DotsPerMm,
                  (right + 1 - left) / DotsPerMm, (bottom + 1 - top) / DotsPerMm);
}

double wholeInkWidth(const QString& text, const report::TextStyle& style) {
    QFont font = report::reportFont(style);
    // Measured at 1000 pixels, where rounding hardly counts, then scaled down: at 10 points a unit
    // is 10 * 25.4 / 72 / 1000, about 0.0035 mm.
    font.setPixelSize(1000);
    const QFontMetricsF metrics(font);
    const double mmPerUnit = style.pointSize * 25.4 / 72 / 1000;
    return (metrics.horizontalAdvance(text) - metrics.leftBearing(text.front()) -
            metrics.rightBearing(text.back())) *
           mmPerUnit;
}

void expectEveryTextWhole(const report::LaidOutReport& laid) {
    for (std::size_t p = 0; p < laid.pages.size(); ++p) {
        std::vector<std::pair<QRectF, QString>> inks;
        for (const PageItem& item : laid.pages[p].items) {
            // Blank texts leave no ink, and wholeInkWidth needs at least one character for front()
            // and back().
            if (item.kind != PageItem::Kind::Text || item.text.trimmed().isEmpty())
                continue;
            const QRectF ink = inkOf(item);
            EXPECT_GE(ink.width(), wholeInkWidth(item.text.trimmed(), item.style) - 0.2)
                << "page " << p + 1 << ": \"" << item.text.toStdString() << "\" prints cut, " << ink.width()
                << " mm of ink";
            EXPECT_TRUE(item.rect.adjusted(-0.25, -0.3, 0.25, 0.3).contains(ink))
                << "page " << p + 1 << ": \"" << item.text.toStdString() << "\" inks " << ink.left() << "-"
                << ink.right() << " mm of its place " << item.rect.left() << "-" << item.rect.right()
                << " mm";
            // Compared only with texts already measured on this page, so each pair is checked
            // once.
            for (const auto& [other, text] : inks)
                EXPECT_FALSE(other.intersects(ink)) << "page " << p + 1 << ": \"" << item.text.toStdString()
                                                    << "\" prints over \"" << text.toStdString() << '"';
            inks.emplace_back(ink, item.text);
        }
    }
}

} // namespace audesp::test
