/*
 * Multiplies the year database's own rows into a large data set: stored journal entries and
 * register rows serve as templates, and their copies go back in under generated keys. Generator
 * reads the templates, gathers the distinct keys of the journal into pools, writes the registers,
 * then the journal, and last shifts the reconciliation balances. A key number g yields the same
 * code, document or account text in a register and in the journal, which ties the copies together.
 * The steps share the pools and one seeded random engine, so their order matters.
 */
#include "PackageJournal.h"

#include "BulkInsert.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <stdexcept>

namespace audesp::bench {

namespace {

// A table's rows as stored, every column but the text blobs (which the copies leave as they are).
struct Rows {
    QString table;
    QStringList columns;
    // Values stand in the order of `columns`, which is also the parameter order of
    // insertStatement(); a row with a value added or dropped would bind to the wrong columns.
    std::vector<std::vector<FbValue>> rows;

    // Gives -1 when the table has no such column; at() and set() rely on that. The name has to
    // match the stored case.
    int column(const char* name) const {
        return static_cast<int>(columns.indexOf(QString::fromLatin1(name)));
    }
    // A column the table lacks reads as a null, from one shared value. Otherwise the reference
    // points into `row` itself, so it must not be kept past the row's life or past a set() on that
    // column.
    const FbValue& at(const std::vector<FbValue>& row, const char* name) const {
        static const FbValue null;
        const int n = column(name);
        return n < 0 ? null : row[static_cast<std::size_t>(n)];
    }
    // Keys are compared as text so that a number stored as an integer in one table and as padded
    // text in another still match: 15 and "15 " both give "15". Nulls, dates and decimals give an
    // empty string, which callers take as no value.
    QString text(const std::vector<FbValue>& row, const char* name) const {
        const FbValue& v = at(row, name);
        if (const auto* s = std::get_if<QString>(&v))
            return s->trimmed();
        if (const auto* i = std::get_if<std::int32_t>(&v))
            return QString::number(*i);
        if (const auto* l = std::get_if<std::int64_t>(&v))
            return QString::number(*l);
        return {};
    }
    // A column the table lacks is skipped silently, so callers can set optional columns without
    // asking first.
    void set(std::vector<FbValue>& row, const char* name, FbValue value) const {
        const int n = column(name);
        if (n >= 0)
            row[static_cast<std::size_t>(n)] = std::move(value);
    }
};

// The order is part of the result: it decides which template gets which number and which row a
// "first match" search finds, and so keeps a run repeatable for a seed. The whole table is held in
// memory.
Rows readRows(FbAttachment& db, const QString& table, const Sql& order) {
    Rows t;
    t.table = table;
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT * FROM " + Sql::identifier(table) + " ORDER BY " + order);
    FbResultSet rs = st.open();
    std::vector<int> kept;
    for (int n = 0; n < rs.columnCount(); ++n)
        if (rs.column(n).type != FbType::Memo && rs.column(n).type != FbType::Blob) {
            // A skipped column is missing from `columns` and therefore from the insert too, so
            // copies start without that text; writeRegisters() fills DESCRICAO afterwards for this
            // reason.
            kept.push_back(n);
            t.columns << rs.column(n).name;
        }
    while (rs.next()) {
        std::vector<FbValue> row;
        for (int n : kept)
            row.push_back(rs.value(n));
        t.rows.push_back(std::move(row));
    }
    rs.close();
    tr.commit();
    return t;
}

// For a table T with columns A and B this builds INSERT INTO T (A, B) VALUES (?, ?). The names are
// known at run time, hence the quoting through Sql::identifier().
Sql insertStatement(const Rows& t) {
    Sql insert = "INSERT INTO " + Sql::identifier(t.table) + " (";
    Sql values;
    for (qsizetype n = 0; n < t.columns.size(); ++n) {
        insert += (n == 0 ? Sql() : Sql(", ")) + Sql::identifier(t.columns[n]);
        values += n == 0 ? Sql("?") : Sql(", ?");
    }
    return insert + ") VALUES (" + values + ")";
}

// Writes `rows` (in the columns of `t`) through one prepared insert.
void insertRows(FbAttachment& db, const Rows& t, const std::vector<std::vector<FbValue>>& rows) {
    if (rows.empty())
        return;
    // Batches are committed as they fill, so a failure part way leaves the earlier batches in the
    // table.
    BulkInsert insert(db, insertStatement(t), 50'000);
    for (const auto& row : rows) {
        FbStatement& st = insert.statement();
        for (std::size_t n = 0; n < row.size(); ++n)
            st.setValue(static_cast<int>(n), row[n]);
        insert.execute();
    }
    insert.finish();
}

// A taxpayer number with its check digits: the CNPJ of a head office (base, "0001") or a CPF.
QString withCheckDigits(QString digits, const std::vector<int>& firstWeights) {
    // Each round appends one modulo 11 digit. The second round also weighs the digit just added,
    // so it needs one more weight, put in front: 10 to 2 becomes 11 to 2, and 5, 4, 3... becomes
    // 6, 5, 4, 3...
    for (int round = 0; round < 2; ++round) {
        std::vector<int> weights = firstWeights;
        if (round == 1)
            weights.insert(weights.begin(), firstWeights.front() + 1);
        int sum = 0;
        for (qsizetype n = 0; n < digits.size(); ++n)
            sum += digits[n].digitValue() * weights[static_cast<std::size_t>(n)];
        // A remainder of 0 or 1 gives the digit 0, since 11 minus it would not fit one digit.
        const int rest = sum % 11;
        digits += QString::number(rest < 2 ? 0 : 11 - rest);
    }
    return digits;
}

} // namespace

// Different serials give different numbers, because the serial goes into the eight-digit base. It
// may run to 79,999,999 before the base grows a ninth digit and no longer lines up with the twelve
// weights.
QString cnpj(int serial) {
    const QString base =
        QString::number(20'000'000 + serial).rightJustified(8, u'0') + QStringLiteral("0001");
    return withCheckDigits(base, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
}

// For serial 0 the base is 2 followed by eight zeros. The first sum is 2 * 10 = 20, remainder 9,
// digit 2; the second is 2 * 11 + 2 * 2 = 26, remainder 4, digit 7.
QString cpf(int serial) {
    const QString base = QString::number(200'000'000 + serial).rightJustified(9, u'0');
    return withCheckDigits(base, {10, 9, 8, 7, 6, 5, 4, 3, 2});
}

namespace {

// Expects bare digits: 14 of them take the company form 00.000.000/0000-00, and other lengths are
// cut as the 11 of a person, 000.000.000-00.
QString punctuated(const QString& digits) {
    if (digits.size() == 14)
        return digits.left(2) + u'.' + digits.mid(2, 3) + u'.' + digits.mid(5, 3) + u'/' + digits.mid(8, 4) +
               u'-' + digits.right(2);
    return digits.left(3) + u'.' + digits.mid(3, 3) + u'.' + digits.mid(6, 3) + u'-' + digits.right(2);
}

// Lets a punctuated document and a bare one compare equal, and lets the length tell a company (14)
// from a person (11).
QString digitsOf(const QString& text) {
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

// The keys of one kind of register (suppliers, commitments...): the demo's own keys are the
// templates, and the generated keys are numbered so that key g copies template g % templates.
struct KeyPool {
    QStringList templates;
    int count = 0;

    // Looks a key up and registers it when new, so it is both the filling step and the lookup.
    // After read() it should meet known keys alone: a late addition would change the template
    // count behind g % templates and have no entry in the supplier vectors.
    int indexOf(const QString& key) {
        const auto n = templates.indexOf(key);
        if (n >= 0)
            return static_cast<int>(n);
        templates << key;
        return static_cast<int>(templates.size() - 1);
    }
    // To be called once the templates are complete, because their number is the lower limit: each
    // template gets at least one generated key. A rate of 5,000 with 200,000 journal rows gives
    // 1,000 keys.
    void size(double perMillionRows, int journalRows) {
        const int t = static_cast<int>(std::max<qsizetype>(1, templates.size()));
        count = std::max(t, static_cast<int>(std::lround(perMillionRows * journalRows / 1e6)));
    }
    // A generated key of the template `t`.
    int pick(int t, std::mt19937_64& random) const {
        const int n = static_cast<int>(std::max<qsizetype>(1, templates.size()));
        // How many numbers below `count` leave the remainder t when divided by n. With count 10
        // and n 4, template 1 has (10 - 1 + 3) / 4 = 3 keys (1, 5, 9) and template 3 has 2 (3, 7).
        const int perTemplate = std::max(1, (count - t + n - 1) / n);
        return t + n * static_cast<int>(random() % static_cast<std::uint64_t>(perTemplate));
    }
    // The month a generated key first appears in: keys come in all through the year, so that every
    // month's registers name new suppliers, contracts and bank accounts.
    int birthMonth(int g) const {
        const int n = static_cast<int>(std::max<qsizetype>(1, templates.size()));
        // Keys are born in generations of one key per template. With 4 templates, key 9 is in
        // generation 2 and appears in March; generation 12 starts again in January.
        return 1 + (g / n) % 12;
    }
    // Every generated key, with its template.
    template <typename F> void each(F f) const {
        // Without templates there is nothing to copy, and the return also avoids a remainder by
        // zero below.
        const int n = static_cast<int>(templates.size());
        if (n == 0)
            return;
        for (int g = 0; g < count; ++g)
            f(g, g % n);
    }
};

constexpr int kSupplierBase = 100'000; // generated suppliers' codes follow the demo's
constexpr int kCommitmentBase = 10'000;
constexpr int kContractBase = 1'000; // four digits: the register's key is "NNNN/16"
// The statement in writeRegisters() that fills in the agreement amendments' text repeats this
// number as a literal; the two have to change together.
constexpr int kAgreementBase = 1'000;
// Also the lower limit by which alignReconciliations() finds the generated accounts, so a stored
// account with a CODIGO from here on would be taken for one of them.
constexpr int kBankAccountBase = 70'000;

// The date moved by whole months, its day kept where the month has it.
QDate shifted(const QDate& date, int months) {
    // Qt's addMonths() falls back to the month's last day: 31 January plus one month is 29
    // February in 2016. An invalid date passes through unchanged.
    return date.isValid() ? date.addMonths(months) : date;
}

// Holds the templates, the key pools and the random engine for one run. The attachment and the
// scale are kept by reference and must outlive it. The members depend on read() having run first.
struct Generator {
    FbAttachment& db;
    const Scale& scale;
    std::mt19937_64 random;

    Rows journal, suppliers, contracts, contractTerms, agreements, agreementTerms, banks;
    KeyPool supplierKeys, commitmentKeys, contractKeys, agreementKeys, bankKeys;
    // Runs parallel to supplierKeys.templates, as does supplierIsPerson: entry t belongs to
    // template t, reached from a generated key as g % templates.
    std::vector<int> supplierTemplateRow; // DESFOR row of each supplier template, -1: none
    std::vector<bool> supplierIsPerson;

    Generator(FbAttachment& d, const Scale& s) : db(d), scale(s), random(s.seed) {}

    // The prefix keeps a register code and a document number with the same digits apart, and tells
    // matchSupplierTemplates() which column to search. An empty result means the entry names no
    // supplier.
    static QString supplierKey(const Rows& j, const std::vector<FbValue>& row) {
        const QString codif = j.text(row, "CODIF");
        if (!codif.isEmpty())
            return QStringLiteral("C") + codif;
        const QString ident = j.text(row, "FORN_IDENT");
        return ident.isEmpty() ? QString() : QStringLiteral("I") + ident;
    }
    // Number and year joined have the same shape as a full code in CONTRATO, so an entry that
    // fills either form leads to the same template when the texts agree.
    static QString contractKey(const Rows& j, const std::vector<FbValue>& row) {
        const QString number = j.text(row, "NUMCONTRATO");
        return number.isEmpty() ? j.text(row, "CONTRATO") : number + u'/' + j.text(row, "ANO_CONTRATO");
    }
    // The first column decides whether there is a key; the second may be empty and then leaves a
    // trailing slash.
    static QString pairKey(const Rows& j, const std::vector<FbValue>& row, const char* a, const char* b) {
        const QString first = j.text(row, a);
        return first.isEmpty() ? QString() : first + u'/' + j.text(row, b);
    }
    // CONTA wins over CONTA_XML, so a template key may hold either form. That is why
    // writeRegisters() compares it with both columns.
    static QString bankKey(const Rows& j, const std::vector<FbValue>& row) {
        const QString conta = j.text(row, "CONTA");
        return conta.isEmpty() ? j.text(row, "CONTA_XML") : conta;
    }

    // Loads the templates before anything generated is written, so that the copies of this run are
    // not copied in turn.
    void read() {
        journal = readRows(db, QStringLiteral("CONDIA_TCE"), "CODIGO");
        // An entry with nothing posted is no model: its copies, given amounts, would post to an
        // account the chart may lack.
        std::erase_if(journal.rows, [&](const auto& row) {
            // A column that is null or not a decimal counts as nothing posted, the same as a zero
            // amount.
            const auto nothing = [&](const char* column) {
                const FbValue& v = journal.at(row, column);
                return !std::holds_alternative<Decimal>(v) || std::get<Decimal>(v).isZero();
            };
            return journal.text(row, "BALCO").isEmpty() || (nothing("DEBIT") && nothing("CREDI"));
        });
        // writeJournal() picks its template by a remainder over the number of rows, so an empty
        // journal has to stop here.
        if (journal.rows.empty())
            throw std::runtime_error("the year database holds no journal to model the package on");
        suppliers = readRows(db, QStringLiteral("DESFOR"), "CODIF");
        contracts = readRows(db, QStringLiteral("CONTRATOS"), "CODIGO");
        contractTerms = readRows(db, QStringLiteral("CONTRATOSADITAMENTO"), "CONTRATO, DTLAN");
        agreements = readRows(db, QStringLiteral("CADCONV"), "CONVENIO");
        agreementTerms = readRows(db, QStringLiteral("CADCONVADITAMENTO"), "CONVENIO, DTLAN");
        banks = readRows(db, QStringLiteral("DESCON"), "CODIGO");
        // Keys are numbered by first appearance in CODIGO order. Only keys the journal uses become
        // templates; a register row no entry names gets no key of its own.
        for (const auto& row : journal.rows) {
            if (const QString key = supplierKey(journal, row); !key.isEmpty())
                supplierKeys.indexOf(key);
            if (const QString key = pairKey(journal, row, "NDOC", "ANO_DOC"); !key.isEmpty())
                commitmentKeys.indexOf(key);
            if (const QString key = contractKey(journal, row); !key.isEmpty())
                contractKeys.indexOf(key);
            if (const QString key = pairKey(journal, row, "NUMCONV", "ANO_CONV"); !key.isEmpty())
                agreementKeys.indexOf(key);
            if (const QString key = bankKey(journal, row); !key.isEmpty())
                bankKeys.indexOf(key);
        }
        // With a million journal rows these are the target counts themselves: 5,000 suppliers,
        // 30,000 commitments, 2,000 contracts, 500 agreements and 200 bank accounts.
        supplierKeys.size(5'000, scale.journalRows);
        commitmentKeys.size(30'000, scale.journalRows);
        contractKeys.size(2'000, scale.journalRows);
        agreementKeys.size(500, scale.journalRows);
        bankKeys.size(200, scale.journalRows);
        matchSupplierTemplates();
    }

    // The supplier register's row each supplier of the journal copies: its own by code or by
    // document, else the first of the same kind of person.
    void matchSupplierTemplates() {
        int firstCompany = -1, firstPerson = -1;
        for (std::size_t n = 0; n < suppliers.rows.size(); ++n) {
            const auto size = digitsOf(suppliers.text(suppliers.rows[n], "INSMF")).size();
            if (size == 14 && firstCompany < 0)
                firstCompany = static_cast<int>(n);
            if (size == 11 && firstPerson < 0)
                firstPerson = static_cast<int>(n);
        }
        // Appends one entry per template in template order, so it must run once, after the last
        // key has been registered.
        for (const QString& key : supplierKeys.templates) {
            int found = -1;
            bool person = false;
            for (std::size_t n = 0; n < suppliers.rows.size() && found < 0; ++n) {
                const auto& row = suppliers.rows[n];
                if ((key.startsWith(u'C') && suppliers.text(row, "CODIF") == key.mid(1)) ||
                    (key.startsWith(u'I') && digitsOf(suppliers.text(row, "INSMF")) == key.mid(1)))
                    found = static_cast<int>(n);
            }
            if (found >= 0)
                person = digitsOf(suppliers.text(suppliers.rows[static_cast<std::size_t>(found)], "INSMF"))
                             .size() == 11;
            else {
                // Without a register row the key itself has to tell: "I" plus 11 digits is 12
                // characters, a person. A key made from a code gives no hint and counts as a
                // company.
                person = key.startsWith(u'I') && key.size() == 12;
                found = person ? firstPerson : firstCompany;
            }
            supplierTemplateRow.push_back(found);
            supplierIsPerson.push_back(person);
        }
    }

    // The key number is also the document's serial, so the register row and the journal entries of
    // supplier g carry the same document. It needs at least one supplier template.
    QString supplierDocument(int g) const {
        const int t = g % static_cast<int>(supplierKeys.templates.size());
        return supplierIsPerson[static_cast<std::size_t>(t)] ? cpf(g) : cnpj(g);
    }

    // A generated supplier of a company (contracts and agreements name companies).
    int companySupplier(int serial) const {
        // Takes the first template that is a company and has a register row, and walks through its
        // generated keys, wrapping at the end. With 4 templates, 10 keys and template 1, serial 4
        // gives 4 % 3 = 1, key 1 + 4 * 1 = 5 and code 100005.
        const int n = static_cast<int>(supplierKeys.templates.size());
        for (int t = 0; t < n; ++t)
            if (!supplierIsPerson[static_cast<std::size_t>(t)] &&
                supplierTemplateRow[static_cast<std::size_t>(t)] >= 0) {
                const int perTemplate = std::max(1, (supplierKeys.count - t + n - 1) / n);
                return kSupplierBase + t + n * (serial % perTemplate);
            }
        return kSupplierBase;
    }

    // The remainder by 360 keeps the date between 2 January and 26 December in 2016, so a
    // publication three days later still falls in the year.
    QDate dayOfYear(int serial) const { return QDate(scale.year, 1, 2).addDays(serial % 360); }

    // Writes the rows that the generated journal keys will refer to: suppliers, contracts,
    // agreements and bank accounts, with amendments and reconciliations. Commitments get no
    // register row here; their numbers appear in the journal alone.
    void writeRegisters() {
        std::vector<std::vector<FbValue>> rows;
        supplierKeys.each([&](int g, int t) {
            const int source = supplierTemplateRow[static_cast<std::size_t>(t)];
            // No row to copy, so this supplier is not written; copy() makes the same test and
            // leaves the entry's CODIF as it was.
            if (source < 0)
                return;
            auto row = suppliers.rows[static_cast<std::size_t>(source)];
            const QString document = supplierDocument(g);
            suppliers.set(row, "CODIF", kSupplierBase + g);
            // The number keeps the names of copies of one template apart, and cutting at 40
            // characters first makes sure that it is not what gets lost.
            suppliers.set(row, "NOME", suppliers.text(row, "NOME").left(40) + u' ' + QString::number(g));
            suppliers.set(row, "NOM_FANT",
                          suppliers.text(row, "NOM_FANT").left(40) + u' ' + QString::number(g));
            suppliers.set(row, "INSMF", punctuated(document));
            suppliers.set(row, "CODTIP", document.size() == 14 ? QStringLiteral("01") : QStringLiteral("02"));
            suppliers.set(row, "DOC_XML", FbValue());
            suppliers.set(row, "REENVIO", FbValue());
            rows.push_back(std::move(row));
        });
        insertRows(db, suppliers, rows);

        // Contracts copy the demo's complete ones, each with a company contractor; a third are
        // amended later in the year.
        const auto complete = [](const Rows& t, const char* column) {
            // Collects row numbers instead of rows, so that the templates are copied once per
            // generated key and not here as well.
            std::vector<std::size_t> found;
            for (std::size_t n = 0; n < t.rows.size(); ++n)
                if (!t.text(t.rows[n], column).isEmpty())
                    found.push_back(n);
            return found;
        };
        const auto contractSources = complete(contracts, "TIPOCO");
        rows.clear();
        std::vector<std::vector<FbValue>> terms;
        if (!contractSources.empty())
            contractKeys.each([&](int g, int) {
                // Sources are taken in turn by g, not by the key's own template, so that
                // incomplete contracts are passed over even when the journal names them.
                auto row =
                    contracts.rows[contractSources[static_cast<std::size_t>(g) % contractSources.size()]];
                const QString code = contractCode(g);
                // 7 has no common factor with 360, so 360 consecutive contracts are signed on 360
                // different days. The 11 used for agreements works the same way.
                const QDate signedOn = dayOfYear(g * 7);
                contracts.set(row, "CODIGO", code);
                contracts.set(row, "DTASSI", signedOn);
                contracts.set(row, "DTPUBL", signedOn.addDays(3));
                contracts.set(row, "CODIF", companySupplier(g));
                contracts.set(row, "ANO", QString::number(scale.year));
                contracts.set(row, "VIGENF", QDate(scale.year, 12, 31));
                contracts.set(row, "CONTRATO_XML", FbValue());
                contracts.set(row, "REENVIO", FbValue());
                rows.push_back(std::move(row));
                // Amendments are gathered apart and inserted after the contracts they name. The
                // date is capped: a contract signed on 10 December would otherwise be amended on 9
                // January of the next year.
                if (g % 3 == 0 && !contractTerms.rows.empty()) {
                    auto term = contractTerms.rows[static_cast<std::size_t>(g) % contractTerms.rows.size()];
                    contractTerms.set(term, "CONTRATO", code);
                    contractTerms.set(term, "DTLAN",
                                      std::min(signedOn.addDays(30), QDate(scale.year, 12, 31)));
                    contractTerms.set(term, "REENVIO", QStringLiteral("N"));
                    terms.push_back(std::move(term));
                }
            });
        insertRows(db, contracts, rows);
        insertRows(db, contractTerms, terms);
        // The amendments' text is a blob the copies leave out: one statement gives them theirs.
        execute("UPDATE CONTRATOSADITAMENTO SET DESCRICAO = 'ACRESCIMO DE QUANTITATIVOS DO CONTRATO' "
                "WHERE DESCRICAO IS NULL AND CONTRATO >= '1000/16'");

        // An agreement counts as complete when ESPECIF is filled; the others are not copied.
        const auto agreementSources = complete(agreements, "ESPECIF");
        rows.clear();
        terms.clear();
        if (!agreementSources.empty())
            agreementKeys.each([&](int g, int) {
                const std::size_t source =
                    agreementSources[static_cast<std::size_t>(g) % agreementSources.size()];
                auto row = agreements.rows[source];
                const int convenio = kAgreementBase + g;
                const QDate signedOn = dayOfYear(g * 11);
                agreements.set(row, "CONVENIO", convenio);
                agreements.set(row, "NUMCONV",
                               QString::number(convenio) + u'/' + QString::number(scale.year));
                agreements.set(row, "ANO", QString::number(scale.year));
                agreements.set(row, "DATA", signedOn);
                agreements.set(row, "DTVENC", QDate(scale.year, 12, 31));
                // Two consecutive serials give two different companies as long as the chosen
                // template has more than one generated supplier.
                agreements.set(row, "CODIF", companySupplier(2 * g));
                agreements.set(row, "CODIF_CONC", companySupplier(2 * g + 1));
                agreements.set(row, "REENVIO", FbValue());
                rows.push_back(std::move(row));
                // Read from the untouched template, because `row` already carries the new number
                // and has been moved away.
                const QString own = agreements.text(agreements.rows[source], "CONVENIO");
                // Taken by value, since the copy is changed. The break keeps one amendment per
                // agreement, the first in DTLAN order; an agreement whose template has none gets
                // none.
                for (auto term : agreementTerms.rows)
                    if (agreementTerms.text(term, "CONVENIO") == own) {
                        agreementTerms.set(term, "CONVENIO", convenio);
                        agreementTerms.set(term, "DTLAN",
                                           std::min(signedOn.addDays(20), QDate(scale.year, 12, 31)));
                        agreementTerms.set(term, "REENVIO", QStringLiteral("N"));
                        terms.push_back(std::move(term));
                        break;
                    }
            });
        insertRows(db, agreements, rows);
        insertRows(db, agreementTerms, terms);
        // Has to follow the insert it completes. The null test leaves texts that are already there
        // alone, and 1000 is kAgreementBase written out.
        execute("UPDATE CADCONVADITAMENTO SET DESCRICAO = 'ACRESCIMO DO VALOR DO CONVENIO' "
                "WHERE DESCRICAO IS NULL AND CONVENIO >= 1000");

        rows.clear();
        bankKeys.each([&](int g, int t) {
            const QString own = bankKeys.templates[t];
            // The first account matching in either column is the model. A key without a row in
            // DESCON gets no register row.
            for (auto row : banks.rows)
                if (banks.text(row, "CONTA") == own || banks.text(row, "CONTA_XML") == own) {
                    banks.set(row, "CODIGO", kBankAccountBase + g);
                    // CONTA is the number and its digit, CONTA_XML the number alone: key 10 gives
                    // 70010-3 and 70010. copy() writes the same texts into the journal.
                    banks.set(row, "CONTA", bankAccount(g));
                    banks.set(row, "CONTA_XML", QString::number(kBankAccountBase + g));
                    banks.set(row, "DV_CONTA_XML", bankDigit(g));
                    banks.set(row, "REENVIO", FbValue());
                    rows.push_back(std::move(row));
                    break;
                }
        });
        insertRows(db, banks, rows);
        writeReconciliations();
    }

    // Every generated bank account is reconciled in December, as its template was in the demo's
    // month: its balances and items copied to 31 December, so that the bank and the books agree.
    void writeReconciliations() {
        Rows balances = readRows(db, QStringLiteral("CONCILIA_SIMULADA"), "CONTA, DTFIM, GRUPO");
        Rows items = readRows(db, QStringLiteral("CONCILIA_AUDESP_SIMULADA"), "CONTA, DTFIM, GRUPO, DTLAN");
        Rows chosen = readRows(db, QStringLiteral("DESCON_CONCILIA"), "CONTA, MES");
        const QDate yearEnd(scale.year, 12, 31);
        std::vector<std::vector<FbValue>> balanceRows, itemRows, chosenRows;
        bankKeys.each([&](int g, int t) {
            const QString own = bankKeys.templates[t];
            // Starts invalid, which Qt orders before valid dates, so the first date found replaces
            // it. Rows of this account must have a date in DTFIM, since std::get throws on a null.
            QDate last; // the template's latest reconciliation
            for (const auto& row : balances.rows)
                if (balances.text(row, "CONTA") == own)
                    last = std::max(last, std::get<QDate>(balances.at(row, "DTFIM")));
            // The template was not reconciled, so its copies have nothing to start from.
            if (!last.isValid())
                return;
            const QString conta = bankAccount(g);
            // Takes the rows of the latest date in whatever group they are, so that the balances
            // copied belong to one and the same reconciliation.
            for (auto row : balances.rows)
                if (balances.text(row, "CONTA") == own &&
                    std::get<QDate>(balances.at(row, "DTFIM")) == last) {
                    balances.set(row, "CONTA", conta);
                    balances.set(row, "DTFIM", yearEnd);
                    balanceRows.push_back(std::move(row));
                }
            for (auto row : items.rows)
                if (items.text(row, "CONTA") == own && std::get<QDate>(items.at(row, "DTFIM")) == last) {
                    items.set(row, "CONTA", conta);
                    items.set(row, "DTFIM", yearEnd);
                    // The item keeps its day of the month and moves to December, where days up to
                    // 31 exist: 17 March becomes 17 December.
                    if (const auto* day = std::get_if<QDate>(&items.at(row, "DTLAN")))
                        items.set(row, "DTLAN", QDate(scale.year, 12, std::min(day->day(), 31)));
                    itemRows.push_back(std::move(row));
                }
            // The first stored row serves as the model for the accounts alike; what sets the
            // copies apart is CONTA.
            if (!chosen.rows.empty()) {
                auto row = chosen.rows.front();
                chosen.set(row, "CONTA", conta);
                chosen.set(row, "MES", QStringLiteral("12"));
                chosen.set(row, "SIT", QStringLiteral("S"));
                chosenRows.push_back(std::move(row));
            }
        });
        insertRows(db, balances, balanceRows);
        insertRows(db, items, itemRows);
        insertRows(db, chosen, chosenRows);
    }

    // The books' balance the suite's reconciliation gives a generated account at the year's end is
    // the journal's, as the journal has become (the rows on the chart accounts that carry the bank
    // domicile, by the account's number): both balances move by the difference, so that the bank
    // and the books still agree through the template's items.
    void alignReconciliations() {
        const QDate yearEnd(scale.year, 12, 31);
        // Filled and committed in a transaction of its own before the updates begin. It needs the
        // journal committed, so this method comes after writeJournal().
        std::map<std::pair<QString, int>, Decimal> journalBalance; // by account number and entity
        {
            FbTransaction tr = db.begin();
            // The limit on IE leaves out the closing entries of types 33 and 34 that
            // writeJournal() dates 31 December.
            FbStatement st(tr,
                           Sql("SELECT B.CONTA_XML, B.UG, SUM(COALESCE(B.DEBIT, 0) - COALESCE(B.CREDI, 0)) "
                               "FROM CONDIA_TCE B WHERE B.CONTA_XML IS NOT NULL AND B.DATAE <= ? AND "
                               "B.IE <= 31 AND EXISTS (SELECT 1 FROM CONPLA_TCE C WHERE C.BALCO = "
                               "B.BALCO AND C.ESPECIFIC LIKE '%(2)%') GROUP BY 1, 2",
                               yearEnd));
            FbResultSet rs = st.open();
            while (rs.next())
                journalBalance[{rs.asString(0).trimmed(), rs.asInt(1)}] = rs.asDecimal(2);
            rs.close();
            tr.commit();
        }
        FbTransaction tr = db.begin();
        // The differences are collected first and the result set closed, so that the updates do
        // not change a table that is still being read.
        std::vector<std::pair<QString, Decimal>> moves;
        {
            FbStatement st(tr, Sql("SELECT D.CONTA, D.CONTA_XML, D.EMPRESA, S.SALDO FROM DESCON D INNER JOIN "
                                   "CONCILIA_SIMULADA S ON S.CONTA = D.CONTA WHERE D.CODIGO >= ? AND "
                                   "S.DTFIM = ? AND S.GRUPO = 5",
                                   std::int32_t(kBankAccountBase), yearEnd));
            FbResultSet rs = st.open();
            while (rs.next()) {
                // Looked up by number and by the entity in EMPRESA, so postings to the account
                // under another entity do not count. An account without journal rows is compared
                // with an empty balance.
                const auto found = journalBalance.find({rs.asString(1).trimmed(), rs.asInt(2)});
                moves.emplace_back(rs.asString(0),
                                   (found == journalBalance.end() ? Decimal() : found->second) -
                                       rs.asDecimal(3));
            }
            rs.close();
        }
        // Groups 0 and 5 move by the same amount, which keeps their gap. With a journal balance of
        // 0 and groups 0 and 5 at 260 and 200, the move is -200 and leaves 60 and 0, still 60
        // apart.
        FbStatement update(tr, "UPDATE CONCILIA_SIMULADA SET SALDO = SALDO + ? WHERE CONTA = ? AND DTFIM = ? "
                               "AND GRUPO IN (0, 5)");
        for (const auto& [conta, move] : moves) {
            update.set(0, move);
            update.set(1, conta);
            update.set(2, yearEnd);
            update.execute();
        }
        tr.commit();
    }

    // Runs one statement in its own transaction and commits it, so its effect stays even if a
    // later step throws.
    void execute(const Sql& statement) {
        FbTransaction tr = db.begin();
        FbStatement st(tr, statement);
        st.execute();
        tr.commit();
    }

    // Used for the register's CODIGO and for the journal's CONTRATO, so both sides spell the code
    // alike: key 25 is 1025/16.
    static QString contractCode(int g) {
        return QString::number(kContractBase + g).rightJustified(4, u'0') + QStringLiteral("/16");
    }
    static QString bankDigit(int g) { return QString::number((kBankAccountBase + g) % 7); }
    static QString bankAccount(int g) { return QString::number(kBankAccountBase + g) + u'-' + bankDigit(g); }

    // One copy of the template `row`: its keys replaced by generated ones of the same template, its
    // routine dates moved by a number of months within [earliest, latest] (the latest when
    // `last`), never before the month its newest key first appears in.
    std::vector<FbValue> copy(const std::vector<FbValue>& source, int earliest, int latest, bool last) {
        const Rows& j = journal;
        // Changes go to a second row, so that the template's values can still be read from
        // `source` for the tests below.
        std::vector<FbValue> row = source;
        int born = 1;
        // Draws a generated key of the same template and raises `born` to its first month, so that
        // in the end `born` belongs to the newest of the keys drawn.
        const auto pick = [&](KeyPool& pool, const QString& key) {
            const int g = pool.pick(pool.indexOf(key), random);
            born = std::max(born, pool.birthMonth(g));
            return g;
        };
        if (const QString key = supplierKey(j, source); !key.isEmpty()) {
            const int g = pick(supplierKeys, key);
            // The code changes only when writeRegisters() had a row to copy for this template. The
            // document below is replaced either way.
            if (supplierTemplateRow[static_cast<std::size_t>(g % supplierKeys.templates.size())] >= 0)
                j.set(row, "CODIF", kSupplierBase + g);
            if (!j.text(source, "FORN_IDENT").isEmpty())
                j.set(row, "FORN_IDENT", supplierDocument(g));
        }
        // ANO_DOC keeps the template's value; the number alone tells the copies apart.
        if (const QString key = pairKey(j, source, "NDOC", "ANO_DOC"); !key.isEmpty())
            j.set(row, "NDOC", QString::number(kCommitmentBase + pick(commitmentKeys, key)));
        if (const QString key = contractKey(j, source); !key.isEmpty()) {
            const int g = pick(contractKeys, key);
            // Number and year are filled in only where the template had them, while CONTRATO is
            // set whenever the journal has that column. Both come from the same g.
            if (!j.text(source, "NUMCONTRATO").isEmpty()) {
                j.set(row, "NUMCONTRATO", QString::number(kContractBase + g));
                j.set(row, "ANO_CONTRATO", QString::number(scale.year));
            }
            if (j.column("CONTRATO") >= 0)
                j.set(row, "CONTRATO", contractCode(g));
        }
        if (const QString key = pairKey(j, source, "NUMCONV", "ANO_CONV"); !key.isEmpty()) {
            j.set(row, "NUMCONV", QString::number(kAgreementBase + pick(agreementKeys, key)));
            j.set(row, "ANO_CONV", QString::number(scale.year));
        }
        if (const QString key = bankKey(j, source); !key.isEmpty()) {
            // One draw serves the columns below, so number, digit and full account agree with one
            // row of DESCON.
            const int g = pick(bankKeys, key);
            if (!j.text(source, "CONTA").isEmpty())
                j.set(row, "CONTA", bankAccount(g));
            if (!j.text(source, "CONTA_XML").isEmpty()) {
                j.set(row, "CONTA_XML", QString::number(kBankAccountBase + g));
                j.set(row, "DVCONTA_XML", bankDigit(g));
            }
        }
        int months = earliest;
        if (last)
            months = latest;
        else if (latest > earliest) {
            const int month = std::get<QDate>(j.at(source, "DATAE")).month();
            // Turns the newest key's first month into a shift. For an entry of March with the
            // range -2 to 9 and a key born in June, `from` is 6 - 3 = 3, and the shift falls
            // between 3 and 9: June to December.
            const int from = std::clamp(born - month, earliest, latest);
            months = from + static_cast<int>(random() % static_cast<std::uint64_t>(latest - from + 1));
        }
        if (months != 0) {
            const QDate datae = std::get<QDate>(j.at(source, "DATAE"));
            // MES follows the date only where it agreed with it before; another value is left
            // alone. The sum stays between 1 and 12 thanks to the limits from monthRange().
            if (j.text(source, "MES") == QString::number(datae.month()))
                j.set(row, "MES", datae.month() + months);
            j.set(row, "DATAE", shifted(datae, months));
            // The event date moves by the same number of months, so its distance from the entry is
            // kept. A null event date stays null.
            if (const auto* xml = std::get_if<QDate>(&j.at(source, "DATA_XML")))
                j.set(row, "DATA_XML", shifted(*xml, months));
        }
        return row;
    }

    // How far a template's routine entry may move: within the year, its event date with it.
    std::pair<int, int> monthRange(const std::vector<FbValue>& row) const {
        const int ie = j_int(row, "IE");
        if (ie != 4 && ie != 10)
            return {0, 0}; // opening, budget and closing entries keep their days
        int first = std::get<QDate>(journal.at(row, "DATAE")).month();
        int last = first;
        // An event date before the entry (a commitment's) keeps within the year; a later one (a due
        // date) may pass into the next.
        if (const auto* xml = std::get_if<QDate>(&journal.at(row, "DATA_XML"))) {
            // An event in another year pins the entry to its date; the empty range also keeps
            // writeJournal() from turning it into a closing entry.
            if (xml->year() != scale.year)
                return {0, 0};
            first = std::min(first, xml->month());
        }
        // An entry of May with an event in March may move from -2 to 7 months. With an event in
        // August the range is -4 to 7, as the later date does not narrow it.
        return {1 - first, 12 - last};
    }
    // Whether a template's account is cash or third parties' deposits, which no closing moves.
    bool movesCash(const std::vector<FbValue>& row) const {
        const QString account = journal.text(row, "BALCO");
        for (const char* prefix : {"11111", "11112", "11411", "21881"})
            if (account.startsWith(QLatin1String(prefix)))
                return true;
        return false;
    }
    // Empty or non-numeric text gives 0, so an entry without a type counts as one that does not
    // move.
    int j_int(const std::vector<FbValue>& row, const char* name) const {
        const QString t = journal.text(row, name);
        return t.isEmpty() ? 0 : t.toInt();
    }

    int writeJournal(int rowsPerCommit) {
        // New codes continue from the highest stored one. On an empty table MAX gives one row with
        // a null, and numbering starts at 1.
        int codigo = 0;
        {
            FbTransaction tr = db.begin();
            FbStatement st(tr, "SELECT MAX(CODIGO) FROM CONDIA_TCE");
            FbResultSet rs = st.open();
            if (rs.next() && !rs.isNull(0))
                codigo = rs.asInt(0);
        }
        BulkInsert rows(db, insertStatement(journal), rowsPerCommit);
        // Positions are looked up once, not for each row. They serve as parameter numbers too,
        // because the insert lists the columns in this order. EMPRESA may be missing; the other
        // four are set without a test.
        const int codigoColumn = journal.column("CODIGO");
        const int empresa = journal.column("EMPRESA");
        const int ug = journal.column("UG");
        const int debit = journal.column("DEBIT");
        const int credit = journal.column("CREDI");
        int written = 0;
        // Binds the whole copy first and then overwrites the code, entity and amounts, so the
        // debit and credit rows can share one copy.
        const auto write = [&](const std::vector<FbValue>& row, int entity, const Decimal& d,
                               const Decimal& c) {
            FbStatement& st = rows.statement();
            for (std::size_t n = 0; n < row.size(); ++n)
                st.setValue(static_cast<int>(n), row[n]);
            st.set(codigoColumn, ++codigo);
            if (empresa >= 0)
                st.set(empresa, entity);
            st.set(ug, entity);
            st.set(debit, d);
            st.set(credit, c);
            rows.execute();
            ++written;
        };
        // Rows are written in pairs, so an odd count loses its last row.
        const int pairs = scale.journalRows / 2;
        const int templates = static_cast<int>(journal.rows.size());
        for (int n = 0; n < pairs; ++n) {
            // Every template once in December of the city hall first, then each at random in its
            // months and entities.
            const auto& source = journal.rows[static_cast<std::size_t>(n % templates)];
            const auto [earliest, latest] = monthRange(source);
            // Drawn in the first pass too, where it has no effect on the entity. After that pass
            // 70% of the pairs go to entity 1, 20% to 2 and 10% to 3.
            const auto share = random() % 10;
            const int entity = n < templates || share < 7 ? 1 : share < 9 ? 2 : 3;
            // A share of the routine copies closes the year instead: entries of the 13th period
            // (33) and of the final closing (34), dated 31 December like the demo's own; the final
            // closing never moves the cash.
            int closing = 0;
            // Pairs divisible by 25 alternate between the two types: pair 50 gives 50 / 25 = 2,
            // even, type 33; pair 75 gives 3, odd, type 34, or 33 if the account is cash. Entries
            // that cannot move are passed over.
            if (n >= templates && latest > earliest && n % 25 == 0)
                closing = (n / 25) % 2 && !movesCash(source) ? 34 : 33;
            // A closing entry is first moved as late as its range allows, so its event date goes
            // along and no key is used before its first month.
            std::vector<FbValue> row = copy(source, earliest, latest, n < templates || closing);
            if (closing) {
                const QDate yearEnd(scale.year, 12, 31);
                // Tested before DATAE is overwritten, because MES is compared with the date the
                // copy still has.
                if (journal.text(row, "MES") ==
                    QString::number(std::get<QDate>(journal.at(row, "DATAE")).month()))
                    journal.set(row, "MES", 12);
                journal.set(row, "DATAE", yearEnd);
                journal.set(row, "IE", closing);
            }
            // The added cent keeps zero out: amounts run from 0.01 to 100,000.00.
            const Decimal amount = Money::fromCents(static_cast<std::int64_t>(random() % 10'000'000) + 1);
            // Both rows carry the same account, keys and date, so a pair adds nothing to the
            // account's balance, however large the amount.
            write(row, entity, amount, Money::fromCents(0));
            write(row, entity, Money::fromCents(0), amount);
        }
        rows.finish();
        return written;
    }
};

} // namespace

// Runs the steps in the order they depend on each other and returns the number of journal rows
// written. `rowsPerCommit` governs the journal alone. The steps commit as they go, so an exception
// leaves the work of the earlier ones in the database.
int writePackageJournal(FbAttachment& db, const Scale& scale, int rowsPerCommit) {
    Generator generator(db, scale);
    // The package runs its months unattended: the demo's registers marked for re-sending (what a
    // session of the marking window leaves) would stop it with the offer of their document.
    for (const char* table : {"DESFOR", "DESCON", "CONTRATOS", "CADCONV"})
        generator.execute(
            "UPDATE " + Sql::identifier(QString::fromLatin1(table)) +
            " SET REENVIO = NULL, TIPOREENVIO = NULL WHERE REENVIO IS NOT NULL AND REENVIO <> 'N'");
    // Reading comes after the marks are cleared, so the templates, and the copies made from them,
    // do not bring the marks back.
    generator.read();
    generator.writeRegisters();
    const int written = generator.writeJournal(rowsPerCommit);
    generator.alignReconciliations();
    return written;
}

} // namespace audesp::bench
