#pragma once

#include <QDate>
#include <QString>

namespace audesp {
class ClientDataSet;
class SharedDataSets;
} // namespace audesp

namespace audesp::generation {
struct RunEnv;
}

// The loaders that gather the plan (programs, actions, goals and indicators, action data by
// functional key, revenue) from the year database into the data module's planning datasets, by
// document module, mode and quadrimester. Each empties its targets first and leaves them on their
// first record; it writes its counts and totals into the current record of `Sumario`, which the
// caller reset (resetSumario) before. They only read, show no message and catch no error: a failing
// statement, or an ask they cannot answer (PlanningLoadError), goes up to the generator.
//
// Arguments: module "CADASTRO" (the planning register), "PPA" or "LDO"; mode "I" (the plan as of 1
// January of the exercise year, CADCLI.MEXER), "A" (the changes of the quadrimester that ends in
// month `mes`, "04", "08" or "12", of `ano`) or "R" (the items marked for re-send).
namespace audesp::planning {

// What a loader reads from and fills: the run's database and cancel request, and the data module.
struct PlanningData {
    const generation::RunEnv& env;
    SharedDataSets& dm;
};

// The Sumario record made anew and empty, ready for the loaders to fill.
void resetSumario(ClientDataSet& sumario);

// CdsPrograma (by program number) with Sumario.QTDPROGRAMAS and TOTALPROGRAMA.
void CARREGA_PROGRAMAS(PlanningData data, const QString& modulo, const QString& tipo, const QString& mes,
                       const QString& ano);
// CdsMetasPPA: the goals of program `codprog` (modes I and A), by CODMETA.
void CARREGA_METAS_PROGRAMA(PlanningData data, int codprog, const QString& tipo, const QString& mes,
                            const QString& ano);
// CdsAcao: one row per action number of the register, with Sumario.QTDACAO in modes I and R.
// Modes I and R stop with RunCancelled when the user cancels.
void CARREGA_ACOES(PlanningData data, const QString& tipo, const QString& mes, const QString& ano);
// CdsCadIndicadorPai and CdsCadIndicador: the register's own indicators, mode A those of the laws
// from `inicio` to `fim`, mode R those marked for re-send outside the programs of CdsPrograma.
void CARREGA_INDICADORES_CADASTRO(PlanningData data, const QString& tipo, const QDate& inicio,
                                  const QDate& fim);
// CdsDadosAcao: the actions merged by functional key, with Sumario.QTDDADOSACAO and TOTALACAO.
void CARREGA_DADOS_ACAO(PlanningData data, const QString& modulo, const QString& tipo, const QString& mes,
                        const QString& ano);
// CdsReceita: the plan's revenue estimates by court code, with Sumario.TOTALRECEITA.
void CARREGA_RECEITAS_PPA(PlanningData data);
// CdsPrograma: the LDO's programs at 1 January, by type descending and number.
void CARREGA_PROGRAMAS_LDO(PlanningData data);
// CdsPrograma: the budget's programs, by type descending and number; stops with RunCancelled when
// the user cancels.
void CARREGA_PROGRAMAS_LOA(PlanningData data);
// CdsDadosAcao: the budget lines grouped by functional classification with the plan's goal of the
// LDO's year; adds each group's appropriation to Sumario.TOTALACAO.
void CARREGA_DADOS_ACAO_LOA(PlanningData data);
// CdsMetasPPA: the goals of the programs numbered `programa` that count at `corte`.
void CARREGA_METAS_LOA(PlanningData data, const QString& programa, const QDate& corte);

} // namespace audesp::planning
