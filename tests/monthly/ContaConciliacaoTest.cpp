/*
 * Checks the choice of bank accounts for a month's reconciliation against a test database: which
 * accounts are listed, which choices are accepted, and what the user is told. The tests fill
 * DESCON, DESCON_CONCILIA and ORDCAI directly, build a ContaConciliacao for one entity and month,
 * act on it, and then compare the tables, its two lists and the texts collected by the scripted
 * ui. DESCON_CONCILIA holds the state they all turn on: SIT 'S' is a chosen account, 'E' one
 * already sent. Rows written behind a selection's back reach its lists only when it reads them
 * again, so tests that change the tables midway call abre_cds before going on.
 */
#include "MonthlyFixture.h"

#include "core/text/Decimal.h"
#include "generation/MonthHold.h"
#include "monthly/ContaConciliacao.h"
#include "support/PrintQt.h"

#include <functional>
#include <string>

using namespace audesp;
using namespace audesp::monthly;
using namespace audesp::monthly::test;

namespace {

// The %1 takes the account number. The tests compare the whole sentence, so a change of wording in
// the rule has to be made here too.
const QString kNaoEnviada = QStringLiteral("Não foi enviada Conciliação da Conta %1 no mês anterior!!!");

// The entity's bank accounts, as the selection window lists them for a month.
class Selection : public MonthlyDb {
public:
    // The balances, the closing date and the lock are not set here; tests that need them add them
    // with an UPDATE. The default opening date lies before every month the tests open, so an
    // account falls out by its opening date only when a test passes another one.
    void account(const char* conta, const char* nome, QDate dtlan = {2015, 1, 2}, int empresa = 1) {
        RowBuilder(db, "DESCON")
            .set("CODIGO", ++m_codigo)
            .set("EMPRESA", empresa)
            .set("CONTA", conta)
            .set("NOME_COMPLETO", nome)
            .set("BALCO", "111111")
            .set("DTLAN", dtlan)
            .insert();
    }
    // Writes the row past the selection's own rules, which is how a test gets a month that is
    // already sent. No DESCON row has to exist yet.
    void state(const char* conta, const char* mes, const char* sit) {
        RowBuilder(db, "DESCON_CONCILIA").set("CONTA", conta).set("MES", mes).set("SIT", sit).insert();
    }
    // The amount is a fixed 10 on one side; what the tests vary is the account and the date.
    void movement(const char* conta, QDate dtlan) {
        RowBuilder(db, "ORDCAI")
            .set("REG", ++m_reg)
            .set("CONTA", conta)
            .set("DTLAN", dtlan)
            .set("DEBIT", *Decimal::parse(std::string_view("10")))
            .set("CREDI", Decimal())
            .insert();
    }

