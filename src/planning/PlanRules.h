#pragma once

#include "core/db/Sql.h"

#include <QDate>
#include <QString>

#include <stdexcept>

namespace audesp {
class FbAttachment;
}

// How the plan's laws decide what counts at a date: the pieces of SQL every planning loader
// shares, each taking its date as a bound DATE. A law is in force at D when its DTINIALT is on or
// before D; an item is excluded at D when a change row "EX" of a law in force at D names it; it
// counts at D when it came with the plan ("NV"), or was included ("IN") by a law in force at D,
// and is not excluded at D.
namespace audesp::planning::rules {

// A loader was asked for something it cannot give (a quadrimester mode without its window, an
// unknown module or mode); the message says which.
class PlanningLoadError : public std::runtime_error {
public:
    explicit PlanningLoadError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The plan's items with their change tables: PPA_PROGRAMA/PPA_PROGALT by CODPROG,
// PPA_ACOES/PPA_ACAOALT by CODACAO, PPA_METAS/PPA_METAALT by CODMETA.
enum class Item { Program, Action, Goal };

// Which laws are taken: any law, or only the amending laws (TIPO_LANC "AL").
enum class Laws { Any, Amending };

// The law in column `law` (an aliased column such as "A.CODLEI") is in force at `d`.
Sql lawInForce(const QString& law, const QDate& d, Laws laws = Laws::Any);
// The law in column `law` starts from `start` to `end`, both included.
Sql lawStartsWithin(const QString& law, const QDate& start, const QDate& end);
// The law in column `law` started before `start`.
Sql lawStartedBefore(const QString& law, const QDate& start);
// The law in column `law` starts after `d`: it is in force only later.
Sql lawStartsAfter(const QString& law, const QDate& d);
// No law of the plan has the key in column `law` (NULL included).
Sql lawMissing(const QString& law);
// The law in column `law` has no start date: no date of the exercise has it in force.
Sql lawUndated(const QString& law);
// The item of alias `alias` (e.g. "P" for a PPA_PROGRAMA row) is excluded at `d`.
Sql excluded(Item item, const QString& alias, const QDate& d);
// The item of alias `alias` counts at `d`; with Laws::Amending only an amending law includes it.
Sql counts(Item item, const QString& alias, const QDate& d, Laws laws = Laws::Any);

// 1 January of the exercise year (CADCLI.MEXER) less `yearsBack`. Throws PlanningLoadError without
// a client row or with an exercise that is no year.
QDate firstOfJanuary(FbAttachment& db, int yearsBack = 0);

// The quadrimester that ends in month `mes` ("04", "08", "12") of year `ano`.
struct Quadrimester {
    QDate start;
    QDate end;
};
// Throws PlanningLoadError when the month or the year is missing or is no quadrimester's end.
Quadrimester quadrimester(const QString& mes, const QString& ano);

} // namespace audesp::planning::rules
