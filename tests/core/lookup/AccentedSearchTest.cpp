/*
 * Checks that the supplier, commitment and bank account searches ignore case and accents. Before
 * the first test the suite rewrites a few rows of its own lookup database with accented text. The
 * test then types plain, accented and mixed-case words into each lookup and compares the rows left
 * in its dataset.
 */
#include "core/lookup/BankAccountLookup.h"
#include "core/lookup/CommitmentLookup.h"
#include "core/lookup/SupplierLookup.h"

#include "LookupTestSupport.h"
#include "support/DbRows.h"
#include "support/PrintQt.h"

using namespace audesp;
using namespace audesp::test;

namespace {

// The lookup rows with names, descriptions and resources written with accents, in both cases.
class AccentedSearch : public LookupDbTest {
protected:
    static void SetUpTestSuite() {
        // Must come first: it creates the database that db() dereferences. The inherited teardown
        // drops it with the suite, so the rows changed below reach no other suite.
        LookupDbTest::SetUpTestSuite();
        exec(db(), Sql("UPDATE DESFOR SET NOME = ? WHERE CODIF = 1", "JOÃO DA CONCEIÇÃO ME"));
        exec(db(), Sql("UPDATE DESFOR SET NOME = ? WHERE CODIF = 2", "João Batista & Filhos"));
        // Bound values need no quoting, so the apostrophe in D'ÁVILA goes in as it is.
        exec(db(), Sql("UPDATE DESFOR SET NOME = ?, NOM_FANT = ? WHERE CODIF = 10", "D'ÁVILA COMÉRCIO",
                       "Casa D'Ávila"));
        exec(db(), Sql("UPDATE DESPES SET PRODU = ? WHERE PKEMP = 4", "Aquisição de material d'agua"));
        exec(db(), Sql("UPDATE DESPES SET PRODU = ? WHERE PKEMP = 3", "AQUISIÇÃO DE PASSAGENS"));
        // Only this row changes; its neighbour "SAUDE 50%" keeps its plain spelling.
        exec(db(), Sql("UPDATE DESCON SET RECUR = ? WHERE RECUR = 'SAUDE 500'", "SAÚDE 500"));
        exec(db(), Sql("UPDATE DESCON SET RECUR = ? WHERE RECUR = 'CAMARA'", "Câmara"));
    }
};

// Case and accents fold the same way on both sides: what is typed with or without them finds the
// rows written either way.
TEST_F(AccentedSearch, SuppliersCommitmentsAndBankAccountsFoldCaseAndAccents) {
    using Option = SupplierLookup::Option;
    using Match = SupplierLookup::Match;
    struct SupplierCase {
        Option option;
        Match match;
        const char* text;
        QStringList codes;
    };
    const std::vector<SupplierCase> suppliers = {
        {Option::RazaoSocial, Match::Comeca, "joão", {"1", "2"}},
        {Option::RazaoSocial, Match::Comeca, "JOAO DA", {"1"}},
        {Option::RazaoSocial, Match::Contem, "conceição", {"1"}},
        {Option::RazaoSocial, Match::Comeca, "d'ávila", {"10"}},
        {Option::RazaoSocial, Match::Contem, "comercio", {"10"}},
        {Option::NomeFantasia, Match::Contem, "D'AVILA", {"10"}},
    };
    SupplierLookup supplierLookup(db());
    for (const SupplierCase& c : suppliers) {
        supplierLookup.search(c.option, c.match, QString::fromUtf8(c.text));
        QStringList codes = column(supplierLookup.Query1(), "CODIGO");
        // The lookup orders by name; sorting the codes as text leaves only the question of which
        // suppliers were found.
        codes.sort();
        EXPECT_EQ(codes, c.codes) << c.text;
    }

    CommitmentLookup commitmentLookup(db(), "2016");
    for (const char* typed : {"aquisição", "AQUISICAO", "Aquisiçao de"}) {
        // Built anew for each word, because search writes to the filters it is given.
        CommitmentFilters filters;
        filters.numped = "     /  ";
        filters.cfpro = "  .   .    .    .    ";
        filters.catec = " . .  .  .  ";
        filters.datae = "  /  /    ";
        filters.produ = QString::fromUtf8(typed);
        commitmentLookup.search(filters);
        // The rows changed through PKEMP 4 and 3 come back under their commitment numbers, 1 and
        // 2.
        EXPECT_EQ(column(commitmentLookup.QUERY1(), "NEMPG"), QStringList({"1", "2"})) << typed;
        EXPECT_EQ(commitmentLookup.totals().quant, 2) << typed;
    }

    BankAccountLookup bankLookup(db());
    // A semicolon separates words that must all match: "saúde;500" leaves out "SAUDE 50%", which
    // has no 500.
    for (const auto& [typed, recur] :
         {std::pair{"saúde;500", QStringList{"SAÚDE 500"}}, std::pair{"CAMARA", QStringList{"Câmara"}},
          std::pair{"câm", QStringList{"Câmara"}}}) {
        BankAccountFilters filters;
        filters.recur = QString::fromUtf8(typed);
        bankLookup.search(filters);
        EXPECT_EQ(column(bankLookup.cdsLocDescon(), "RECUR"), recur) << typed;
    }
}

} // namespace
