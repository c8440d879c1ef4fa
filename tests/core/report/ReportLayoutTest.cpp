/*
 * Exercises layOutReport and wrapText with a measure that depends on text length and point size
 * alone, so page counts and positions can be worked out by hand. The base fixture builds
 * definitions and numbered rows, runs the layout and strips the page frame from the printed texts;
 * the tests compare what is left, or look at the rectangles and colours of the page items. A
 * derived fixture adds two nested groups and a grand total. The cases cover paging, progress,
 * wrapping, totals, breaks around groups, shading, empty data and unknown fields.
 */
#include "core/report/ReportLayout.h"

#include "FixedMeasure.h"
#include "ReportSamples.h"
#include "core/report/NumberFormat.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

using namespace audesp;
using namespace audesp::report;
using audesp::report::test::FixedMeasure;
using audesp::report::test::sampleContext;
using audesp::report::test::textsOf;

namespace {

class ReportLayoutTest : public ::testing::Test {
protected:
    LaidOutReport layOut(const ReportDefinition& definition, const DataSet& data) const {
        return layOutReport(definition, data, context, measure);
    }

    // The texts between the page header and the page footer, pages joined.
    QStringList bodyTexts(const LaidOutReport& report, const ReportDefinition& definition) const {
        // These texts belong to the page frame and are filtered out by exact match, so a body text
        // equal to one of them, or starting with "Página ", would vanish too. A subtitle is not in
        // the list and stays in the result.
        const QStringList frame{
            context.client.name, QStringLiteral("CNPJ: ") + context.client.cnpj, context.client.address,
            definition.title,    QStringLiteral("03/11/2014 09:05:07"),          context.fileName};
        QStringList out;
        for (const QString& text : textsOf(report))
            if (!frame.contains(text) && !text.startsWith(QStringLiteral("Página ")))
                out << text;
        return out;
    }

    static DataSet lines(int count, const QString& prefix = QStringLiteral("linha ")) {
        DataSet data{{QStringLiteral("LINHA")}, {}};
        for (int i = 1; i <= count; ++i)
            data.rows.push_back({prefix + QString::number(i)});
        return data;
    }

    static ReportDefinition logDefinition() {
        ReportDefinition d;
        d.title = QStringLiteral("ERROS");
        d.columns = {{QStringLiteral("LINHA"), {}, 0, Align::Left, {}, true}};
        return d;
    }

    FixedMeasure measure;
    ReportContext context = sampleContext(QStringLiteral("AUDESP_TESTE.xml"));
};

TEST_F(ReportLayoutTest, LongLogSpansPagesWithPageNumberAndCount) {
    const ReportDefinition definition = logDefinition();
    const LaidOutReport report = layOut(definition, lines(150));

    // Fixed metrics: the portrait body is 246.5 mm high and a row 5.2 mm, so 47 rows a page.
    ASSERT_EQ(report.pages.size(), 4u);
    EXPECT_EQ(report.paperSize, QSizeF(210, 297));
    QStringList expected;
    for (int i = 1; i <= 150; ++i)
        expected << QStringLiteral("linha %1").arg(i);
    // Comparing the whole list shows that no row is lost, repeated or moved at a page break.
    EXPECT_EQ(bodyTexts(report, definition), expected);

    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        const QStringList texts = textsOf(report.pages[p]);
        EXPECT_TRUE(texts.contains(QStringLiteral("Página %1 de 4").arg(p + 1))) << p;
        EXPECT_TRUE(texts.contains(context.client.name));
        EXPECT_TRUE(texts.contains(QStringLiteral("CNPJ: 12.345.678/0001-90")));
        EXPECT_TRUE(texts.contains(QStringLiteral("ERROS")));
        EXPECT_TRUE(texts.contains(QStringLiteral("AUDESP_TESTE.xml")));
        EXPECT_TRUE(texts.contains(QStringLiteral("03/11/2014 09:05:07")));
        // 47 rows take 244.4 mm and a 48th would need 249.6, so three pages hold 141 rows and the
        // last the other 9.
        EXPECT_EQ(texts.filter(QStringLiteral("linha ")).size(), p < 3 ? 47 : 9) << p;

        // Rows stay between the title and the footer line.
        double footerLine = 0;
        double titleBottom = 0;
        for (const PageItem& item : report.pages[p].items) {
            // Positions grow downwards, so the largest top among the lines is the lowest rule on
            // the page, taken as the footer's.
            if (item.kind == PageItem::Kind::Line)
                footerLine = std::max(footerLine, item.rect.top());
            if (item.text == QStringLiteral("ERROS"))
                titleBottom = item.rect.bottom();
        }
        for (const PageItem& item : report.pages[p].items) {
            if (item.text.startsWith(QStringLiteral("linha "))) {
                EXPECT_LE(item.rect.bottom(), footerLine);
                EXPECT_GE(item.rect.top(), titleBottom);
            }
        }
    }
}