    // Keeps the order of the list, so comparing the result checks the order as well. The count
    // follows the text filters, which ListsAndTexts depends on.
    static QStringList accounts(ClientDataSet& list) {
        QStringList out;
        for (int row = 0; row < list.recordCount(); ++row)
            out << list.recordAt(row).fieldByName(QStringLiteral("CONTA")).asString();
        return out;
    }
    // Gives each row as text, such as 1001/03/S, across all entities and months, sorted so that an
    // expected list can be written in a fixed order.
    QStringList states() {
        return column("SELECT CONTA || '/' || MES || '/' || SIT FROM DESCON_CONCILIA ORDER BY 1");
    }
    // A null lock comes back as "-" and a set one as a date such as 2016-03-31. An account without
    // a row gives an empty string, so it is not mistaken for an unlocked one.
    QString lock(const char* conta) {
        return column(Sql("SELECT COALESCE(CAST(TRAVA_CONCILIA AS VARCHAR(10)), '-') FROM DESCON WHERE CONTA "
                          "= ?",
                          QString::fromUtf8(conta)))
            .value(0);
    }
    // The selection of `mes` opened as the window opens it, the movement filter off.
    std::unique_ptr<ContaConciliacao> open(const char* mes, const char* entidade = "1") {
        auto s = std::make_unique<ContaConciliacao>(db, ui, entidade, mes);
        // With the filter left on, an account that has neither movement nor balance would not be
        // offered, and tests that add bare accounts would find an empty list.
        s->setOnlyWithMovement(false);
        return s;
    }

private:
    // Both counters start at zero for each test, since every test gets its own fixture object, and
    // they keep rising when a test empties the tables.
    int m_codigo = 0;
    int m_reg = 0;
};

// April offers every account open at some day of April: one without an opening date, one closed
// within April (its first day and its 15th), one open since March; never one closed by the end of
// March or opened in May.
TEST_F(Selection, EveryAccountOpenWithinTheMonthIsOffered) {
    // The dates sit on both sides of each limit: opened on 30 April is offered and on 1 May is
    // not, closed on 1 April is offered and on 31 March is not.
    const struct {
        const char* conta;
        QDate dtlan;
        QDate closed;
        bool offered;
    } cases[] = {
        {"1001", {}, {}, true},
        {"1002", {2015, 1, 2}, {2016, 4, 15}, true},
        {"1003", {2015, 1, 2}, {2016, 4, 1}, true},
        {"1004", {2016, 3, 10}, {}, true},
        {"1005", {2016, 4, 30}, {}, true},
        {"1006", {2015, 1, 2}, {2016, 3, 31}, false},
        {"1007", {2016, 5, 1}, {}, false},
    };
    QStringList expected;
    for (const auto& c : cases) {
        // The helper needs a real date, so an account without one is inserted with the default and
        // set to NULL by the update below.
        account(c.conta, "CONTA", c.dtlan.isValid() ? c.dtlan : QDate(2015, 1, 2));
        if (!c.dtlan.isValid())
            exec(Sql("UPDATE DESCON SET DTLAN = NULL WHERE CONTA = ?", QString::fromLatin1(c.conta)));
        if (c.closed.isValid())
            exec(Sql("UPDATE DESCON SET DATA_ENCERRA = ? WHERE CONTA = ?", c.closed,
                     QString::fromLatin1(c.conta)));
        if (c.offered)
            expected << QString::fromLatin1(c.conta);
    }
    const auto s = open("04");
    s->abre_cds();
    QStringList offered = accounts(s->cdsConta());
    // The expected accounts were gathered in rising order, so sorting makes the comparison
    // independent of the order in which the window lists them.
    offered.sort();
    EXPECT_EQ(offered, expected);
}

TEST_F(Selection, ListsAndTexts) {
    account("1001", "CAIXA GERAL");
    account("1002", "MOVIMENTO");
    account("2001", "CAIXA DA CAMARA", {2015, 1, 2}, 2);
    account("1003", "ABERTA EM ABRIL", {2016, 4, 1});
    state("1002", "03", "E");
    movement("1001", {2016, 3, 2});
    ContaConciliacao s(db, ui, "1", "03");
    // Only the start is compared, because the version number follows it.
    EXPECT_TRUE(ContaConciliacao::caption().startsWith("Gerador XML Audesp (Versão "));
    EXPECT_EQ(s.monthLabel(), "Mês de Referência: MARÇO");
    EXPECT_TRUE(s.onlyWithMovement());
    s.abre_cds();
    EXPECT_EQ(accounts(s.cdsConta()), QStringList{"1001"});
    // Sent, it is shown, movement or not.
    EXPECT_EQ(accounts(s.cdsSit()), QStringList{"1002"});

    s.setOnlyWithMovement(false);
    // Nothing is added with the filter off: 1002 is on the other list, 1003 opens only in April
    // and 2001 belongs to entity 2.
    EXPECT_EQ(accounts(s.cdsConta()), QStringList{"1001"});
    // An ASSERT, because the next line reads the first record and needs one to be there.
    ASSERT_EQ(accounts(s.cdsSit()), QStringList{"1002"});
    EXPECT_TRUE(ContaConciliacao::isSent(s.cdsSit().recordAt(0)));

    // The filters take the text as typed, without regard to case.
    account("1201", "Caixa Saude");
    account("1202", "50% FUNDEB");
    s.abre_cds();
    // Both filters must match: "12" with "caixa" gives 1201 and leaves out 1202. The signs % and _
    // are plain characters here: "%" finds only the name that contains one, and "1_" finds
    // nothing, although as a wildcard it would match every account. A blank number narrows
    // nothing, and the last case shows that empty filters bring the whole list back.
    const struct {
        const char* conta;
        const char* descricao;
        QStringList expected;
    } filters[] = {{"12", "caixa", {"1201"}},
                   {"", "CAIXA", {"1001", "1201"}},
                   {" ", "%", {"1202"}},
                   {"1_", "", {}},
                   {"", "", {"1001", "1201", "1202"}}};
    for (const auto& f : filters) {
        s.setContaFilter(f.conta, f.descricao);
        EXPECT_EQ(accounts(s.cdsConta()), f.expected) << f.conta << "/" << f.descricao;
    }
}

// The movement filter (the window's default) never hides an account the next month asks this
// month's reconciliation of: one with a balance of its own or of the bank's and no movement is
// offered in January, and February's rule then lets it go only once January was sent; one with
// neither balance nor movement is hidden, and February lets it through without January.
TEST_F(Selection, TheMovementFilterOffersEveryAccountTheNextMonthAsksFor) {
    const struct {
        const char* conta;
        Sql::Literal set;
        bool offered;
    } cases[] = {
        {"5555", "SALDOINICIAL = 5000", true},
        {"5556", "SALDOBANCO = 12.5", true},
        {"5557", "SALDOINICIAL = 0, SALDOBANCO = 0", false},
    };
    QStringList expected;
    for (const auto& c : cases) {
        account(c.conta, "CONTA");
        // The assignment is spliced in as SQL text, since it names the columns, while the account
        // goes in as a parameter.
        exec(Sql("UPDATE DESCON SET ") + Sql(c.set) + Sql(" WHERE CONTA = ?", QString::fromLatin1(c.conta)));
        if (c.offered)
            expected << QString::fromLatin1(c.conta);
    }
    // Built directly and not through open(), which would turn off the filter under test.
    ContaConciliacao january(db, ui, "1", "01");
    ASSERT_TRUE(january.onlyWithMovement());
    january.abre_cds();
    EXPECT_EQ(accounts(january.cdsConta()), expected);

    ContaConciliacao february(db, ui, "1", "02");
    // Off, so that 5557, which January hides, can be found in February and put to the rule as
    // well.
    february.setOnlyWithMovement(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conta);
        // addSelected works on the current record, so the list must stand on this case's account
        // before the call.
        ASSERT_TRUE(
            february.cdsConta().locate(QStringLiteral("CONTA"), {FieldValue(QString::fromLatin1(c.conta))}));
        const qsizetype boxes = ui.texts().size();
        february.addSelected();
        // An account that January offers is exactly one that February refuses while January is
        // unsent, so the same flag answers both questions.
        EXPECT_EQ(ui.texts().size() > boxes, c.offered);
        if (c.offered) {
            EXPECT_EQ(ui.texts().last(), kNaoEnviada.arg(QString::fromLatin1(c.conta)));
        }
    }
}

