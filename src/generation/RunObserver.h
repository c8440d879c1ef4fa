#pragma once

namespace audesp::generation {

// What a window does around its run proper: the frame's work-window buttons, the start and cancel
// buttons, a timer. runEnded is called however the run ends, errors included.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void runStarted() {}
    virtual void runEnded() {}
};

} // namespace audesp::generation
