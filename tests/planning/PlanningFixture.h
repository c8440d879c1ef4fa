#pragma once

#include "generation/RunLog.h"
#include "planning/PlanningRun.h"
#include "planning/PlanningSteps.h"

#include "monthly/MonthlyFixture.h"

#include <functional>
#include <map>
#include <vector>

namespace audesp::planning::test {

using monthly::test::kCnpj;

// The year database of the monthly fixture (exercise 2016, main entity 1 with court code 5, an
// output folder and the municipality code in AUDESP.INI) with what a planning run needs besides:
// the entity in the budget and the plan's revenue.
class PlanningDb : public monthly::test::MonthlyDb {
public:
    void SetUp() override {
        MonthlyDb::SetUp();
        exec("INSERT INTO DESORC (CODIGO, EMPRESA) VALUES (1, 1)");
        exec("INSERT INTO PPA_RECEITA (CODIGO, ADM, TIPO, ANO1) VALUES (17, 'D', 'C', 100)");
    }
};

// Generators that write nothing: each call is recorded with its arguments, and reports what its
// script says (by default, Written).
class RecordingGenerators : public PlanningGenerators {
public:
    std::vector<StepCall> calls;
    std::map<PlanningStep, std::function<generation::StepResult(PlanningEnv&)>> script;
    PlanningContext seen;

    generation::StepResult run(const StepCall& call, PlanningEnv& env) override {
        calls.push_back(call);
        seen = env.context;
        if (const auto it = script.find(call.step); it != script.end())
            return it->second(env);
        return generation::StepResult::Written;
    }
    // The calls as "step tipo mes exerc", for compact assertions.
    QStringList described() const;
};

inline QString stepName(PlanningStep step) {
    static const char* const names[] = {"CADASTRO",  "PPA_INICIAL", "PPA_ATUAL", "LDO_INICIAL",
                                        "LDO_ATUAL", "LOA_INICIAL", "LOA_ATUAL"};
    return QString::fromLatin1(names[static_cast<int>(step)]);
}

inline QStringList RecordingGenerators::described() const {
    QStringList out;
    for (const StepCall& c : calls)
        out << QStringList{stepName(c.step), c.tipo, c.mes, c.exerc}.join(QLatin1Char('|'));
    return out;
}

inline Choices choose(Package package, int quadrimester, std::initializer_list<Item> items) {
    Choices c;
    c.package = package;
    c.quadrimester = quadrimester;
    for (const Item item : items)
        c.items[static_cast<std::size_t>(item)] = true;
    return c;
}

} // namespace audesp::planning::test
