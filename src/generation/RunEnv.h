#pragma once

#include "core/data/UnitOfWork.h"
#include "generation/IntakeCheck.h"

#include <QString>

#include <exception>

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::generation {

class RunLog;
class WrittenDocuments;

// The end of a document, and of the run, that the user cancelled: raised where a writer tests the
// cancel request, caught by the run, never shown as an error.
class RunCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "run cancelled"; }
};

// What every document writer is handed for one run, whatever window started it: the database,
// the run's log (with its cancel request) and the user. The references live as long as the run.
struct RunEnv {
    FbAttachment& db;
    RunLog& log;
    // The monthly run's record of the documents written and met in the output folder (see
    // DocumentOutput::save); none outside it.
    WrittenDocuments* written = nullptr;
    // The loader's checks a written document of the monthly run passes before it may be recorded;
    // none outside it.
    const IntakeCheck* intakeCheck = nullptr;

    UserInteraction& ui() const;
    bool cancelRequested() const;
    // Throws RunCancelled when the user asked to cancel.
    void stopIfCancelled() const;

    // The unit of work for the run's writes that must hold together on `db`: it joins the unit
    // already open there, else begins one.
    UnitOfWork unitOfWork() const { return UnitOfWork(db); }
    // Ends `unit` (UnitOfWork::finish). When the work does not stand, logs `failureLine` and then
    // "ERRO: " + what was said of each refused row, and returns false.
    bool finish(UnitOfWork& unit, const QString& failureLine) const;
};

} // namespace audesp::generation
