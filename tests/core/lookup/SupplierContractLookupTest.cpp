/*
 * Covers the supplier and contract searches and the supplier option kept in an ini file. Each
 * search turns its input into a statement and fills a dataset, whose codes are compared with the
 * expected ones. The option tests work in temporary folders and follow one rule: the option is
 * read with a fallback, and written only when it differs from what reading gives.
 */
#include "core/lookup/ContractLookup.h"
#include "core/lookup/SupplierLookup.h"
#include "core/settings/IniFile.h"
#include "core/text/ConversionError.h"

#include "LookupTestSupport.h"
#include "support/FileConditions.h"
#include "support/PrintQt.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <sys/stat.h>

using namespace audesp;
using namespace audesp::test;

namespace {

class Suppliers : public LookupDbTest {};
class Contracts : public LookupDbTest {};

using Option = SupplierLookup::Option;
using Match = SupplierLookup::Match;

TEST_F(Suppliers, EachOptionSearchesItsColumnOrderedByName) {
    struct Case {
        Option option;
        Match match;
        const char* text;
        QStringList codes;
    };
    // Results come in order of name, so the full list reads 3, 10, 1, 2. Blank text lists every
    // supplier under either option shown. A supplier code is matched whole even with Contem: "1"
    // does not find 10, and "1%" finds nothing.
    const std::vector<Case> cases = {
        {Option::RazaoSocial, Match::Comeca, "", {"3", "10", "1", "2"}},
        {Option::Codigo, Match::Comeca, "   ", {"3", "10", "1", "2"}},
        {Option::RazaoSocial, Match::Contem, "silva", {"1", "2"}},
        {Option::RazaoSocial, Match::Comeca, "silva", {"2"}},
        {Option::RazaoSocial, Match::Comeca, "d'avila", {"10"}},
        {Option::RazaoSocial, Match::Comeca, "abc 100%", {"3"}},
        {Option::RazaoSocial, Match::Contem, "a_c", {}},
        {Option::NomeFantasia, Match::Comeca, "casa", {"2"}},
        {Option::NomeFantasia, Match::Contem, "silva", {"1", "2"}},
        {Option::CnpjCpf, Match::Comeca, "12.", {"10", "1"}},
        {Option::CnpjCpf, Match::Contem, "0001-", {"10", "1", "2"}},
        {Option::Codigo, Match::Contem, "1", {"1"}},
        {Option::Codigo, Match::Comeca, "1%", {}},
    };
    SupplierLookup lookup(db());
    for (const Case& c : cases) {
        lookup.search(c.option, c.match, c.text);
        EXPECT_EQ(column(lookup.Query1(), "CODIGO"), c.codes) << static_cast<int>(c.option) << " " << c.text;
    }
    const Sql contains = SupplierLookup::statement(Option::RazaoSocial, Match::Contem, "silva");
    // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
    // bound.
    ASSERT_FALSE(contains.values().empty());
    // The pattern is bound last and already in upper case, with its wildcards inside the value.
    EXPECT_EQ(contains.values().back(), FbValue("%SILVA%"));
    EXPECT_TRUE(contains.text().endsWith(" order by Nome ascending"));
}

TEST_F(Suppliers, TheLastOptionComesBackFromFornecIni) {
    TempDir dir;
    // Only a path so far: the first read finds no file.
    const QString ini = dir.file("Fornec.ini");
    // A file without OPC opens with the first option instead of failing.
    EXPECT_EQ(SupplierLookup::readOption(ini), Option::Codigo);
    dir.write("Fornec.ini", "[FrmPesqFornecedor]\r\nOPC=x\r\n");
    EXPECT_EQ(SupplierLookup::readOption(ini), Option::Codigo);
    // A number outside the options falls back like text that is no number.
    dir.write("Fornec.ini", "[FrmPesqFornecedor]\r\nOPC=7\r\n");
    EXPECT_EQ(SupplierLookup::readOption(ini), Option::Codigo);
    SupplierLookup::writeOption(ini, Option::CnpjCpf);
    EXPECT_EQ(IniFile::read(ini, "FrmPesqFornecedor", "OPC"), "3");
    EXPECT_EQ(SupplierLookup::readOption(ini), Option::CnpjCpf);
}

// Closing the lookup on the option the file gives writes nothing: no Fornec.ini is made, a file
// without OPC (or with a value that names no option) stays as it is, also in a folder that takes no
// files, which then refuses nothing; a changed option is written.
TEST_F(Suppliers, TheOptionShownIsNotWrittenUnlessChanged) {
    // In all three cases reading gives Codigo, so writing Codigo below counts as no change.
    const struct {
        const char* name;
        std::optional<QByteArray> file; // nothing: no Fornec.ini
    } cases[] = {
        {"no Fornec.ini", std::nullopt},
        {"no OPC", QByteArray("[Outra]\r\nX=1\r\n")},
        {"an OPC that names no option", QByteArray("[FrmPesqFornecedor]\r\nOPC=x\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString ini = dir.file("Fornec.ini");
        if (c.file)
            dir.write("Fornec.ini", *c.file);
        {
            // The folder refuses new files only inside this block. Its mode is put back before the
            // changed option is written, which in the first case has to create the file.
            const test::PermissionBitsHold bits;
            ::chmod(QFile::encodeName(dir.path()).constData(), 0555);
            EXPECT_NO_THROW(SupplierLookup::writeOption(ini, Option::Codigo));
            ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        }
        EXPECT_EQ(QFileInfo::exists(ini), c.file.has_value());
        if (c.file) {
            // Mode 0555 does not prevent an existing file from being rewritten in place, so the
            // absence of an exception proves too little and the bytes are compared.
            EXPECT_EQ(dir.read("Fornec.ini"), *c.file);
        }
        // NomeFantasia differs from the fallback, so it is written, as the number 2, even where no
        // file existed.
        SupplierLookup::writeOption(ini, Option::NomeFantasia);
        EXPECT_EQ(IniFile::read(ini, "FrmPesqFornecedor", "OPC"), "2");
    }
}

TEST_F(Contracts, FiltersNarrowTheContracts) {
    struct Case {
        const char* name;
        ContractFilters filters;
        QStringList codes;
    };
    // Blank masks, as untouched edits leave them, set no condition.
    const QString noCode = "    /  ";
    const QString noDate = "  /  /    ";
    // The object text is split at semicolons, and only the first part must begin the object. A
    // leading semicolon leaves that part empty, so ";ESCOLA" finds the word anywhere. The second
    // date narrows the first: 05/03/2016 alone finds two contracts, and 10/03/2016 added to it
    // leaves one.
    const std::vector<Case> cases = {
        {"nothing", {noCode, noDate, noDate, ""}, {"0001/16", "0002/16", "0003/16"}},
        {"code", {"0002/16", noDate, noDate, ""}, {"0002/16"}},
        {"signing date", {noCode, "05/03/2016", noDate, ""}, {"0001/16", "0002/16"}},
        {"both dates", {noCode, "05/03/2016", "10/03/2016", ""}, {"0001/16"}},
        {"object start", {noCode, noDate, noDate, "AQUISICAO"}, {"0001/16", "0003/16"}},
        {"object contains", {noCode, noDate, noDate, ";ESCOLA"}, {"0001/16", "0002/16"}},
        // As the supplier and commitment searches: without regard to case or accents.
        {"object start typed in lower case with accents",
         {noCode, noDate, noDate, "aquisição"},
         {"0001/16", "0003/16"}},
        {"object contains in lower case", {noCode, noDate, noDate, ";escola"}, {"0001/16", "0002/16"}},
        {"apostrophe", {noCode, noDate, noDate, "REFORMA DA ESCOLA D'OESTE"}, {"0002/16"}},
        {"percent", {noCode, noDate, noDate, ";100%"}, {"0003/16"}},
        {"underscore", {noCode, noDate, noDate, "AQUISICAO DE M_"}, {}},
    };
    ContractLookup lookup(db());
    for (const Case& c : cases) {
        // The returned count must agree with the rows in the dataset, including zero when nothing
        // matches.
        const int count = lookup.search(c.filters);
        QStringList codes = column(lookup.cdsContratos(), "CODIGO");
        // Only the set of contracts matters here, not their order.
        codes.sort();
        EXPECT_EQ(codes, c.codes) << c.name;
        EXPECT_EQ(count, c.codes.size()) << c.name;
    }
    EXPECT_EQ(ContractLookup::countText(2), "Registros Encontrados: 2");
}

TEST_F(Contracts, TwoDatesAreJoinedAfterWhere) {
    ContractLookup lookup(db());
    // The fields go by position: code, signing date, publication date, object. The two dates are
    // equalities on separate columns, not the ends of a period.
    const Sql select = lookup.statement({"    /  ", "05/03/2016", "10/03/2016", ""});
    EXPECT_EQ(select.text(),
              "Select CODIGO, DTASSI, DTPUBL, OBJETO, VALCON from CONTRATOS Where DTASSI =?  and DTPUBL =?");
    // The dates are bound as QDate values read day first, so the result does not depend on a date
    // format in the database.
    EXPECT_EQ(select.values(), std::vector<FbValue>({QDate(2016, 3, 5), QDate(2016, 3, 10)}));
    // A day that does not exist throws while the statement is being built, before any query runs.
    EXPECT_THROW(lookup.statement({"    /  ", "31/02/2016", "  /  /    ", ""}), ConversionError);
}

} // namespace