// A layout tells how far it got and stops when told to; told nothing, the pages are the same.
TEST_F(ReportLayoutTest, ProgressReachesTheEndAndAStopEndsTheLayout) {
    const ReportDefinition definition = logDefinition();
    const DataSet data = lines(2000);
    // Starts below zero so that a first report of 0 passes; if the callback never ran, the -1
    // would fail the check after the layout.
    qint64 last = -1;
    qint64 total = 0;
    const LaidOutReport followed =
        layOutReport(definition, data, context, measure, [&](qint64 done, qint64 of) {
            EXPECT_GE(done, last);
            last = done;
            total = of;
            return true;
        });
    // The total counts two steps a row: 2 x 2000 = 4000.
    EXPECT_EQ(total, 4000);
    EXPECT_GE(last, 2000);
    EXPECT_EQ(textsOf(followed), textsOf(layOut(definition, data)));

    // The callback answers true twice and false on its third call; a count of exactly 3 shows that
    // it is not asked again after the stop.
    int calls = 0;
    EXPECT_THROW(
        layOutReport(definition, data, context, measure, [&](qint64, qint64) { return ++calls < 3; }),
        LayoutCancelled);
    EXPECT_EQ(calls, 3);
}

TEST_F(ReportLayoutTest, ARowTallerThanAPageContinuesOnTheNext) {
    // One row of 3000 words wraps into more lines than a page holds. Joining the pieces with
    // single spaces must give back the original, which fails if a word is cut or a line is dropped
    // or printed twice at the page break.
    QString word = QStringLiteral("palavra");
    QStringList words;
    for (int i = 0; i < 3000; ++i)
        words << word + QString::number(i);
    DataSet data{{QStringLiteral("LINHA")}, {{words.join(QLatin1Char(' '))}}};
    const ReportDefinition definition = logDefinition();
    const LaidOutReport report = layOut(definition, data);

    ASSERT_GT(report.pages.size(), 1u);
    EXPECT_EQ(bodyTexts(report, definition).join(QLatin1Char(' ')), words.join(QLatin1Char(' ')));
}

TEST_F(ReportLayoutTest, WrapsAtWordsAndInsideWordsTooWide) {
    const TextStyle style{10, false, false}; // 2 mm a character
    // 10 mm hold five characters: "ab cd" measures exactly 10 mm and still fits, so the limit is
    // inclusive.
    EXPECT_EQ(wrapText(QStringLiteral("ab cd ef"), 10, style, measure), QStringList({"ab cd", "ef"}));
    // A word with no space to break at is cut after every five characters, here 5 + 5 + 2.
    EXPECT_EQ(wrapText(QStringLiteral("abcdefghijkl"), 10, style, measure),
              QStringList({"abcde", "fghij", "kl"}));
    EXPECT_EQ(wrapText(QStringLiteral("a\n\nb"), 10, style, measure), QStringList({"a", "", "b"}));
    // Empty text gives one empty line, not an empty list.
    EXPECT_EQ(wrapText(QString(), 10, style, measure), QStringList({""}));
}

// Groups G (outer) and H (inner) with totals, and a grand total over the whole report.
class GroupedReportTest : public ReportLayoutTest {
protected:
    GroupedReportTest() {
        definition.title = QStringLiteral("GRUPOS");
        // Groups go from outer to inner. The first names no field and spans the whole report; H
        // has no total label, so its total shows up as a bare amount.
        definition.groups = {
            {{}, {}, false, false, QStringLiteral("TOTAL GERAL"), {{QStringLiteral("V"), {}}}, false},
            {QStringLiteral("G"),
             {QStringLiteral("{G}")},
             true,
             false,
             QStringLiteral("TOTAL G"),
             {{QStringLiteral("V"), QStringLiteral("(*)")}},
             true},
            {QStringLiteral("H"),
             {QStringLiteral("{H}")},
             false,
             false,
             {},
             {{QStringLiteral("V"), {}}},
             false},
        };
        definition.columns = {
            {QStringLiteral("D"), QStringLiteral("Descrição"), 0, Align::Left, {}, false},
            {QStringLiteral("V"), QStringLiteral("Valor"), 30, Align::Right, AmountPattern, false}};
        data.fields = {QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("D"), QStringLiteral("V")};
    }
    // Values follow the order of data.fields: G, H, D, V. The amount is stored as a Decimal,
    // unlike the three texts, and v must parse, since the result is dereferenced unchecked.
    void add(const char* g, const char* h, const char* d, const char* v) {
        data.rows.push_back({QString::fromUtf8(g), QString::fromUtf8(h), QString::fromUtf8(d),
                             *Decimal::parse(std::string_view(v))});
    }

