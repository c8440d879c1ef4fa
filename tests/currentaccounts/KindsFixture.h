/*
 * Prepares a year database and a court database in which kinds from (4) on can be generated, and
 * posts entries for them. SetUp adds accounts, switches and registers to those of
 * CurrentAccountDb; kindEntry then looks up the account of a kind, takes its complete detail from
 * detailOf and passes both to entry. A test that changes one column thus sees the effect of that
 * column alone. The registers and the default details depend on each other: a code changed in one
 * place has to be changed in the other, and in the texts the tests expect.
 */
#pragma once

#include "CurrentAccountFixture.h"

#include <QRegularExpression>

#include <map>

namespace audesp::currentaccounts::test {

// An account of each kind from (4) on, all of debit nature.
inline const std::map<int, const char*> kKindAccounts = {
    {4, "411120100"},  {5, "112110100"},  {6, "112110200"},  {7, "811110100"},  {8, "811120100"},
    {9, "811130100"},  {10, "811140100"}, {11, "811150100"}, {12, "811160100"}, {14, "811170100"},
    {15, "811180100"}, {16, "811190100"}, {17, "811200100"}, {18, "811210100"}, {19, "811220100"},
    {20, "811230100"}, {21, "811240100"}, {22, "811250100"}, {23, "811260100"}, {24, "811270100"},
    {25, "811280100"}, {26, "811290100"},
};

// The city hall of CurrentAccountDb with an account of each kind from (4) on, the court's revenue
// codes and expense classes (analytic, and one synthetic of each), the budget body 02.01 and its
// unit 020101, and the application-code switches on. An entry of a kind carries complete detail
// unless a test says otherwise.
class KindsDb : public CurrentAccountDb {
public:
    // The base goes first because it leaves db open, and the steps below write into it.
    void SetUp() override {
        CurrentAccountDb::SetUp();
        // The bracketed number, such as "(7)", is what ties an account of the chart to its kind.
        // The pointer from constData() points into a temporary and is valid just until this call
        // ends.
        for (const auto& [kind, balco] : kKindAccounts)
            account(balco, "D", QStringLiteral("(%1)").arg(kind).toUtf8().constData());
        // Tests of the switched-off case set a switch back to 'N' themselves before they run.
        exec("UPDATE CADCLI SET VINC_AUDESP = 'S', VINC_PREVRECORC_AUDESP = 'S', VINC_CRODES_AUDESP = 'S'");
        RowBuilder(db, "FONGRUPO").set("FONGRUPO", "12").set("NOME", "OUTRAS").insert();
        // The codes 21 here and 2101 in the unit below are what an entry without its own UO and UE
        // receives through CODLO 020101.
        RowBuilder(db, "TABORGAO").set("PODER", "02").set("ORGAO", "01").set("CODAUDESP", 21).insert();
        RowBuilder(db, "TABUNIDADE")
            .set("PODER", "02")
            .set("ORGAO", "01")
            .set("UNIDADE", "01")
            .set("CODLO", "020101")
            .set("CODAUDESP", 2101)
            .insert();
        // The court database has to be created before the attachment can open it. Its character
        // set is named explicitly as WIN1252.
        suite.createTcePcasp();
        court.open(SuiteFixture::params(suite.tcePcaspPath(), QStringLiteral("WIN1252")));
        // Analytic codes ("A") take entries; a synthetic one ("S") only sums them.
        for (const auto& [codre, tipo] :
             {std::pair{"11125001", "A"}, {"11120200", "A"}, {"11125099", "A"}, {"11120000", "S"}})
            RowBuilder(court, "TABRECEITA")
                .set("UF", "SP")
                .set("ANO", "2016")
                .set("CODRE", codre)
                .set("TIPO", tipo)
                .set("UTILIZA", "S")
                .insert();
        // 33903900 is the class of the default detail, 3.3.90.39.00 without its dots. 33903901 and
        // 33903905 are there for entries that go one level deeper, so that the conversion of the
        // journal has something to tell apart.
        for (const auto& [catec, tipo] : {std::pair{"33903900", "A"},
                                          {"33903901", "A"},
                                          {"33903905", "A"},
                                          {"33903000", "A"},
                                          {"33900000", "S"}})
            RowBuilder(court, "TABCATEC")
                .set("UF", "SP")
                .set("ANO", "2016")
                .set("CATEC", catec)
                .set("TIPO", tipo)
                .insert();
        // Hands over the address of the member, which is why the attachment is a member and not a
        // local of SetUp: it has to stay open while the test runs.
        courtDatabase = &court;
    }

