#pragma once

#include "generation/StepResult.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace audesp::generation {
struct MonthlyEnv;
} // namespace audesp::generation

namespace audesp::xml {
class CourtDocumentWriter;
} // namespace audesp::xml

namespace audesp::monthly {
class CadastrosSection;
class MonthlyDocuments;
class SectionRun;

// What the program gives the registers document besides the run: the layout year (ANO_LAYOUT)
// and the creation date written in the header.
struct CadastrosSettings {
    QString anoLayout;
    QDate today = QDate::currentDate();
};

// The sections of the document in their calling order, made afresh for each document.
std::vector<std::unique_ptr<CadastrosSection>> cadastrosSections();

// cadastros: the accounting registers document of the run's entity and month (1 to 13), or its
// re-send document, written through the court writer into the run's output folder. Before the
// sections, January rewrites the suppliers' taxpayer numbers (not in XML mode); the sections may
// also offer to delete unnamed suppliers: those writes stand whatever becomes of the document.
// Problems are lines of the run's error log and leave the document written; a cancel, an error or
// a missing month writes no file and leaves the files of the folder as they were.
class Cadastros {
public:
    Cadastros(generation::MonthlyEnv& env, const xml::CourtDocumentWriter& writer, CadastrosSettings settings,
              bool reenvio);
    ~Cadastros();

    generation::StepResult run();

    // The file written by the last run (empty when none was).
    const QString& writtenFile() const { return m_writtenFile; }

private:
    int runSection(SectionRun& run, CadastrosSection& section);

    generation::MonthlyEnv& m_env;
    const xml::CourtDocumentWriter& m_writer;
    CadastrosSettings m_settings;
    bool m_reenvio;
    QString m_writtenFile;
};

// Plugs the registers document in as the run's Cadastros and CadastrosReenvio steps. `writer`
// must outlive `steps`; `settings` is asked at each run, since the program's values are set after
// start-up.
void addCadastrosSteps(MonthlyDocuments& steps, const xml::CourtDocumentWriter& writer,
                       std::function<CadastrosSettings()> settings);

} // namespace audesp::monthly
