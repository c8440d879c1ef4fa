/*
 * Walks the re-send from marking to finished file: the selection marks one contract and one
 * contract amendment of the institute, then the document is generated for the same month and read
 * back from disk. Both steps share one database connection and one scripted interaction, so
 * marking has to come before generate(), which finds the marks in the database. The written bytes
 * must pass the package's validation and hold one register of each of four kinds.
 */
#include "bindings/DocumentWriter.h"
#include "core/db/FbAttachment.h"
#include "generation/RunLog.h"
#include "incorporation/EntityResendDocument.h"
#include "incorporation/EntityResendSelection.h"

#include "ResendFixture.h"

#include "support/CadastrosRegisters.h"
#include "support/DbRows.h"
#include "support/ScriptedInteraction.h"
#include "support/SqlScript.h"
#include "support/SuiteFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::incorporation;

namespace {

// The demo year as a new user finds it: the institute's April registers loaded, two of them marked
// for May. The user marks two more in "Relaciona Cadastros" and writes the institute's re-send
// document for May.
TEST(DemoResend, TheInstitutesMarkedRegistersOfMayGoOutValid) {
    test::SuiteFixture suite{"2016"};
    suite.createYearDatabase();
    FbAttachment db;
    db.open(test::SuiteFixture::params(suite.yearDatabasePath()));
    test::loadDemoYear(db);
    QFile ini(suite.programFolder() + QStringLiteral("AUDESP.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The run takes its output folder and the municipality's SIAFI code from this section, so the
    // text must be written and closed before generate().
    ini.write(("[46123456000190]\r\nDIR2016=" + suite.dataFolder() +
               "\r\nSIAFI_CODIGO=ADAMANTINA                   6101\r\n")
                  .toUtf8());
    ini.close();

    test::ScriptedInteraction ui;
    constexpr int kMaio = 4;
    EntityResendSelection selection(db, ui);
    for (const char* item : {"CADASTRO DE CONTRATOS", "ADITAMENTOS DE CONTRATO"}) {
        int type = 0;
        // The position in stagingTypes() is the type that setChoices() expects, so it is looked up
        // by the item's text.
        while (QString::fromUtf8(stagingTypes()[type].item) != QString::fromUtf8(item))
            ++type;
        selection.setChoices(kMaio, type);
        // The callback plays the user: it searches for entity 3 and returns the code of the row
        // the picker then stands on.
        selection.add([](StagingPicker& picker) {
            picker.search(QStringLiteral("ENTIDADE_DURV"), QStringLiteral("3"));
            return picker.currentCodigo();
        });
        EXPECT_EQ(selection.CdsAux().recordCount(), 1) << item;
    }

    generation::RunLog log(ui);
    const xml::CourtDocumentWriter writer(QStringLiteral("8.21.16.42"), nullptr);
    EntityResendDocument document(db, log, writer, QDate(2016, 6, 3));
    ASSERT_EQ(document.generate(kMaio, QStringLiteral("3"), QStringLiteral("3 INSTITUTO")),
              ResendOutcome::Generated)
        << ui.texts().join('|').toStdString();
    QFile file(document.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_EQ(audesp::test::packageErrors(written), QStringList());
    // The creditor and the commitment were marked beforehand; the contract and its amendment come
    // from the loop above.
    for (const char* element :
         {"<CredorFornecedorDevedor>", "<HistoricoEmpenho>", "<ContratoInicial>", "<TermosAditivosContrato>"})
        EXPECT_EQ(written.count(element), 1) << element;
    EXPECT_FALSE(written.contains("<CodigoAplicacao>"));
    // The contract's number goes out as the institute wrote it, slash and year included.
    for (const test::Register& r : test::registers(written)) {
        if (r.tag == u"ContratoInicial" || r.tag == u"TermosAditivosContrato") {
            EXPECT_EQ(r.value(QStringLiteral("gen:Numero")), QStringLiteral("3/2016"))
                << r.show().toStdString();
        }
    }
    EXPECT_TRUE(written.contains("<gen:Entidade>12347</gen:Entidade>"));
}

} // namespace
