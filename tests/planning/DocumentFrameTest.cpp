#include "planning/DocumentFrame.h"

#include "bindings/DocumentWriter.h"
#include "bindings/planning/LDO.h"
#include "bindings/planning/LOA.h"
#include "bindings/planning/PPA.h"

#include "PlanningFixture.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

// A run whose LDO and LOA are toy documents written through the frame: the LDO fills its summary
// and then does what `ldoThen` says, the LOA adds one section.
class Frame : public PlanningDb {
public:
    void SetUp() override {
        PlanningDb::SetUp();
        documents.set(PlanningStep::LdoInicial, [this](const StepCall&, PlanningEnv& env) {
            return frame.write<xml::ldoinicial::TXMLLDOInicial_t>(
                env, PlanningStep::LdoInicial, [](generation::DescritorValues&) {},
                [&](xml::ldoinicial::TXMLLDOInicial_t root) {
                    env.log.setSectionTotal(3);
                    env.log.Insere("SumarioLDO");
                    root.LDOConteudo().SumarioLDO().setQuantidadeProgramas(3);
                    if (ldoThen)
                        ldoThen(env);
                    env.log.setCurrentImage(generation::LogImage::Generated);
                });
        });
        documents.set(PlanningStep::LoaInicial, [this](const StepCall&, PlanningEnv& env) {
            return frame.write<xml::loainicial::TXMLLOAInicial_t>(
                env, PlanningStep::LoaInicial, [](generation::DescritorValues&) {},
                [&](xml::loainicial::TXMLLOAInicial_t) { env.log.Insere("ProgramaLOA"); });
        });
    }

