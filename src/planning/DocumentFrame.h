#pragma once

#include "bindings/Document.h"
#include "bindings/planning/PlanningTypes.h"
#include "core/app/DataModule.h"
#include "generation/StepResult.h"
#include "planning/PlanningSteps.h"

#include <QString>

#include <exception>

namespace audesp::xml {
class CourtDocumentWriter;
}

namespace audesp::planning {

// The frame the six PPA, LDO and LOA generators share. A generator names its document by its step
// and fills it; the frame shows the file name, sets up the document (root, namespaces, schema
// location, the "Descritor" section with the header every planning document carries), writes it
// and handles whatever the filling raises:
// - a data problem is the generator's own: a line of the error log and a marked section, never a
//   stop;
// - RunCancelled ends the document without a file, a line or a box, and goes on to the run;
// - any other error ends the document: its current row marked "Problemas ao Criar o Arquivo XML",
//   "ERRO: " + the message logged and shown under "Atenção", no file written (an older file of the
//   same name stays), and the run goes on with the next document.
class DocumentFrame {
public:
    // `schemaNames` are the data module's NOMES_XSD.
    DocumentFrame(const xml::CourtDocumentWriter& writer, NomesXsd schemaNames);

    // The file a step's document is written to, by its name table: "AUDESP_PPA_INICIAL_" + Ano +
    // "_A.XML", "AUDESP_PPA_ATUALIZADO_" + Ano + "_" + NN + "QUAD_A.XML" and so on (NN the chosen
    // quadrimester). Empty for the register, which names its own files.
    static QString fileName(PlanningStep step, const PlanningContext& context);

    // Builds and writes the document of `step`, whose root class is `Root`. `header(descritor)`
    // fills the header elements that the document adds to the common ones (gen:AnoInicioPPA,
    // gen:MesExercicio); `sections(root)` adds the document's sections through the log. Written,
    // or WrittenWithProblems when the document logged lines; NotWritten after an error.
    template <class Root, class Header, class Sections>
    generation::StepResult write(PlanningEnv& env, PlanningStep step, Header&& header,
                                 Sections&& sections) const {
        const Started started = start(env, step);
        try {
            xml::TXMLDocument document;
            Root root = document.Create<Root>(declaration(step), schemaName(step));
            describe(env, step, root.Descritor());
            header(root.Descritor());
            described(env);
            sections(root);
            save(env, document, started);
        } catch (const generation::RunCancelled&) {
            throw;
        } catch (const std::exception& error) {
            fail(env, error, started);
            return generation::StepResult::NotWritten;
        }
        return finished(env, started);
    }

private:
    struct Started {
        QString fileName;
        qsizetype errorsBefore = 0;
        int rowsBefore = 0;
    };
    Started start(PlanningEnv& env, PlanningStep step) const;
    const xml::DocumentDecl& declaration(PlanningStep step) const;
    QString schemaName(PlanningStep step) const;
    // The "Descritor" row and the five header elements every planning document has.
    void describe(PlanningEnv& env, PlanningStep step, xml::planning::TXMLDescritor_t_gen descritor) const;
    void described(PlanningEnv& env) const;
    void save(PlanningEnv& env, xml::TXMLDocument& document, const Started& started) const;
    void fail(PlanningEnv& env, const std::exception& error, const Started& started) const;
    generation::StepResult finished(PlanningEnv& env, const Started& started) const;

    const xml::CourtDocumentWriter& m_writer;
    NomesXsd m_schemaNames;
};

} // namespace audesp::planning
