/*
 * Lays a report's rows out into pages of positioned text, lines and boxes, measured in
 * millimetres. The Layouter's constructor first fixes the columns, the groups and the band between
 * header and footer. run() then turns each row into blocks that know only their own height, and
 * paginate() moves blocks from the queue onto pages as soon as their place is settled. Finished
 * page bodies are kept packed, while header and footer are stored once and joined to a body when
 * page() builds that page.
 */
#include "core/report/ReportLayout.h"

#include "core/report/NumberFormat.h"

#include <QDataStream>
#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace audesp::report {

namespace {

constexpr double Pad = 0.6;     // above and below the text of a band row
constexpr double CellInset = 1; // between a column's edge and its text
// Slack for comparing sums of floating-point widths and heights, so that something that fits
// exactly is not turned away by a rounding error.
constexpr double Epsilon = 1e-6;
// A text too wide for its place prints smaller, down to this share of its size, before it wraps.
constexpr double SmallestScale = 0.6;

constexpr TextStyle ClientStyle{11, true, false};
constexpr TextStyle SmallStyle{8, false, false};
constexpr TextStyle TitleStyle{12, true, false};
constexpr TextStyle SubtitleStyle{9, true, false};
constexpr TextStyle NoteStyle{7, false, true};
constexpr TextStyle HeaderStyle{9, true, false};
constexpr TextStyle CaptionStyle{8, true, false};
constexpr TextStyle DetailStyle{8, false, false};
constexpr TextStyle TotalStyle{8, true, false};

// A band instance: items positioned from its own top; the pagination moves it onto a page.
struct Block {
    double height = 0;
    std::vector<PageItem> items;
    // Set on group headers and column titles: paginate() then asks for room for the next block as
    // well.
    bool keepWithNext = false;
    std::size_t keptUntil = 0; // a group kept on one page: the index of its last block
};

struct PlacedColumn {
    const Column* column = nullptr;
    int field = -1;
    double x = 0;
    double width = 0;
    // The inset is taken off both sides; a column narrower than 2 mm gets a cell of width 0, never
    // a negative one.
    QRectF cell(double y, double height) const {
        return {x + CellInset, y, std::max(0.0, width - 2 * CellInset), height};
    }
};

PageItem textItem(const QRectF& rect, const QString& text, const TextStyle& style,
                  Align align = Align::Left) {
    PageItem item;
    item.rect = rect;
    item.text = text;
    item.style = style;
    item.align = align;
    return item;
}

PageItem lineItem(double x1, double x2, double y) {
    PageItem item;
    item.kind = PageItem::Kind::Line;
    // The rectangle has no height: its two corners are the ends of the line.
    item.rect = QRectF(QPointF(x1, y), QPointF(x2, y));
    return item;
}

PageItem boxItem(const QRectF& rect, Rgb fill) {
    PageItem item;
    item.kind = PageItem::Kind::Box;
    item.rect = rect;
    item.colour = fill;
    return item;
}

// "{FIELD}" in a group header line.
const QRegularExpression& placeholder() {
    static const QRegularExpression pattern(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
    return pattern;
}

// The amount a value adds to a total. An empty value adds zero; text throws, because a sum over a
// text field is a mistake in the report's description.
Decimal summand(const Value& value) {
    if (const auto* d = std::get_if<Decimal>(&value))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return Decimal(static_cast<long long>(*i));
    if (std::holds_alternative<std::monostate>(value))
        return {};
    throw std::invalid_argument("report sums a text field");
}

// A text as it takes a place of a given width: at its own size, smaller, or wrapped at the smaller
// size over the lines it needs; never cut at the place's edge.
struct FittedText {
    TextStyle style;
    QStringList lines;
};

FittedText fitText(const QString& text, double width, const TextStyle& style, const TextMeasure& measure) {
    const double natural = measure.width(text, style);
    if (natural <= width + Epsilon || text.isEmpty())
        return {style, {text}};
    TextStyle smaller = style;
    const double smallest = style.pointSize * SmallestScale;
    // Shrinks in proportion to the overflow. With 40 mm of room, an 8 pt text 50 mm wide goes to 8
    // * 40 / 50 = 6.4 pt; one 100 mm wide would need 3.2 pt, so it stops at the limit of 4.8 pt
    // and is wrapped below.
    smaller.pointSize = std::max(smallest, style.pointSize * width / natural);
    // Widths scale with the size; a measure that rounds gets a few smaller tries.
    for (int attempt = 0;
         attempt < 8 && measure.width(text, smaller) > width + Epsilon && smaller.pointSize > smallest;
         ++attempt)
        smaller.pointSize = std::max(smallest, smaller.pointSize * 0.97);
    if (measure.width(text, smaller) <= width + Epsilon)
        return {smaller, {text}};
    return {smaller, wrapText(text, width, smaller, measure)};
}

} // namespace

class Layouter {
    struct ResolvedGroup {
        const Group* group = nullptr;
        // Index of the group's field in a row, or -1 for a group over the whole report.
        int field = -1;
        std::vector<int> sumFields;
        // One running total for each sum, in the same order as `sumFields` and the definition's
        // `sums`; the three are read with one index.
        std::vector<Decimal> totals;
        // Number of the group's first block, counted from the start of the report and not from the
        // front of the queue.
        std::size_t firstBlock = 0;
        bool open = false;
    };

public:
    Layouter(const ReportDefinition& definition, const DataSet& data, const ReportContext& context,
             const TextMeasure& measure, const LayoutProgress& progress)
        : m_def(definition), m_data(data), m_context(context), m_measure(measure), m_progress(progress) {
        const bool landscape = definition.orientation == Orientation::Landscape;
        m_paper = landscape ? QSizeF(297, 210) : QSizeF(210, 297);
        m_left = definition.margin;
        m_right = m_paper.width() - definition.margin;
        // The columns come first: resolveGroups() looks up the column of each sum, and the header
        // laid out below may contain the column titles.
        placeColumns();
        resolveGroups();
        std::vector<PageItem> scratch;
        // This header is thrown away and laid out only for its height. The page numbers given do
        // not matter, since their text takes no part in the height.
        m_bodyTop = addPageHeader(scratch, 1, 1);
        m_footerTop = m_paper.height() - definition.margin -
                      lineHeight(SmallStyle) * static_cast<double>(footerName().lines.size()) - 1;
        m_bodyBottom = m_footerTop - 1;
    }

