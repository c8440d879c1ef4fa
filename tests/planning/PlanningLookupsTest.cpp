/*
 * Runs the planning searches for programs, actions and indicators against a test database and
 * checks which keys come back, in order. A table pairs a search definition with options, texts and
 * expected keys; the loop builds a statement for each case, runs it through the fixture and
 * compares the first columns.
 */
#include "planning/PlanningLookups.h"

#include "ResendFixture.h"

#include "support/PrintQt.h"

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

using PlanningLookups = ResendDb;

struct SearchCase {
    SearchOption option;
    const char* text;
    QStringList keys; // the first column of the rows found, in order
};

TEST_F(PlanningLookups, KeysMatchWhollyDescriptionsContainTheTextWhateverItsCaseAndAccents) {
    // Program and action keys compare as text, so "2" does not find 0002, while the indicator
    // search takes "0002" for 2. Blanks around a description are dropped, and % and _ stand for
    // themselves: "10%" must not find a text with "10X".
    const std::vector<std::pair<const PlanningSearchDef*, std::vector<SearchCase>>> lookups{
        {&programSearchDef(),
         {{SearchOption::Key, "", {"0001", "0002"}}, // 0009 has no plan row
          {SearchOption::Key, "0002", {"0002"}},
          {SearchOption::Key, "2", {}},
          {SearchOption::Description, "  100%  ", {"0001"}},
          {SearchOption::Description, "D'ÁGUA", {"0002"}},
          // Without regard to case or accents, as the supplier and commitment searches.
          {SearchOption::Description, "d'agua", {"0002"}},
          {SearchOption::Description, "_", {"0002"}},
          {SearchOption::Description, "%", {"0001"}}}},
        {&actionSearchDef(),
         {{SearchOption::Description, "", {"1001", "2001"}},
          {SearchOption::Key, "2001", {"2001"}},
          {SearchOption::Key, "1001'", {}},
          {SearchOption::Description, "10%", {"1001"}}, // not "10X"
          {SearchOption::Description, "D'ÁGUA", {"1001"}},
          {SearchOption::Description, "d'Agua", {"1001"}}}},
        {&indicatorSearchDef(),
         {{SearchOption::Key, "", {"1", "2"}}, // indicator 3 has no program
          {SearchOption::Key, "0002", {"2"}},
          {SearchOption::Description, "90%", {"2"}},
          {SearchOption::Description, "S_D", {"1"}},
          {SearchOption::Description, "_", {"1"}}}},
    };
    for (const auto& [def, cases] : lookups) {
        for (const SearchCase& c : cases) {
            SCOPED_TRACE((def->list.caption + " / " + QString::fromUtf8(c.text)).toStdString());
            const Sql statement = searchStatement(*def, c.option, QString::fromUtf8(c.text));
            // A quoted literal starting with % would mean the pattern had been pasted into the
            // statement text.
            EXPECT_FALSE(statement.text().contains(QStringLiteral("'%"))) << statement.text().toStdString();
            QStringList keys;
            // A row arrives as one string with its columns parted by |, so section 0 is the key.
            for (const QString& row : rows(statement))
                keys << row.section(QLatin1Char('|'), 0, 0);
            EXPECT_EQ(keys, c.keys);
        }
    }
}

} // namespace
