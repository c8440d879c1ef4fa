#pragma once

#include "core/report/ReportLayout.h"

#include <QStringList>

namespace audesp::report::test {

// Metrics that do not depend on installed fonts: every character is a fifth of the point size
// wide and a line half the point size high, in millimetres.
class FixedMeasure : public TextMeasure {
public:
    double width(const QString& text, const TextStyle& style) const override {
        return static_cast<double>(text.size()) * style.pointSize * 0.2;
    }
    double lineHeight(const TextStyle& style) const override { return style.pointSize * 0.5; }
};

inline QStringList textsOf(const Page& page) {
    QStringList out;
    for (const PageItem& item : page.items)
        if (item.kind == PageItem::Kind::Text)
            out << item.text;
    return out;
}

inline QStringList textsOf(const LaidOutReport& report) {
    QStringList out;
    for (const Page& page : report.pages)
        out << textsOf(page);
    return out;
}

} // namespace audesp::report::test