    PagedReport run() {
        m_out.orientation = m_def.orientation;
        m_out.paperSize = m_paper;
        // Laid out once for all pages. The position of the page number item is noted, so that
        // page() can put in the real numbers when the page count is known.
        addPageHeader(m_out.m_header, 1, 1, &m_out.m_pageNumberItem);
        addPageFooter(m_out.m_footer);
        m_y = m_bodyTop;
        buildNotes();
        buildRows();
        // Places what is still queued, including blocks that were waiting for a follower.
        paginate(true);
        // The page being filled has not been stored yet. A report without rows or notes also gets
        // here, with an empty body, and so comes out as one page.
        m_out.m_bodies.push_back(pack(m_body));
        report(2 * m_data.rows.size());
        // The result is moved out of the object, so a Layouter can run only once.
        return std::move(m_out);
    }

private:
    // Each row counts for being laid out and for being put on a page, which go together: done of
    // twice the rows.
    static constexpr std::size_t kCheckEvery = 256;
    void report(std::size_t done) const {
        if (m_progress && !m_progress(qint64(done), 2 * qint64(m_data.rows.size())))
            throw LayoutCancelled();
    }

    double lineHeight(const TextStyle& style) const { return m_measure.lineHeight(style); }
    double width() const { return m_right - m_left; }

    // Sets the columns side by side from the left margin. On 190 mm of printable width, columns of
    // 30, 0 and 40 leave 120 for the one of width 0; if the fixed ones already fill the page, it
    // gets 0.
    void placeColumns() {
        double fixed = 0;
        int stretching = 0;
        for (const Column& c : m_def.columns) {
            fixed += c.width;
            stretching += c.width <= 0 ? 1 : 0;
        }
        const double share = stretching > 0 ? std::max(0.0, width() - fixed) / stretching : 0;
        double x = m_left;
        for (const Column& c : m_def.columns) {
            const double w = c.width <= 0 ? share : c.width;
            // Keeps a pointer into the definition, which must therefore outlive the layout. An
            // unknown field throws here, before any page is made.
            m_columns.push_back({&c, m_data.indexOf(c.field), x, w});
            x += w;
        }
    }