    ReportDefinition definition;
    DataSet data;
};

TEST_F(GroupedReportTest, GroupTotalsRestartAtEveryBreakAndGrandTotalSumsAll) {
    add("A", "x", "r1", "10.10");
    add("A", "x", "r2", "-2.05");
    add("A", "y", "r3", "5");
    add("B", "y", "r4", "-2020.5"); // same H as the row before, yet a new G breaks H too

    // A/x sums to 10.10 - 2.05 = 8.05 and A/y to 5.00, so A totals 13.05. B holds one row, so its
    // amount appears three times: as detail, H total and G total. The grand total is 13.05 -
    // 2020.50 = -2007.45. In the list a total's amount comes before its label.
    const LaidOutReport report = layOut(definition, data);
    ASSERT_EQ(report.pages.size(), 1u);
    // Amounts print as the user reads money, negative ones in parentheses.
    const QStringList expected{"A",          "x",          "r1",  "10,10",   "r2",         "(2,05)",
                               "8,05",       "y",          "r3",  "5,00",    "5,00",       "13,05",
                               "(*)",        "TOTAL G",    "B",   "y",       "r4",         "(2.020,50)",
                               "(2.020,50)", "(2.020,50)", "(*)", "TOTAL G", "(2.007,45)", "TOTAL GERAL"};
    EXPECT_EQ(bodyTexts(report, definition), expected);

    // One sky-blue band for A and one for B; the three H headers get none.
    int bands = 0;
    for (const PageItem& item : report.pages[0].items)
        bands += item.kind == PageItem::Kind::Box && item.colour == SkyBlue ? 1 : 0;
    EXPECT_EQ(bands, 2);
}

TEST_F(GroupedReportTest, SumsAreExactOverManyRows) {
    // 1000 x 0.10 - 0.01 = 99.99. Finding it exactly three times also shows that totals are not
    // printed again at page breaks.
    for (int i = 0; i < 1000; ++i)
        add("A", "x", "r", "0.10");
    add("A", "x", "r", "-0.01");
    const QStringList texts = bodyTexts(layOut(definition, data), definition);
    EXPECT_EQ(texts.count(QStringLiteral("99,99")), 3); // H, G and grand totals
}

TEST_F(GroupedReportTest, AGroupHeaderIsNeverLeftAloneAtThePageFoot) {
    for (int g = 0; g < 40; ++g)
        for (int r = 0; r <= g % 7; ++r) // groups of 1 to 7 rows
            add(QStringLiteral("G%1").arg(g).toUtf8().constData(), "h", "r", "1");
    const LaidOutReport report = layOut(definition, data);
    ASSERT_GT(report.pages.size(), 2u);
    for (const Page& page : report.pages) {
        const QStringList texts = textsOf(page);
        // Each header (G, then H) is followed on its page by a detail row.
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // G0 to G39 have at most three characters, which keeps the title GRUPOS out; TOTAL G
            // starts with another letter.
            if (texts[i].startsWith(QLatin1Char('G')) && texts[i].size() <= 3) {
                ASSERT_LT(i + 2, texts.size());
                EXPECT_EQ(texts[i + 2], QStringLiteral("r"))
                    << texts[i].toStdString() << " at the foot of a page";
            }
        }
    }
}

