#pragma once

#include "core/ui/WorkWindowHost.h"

#include <vector>

namespace audesp::test {

// A frame for work-window tests: it records every change of its run lock, in order.
class RecordingHost : public WorkWindowHost {
public:
    void setRunActive(bool active) override {
        m_active = active;
        changes.push_back(active);
    }
    bool isRunActive() const override { return m_active; }
    std::vector<bool> changes;

private:
    bool m_active = false;
};

} // namespace audesp::test
