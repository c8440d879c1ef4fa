#pragma once

#include "bindings/DocumentTable.h"
#include "core/app/DataModule.h"
#include "generation/DocumentOutput.h"
#include "generation/StepResult.h"
#include "planning/PlanningSteps.h"

#include <QString>

#include <exception>
#include <optional>

namespace audesp {
class Sql;
}

namespace audesp::planning {

// The law row of an initial LDO or LOA: `select` gives the law as LEI ("number/year"). Logs
// "Lei: " + it and returns it; without a row, logs the row "Leis/Decretos" marked, with the line
// `missing`, and returns nothing.
std::optional<QString> initialLawRow(PlanningEnv& env, const Sql& select, const QString& missing);

// The frame the six PPA, LDO and LOA generators share. A generator names its document by its step
// and fills it; the frame shows the file name, sets up the document through DocumentOutput (root,
// namespaces, schema location, and the "Descritor" section with the header: the exercise, the
// document type, the entity's and municipality's codes, the run's date and, in the updated
// documents, the quadrimester's month), writes it and handles whatever the filling raises:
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

    // Builds and writes the document of `step`, whose root class is `Root`. `header(values)` adds
    // to the common header values those of the document's own (gen:AnoInicioPPA); `sections(root)`
    // adds the document's sections through the log. Written, or WrittenWithProblems when the
    // document logged lines; NotWritten after an error or a refused save.
    template <class Root, class Header, class Sections>
    generation::StepResult write(PlanningEnv& env, PlanningStep step, Header&& header,
                                 Sections&& sections) const {
        const Started started = start(env, step);
        try {
            generation::DocumentOutput output(env, m_writer, env.context.diretorioXml, naming(step, started));
            generation::DescritorValues values = descritorValues(env, step);
            header(values);
            describing(env);
            Root root = output.create<Root>(declaration(step), values);
            described(env);
            sections(root);
            // The file is written only at the end: a cancel up to here leaves none.
            env.stopIfCancelled();
            if (output.save() == generation::StepResult::NotWritten)
                return generation::StepResult::NotWritten;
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
    generation::DocumentNaming naming(PlanningStep step, const Started& started) const;
    static generation::DescritorValues descritorValues(const PlanningEnv& env, PlanningStep step);
    // The "Descritor" row, while the header is filled and once it is.
    static void describing(PlanningEnv& env);
    static void described(PlanningEnv& env);
    void fail(PlanningEnv& env, const std::exception& error, const Started& started) const;
    generation::StepResult finished(PlanningEnv& env, const Started& started) const;

    const xml::CourtDocumentWriter& m_writer;
    NomesXsd m_schemaNames;
};

} // namespace audesp::planning
