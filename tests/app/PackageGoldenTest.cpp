#include "core/db/DbStatistics.h"
#include "scale/PackageJournal.h"
#include "support/DbRows.h"
#include "support/MonthlyPackage.h"
#include "support/ScriptedInteraction.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace audesp;

namespace {

// A generated municipality of a few thousand journal rows, the large municipality's generator at a
// small size: the city hall's December and the joint final closing of the three entities must keep
// writing the same documents, byte for byte, whatever is done to the speed of the package.
class PackageGolden : public ::testing::Test {
public:
    void SetUp() override {
        bench::Scale scale;
        scale.journalRows = 3000;
        bench::writePackageJournal(package.db(), scale);
        // The generated months choose no bank account while the suite's reconciliation has some:
        // each run confirms its negative declaration, as the documents kept here hold one.
        ui.onQuestion([this](const test::ScriptedInteraction::Question& question) {
            if (question.text.contains(QStringLiteral("declaração negativa")))
                ui.answer(true);
        });
    }

    // Runs a period clean: a stored trial balance of its scope is recomputed, as the bench does.
    void runClean(int month, generation::Package kind, const char* entity) {
        SCOPED_TRACE(testing::Message() << "period " << month << " of entity " << entity);
        const int ug = kind == generation::Package::Conjunto ? 0 : QString::fromLatin1(entity).toInt();
        if (!test::rows(package.db(),
                        Sql("SELECT FIRST 1 UG FROM CONPLA_TCE_MES WHERE MES = ? AND ", month) +
                            (kind == generation::Package::Conjunto ? Sql("UG <> ?", ug) : Sql("UG = ?", ug)))
                 .isEmpty())
            ui.answer(true);
        const DbStatistics before = dbStatistics();
        EXPECT_EQ(package.run(month, kind, QString::fromLatin1(entity)), monthly::RunOutcome::Recorded);
        EXPECT_EQ(package.log().errors().join(u'\n').toStdString(), "");
        // Its reads ran read-only: each write transaction it ended wrote, and paid its forced write.
        const DbStatistics run = dbStatistics() - before;
        EXPECT_GT(run.writeTransactions, 0u);
        EXPECT_EQ(run.idleWriteTransactions, 0u) << "write transactions that wrote nothing";
    }

    // Every document the last run wrote against the golden folder `name`.
    void expectGolden(const QString& name) {
        const QDir golden(QStringLiteral(AUDESP_PACKAGE_GOLDEN_DIR "/") + name);
        const QStringList written = QDir(package.outputFolder()).entryList(QDir::Files, QDir::Name);
        if (qEnvironmentVariable("AUDESP_UPDATE_GOLDEN") == QLatin1String("1")) {
            QDir().mkpath(golden.path());
            for (const QString& file : golden.entryList(QDir::Files))
                QFile::remove(golden.filePath(file));
            for (const QString& file : written)
                QFile::copy(package.outputFolder() + file, golden.filePath(file));
        }
        EXPECT_EQ(written, golden.entryList(QDir::Files, QDir::Name))
            << "the documents of " << name.toStdString();
        for (const QString& file : written) {
            QFile expected(golden.filePath(file));
            ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << expected.fileName().toStdString();
            EXPECT_TRUE(package.written(file) == expected.readAll())
                << file.toStdString() << " differs from " << expected.fileName().toStdString()
                << "; when the change is intended, rerun with AUDESP_UPDATE_GOLDEN=1 and review the diff";
        }
    }

    test::ScriptedInteraction ui;
    test::MonthlyPackage package{ui};
};

TEST_F(PackageGolden, DecemberAndTheJointClosingKeepTheirDocuments) {
    for (int month = 1; month <= 12; ++month)
        runClean(month, generation::Package::Isolado, "1");
    expectGolden(QStringLiteral("december"));

    // The chamber's and the institute's earlier periods went out from their own runs.
    package.recordSent(QStringLiteral("2"), 1, 13);
    package.recordSent(QStringLiteral("3"), 1, 13);
    runClean(13, generation::Package::Isolado, "1");
    runClean(14, generation::Package::Isolado, "1");
    runClean(14, generation::Package::Isolado, "2");
    runClean(14, generation::Package::Isolado, "3");
    runClean(14, generation::Package::Conjunto, "1");
    expectGolden(QStringLiteral("closing"));
}

} // namespace

namespace {

// The check digits of a taxpayer number, by the weights 2 to 9 (CNPJ) or 2 upwards (CPF) taken
// from the right, as the tax authority publishes them.
bool checkDigitsHold(const QString& number) {
    const bool company = number.size() == 14;
    for (int digit = 0; digit < 2; ++digit) {
        const int length = static_cast<int>(number.size()) - 2 + digit;
        int sum = 0;
        for (int n = 0; n < length; ++n) {
            const int fromRight = length - n; // 1 for the last digit before the check digit
            const int weight = company ? 2 + (fromRight - 1) % 8 : fromRight + 1;
            sum += number[n].digitValue() * weight;
        }
        const int expected = sum % 11 < 2 ? 0 : 11 - sum % 11;
        if (number[length].digitValue() != expected)
            return false;
    }
    return true;
}

TEST(GeneratedSuppliers, TaxpayerNumbersAreValidAndDistinct) {
    QSet<QString> seen;
    for (int serial : {0, 1, 7, 99, 4'999, 12'345}) {
        SCOPED_TRACE(serial);
        const QString company = bench::cnpj(serial);
        const QString person = bench::cpf(serial);
        EXPECT_EQ(company.size(), 14);
        EXPECT_EQ(person.size(), 11);
        EXPECT_TRUE(company.mid(8, 4) == QLatin1String("0001")) << company.toStdString();
        EXPECT_TRUE(checkDigitsHold(company)) << company.toStdString();
        EXPECT_TRUE(checkDigitsHold(person)) << person.toStdString();
        EXPECT_FALSE(seen.contains(company));
        EXPECT_FALSE(seen.contains(person));
        seen << company << person;
    }
    // Published examples: the check digits of a known CNPJ and CPF.
    EXPECT_TRUE(checkDigitsHold(QStringLiteral("11222333000181")));
    EXPECT_TRUE(checkDigitsHold(QStringLiteral("52998224725")));
    EXPECT_FALSE(checkDigitsHold(QStringLiteral("11222333000182")));
}

} // namespace
