#pragma once

#include "core/data/FieldValue.h"
#include "core/db/Sql.h"

#include <QHash>
#include <QString>

#include <array>
#include <initializer_list>
#include <optional>

namespace audesp {
class ClientDataSet;
class FbAttachment;
class SharedDataSets;
} // namespace audesp

namespace audesp::planning {
struct PlanningData;
}

// What the planning loaders share: filling their targets and Sumario, reading their arguments.
namespace audesp::planning::load {

// A target made anew and empty; a filter or an order left by a reader goes too.
void reset(ClientDataSet& target);
// A field of the target's current record.
void put(ClientDataSet& target, const char* field, const FieldValue& value);
FieldValue valueOf(ClientDataSet& row, const char* column);
Decimal decimalOf(ClientDataSet& row, const char* column);
// Copies the row's columns into the fields of the same name of the target's current record.
void copy(ClientDataSet& row, ClientDataSet& target, std::initializer_list<const char*> columns);

// The caller's Sumario record, put in edit when it is not.
void editSumario(ClientDataSet& sumario);
void setSumario(ClientDataSet& sumario, const char* field, const Decimal& value);
void setSumarioCount(ClientDataSet& sumario, const char* field, int count);

// Opens `list` on the rows of `select`, on the first.
void openList(ClientDataSet& list, const PlanningData& data, const Sql& select);

enum class Mode { Initial, Updated, Resend };
// The mode "I", "A" or "R" among those `allowed`; PlanningLoadError naming `loader` otherwise.
Mode modeOf(const QString& tipo, std::initializer_list<Mode> allowed, const char* loader);
// The module's flag on PPA_PROGRAMA of alias `alias` ("PPA" or "LDO"); nothing for the register
// ("CADASTRO"), which takes every program; PlanningLoadError for any other module.
std::optional<Sql> moduleFlag(const QString& modulo, const QString& alias);
// The position (1 to 4) of the LDO's year in the plan, by CAMPO_ANO_PPA; nothing outside the plan.
std::optional<int> ldoPlanYear(SharedDataSets& dm);

// What the PPA's and the LDO's loaders take, as conditions on a row: the loaders select by them and
// the documents count their rows by them (see PlanSources.h), so that what a document lists and
// what it is checked against are decided once.

// CARREGA_PROGRAMAS of module "PPA" or "LDO" (`flag`, its moduleFlag on alias `p`): the program of
// alias `p`, in mode I as enacted, in mode A as amended up to `end`. A program came with the plan
// ("NV") or was included by a law ("IN"); any other launch is none of the two, and not taken.
Sql programListed(const Sql& flag, Mode mode, const QString& p, const QDate& end = {});
// CARREGA_PROGRAMAS_LDO: the LDO's program of alias `p` at `january`.
Sql ldoProgramListed(const QString& p, const QDate& january);
// CARREGA_DADOS_ACAO: the action of alias `a` whose program is alias `c` (joined by CODPROG; `flag`
// on `c`, none for every program), in mode I as enacted, in mode A as it counts at `end`; its code
// is in the action register.
Sql actionListed(const std::optional<Sql>& flag, Mode mode, const QString& a, const QDate& end = {});
// The change row of alias `x` adds to its action at `end`: altered values ("AL") of a law in force.
Sql changeAdded(const QString& x, const QDate& end);
// CARREGA_RECEITAS_PPA: the estimate of alias `r` is sent, under the court code of its plan code.
Sql revenueSent(const QString& r);
// The plan's revenue codes the court takes, as an IN list of plan codes.
Sql sentRevenueCodes();
// The estimate of alias `r` is of a deduction (sent beside its revenue, kept negative).
Sql revenueDeduction(const QString& r);

// The left joins that give E, O and U: the entity, budget unit and executing unit of the rows of
// alias `alias` (with EMPRESA, PODER, ORGAO, UNIDADE), whose CODAUDESP are their court codes.
Sql courtCodesOf(const QString& alias);

// COALESCE(alias.prefixN, 0): a plan year's column (ANO1..ANO4, META1..META4).
Sql planColumn(const QString& alias, const char* prefix, int year);

// The columns of a functional key: court codes of entity, budget unit and executing unit, then
// function, subfunction, program and action.
using GoalKeyColumns = std::array<const char*, 7>;
inline constexpr GoalKeyColumns kGoalKeyColumns{"ORGAO",     "UO",       "UE",      "FUNCAO",
                                                "SUBFUNCAO", "PROGRAMA", "PROJATIV"};
// The row's functional key; nothing when a part is NULL, which matches nothing, as in SQL.
std::optional<QString> goalKey(ClientDataSet& row, const GoalKeyColumns& columns = kGoalKeyColumns);
// Which action change rows add to a goal: the altered values ("AL") of actions not excluded (the
// initial LOA's goals), or every change row of the laws in force (the updated LOA's). Either way only
// a change whose situation is one the PPA knows ("AL", "EX"): the others are named
// (goalChangesLeftOut), as the PPA names them.
enum class GoalChanges { AlteredOfCounted, EveryInForce };
// The physical goals of plan year `planYear` (1 to 4) by functional key: those of the actions that
// count at `cutoff` plus the change rows `changes` takes of the laws in force then.
QHash<QString, Decimal> physicalGoals(FbAttachment& db, int planYear, const QDate& cutoff,
                                      GoalChanges changes = GoalChanges::AlteredOfCounted);
// The lines naming the change rows of the laws in force at `cutoff` whose situation is neither "AL"
// nor "EX" (NULL, lower case, another code) and that carry a goal of plan year `planYear`: the
// goals leave them out, as the PPA does.
QStringList goalChangesLeftOut(FbAttachment& db, int planYear, const QDate& cutoff);

} // namespace audesp::planning::load