    const PlacedColumn& columnOf(const QString& field) const {
        for (const PlacedColumn& c : m_columns)
            if (c.column->field == field)
                return c;
        throw std::invalid_argument("report sums a field it does not print: " + field.toStdString());
    }

    // Looks up the fields the groups use before any row is laid out, so that a wrong name in the
    // description throws at once and not halfway through the report.
    void resolveGroups() {
        for (const Group& g : m_def.groups) {
            ResolvedGroup r;
            r.group = &g;
            r.field = g.field.isEmpty() ? -1 : m_data.indexOf(g.field);
            for (const Sum& s : g.sums) {
                r.sumFields.push_back(m_data.indexOf(s.field));
                // Called only for its exception: a total is printed under its column, so a summed
                // field must also be a printed one.
                columnOf(s.field);
            }
            r.totals.assign(g.sums.size(), Decimal());
            // The indexes are dropped here as well; expand() looks them up again for each group it
            // opens.
            for (const QString& line : g.header)
                for (auto it = placeholder().globalMatch(line); it.hasNext();)
                    m_data.indexOf(it.next().captured(1));
            m_groups.push_back(std::move(r));
        }
    }

    // Page header; returns where the body starts.
    double addPageHeader(std::vector<PageItem>& out, int page, int pageCount,
                         std::size_t* pageNumberAt = nullptr) const {
        // The page number shares the first line with the client's name, which is fitted into the
        // width left beside these 45 mm.
        const double numberWidth = 45;
        double y = m_def.margin;
        const double clientHeight =
            addFitted(out, m_left, y, width() - numberWidth, m_context.client.name, ClientStyle);
        // Taken before the push, when the size is the index the new item will get.
        if (pageNumberAt)
            *pageNumberAt = out.size();
        out.push_back(textItem({m_right - numberWidth, y, numberWidth, lineHeight(SmallStyle)},
                               QStringLiteral("Página %1 de %2").arg(page).arg(pageCount), SmallStyle,
                               Align::Right));
        y += clientHeight;
        y += addFitted(out, m_left, y, width(), QStringLiteral("CNPJ: ") + m_context.client.cnpj, SmallStyle);
        y += addFitted(out, m_left, y, width(), m_context.client.address, SmallStyle) + 1;
        out.push_back(lineItem(m_left, m_right, y));
        y += 1.5;
        y += addFitted(out, m_left, y, width(), m_def.title, TitleStyle, Align::Center);
        if (!m_def.subtitle.isEmpty())
            y += addFitted(out, m_left, y, width(), m_def.subtitle, SubtitleStyle, Align::Center);
        y += 1.5;
        if (m_def.columnTitlesOnEveryPage) {
            Block captions = columnTitles();
            // The titles are positioned from their own top, so each copy is moved down to the
            // current height.
            for (PageItem item : captions.items) {
                item.rect.translate(0, y);
                out.push_back(item);
            }
            y += captions.height;
        }
        return y + 1;
    }

    // `text` at (x, y) in a place `w` wide, fitted; the height it takes, a line of `style` at least.
    double addFitted(std::vector<PageItem>& out, double x, double y, double w, const QString& text,
                     const TextStyle& style, Align align = Align::Left) const {
        const FittedText fitted = fitText(text, w, style, m_measure);
        // Lines advance by the height of the full-size style even when the text was shrunk, so the
        // height depends only on the number of lines.
        const double h = lineHeight(style);
        for (const QString& line : fitted.lines) {
            out.push_back(textItem({x, y, w, h}, line, fitted.style, align));
            y += h;
        }
        return h * static_cast<double>(fitted.lines.size());
    }

