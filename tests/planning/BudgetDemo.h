#pragma once

#include "planning/LdoDocuments.h"
#include "planning/LoaDocuments.h"
#include "planning/PpaDocuments.h"

#include "core/text/Decimal.h"
#include "support/DbRows.h"
#include "support/SqlScript.h"

#include "BudgetFixture.h"
#include "DocumentSums.h"

#include <QXmlStreamReader>

#include <functional>
#include <span>
#include <vector>

namespace audesp::planning::test {

// The values of the elements of `xml` that hold no element, with their paths (local names joined by
// "/"), in document order.
struct Leaf {
    QString path;
    QString value;
};
inline std::vector<Leaf> leavesOf(const QByteArray& xml) {
    std::vector<Leaf> leaves;
    QXmlStreamReader reader(xml);
    QStringList path;
    QString text;
    bool leaf = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            path << reader.name().toString();
            text.clear();
            leaf = true;
            break;
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (leaf)
                leaves.push_back({path.join(u'/'), text.trimmed()});
            leaf = false;
            path.removeLast();
            break;
        default:
            break;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return leaves;
}

// A value as the run's log shows it in a row's name: NULL "em branco", a text with blanks around it
// (or none) quoted.
inline QString shownInLog(const QString& value) {
    if (value == u"<null>")
        return QStringLiteral("em branco");
    if (value.isEmpty() || value.trimmed() != value)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

// An amount column of a table a document reads, as the shared check moves it.
struct AmountTable {
    // Its rows: the key's columns, then 1 when the document keeps the row out by its rule (0
    // otherwise), then 0 for a row the check moves, 1 for one whose move would change what the
    // document makes of it (not looked at), 2 for one the document cannot hold (only looked for in
    // the log).
    Sql rows;
    // Moves the amount of the row whose key is `key` by `by`, up (or, for an amount the document
    // writes without its sign, away from zero).
    std::function<Sql(const QStringList& key, const Decimal& by)> move;
    // How a log line that names the row begins.
    std::function<QString(const QStringList& key)> named;
    // The leaves its amounts land in: those whose path ends so.
    QStringList places;
};

inline bool endsWithAny(const QString& path, const QStringList& ends) {
    for (const QString& end : ends)
        if (path.endsWith(end))
            return true;
    return false;
}

// Every amount row of `tables` in exactly one place of the document `before`: each row the check
// moves is moved by its own power of four cents, the document is written again by `write`, and each
// leaf that moved is read back as the rows it holds (a base-four digit per row: how many times the
// leaf counts it). A row must land once in a leaf of its table's places unless a line of `lines`
// names it (then anywhere, or nowhere); a row out by the document's rule lands nowhere and is not
// named. Only the places and the `totals` leaves may move, and the moved document must still add
// up (`addsUp`). The rows are moved back.
inline void expectEveryAmountInOnePlaceOrNamed(FbAttachment& db, std::span<const AmountTable> tables,
                                               const QStringList& lines, const QByteArray& before,
                                               const std::function<QByteArray()>& write,
                                               const QStringList& totals,
                                               const std::function<void(const QByteArray&)>& addsUp) {
    struct Row {
        const AmountTable* table;
        QStringList key;
        bool out;
        int kind; // 0 moved, 1 not looked at, 2 only named
        bool named;
        Decimal by;
        int placements = 0;
    };
    std::vector<Row> rows;
    QStringList places;
    for (const AmountTable& table : tables) {
        places += table.places;
        for (const QString& text : audesp::test::rows(db, table.rows)) {
            QStringList columns = text.split(u'|');
            const int kind = columns.takeLast().toInt();
            const bool out = columns.takeLast() == u"1";
            bool named = false;
            for (const QString& line : lines)
                named = named || line.startsWith(table.named(columns));
            rows.push_back({&table, columns, out, kind, named, Decimal()});
        }
    }
    std::int64_t cents = 1;
    int moved = 0;
    for (Row& row : rows)
        if (row.kind == 0) {
            row.by = Decimal::fromCents(cents);
            cents *= 4;
            ++moved;
            audesp::test::exec(db, row.table->move(row.key, row.by));
        }
    const QByteArray after = write();
    for (const Row& row : rows)
        if (row.kind == 0)
            audesp::test::exec(db, row.table->move(row.key, Decimal() - row.by));
    addsUp(after);

    const std::vector<Leaf> was = leavesOf(before);
    const std::vector<Leaf> is = leavesOf(after);
    ASSERT_EQ(is.size(), was.size());
    std::vector<QStringList> placedAt(rows.size());
    for (std::size_t i = 0; i < was.size(); ++i) {
        ASSERT_EQ(is[i].path, was[i].path);
        if (is[i].value == was[i].value)
            continue;
        const QString& path = was[i].path;
        if (!endsWithAny(path, places)) {
            EXPECT_TRUE(endsWithAny(path, totals)) << path.toStdString() << " moved";
            continue;
        }
        std::int64_t delta =
            (Decimal::parse(is[i].value).value() - Decimal::parse(was[i].value).value()).cents();
        EXPECT_GE(delta, 0) << path.toStdString();
        for (std::size_t r = 0; r < rows.size() && delta > 0; ++r) {
            if (rows[r].kind != 0)
                continue;
            const int digit = static_cast<int>(delta % 4);
            delta /= 4;
            rows[r].placements += digit;
            if (digit > 0)
                placedAt[r] << path;
        }
        EXPECT_EQ(delta, 0) << path.toStdString() << " moved by what no row was moved by";
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        SCOPED_TRACE(row.table->named(row.key).toStdString());
        for (const QString& path : placedAt[r])
            EXPECT_TRUE(endsWithAny(path, row.table->places)) << path.toStdString();
        if (row.out) {
            EXPECT_EQ(row.placements, 0);
            EXPECT_FALSE(row.named) << lines.join(u'\n').toStdString();
        } else if (row.kind == 2) {
            EXPECT_TRUE(row.named) << lines.join(u'\n').toStdString();
        } else if (row.kind == 0 && !row.named) {
            EXPECT_EQ(row.placements, 1) << lines.join(u'\n').toStdString();
        }
    }
    EXPECT_LT(moved, 30);
}

// Every row of `programs` (the program's number, then 1 when the document keeps it out by its rule)
// is listed once in `xml` under the element `element`, or named by a line of `lines` that begins
// "ERRO: Programa " + its number; none out by the rule is named.
inline void expectEveryProgramListedOrNamed(FbAttachment& db, const Sql& programs, const QStringList& lines,
                                            const QByteArray& xml, const char* element) {
    std::map<QString, std::pair<int, int>> byCode; // rows not out, named or not; rows not out and not named
    for (const QString& text : audesp::test::rows(db, programs)) {
        const QStringList columns = text.split(u'|');
        const QString& code = columns[0];
        const QString prefix = QStringLiteral("ERRO: Programa ") + shownInLog(code) + QStringLiteral(" (");
        bool named = false;
        for (const QString& line : lines)
            named = named || line.startsWith(prefix);
        SCOPED_TRACE(prefix.toStdString());
        if (columns[1] == u"1") {
            EXPECT_FALSE(named);
            continue;
        }
        ++byCode[code].first;
        if (!named)
            ++byCode[code].second;
    }
    for (const auto& [code, count] : byCode) {
        const qsizetype listed =
            xml.count("<" + QByteArray(element) + ">" + code.toLatin1() + "</" + QByteArray(element) + ">");
        EXPECT_GE(listed, count.second) << code.toStdString() << "\n" << lines.join(u'\n').toStdString();
        EXPECT_LE(listed, count.first) << code.toStdString();
    }
}

// The demo installation's year database with its plan and budget, and the planning documents that
// read them: the PPA and the LDO of each package (quadrimester 0 for the initial ones) and the LOA.
class BudgetDemo : public BudgetDb {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(audesp::test::SuiteFixture::params(suite.yearDatabasePath()));
        audesp::test::loadDemoYear(db);
        resetSumario(dm.Sumario);
        context.ano = QStringLiteral("2016");
        context.diretorioXml = outputFolder();
        context.codigoMunicipio = QStringLiteral("6101");
        context.codigoEntidade = QStringLiteral("12345");
        context.creationDate = QDate(2016, 9, 5);
    }

    generation::StepResult loaAtual(int q) {
        quadrimester(q);
        return LOA_ATUAL(planningEnv, {frame, dm}, context.mes());
    }
    static constexpr const char* kAtual1 = "AUDESP_LOA_ATUALIZADO_2016_01QUAD_A.XML";
    static QString atual(int q) { return QStringLiteral("AUDESP_LOA_ATUALIZADO_2016_0%1QUAD_A.XML").arg(q); }
    static constexpr const char* kLoaInicial = "AUDESP_LOA_INICIAL_2016_A.XML";

    // The PPA and the LDO of quadrimester `q`, 0 for the initial ones.
    generation::StepResult ppa(int q) {
        if (q == 0) {
            context.choices.package = Package::Inicial;
            context.choices.quadrimester = 0;
            return PpaDocuments(frame, dm).inicial(planningEnv);
        }
        quadrimester(q);
        return PpaDocuments(frame, dm).atual(StepCall{PlanningStep::PpaAtual, {}, context.mes(), {}},
                                             planningEnv);
    }
    static QString ppaName(int q) {
        return q == 0 ? QStringLiteral("AUDESP_PPA_INICIAL_2016_A.XML")
                      : QStringLiteral("AUDESP_PPA_ATUALIZADO_2016_0%1QUAD_A.XML").arg(q);
    }
    generation::StepResult ldo(int q) {
        if (q == 0) {
            context.choices.package = Package::Inicial;
            context.choices.quadrimester = 0;
            return LDO_INICIAL(planningEnv, {frame, dm, dataFolder.path()});
        }
        quadrimester(q);
        return LDO_ATUAL(planningEnv, {frame, dm, dataFolder.path()}, context.mes());
    }
    static QString ldoName(int q) {
        return q == 0 ? QStringLiteral("AUDESP_LDO_INICIAL_2016_A.XML")
                      : QStringLiteral("AUDESP_LDO_ATUALIZADO_2016_0%1QUAD_A.XML").arg(q);
    }
    // The last day of quadrimester `q` (1 January for 0, the initial documents' date).
    static QDate cutoff(int q) {
        return q == 0 ? QDate(2016, 1, 1) : QDate(2016, 4 * q, QDate(2016, 4 * q, 1).daysInMonth());
    }

    // The shared check of the updated LOA of quadrimester `q` just written as `loa`: each total is the
    // sum of what it lists, and every change row of the year's database is in exactly one place of it
    // or named in its log. It writes the document again, so it comes last in a case.
    void expectUpdatedAddsUp(int q, const QByteArray& loa);
    // The shared check of the initial LOA just written as `loa`: each total the sum of what it lists,
    // every budget line in exactly one action or named. It writes the document again.
    void expectInitialAddsUp(const QByteArray& loa);
    // The shared check of the PPA of quadrimester `q` (0 initial) just written as `xml`: each total the
    // sum of what it lists, a program's cost the sum of its actions', every program listed once or
    // named, every action, change and revenue estimate in exactly one place or named. It writes the
    // document again.
    void expectPpaAddsUp(int q, const QByteArray& xml);
    // The same of the LDO: its count the programs it lists, every program of the plan listed once or
    // named, every fiscal goal and debt in exactly one place or named.
    void expectLdoAddsUp(int q, const QByteArray& xml);

private:
    void expectEveryChangeInOnePlaceOrNamed(int q, const QByteArray& loa);
};

} // namespace audesp::planning::test