    RunOutcome execute(const Choices& choices = choose(Package::Inicial, 0, {Item::Ldo, Item::Loa})) {
        PlanningRun run(db, log, documents, kCnpj, nullptr, QDate(2016, 5, 2));
        return run.execute(choices);
    }
    QString path(const char* name) const { return QDir(outputFolder()).filePath(QString::fromLatin1(name)); }
    QByteArray read(const char* name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const char* name, const QByteArray& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList rows() const {
        QStringList out;
        for (const generation::FileLogRow& r : log.rows())
            out << r.name + "|" + r.description + "|" + QString::number(static_cast<int>(r.image));
        return out;
    }

    xml::CourtDocumentWriter writer{QStringLiteral("8.0.0.1"), nullptr};
    DocumentFrame frame{writer, buildNomesXsd(QStringLiteral("2016"), QStringLiteral("2016"))};
    PlanningDocuments documents;
    std::function<void(PlanningEnv&)> ldoThen;
};

const char kLdo[] = "AUDESP_LDO_INICIAL_2016_A.XML";
const char kLoa[] = "AUDESP_LOA_INICIAL_2016_A.XML";
const QString kLdoReminder =
    QStringLiteral("Efetue a conferencia das Metas Fiscais no Módulo PPA/LDO > Menu LDO > Digitação da LDO > "
                   "Metas Fiscais, pois, "
                   "após o armazenamento da LDO Inicial o mesmo não poderá ser alterado!");

TEST_F(Frame, WritesTheDocumentWithItsHeaderInsideTheOutputFolder) {
    // The folder as typed, without its closing separator.
    QString folder = outputFolder();
    folder.chop(1);
    writeIni(folder, QStringLiteral("SAO PAULO").leftJustified(29, ' ') + "7107");
    EXPECT_EQ(execute(), RunOutcome::Generated);
    const QByteArray xml = read(kLdo);
    for (const char* part :
         {"<LDOInicial xmlns=\"http://www.tce.sp.gov.br/audesp/xml/planejamento\"",
          "xsi:schemaLocation=\"http://www.tce.sp.gov.br/audesp/xml/planejamento "
          "../pecasplanejamento/AUDESP_LDO_INICIAL_2016_A.XSD\"",
          "<gen:AnoExercicio>2016</gen:AnoExercicio>",
          "<gen:TipoDocumento>PLAN-LDO-INICIAL</gen:TipoDocumento>", "<gen:Entidade>5</gen:Entidade>",
          "<gen:Municipio>7107</gen:Municipio>", "<gen:DataCriacaoXML>2016-05-02</gen:DataCriacaoXML>",
          "<QuantidadeProgramas>3</QuantidadeProgramas>"})
        EXPECT_TRUE(xml.contains(part)) << part << "\n" << xml.toStdString();
    EXPECT_FALSE(read(kLoa).isEmpty());
    EXPECT_EQ(rows(), (QStringList{QString(kLdo) + "|Descritor|1", QString(kLdo) + "|SumarioLDO|1",
                                   QString(kLoa) + "|Descritor|1", QString(kLoa) + "|ProgramaLOA|3"}));
    EXPECT_EQ(log.rows()[1].records, "3");
    EXPECT_EQ(log.currentDocument(), kLoa);
    EXPECT_EQ(ui.texts(), (QStringList{kLdoReminder, "Arquivos gerados com sucesso!"}));
}

TEST_F(Frame, TheUpdatedHeaderCarriesTheQuadrimestersMonth) {
    documents.set(PlanningStep::PpaAtual, [this](const StepCall&, PlanningEnv& env) {
        return frame.write<xml::ppaatualizado::TXMLPPAAtualizado_t>(
            env, PlanningStep::PpaAtual,
            [](generation::DescritorValues& values) { values.anoInicioPPA = "2014"; },
            [](xml::ppaatualizado::TXMLPPAAtualizado_t) {});
    });
    EXPECT_EQ(execute(choose(Package::Atualizado, 2, {Item::Ppa})), RunOutcome::Generated);
    const QByteArray xml = read("AUDESP_PPA_ATUALIZADO_2016_02QUAD_A.XML");
    for (const char* part :
         {"<gen:TipoDocumento>PLAN-PPA-ATUALIZADO</gen:TipoDocumento>",
          "<gen:AnoInicioPPA>2014</gen:AnoInicioPPA>", "<gen:MesExercicio>08</gen:MesExercicio>"})
        EXPECT_TRUE(xml.contains(part)) << part << "\n" << xml.toStdString();
}

TEST(DocumentFrameNames, UpdatedDocumentsAreNamedByTheQuadrimester) {
    PlanningContext c;
    c.ano = "2016";
    c.choices.quadrimester = 3;
    const std::pair<PlanningStep, const char*> names[] = {
        {PlanningStep::PpaInicial, "AUDESP_PPA_INICIAL_2016_A.XML"},
        {PlanningStep::PpaAtual, "AUDESP_PPA_ATUALIZADO_2016_03QUAD_A.XML"},
        {PlanningStep::LdoAtual, "AUDESP_LDO_ATUALIZADO_2016_03QUAD_A.XML"},
        {PlanningStep::LoaAtual, "AUDESP_LOA_ATUALIZADO_2016_03QUAD_A.XML"},
        {PlanningStep::Cadastro, ""},
    };
    for (const auto& [step, name] : names)
        EXPECT_EQ(DocumentFrame::fileName(step, c), name);
}

TEST_F(Frame, AnErrorEndsItsDocumentAloneAndKeepsTheOlderFile) {
    write(kLdo, "versão anterior");
    ldoThen = [](PlanningEnv&) { throw std::runtime_error("Column unknown LDO_META.VCRRA"); };
    EXPECT_EQ(execute(), RunOutcome::WithProblems);
    EXPECT_EQ(read(kLdo), "versão anterior");
    EXPECT_FALSE(read(kLoa).isEmpty());
    EXPECT_EQ(rows(), (QStringList{QString(kLdo) + "|Descritor|1", QString(kLdo) + "|SumarioLDO|0",
                                   QString(kLoa) + "|Descritor|1", QString(kLoa) + "|ProgramaLOA|3"}));
    EXPECT_EQ(log.errors(), QStringList{"ERRO: Column unknown LDO_META.VCRRA"});
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_EQ(ui.messages()[1].text, "Column unknown LDO_META.VCRRA");
    EXPECT_EQ(ui.messages()[1].title, "Atenção");
    EXPECT_EQ(ui.messages()[1].icon, MessageIcon::Warning);
    EXPECT_EQ(ui.messages()[2].text,
              "Arquivos gerados, verifique os erros encontrados na aba \"Log Erros\"!");
}

TEST_F(Frame, ACancelLeavesNoFileNoLineAndNoBox) {
    ldoThen = [](PlanningEnv& env) {
        env.log.requestCancel(); // as the loaders find it
        env.stopIfCancelled();
    };
    EXPECT_EQ(execute(), RunOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(path(kLdo)));
    EXPECT_FALSE(QFile::exists(path(kLoa)));
    EXPECT_TRUE(log.errors().isEmpty());
    EXPECT_EQ(ui.texts(), (QStringList{kLdoReminder, "Operação Cancelada pelo Usuário!"}));
}

} // namespace