    QString printedAt() const { return m_context.printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

    // The file name, right of the print time on the footer line; none when the report shows none.
    FittedText footerName() const {
        // One empty line rather than none: the constructor multiplies by the number of lines, and
        // the print time still needs its line.
        if (!m_def.showFileName)
            return {SmallStyle, {QString()}};
        // The name may use only what the print time leaves free on the line, less an inset on
        // either side of the gap.
        const double besideTime = width() - m_measure.width(printedAt(), SmallStyle) - 2 * CellInset;
        return fitText(m_context.fileName, std::max(0.0, besideTime), SmallStyle, m_measure);
    }

    void addPageFooter(std::vector<PageItem>& out) const {
        out.push_back(lineItem(m_left, m_right, m_footerTop));
        const double h = lineHeight(SmallStyle);
        out.push_back(textItem({m_left, m_footerTop + 1, width(), h}, printedAt(), SmallStyle));
        if (!m_def.showFileName)
            return;
        const FittedText name = footerName();
        double y = m_footerTop + 1;
        for (const QString& line : name.lines) {
            out.push_back(textItem({m_left, y, width(), h}, line, name.style, Align::Right));
            y += h;
        }
    }

    // Builds the block of captions as high as the one with the most lines. With lines of 3.5 mm
    // and a caption that wraps onto two, the rule lies at 2 * 3.5 + 1.2 = 8.2 and the block ends
    // at 8.8.
    Block columnTitles() const {
        Block b;
        const double h = lineHeight(CaptionStyle);
        qsizetype lines = 1;
        for (const PlacedColumn& c : m_columns) {
            if (c.column->caption.isEmpty())
                continue;
            const FittedText caption =
                fitText(c.column->caption, c.cell(0, h).width(), CaptionStyle, m_measure);
            for (qsizetype l = 0; l < caption.lines.size(); ++l)
                b.items.push_back(textItem(c.cell(Pad + static_cast<double>(l) * h, h), caption.lines[l],
                                           caption.style, c.column->align));
            lines = std::max(lines, caption.lines.size());
        }
        b.height = static_cast<double>(lines) * h + 2 * Pad;
        b.items.push_back(lineItem(m_left, m_right, b.height));
        b.height += Pad;
        return b;
    }

    // Wraps the notes into a single block with 2 mm of room below it, queued before the first row.
    void buildNotes() {
        if (m_def.notes.isEmpty())
            return;
        Block b;
        const double h = lineHeight(NoteStyle);
        for (const QString& note : m_def.notes)
            for (const QString& line : wrapText(note, width(), NoteStyle, m_measure)) {
                b.items.push_back(textItem({m_left, b.height, width(), h}, line, NoteStyle));
                b.height += h;
            }
        b.height += 2;
        m_blocks.push_back(std::move(b));
    }

    // The order of steps for a row matters. The groups that end print their totals before the row
    // is added to them, the new groups start from zero before it is added, and the pagination
    // comes last, when the headers just queued have a detail block behind them.
    void buildRows() {
        const auto rowCount = m_data.rows.size();
        for (std::size_t r = 0; r < rowCount; ++r) {
            if (r % kCheckEvery == 0)
                report(2 * r);
            // The first row opens every group. A row without a break gets the number of groups as
            // its level, so neither closeGroups() nor the loop below does anything.
            const std::size_t level = r == 0 ? 0 : firstBreak(r);
            if (r > 0)
                closeGroups(level);
            for (std::size_t g = level; g < m_groups.size(); ++g)
                openGroup(m_groups[g], m_data.rows[r]);
            buildDetail(m_data.rows[r]);
            // Each level adds the row itself, so an outer total does not depend on the inner ones,
            // which are reset more often.
            for (ResolvedGroup& g : m_groups)
                for (std::size_t s = 0; s < g.sumFields.size(); ++s)
                    g.totals[s] += summand(m_data.rows[r][g.sumFields[s]]);
            paginate(false);
        }
        if (rowCount > 0)
            closeGroups(0);
    }

    // Finds the outermost group whose value changed. With groups by city and then supplier, a new
    // city gives 0 even if the supplier stays the same, and both groups start again. Two empty
    // values count as equal; values of different types, such as the number 5 and the text "5", do
    // not.
    std::size_t firstBreak(std::size_t row) const {
        for (std::size_t g = 0; g < m_groups.size(); ++g) {
            const int f = m_groups[g].field;
            if (f >= 0 && m_data.rows[row][f] != m_data.rows[row - 1][f])
                return g;
        }
        return m_groups.size();
    }

    // Fills in the placeholders of a header line: "Code {COD}" becomes "Code 12" for a row whose
    // COD is 12. Amounts appear without a pattern, and braces inside an inserted value are left
    // alone, because only the original line is searched.
    QString expand(const QString& line, const std::vector<Value>& row) const {
        QString out;
        qsizetype from = 0;
        for (auto it = placeholder().globalMatch(line); it.hasNext();) {
            const auto match = it.next();
            out += line.mid(from, match.capturedStart() - from);
            out += displayText(row[m_data.indexOf(match.captured(1))], {});
            from = match.capturedEnd();
        }
        return out + line.mid(from);
    }

    void openGroup(ResolvedGroup& g, const std::vector<Value>& row) {
        std::fill(g.totals.begin(), g.totals.end(), Decimal());
        // Noted before the header is queued, so that a group kept together includes its own
        // header.
        g.firstBlock = blockCount();
        g.open = true;
        const Group& def = *g.group;
        if (!def.header.isEmpty()) {
            Block b;
            const double h = lineHeight(HeaderStyle);
            b.height = Pad;
            // The texts are collected apart because the band's height is known only after
            // wrapping, yet its box must come before them in the list: items drawn in order then
            // put the text on top of the fill.
            std::vector<PageItem> texts;
            for (const QString& header : def.header)
                for (const QString& line :
                     wrapText(expand(header, row), width() - 2 * CellInset, HeaderStyle, m_measure)) {
                    texts.push_back(textItem({m_left + CellInset, b.height, width() - 2 * CellInset, h}, line,
                                             HeaderStyle));
                    b.height += h;
                }
            b.height += Pad;
            if (def.headerBand)
                b.items.push_back(boxItem({m_left, 0, width(), b.height}, SkyBlue));
            b.items.insert(b.items.end(), texts.begin(), texts.end());
            // Keeps the header on the same page as the titles, inner header or row that follows.
            b.keepWithNext = true;
            m_blocks.push_back(std::move(b));
        }
        if (def.columnTitles) {
            Block b = columnTitles();
            b.keepWithNext = true;
            m_blocks.push_back(std::move(b));
        }
    }

    // Closes from the innermost group outwards, down to `level` itself: with three groups and
    // level 1, group 2 prints its footer first and then group 1. Totals therefore appear in
    // nesting order.
    void closeGroups(std::size_t level) {
        for (std::size_t g = m_groups.size(); g-- > level;) {
            buildFooter(m_groups[g]);
            m_groups[g].open = false;
            // Done after the footer is queued, so that the range includes it. The first block is
            // still in the queue, because paginate() does not go past the start of an open group
            // that is kept together.
            if (m_groups[g].group->keepTogether && m_groups[g].firstBlock < blockCount())
                block(m_groups[g].firstBlock).keptUntil = blockCount() - 1;
        }
    }

    void buildFooter(const ResolvedGroup& g) {
        const Group& def = *g.group;
        if (def.sums.empty() && def.footerCaption.isEmpty() && !def.closingLine)
            return;
        Block b;
        const double h = lineHeight(TotalStyle);
        const double top = 2 * Pad; // room for the line above the sums
        // Each starts at the opposite edge, so the first sum replaces both. Without sums
        // `firstSum` stays at the right margin and the caption may use almost the full width.
        double firstSum = m_right;
        double lastSum = m_left;
        // A note follows its total in the next column's margin: the total there keeps clear of it.
        std::vector<QRectF> notes;
        // All notes are measured before a total is placed, so that each total can avoid any of
        // them, whatever the order of the sums.
        for (const Sum& sum : def.sums) {
            const PlacedColumn& c = columnOf(sum.field);
            notes.emplace_back(c.x + c.width, top,
                               sum.note.isEmpty() ? 0 : m_measure.width(sum.note, TotalStyle) + CellInset, h);
        }
        qsizetype lines = 1;
        for (std::size_t s = 0; s < def.sums.size(); ++s) {
            const PlacedColumn& c = columnOf(def.sums[s].field);
            firstSum = std::min(firstSum, c.x);
            lastSum = std::max(lastSum, c.x + c.width);
            // Suppose a column ends at 100 and its note is 12 mm wide: the note reaches to 113
            // with its inset. The total of the next column, whose cell runs from 101 to 139, then
            // starts at 114, and is fitted into the 25 mm left.
            QRectF cell = c.cell(top, h);
            for (const QRectF& note : notes)
                if (note.width() > 0 && note.left() < cell.right() && note.right() > cell.left())
                    cell.setLeft(std::min(cell.right(), note.right() + CellInset));
            const FittedText total =
                fitText(displayText(g.totals[s], c.column->pattern), cell.width(), TotalStyle, m_measure);
            for (qsizetype l = 0; l < total.lines.size(); ++l)
                b.items.push_back(textItem(cell.translated(0, static_cast<double>(l) * h), total.lines[l],
                                           total.style, c.column->align));
            if (notes[s].width() > 0)
                b.items.push_back(textItem(notes[s], def.sums[s].note, TotalStyle));
            lines = std::max(lines, total.lines.size());
        }
        if (!def.sums.empty())
            b.items.push_back(lineItem(firstSum, lastSum, Pad));
        if (!def.footerCaption.isEmpty()) {
            // The caption must end before the first summed column; a longer one shrinks or wraps
            // in that space.
            const double captionWidth = std::max(0.0, firstSum - m_left - 2 * CellInset);
            const FittedText caption = fitText(def.footerCaption, captionWidth, TotalStyle, m_measure);
            for (qsizetype l = 0; l < caption.lines.size(); ++l)
                b.items.push_back(
                    textItem({m_left + CellInset, top + static_cast<double>(l) * h, captionWidth, h},
                             caption.lines[l], caption.style));
            lines = std::max(lines, caption.lines.size());
        }
        // The tallest of the totals and the caption decides the height.
        b.height = top + static_cast<double>(lines) * h + Pad;
        if (def.closingLine)
            b.items.push_back(lineItem(m_left, m_right, b.height));
        b.height += Pad;
        m_blocks.push_back(std::move(b));
    }

    // One detail row; a row taller than a page continues on the next one.
    void buildDetail(const std::vector<Value>& row) {
        const double h = lineHeight(DetailStyle);
        std::vector<FittedText> cells;
        qsizetype lines = 1;
        for (const PlacedColumn& c : m_columns) {
            const QString text = displayText(row[c.field], c.column->pattern);
            const double room = std::max(0.0, c.width - 2 * CellInset);
            // A multi-line column wraps at its full size straight away; other columns are made
            // smaller first and wrap only when that is not enough.
            cells.push_back(c.column->multiLine
                                ? FittedText{DetailStyle, wrapText(text, room, DetailStyle, m_measure)}
                                : fitText(text, room, DetailStyle, m_measure));
            lines = std::max(lines, cells.back().lines.size());
        }
        // Counted once for each row, so the pieces of a split row have the same shade. The count
        // runs on across groups: the first row is plain, the second shaded.
        const bool shaded = m_def.shadeAlternateRows && (m_detailCount++ % 2 == 1);
        // The lines that fit in an empty body. With 230 mm and lines of 3.5 mm that is (230 - 1.2)
        // / 3.5, cut to 65, so a row of 150 lines becomes blocks of 65, 65 and 20. The minimum of
        // 1 keeps the loop below moving.
        const auto perBlock =
            std::max<qsizetype>(1, static_cast<qsizetype>((m_bodyBottom - m_bodyTop - 2 * Pad) / h));
        for (qsizetype first = 0; first < lines; first += perBlock) {
            const qsizetype count = std::min(perBlock, lines - first);
            Block b;
            b.height = count * h + 2 * Pad;
            if (shaded)
                b.items.push_back(boxItem({m_left, 0, width(), b.height}, LightShade));
            // Cells with fewer lines simply stop early. Each line's place is counted from `first`,
            // so that a continued piece starts at the top of its own block.
            for (std::size_t i = 0; i < m_columns.size(); ++i)
                for (qsizetype l = first; l < std::min(first + count, cells[i].lines.size()); ++l)
                    b.items.push_back(textItem(m_columns[i].cell(Pad + static_cast<double>(l - first) * h, h),
                                               cells[i].lines[l], cells[i].style,
                                               m_columns[i].column->align));
            m_blocks.push_back(std::move(b));
        }
    }

    // Blocks by their number since the first; those already put on pages are let go.
    std::size_t blockCount() const { return m_placed + m_blocks.size(); }
    // `at` is a number since the start of the report and must not be below m_placed, as those
    // blocks have left the queue.
    Block& block(std::size_t at) { return m_blocks[at - m_placed]; }

    // Puts on pages the blocks whose place is settled: not in a group kept together that is still
    // open, nor followed by a header still waiting for what comes after it. With `final`, all.
    void paginate(bool final) {
        // An open group that is kept together holds back its blocks from the first one on, since
        // its full height is not known until it closes.
        std::size_t limit = blockCount();
        if (!final)
            for (const ResolvedGroup& g : m_groups)
                if (g.open && g.group->keepTogether)
                    limit = std::min(limit, g.firstBlock);
        const double bodyHeight = m_bodyBottom - m_bodyTop;
        while (m_placed < limit) {
            const std::size_t i = m_placed;
            // A header does not stay alone at the foot of a page: it moves with what follows it.
            double needed = block(i).height;
            std::size_t j = i;
            for (; block(j).keepWithNext && j + 1 < blockCount(); ++j)
                needed += block(j + 1).height;
            // The queue ended at a header with nothing behind it yet, so the room it needs is
            // still unknown; a later call places it.
            if (!final && block(j).keepWithNext)
                return;
            // A group kept together starts a new page unless it is taller than a page.
            double group = 0;
            // A block that starts no kept group has `keptUntil` 0, so the loop is skipped, or for
            // block 0 adds just that block, and `needed` does not change.
            for (std::size_t k = i; k <= block(i).keptUntil; ++k)
                group += block(k).height;
            if (group <= bodyHeight)
                needed = std::max(needed, group);
            // Nothing can ask for more than an empty page offers.
            needed = std::min(needed, bodyHeight);
            // With the body ending at 281.5, a block that needs 15 mm at 270 would reach 285 and
            // opens a new page. The second condition prevents empty pages: at the top of a page
            // the block is placed whatever its height.
            if (m_y + needed > m_bodyBottom + Epsilon && m_y > m_bodyTop + Epsilon) {
                m_out.m_bodies.push_back(pack(m_body));
                m_body.clear();
                m_y = m_bodyTop;
            }
            // Turns positions counted from the block's top into positions on the page.
            for (PageItem& item : block(i).items) {
                item.rect.translate(0, m_y);
                m_body.push_back(std::move(item));
            }
            m_y += block(i).height;
            // Removing the block and raising m_placed belong together: block() and blockCount()
            // rely on both to keep the numbering.
            m_blocks.pop_front();
            ++m_placed;
        }
    }

    // Writes a page body as one compressed byte string, so that a long report does not hold all
    // its items in memory. unpack() must read the same fields in the same order and with the same
    // types, because the stream carries no names.
    static QByteArray pack(const std::vector<PageItem>& items) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint32(items.size());
        for (const PageItem& item : items)
            out << quint8(item.kind) << item.rect << item.text << item.style.pointSize << item.style.bold
                << item.style.italic << quint8(item.align) << item.colour.red << item.colour.green
                << item.colour.blue;
        return qCompress(bytes);
    }