TEST_F(ReportLayoutTest, AGroupKeptTogetherMovesWholeToTheNextPage) {
    ReportDefinition definition = logDefinition();
    Group byEntity;
    byEntity.field = QStringLiteral("E");
    byEntity.header = {QStringLiteral("Entidade {E}")};
    byEntity.closingLine = true;
    byEntity.keepTogether = true;
    definition.groups = {byEntity};
    DataSet data{{QStringLiteral("E"), QStringLiteral("LINHA")}, {}};
    // Twelve groups of 9 rows make 108 rows, more than two pages of 47 hold, so pages have to
    // break among them.
    for (int e = 1; e <= 12; ++e)
        for (int r = 1; r <= 9; ++r)
            data.rows.push_back({QString::number(e), QStringLiteral("e%1 r%2").arg(e).arg(r)});
    for (int r = 1; r <= 60; ++r) // taller than a page: it has to break
        data.rows.push_back({QStringLiteral("13"), QStringLiteral("e13 r%1").arg(r)});

    const LaidOutReport report = layOut(definition, data);
    // Collects the pages on which each entity's rows appear: "e3 r7" is stored under "e3". The
    // header "Entidade 3" starts with a capital and is left out.
    std::map<QString, std::set<std::size_t>> pagesOfEntity;
    for (std::size_t p = 0; p < report.pages.size(); ++p)
        for (const QString& text : textsOf(report.pages[p]))
            if (text.startsWith(QLatin1Char('e')))
                pagesOfEntity[text.section(QLatin1Char(' '), 0, 0)].insert(p);
    ASSERT_EQ(pagesOfEntity.size(), 13u);
    for (const auto& [entity, pages] : pagesOfEntity) {
        if (entity != QStringLiteral("e13")) {
            EXPECT_EQ(pages.size(), 1u) << entity.toStdString();
        }
    }
    // 60 rows exceed the 47 of a page, so this group is split in spite of keepTogether; the count
    // below shows that the split costs no row.
    EXPECT_GE(pagesOfEntity[QStringLiteral("e13")].size(), 2u);
    EXPECT_EQ(bodyTexts(report, definition).filter(QStringLiteral("e13 r")).size(), 60);
}

TEST_F(ReportLayoutTest, ShadesEveryOtherDetailRow) {
    ReportDefinition definition = logDefinition();
    definition.shadeAlternateRows = true;
    const LaidOutReport report = layOut(definition, lines(5));
    std::vector<double> shaded;
    for (const PageItem& item : report.pages[0].items)
        if (item.kind == PageItem::Kind::Box && item.colour == LightShade)
            shaded.push_back(item.rect.top());
    ASSERT_EQ(shaded.size(), 2u);
    // The bands lie behind rows 2 and 4.
    for (const PageItem& item : report.pages[0].items) {
        // The text may sit a little lower than the top of its band. 1 mm is well under the 5.2 mm
        // of a row, so a band behind a neighbouring row would fail.
        if (item.text == QStringLiteral("linha 2")) {
            EXPECT_NEAR(item.rect.top(), shaded[0], 1);
        }
        if (item.text == QStringLiteral("linha 4")) {
            EXPECT_NEAR(item.rect.top(), shaded[1], 1);
        }
    }
}

// Landscape swaps the sides of the paper, and a report without rows keeps its subtitle and page
// number.
TEST_F(ReportLayoutTest, EmptyDataGivesOnePageWithHeaderAndFooter) {
    ReportDefinition definition = logDefinition();
    definition.orientation = Orientation::Landscape;
    definition.subtitle = QStringLiteral("MÊS DE REFERÊNCIA: OUTUBRO/2014");
    const LaidOutReport report = layOut(definition, lines(0));
    ASSERT_EQ(report.pages.size(), 1u);
    EXPECT_EQ(report.paperSize, QSizeF(297, 210));
    const QStringList texts = textsOf(report.pages[0]);
    EXPECT_TRUE(texts.contains(QStringLiteral("Página 1 de 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("MÊS DE REFERÊNCIA: OUTUBRO/2014")));
    EXPECT_TRUE(bodyTexts(report, definition).filter(QStringLiteral("linha")).isEmpty());
}

TEST_F(ReportLayoutTest, UnknownFieldsAreRejected) {
    ReportDefinition definition = logDefinition();
    definition.columns[0].field = QStringLiteral("NADA");
    EXPECT_THROW(layOut(definition, lines(1)), std::invalid_argument);
    // Starts again from a good definition: a column still naming NADA would throw by itself and
    // hide whether the header placeholder is checked.
    definition = logDefinition();
    definition.groups = {Group{}};
    definition.groups[0].header = {QStringLiteral("{NADA}")};
    EXPECT_THROW(layOut(definition, lines(1)), std::invalid_argument);
}

} // namespace
