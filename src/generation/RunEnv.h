#pragma once

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::generation {

class RunLog;

// What every document writer is handed for one run, whatever window started it: the database,
// the run's log (with its cancel request) and the user. The references live as long as the run.
struct RunEnv {
    FbAttachment& db;
    RunLog& log;

    UserInteraction& ui() const;
    bool cancelRequested() const;
};

} // namespace audesp::generation