    // The references are borrowed from the caller for the length of the layout; m_columns and
    // m_groups also point into the definition.
    const ReportDefinition& m_def;
    const DataSet& m_data;
    const ReportContext& m_context;
    const TextMeasure& m_measure;
    const LayoutProgress& m_progress;
    QSizeF m_paper;
    double m_left = 0;
    double m_right = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    double m_footerTop = 0;
    std::vector<PlacedColumn> m_columns;
    std::vector<ResolvedGroup> m_groups;
    std::deque<Block> m_blocks; // laid out, not yet on a page
    std::size_t m_placed = 0;   // blocks put on pages so far
    std::vector<PageItem> m_body;
    double m_y = 0;
    PagedReport m_out;
    int m_detailCount = 0;
};

namespace {

// The reverse of pack(): the count comes first, then each item's fields in the order they were
// written.
std::vector<PageItem> unpack(const QByteArray& packed) {
    const QByteArray bytes = qUncompress(packed);
    QDataStream in(bytes);
    quint32 count = 0;
    in >> count;
    std::vector<PageItem> items(count);
    for (PageItem& item : items) {
        quint8 kind = 0;
        quint8 align = 0;
        in >> kind >> item.rect >> item.text >> item.style.pointSize >> item.style.bold >>
            item.style.italic >> align >> item.colour.red >> item.colour.green >> item.colour.blue;
        item.kind = PageItem::Kind(kind);
        item.align = Align(align);
    }
    return items;
}

} // namespace

// Puts a page together from the shared header, its own body and the shared footer. `index` counts
// from 0 and must be below pageCount(); index 0 of three pages is labelled "Página 1 de 3".
Page PagedReport::page(int index) const {
    Page out;
    out.items = m_header;
    out.items[m_pageNumberItem].text = QStringLiteral("Página %1 de %2").arg(index + 1).arg(pageCount());
    std::vector<PageItem> body = unpack(m_bodies[index]);
    out.items.insert(out.items.end(), std::make_move_iterator(body.begin()),
                     std::make_move_iterator(body.end()));
    out.items.insert(out.items.end(), m_footer.begin(), m_footer.end());
    return out;
}

// Builds every page at once, so the whole report is in memory unpacked, unlike with page().
LaidOutReport PagedReport::unpacked() const {
    LaidOutReport out;
    out.orientation = orientation;
    out.paperSize = paperSize;
    for (int i = 0; i < pageCount(); ++i)
        out.pages.push_back(page(i));
    return out;
}

// The text printed for a value. A pattern applies to amounts and whole numbers; text ignores it,
// and an empty value prints nothing.
QString displayText(const Value& value, const QString& pattern) {
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    if (const auto* d = std::get_if<Decimal>(&value))
        return pattern.isEmpty() ? d->toString() : formatNumber(*d, pattern);
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return pattern.isEmpty() ? QString::number(*i)
                                 : formatNumber(Decimal(static_cast<long long>(*i)), pattern);
    return {};
}

QStringList wrapText(const QString& text, double width, const TextStyle& style, const TextMeasure& measure) {
    // Widths add up word by word: measuring each candidate line afresh costs a text layout per word.
    const double space = measure.width(QStringLiteral(" "), style);
    QStringList out;
    // Each line break starts a new paragraph, and each paragraph gives at least one line, so blank
    // lines survive and the result is never empty. Repeated blanks between words shrink to one.
    for (QString paragraph : text.split(QLatin1Char('\n'))) {
        paragraph.remove(QLatin1Char('\r'));
        QString line;
        double lineWidth = 0;
        for (QString word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            double wordWidth = measure.width(word, style);
            // With a width of 20, a blank of 1 and words of 8, 9 and 7, the second word brings the
            // line to 18 and stays; the third would make 26 and starts a new line.
            const double candidate = line.isEmpty() ? wordWidth : lineWidth + space + wordWidth;
            if (candidate <= width) {
                line = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
                lineWidth = candidate;
                continue;
            }
            if (!line.isEmpty())
                out << line;
            // A word wider than the whole line is cut into pieces. Every piece has at least one
            // character, so the loop ends even when the width is 0, and a single character that is
            // too wide is left as it is.
            while (word.size() > 1 && wordWidth > width) {
                qsizetype n = 1;
                while (n + 1 < word.size() && measure.width(word.left(n + 1), style) <= width)
                    ++n;
                out << word.left(n);
                word = word.mid(n);
                wordWidth = measure.width(word, style);
            }
            // What remains of the word opens the next line, where following words can still join
            // it.
            line = word;
            lineWidth = wordWidth;
        }
        out << line;
    }
    return out;
}

LaidOutReport layOutReport(const ReportDefinition& definition, const DataSet& data,
                           const ReportContext& context, const TextMeasure& measure,
                           const LayoutProgress& progress) {
    return layOutPaged(definition, data, context, measure, progress).unpacked();
}

PagedReport layOutPaged(const ReportDefinition& definition, const DataSet& data, const ReportContext& context,
                        const TextMeasure& measure, const LayoutProgress& progress) {
    // The Layouter lives only for this call, so the references it holds need to last no longer
    // than that.
    return Layouter(definition, data, context, measure, progress).run();
}

} // namespace audesp::report