    // The detail an entry of `kind` carries: complete for the kind, with `changes` replacing or
    // adding columns (no value: NULL).
    static Detail detailOf(int kind, const Detail& changes = {}) {
        // The helpers below append their columns to this list through a reference, and the switch
        // combines them by kind. None of them looks for a column already present, so a kind must
        // not be given the same column twice.
        Detail d;
        const auto budget = [&] {
            d << std::pair{QStringLiteral("CODLO"), std::optional<QString>("020101")}
              << std::pair{QStringLiteral("CDFUNCAO"), std::optional<QString>("04")}
              << std::pair{QStringLiteral("CDSUBFUNCAO"), std::optional<QString>("122")}
              << std::pair{QStringLiteral("CDPROGRAMA"), std::optional<QString>("0001")}
              << std::pair{QStringLiteral("CDPROJATIV"), std::optional<QString>("2001")}
              << std::pair{QStringLiteral("CDCATEC"), std::optional<QString>("3.3.90.39.00")};
        };
        // VINGRUPO 110 and VINCODIGO 000 together make the application code 110000, and source
        // group 1 appears as 01 in the texts the tests expect.
        const auto fonte = [&] {
            d << std::pair{QStringLiteral("FONGRUPO"), std::optional<QString>("1")}
              << std::pair{QStringLiteral("VINGRUPO"), std::optional<QString>("110")}
              << std::pair{QStringLiteral("VINCODIGO"), std::optional<QString>("000")};
        };
        // DATA_XML serves several kinds with different meanings. Kind (8) does not use this helper
        // and sets the column itself, to the 2016-03-15 that is staged as the publication date of
        // its act.
        const auto empenho = [&] {
            d << std::pair{QStringLiteral("NDOC"), std::optional<QString>("7")}
              << std::pair{QStringLiteral("ANO_DOC"), std::optional<QString>("2016")}
              << std::pair{QStringLiteral("DATA_XML"), std::optional<QString>("2016-03-10")};
        };
        // Type 1 and a number of 14 digits fit together: a creditor of type 1 is written as a
        // CNPJ.
        const auto credor = [&] {
            d << std::pair{QStringLiteral("FORN_TIPO"), std::optional<QString>("1")}
              << std::pair{QStringLiteral("FORN_IDENT"), std::optional<QString>("12345678000190")};
        };
        switch (kind) {
        case 4:
            d << std::pair{QStringLiteral("CODRE"), std::optional<QString>("11125001")};
            break;
        case 5:
        case 6:
            d << std::pair{QStringLiteral("CODRE"), std::optional<QString>("11125001")};
            fonte();
            break;
        case 7:
            budget();
            fonte();
            break;
        case 8:
            budget();
            fonte();
            // The act's number and type are set here so that a test can blank them and see the
            // fill values and messages.
            d << std::pair{QStringLiteral("DATA_XML"), std::optional<QString>("2016-03-15")}
              << std::pair{QStringLiteral("NUMEROATO"), std::optional<QString>("12")}
              << std::pair{QStringLiteral("TIPOATO"), std::optional<QString>("2")};
            break;
        case 9:
            budget();
            fonte();
            empenho();
            d << std::pair{QStringLiteral("TPEM_NDOC"), std::optional<QString>("1")}
              << std::pair{QStringLiteral("REGIMEDESPESA"), std::optional<QString>("1")}
              << std::pair{QStringLiteral("LICIT"), std::optional<QString>("6")}
              << std::pair{QStringLiteral("FORN_TIPO"), std::optional<QString>("1")}
              << std::pair{QStringLiteral("FORN_IDENT"), std::optional<QString>("12345678000190")};
            break;
        case 12:
            fonte();
            d << std::pair{QStringLiteral("GRUPO_DES"), std::optional<QString>("3")};
            break;
        case 18:
            fonte();
            d << std::pair{QStringLiteral("CODRE"), std::optional<QString>("11125001")}
              << std::pair{QStringLiteral("DATA_XML"), std::optional<QString>("2016-03-10")};
            break;
        case 19:
        case 20:
        case 21:
            d << std::pair{QStringLiteral("CODLO"), std::optional<QString>("020101")};
            empenho();
            credor();
            // Kind (19) shares location, commitment and creditor with (20) and (21) and differ
            // from them just by this period.
            if (kind == 19)
                d << std::pair{QStringLiteral("AD_PERIODO"), std::optional<QString>("1")};
            break;
        case 22:
        case 23:
        case 24:
            credor();
            d << std::pair{QStringLiteral("NUMCONV"), std::optional<QString>("33")}
              << std::pair{QStringLiteral("ANO_CONV"), std::optional<QString>("2015")}
              << std::pair{QStringLiteral("DATA_XML"), std::optional<QString>("2016-03-10")};
            break;
        case 25:
            credor();
            d << std::pair{QStringLiteral("NUMCONTRATO"), std::optional<QString>("44")}
              << std::pair{QStringLiteral("ANO_CONTRATO"), std::optional<QString>("2016")};
            break;
        case 26:
            budget();
            fonte();
            d << std::pair{QStringLiteral("PROCESSO"), std::optional<QString>("123/2016")}
              << std::pair{QStringLiteral("DATA_XML"), std::optional<QString>("2016-03-10")};
            break;
        // Reached by (10), (11) and (14) to (17), which get no more than the location and the
        // commitment columns.
        default:
            d << std::pair{QStringLiteral("CODLO"), std::optional<QString>("020101")};
            empenho();
        }
        // Applied last, so a change wins over the default. The old pair is removed first to keep
        // each column in the list once; a change without a value stays in the list as NULL. For
        // example, {"CODLO", std::nullopt} replaces 020101 by NULL and leaves the other columns
        // alone.
        for (const auto& change : changes) {
            d.removeIf([&](const auto& c) { return c.first == change.first; });
            d << change;
        }
        return d;
    }