// A bank balance of 50 holds an account back in March while February is unsent, but January has no
// earlier month in the year to ask about and accepts it.
TEST_F(Selection, JanuaryHasNoRuleAndUnlockingClearsTheLock) {
    account("1001", "A");
    exec("UPDATE DESCON SET SALDOBANCO = 50");
    auto s = open("01");
    s->addSelected();
    EXPECT_EQ(states(), QStringList{"1001/01/S"});
    exec("UPDATE DESCON_CONCILIA SET SIT = 'E'");
    exec("UPDATE DESCON SET TRAVA_CONCILIA = '31.01.2016'");
    // Both updates went straight to the tables, so the lists are read again before the unlock.
    s->abre_cds();
    EXPECT_TRUE(s->DESBLOQUEIA_CONTA("01", "1001"));
    EXPECT_EQ(states(), QStringList{"1001/01/S"});
    // Unlocking March moves the lock back to the end of February, as a later test shows; for
    // January it is cleared to null instead.
    EXPECT_EQ(lock("1001"), "-");
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(Selection, TheRuleOfThePreviousMonth) {
    const struct {
        const char* name;
        std::function<void(Selection&)> arrange;
        bool accepted;
    } cases[] = {
        {"bank balance, February not sent", [](Selection& t) { t.exec("UPDATE DESCON SET SALDOBANCO = 50"); },
         false},
        {"opening balance", [](Selection& t) { t.exec("UPDATE DESCON SET SALDOINICIAL = 1"); }, false},
        {"movement in February",
         [](Selection& t) {
             // A movement in the previous month is enough to ask for that month's reconciliation,
             // even with no balance.
             t.movement("1001", {2016, 2, 10});
         },
         false},
        {"opened on 10 March",
         [](Selection& t) { t.exec("UPDATE DESCON SET SALDOBANCO = 50, DTLAN = '10.03.2016'"); }, true},
        {"February sent",
         [](Selection& t) {
             t.exec("UPDATE DESCON SET SALDOBANCO = 50");
             t.state("1001", "02", "E");
         },
         true},
        {"nothing to reconcile",
         [](Selection& t) {
             // Dated on the first day of March, so it lies outside February and asks nothing of
             // it.
             t.movement("1001", {2016, 3, 1});
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one database and use the same account number, so each starts from empty
        // tables.
        exec("DELETE FROM DESCON_CONCILIA");
        exec("DELETE FROM DESCON");
        exec("DELETE FROM ORDCAI");
        // The account must be in place before arrange runs, because several cases change it with
        // an UPDATE that would otherwise touch no row.
        account("1001", "A");
        c.arrange(*this);
        // Messages pile up over the cases, so each case is judged by what it adds to the count.
        const std::size_t before = ui.messages().size();
        auto s = open("03");
        s->addSelected();
        EXPECT_EQ(states().contains("1001/03/S"), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(ui.messages().size(), before);
            // The accepted account is on the chosen list at once, as its current record, with no
            // abre_cds in between.
            EXPECT_EQ(accounts(s->cdsSit()).value(0), "1001");
            EXPECT_EQ(s->cdsSit().fieldByName("CONTA").asString(), "1001");
        } else {
            ASSERT_EQ(ui.messages().size(), before + 1);
            EXPECT_EQ(ui.messages().back().text, kNaoEnviada.arg("1001"));
        }
    }
}

TEST_F(Selection, AddAllChoosesWhatTheRuleAcceptsAndRemoveAllKeepsSentAndOtherRows) {
    account("1001", "A");
    account("1002", "B");
    account("1003", "C");
    account("2001", "CAMARA", {2015, 1, 2}, 2);
    exec("UPDATE DESCON SET SALDOBANCO = 50 WHERE CONTA = '1002'");
    // A choice of entity 2 in the same month. Neither adding nor removing everything for entity 1
    // may touch it.
    state("2001", "03", "S");
    auto s = open("03");
    s->addAll();
    EXPECT_EQ(states(), (QStringList{"1001/03/S", "1003/03/S", "2001/03/S"}));
    // The refusal of 1002 takes one text and does not stop the pass: 1003, which comes after it,
    // is still chosen.
    EXPECT_EQ(ui.texts(), QStringList{kNaoEnviada.arg("1002")});
    EXPECT_EQ(ui.waits(), QStringList{"Aguarde..."});
    EXPECT_EQ(accounts(s->cdsConta()), QStringList{"1002"});
    EXPECT_EQ(accounts(s->cdsSit()), (QStringList{"1001", "1003"}));

    exec("UPDATE DESCON_CONCILIA SET SIT = 'E' WHERE CONTA = '1001'");
    s->abre_cds();
    // The first record is 1001, just marked as sent, so its removal is refused; the last is 1003,
    // still only chosen, and goes.
    s->cdsSit().first();
    s->removeSelected();
    EXPECT_EQ(ui.texts().back(), "Registro já enviado ao Audesp!!!");
    s->cdsSit().last();
    s->removeSelected();
    EXPECT_EQ(states(), (QStringList{"1001/03/E", "2001/03/S"}));
    // The removed account returns to the offered list and becomes its current record.
    EXPECT_EQ(s->cdsConta().fieldByName("CONTA").asString(), "1003");

    state("1003", "03", "S");
    s->abre_cds();
    s->setSitFilter("1003", ""); // the text filter does not narrow remove all
    s->removeAll();
    EXPECT_EQ(states(), (QStringList{"1001/03/E", "2001/03/S"}));

    exec("DELETE FROM DESCON_CONCILIA");
    s->abre_cds();
    // Each of the two calls on an empty list must give its own message, hence the count before
    // them.
    const std::size_t before = ui.messages().size();
    s->removeAll();
    s->removeSelected();
    ASSERT_EQ(ui.messages().size(), before + 2);
    EXPECT_EQ(ui.messages().back().text, "Não há registros selecionados!!!");
    exec("DELETE FROM DESCON");
    s->abre_cds();
    s->addAll();
    EXPECT_EQ(ui.messages().back().text, "Não há registros para selecionar!!!");
}

// The window was opened before a run sent the account: its list still says "SELECIONADO". Removing
// the choice then leaves the sent account's row as the run left it, and the user is told.
TEST_F(Selection, AnAccountSentSinceTheListWasReadIsNotRemoved) {
    account("1001", "A");
    state("1001", "03", "S");
    auto s = open("03");
    ASSERT_EQ(accounts(s->cdsSit()), QStringList{"1001"});
    // No abre_cds follows, so the list still holds 'S' while the table says 'E'. Reading the list
    // again here would remove the very situation under test.
    exec("UPDATE DESCON_CONCILIA SET SIT = 'E' WHERE CONTA = '1001'"); // another workstation's run

    s->removeSelected();
    EXPECT_EQ(states(), QStringList{"1001/03/E"});
    EXPECT_EQ(ui.texts(), QStringList{"Registro já enviado ao Audesp!!!"});
    EXPECT_EQ(accounts(s->cdsSit()), QStringList{"1001"});
    // The test never reads the list again itself, so the sent state seen here shows that the
    // refused removal has refreshed it.
    EXPECT_TRUE(ContaConciliacao::isSent(s->cdsSit().recordAt(0)));
}

TEST_F(Selection, UnlockingIsRefusedWhileALaterMonthIsSent) {
    account("1001", "A");
    account("1002", "B");
    state("1001", "03", "E");
    state("1001", "04", "E");
    state("1002", "03", "E");
    exec("UPDATE DESCON SET TRAVA_CONCILIA = '31.03.2016'");
    auto s = open("03");
    // Account 1001 is also sent in April and stays as it is, with a text to the user; the pass
    // goes on and unlocks 1002, which has no later month.
    s->unlockAll();
    EXPECT_EQ(ui.texts(),
              QStringList{"A Conta Bancária \"1001\" não pode ser desbloqueada pois já foi efetuada a "
                          "conciliação em mês posterior!!!"});
    EXPECT_EQ(states(), (QStringList{"1001/03/E", "1001/04/E", "1002/03/S"}));
    EXPECT_EQ(lock("1001"), "2016-03-31");
    // The lock goes back to the last day of the month before the unlocked one: 29 February, as
    // 2016 is a leap year.
    EXPECT_EQ(lock("1002"), "2016-02-29");
}

TEST_F(Selection, GroupedWithAnEntityOtherThanTheMainOneListsNothing) {
    exec("UPDATE CADCLI SET ADP_TIPOBALANC = 'G'");
    // Runs before entity 2 is added with the same code 5, so that both belong to one group.
    exec("UPDATE TABEMPRESA SET CODAUDESP = 5");
    addEntity(2, "CAMARA", 2, 5, "S");
    account("1001", "A");
    account("2001", "B", {2015, 1, 2}, 2);
    state("2001", "03", "S");
    auto other = open("03", "2");
    EXPECT_TRUE(other->cdsConta().isEmpty());
    EXPECT_TRUE(other->cdsSit().isEmpty());
    auto main = open("03", "1");
    EXPECT_EQ(accounts(main->cdsConta()), QStringList{"1001"});
    // Account 2001 belongs to entity 2, yet it stands on the main entity's list, which serves the
    // whole group.
    EXPECT_EQ(accounts(main->cdsSit()), QStringList{"2001"});
}

// While another workstation generates March (its run holds the month), every change to March's
// choices is refused with one box that says so, and writes nothing; April's are free, and once the
// run is done March's are too. Grouped by court code, the hold of another entity of the group's
// month refuses them alike.
TEST_F(Selection, TheChoicesOfAMonthBeingGeneratedElsewhereStayAsTheyAre) {
    exec("UPDATE CADCLI SET ADP_TIPOBALANC = 'G'");
    addEntity(2, "CAMARA", 2, 5, "S");
    account("1001", "A");
    account("1002", "B");
    // Account 1001 is open to choice, 1002 is chosen and 1003 is sent, so adding, removing and
    // unlocking each have a row to change if the hold were ignored.
    state("1002", "03", "S");
    state("1003", "03", "E");
    account("1003", "C");
    const struct {
        const char* name;
        std::function<void(ContaConciliacao&)> act;
    } actions[] = {
        {"add the current account", [](ContaConciliacao& s) { s.addSelected(); }},
        {"add all", [](ContaConciliacao& s) { s.addAll(); }},
        {"remove the current account", [](ContaConciliacao& s) { s.removeSelected(); }},
        {"remove all", [](ContaConciliacao& s) { s.removeAll(); }},
        {"unlock the current account", [](ContaConciliacao& s) { s.unlockSelected(); }},
        {"unlock all", [](ContaConciliacao& s) { s.unlockAll(); }},
    };
    // The hold is taken over a second connection to the same database, as a run on another
    // workstation would take it.
    FbAttachment other(SuiteFixture::params(suite.yearDatabasePath()));
    for (const int holder : {1, 2}) {
        // The hold ends with each pass of the loop. The next holder and the final addAll both need
        // March to be free again.
        const generation::MonthHold held(
            other, {holder}, QStringLiteral("2016"), 3,
            {QStringLiteral("ANA"), QStringLiteral("PC-2"), QStringLiteral("gerado")});
        ASSERT_TRUE(held.held());
        for (const auto& a : actions) {
            SCOPED_TRACE(std::string(a.name) + " while entity " + std::to_string(holder) + " is held");
            const QStringList before = states();
            const std::size_t told = ui.messages().size();
            auto s = open("03");
            a.act(*s);
            EXPECT_EQ(states(), before);
            // The texts are cut at the number of messages counted before the action, so exactly
            // one new box is allowed, also for the actions that go through all accounts.
            EXPECT_EQ(
                ui.texts().mid(static_cast<qsizetype>(told)),
                QStringList{"O mês de Março de 2016 da entidade " + QString::number(holder) +
                            " está sendo gerado em outra estação (usuário ANA, estação PC-2). Aguarde o fim "
                            "desse trabalho e tente novamente."});
        }
        auto april = open("04");
        april->addAll();
        EXPECT_TRUE(states().contains("1001/04/S"));
        // Takes April's new choices out again, so that the second holder starts from the same rows
        // as the first.
        exec("DELETE FROM DESCON_CONCILIA WHERE MES = '04'");
    }
    auto s = open("03");
    s->addAll();
    // With the hold gone 1001 is chosen, while the earlier choice of 1002 and the sent 1003 stay
    // as they were.
    EXPECT_EQ(states(), (QStringList{"1001/03/S", "1002/03/S", "1003/03/E"}));
}

} // namespace
