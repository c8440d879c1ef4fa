#pragma once

#include "core/app/DataModule.h"
#include "generation/StepResult.h"
#include "planning/PlanningSteps.h"

#include <QString>

#include <optional>

namespace audesp {
class SharedDataSets;
}

namespace audesp::xml {
class CourtDocumentWriter;
}

namespace audesp::planning {

// CADASTRO_PLANEJAMENTO(TIPO, MES, EXERC): the planning register ("PLAN-CADASTRO"), in mode "I"
// (initial), "A" (the laws, programs, actions and indicators of the quadrimester that ends in MES)
// or "R" (the registers marked for re-send). Before anything else every planning indicator
// without a court code is given its own code, committed at once and kept after a cancel: the
// only write of the planning documents (a planning run makes it before its moment begins). Data problems are
// lines of the error log and mark their section; the document is written all the same. Unlike the other
// planning documents, an error is not caught here: it ends the document and the run. A cancel writes no file
// (an older one of the same name stays). Nothing is recorded and no re-send mark is cleared.
class CadastroPlanejamento {
public:
    // `schemaNames` are the data module's NOMES_XSD; `dm` holds the planning datasets the loaders
    // fill. All of them outlive this object.
    CadastroPlanejamento(const xml::CourtDocumentWriter& writer, NomesXsd schemaNames, SharedDataSets& dm);

    generation::StepResult operator()(const StepCall& call, PlanningEnv& env) const;

    // The file of mode `tipo`; mode "A" names the quadrimester that ends in month `mes`.
    static QString fileName(const QString& tipo, const QString& mes);
    // gen:CicloOrcamento of a plan that starts in `anoIni`: four-year cycles from 2006 ("1");
    // none without a plan or before 2006.
    static QString cicloOrcamento(std::optional<int> anoIni);

private:
    const xml::CourtDocumentWriter& m_writer;
    NomesXsd m_schemaNames;
    SharedDataSets& m_dm;
};

} // namespace audesp::planning
