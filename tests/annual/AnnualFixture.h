#pragma once

#include "annual/AnnualContext.h"
#include "annual/AnnualLog.h"
#include "annual/BalanceSheets.h"
#include "bindings/DocumentWriter.h"

#include "monthly/MonthlyFixture.h"

#include <QFile>

namespace audesp::annual::test {

using monthly::test::kCnpj;

// The year database of the monthly fixture (exercise 2016, main entity 1 "PREFEITURA" with court
// code 5, the output folder and the municipality code 7107 in AUDESP.INI) with a chart slice of
// the accounts the balance sheets and the annex read, and helpers to write journal entries.
class AnnualDb : public monthly::test::MonthlyDb {
public:
    void SetUp() override {
        MonthlyDb::SetUp();
        // Cash: their own level-6 code, as the cash balances require.
        for (const char* cash : {"111110100", "111110200"})
            account(cash, "F", cash);
        for (const char* financial : {"112110100", "113110100", "114110900", "114111400", "114111500",
                                      "211110100", "212110100", "213110100", "218810100", "218910100"})
            account(financial, "F");
        for (const char* permanent :
             {"123110100", "231110100", "237110100", "331901100", "351120100", "411120100", "451120100"})
            account(permanent, "P");
        for (const char* budget : {"621200000", "621300000", "622130100"})
            account(budget, nullptr);
    }

    void account(const char* balco, const char* indicator, const char* n6 = nullptr) {
        audesp::test::RowBuilder row(db, "CONPLA_TCE");
        row.set("BALCO", balco).set("TIPO", "A");
        if (indicator)
            row.set("IDENTIFICADOR_SUP_FINAN", indicator);
        if (n6)
            row.set("N6", n6);
        row.insert();
    }

    // One journal entry; amounts as text ("12.50").
    void entry(int ug, int ie, const char* date, const char* balco, const char* debit, const char* credi,
               const char* cdcatec = nullptr) {
        audesp::test::RowBuilder row(db, "CONDIA_TCE");
        row.set("CODIGO", ++m_entries)
            .set("EMPRESA", ug)
            .set("UG", ug)
            .set("IE", ie)
            .set("DATAE", FbValue(QDate::fromString(QString::fromLatin1(date), Qt::ISODate)))
            .set("BALCO", balco)
            .set("DEBIT", FbValue(*Decimal::parse(std::string_view(debit))))
            .set("CREDI", FbValue(*Decimal::parse(std::string_view(credi))));
        if (cdcatec)
            row.set("CDCATEC", cdcatec);
        row.insert();
    }

    // The journal's final closing of 31 December, without which nothing is written.
    void finalClosing() { entry(1, 34, "2016-12-31", "237110100", "0.00", "0.00"); }

    QByteArray fileBytes(const QString& name) const {
        QFile f(outputFolder() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    const xml::CourtDocumentWriter writer{QStringLiteral("8.21.16.42"), nullptr};
    AnnualLog annualLog{log};
    BalanceSheets balancos{writer};

private:
    int m_entries = 0;
};

inline AnnualChoices choose(Pacote pacote, const QString& entidade = {}, bool balancos = true) {
    AnnualChoices c;
    c.pacote = pacote;
    c.entidade = entidade;
    c.items[static_cast<std::size_t>(Item::Balancos)] = balancos;
    return c;
}

} // namespace audesp::annual::test