    // An entry of `kind` on its account, routine unless `ie` says otherwise.
    void kindEntry(int kind, QDate date, std::int64_t debitCents, std::int64_t creditCents,
                   const Detail& changes = {}, int ie = 4, int ug = 1) {
        // Amounts are in cents, so 10000 is 100.00. A kind missing from the table of accounts,
        // such as 13, makes at() throw instead of posting to a wrong account.
        entry(date, ie, kKindAccounts.at(kind), debitCents, creditCents, detailOf(kind, changes), ug);
    }

    // The document's text without blanks between the tags.
    QString compact(bool checked = true) {
        // Just the whitespace between a closing and an opening bracket goes. Blanks within texts
        // and before attributes stay, so an expected fragment is written as <Ato Tipo="0">.
        return QString::fromLatin1(written(checked)).replace(QRegularExpression(">\\s+<"), "><");
    }
    // The lines of the error log that start with `prefix`.
    QStringList linesStartingWith(const QString& prefix) const {
        // Order and repeated lines are kept, so comparing the result with a full list also catches
        // a line logged twice or one too many.
        QStringList out;
        for (const QString& line : log.errors())
            if (line.startsWith(prefix))
                out << line;
        return out;
    }

    FbAttachment court;
};

} // namespace audesp::currentaccounts::test
