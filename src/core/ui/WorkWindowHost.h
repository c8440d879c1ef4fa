#pragma once

namespace audesp {

// What a work window may ask of the frame that holds it: while a generation run is active the
// frame keeps the work window from being replaced or closed under its own run.
class WorkWindowHost {
public:
    virtual ~WorkWindowHost() = default;
    virtual void setRunActive(bool active) = 0;
    virtual bool isRunActive() const = 0;
};

// Marks a run active for its lifetime, so the frame is released also when the run ends by an
// error or a cancel.
class RunScope {
public:
    explicit RunScope(WorkWindowHost& host) : m_host(host) { m_host.setRunActive(true); }
    ~RunScope() { m_host.setRunActive(false); }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    WorkWindowHost& m_host;
};

} // namespace audesp
