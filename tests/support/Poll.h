#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace audesp::test {

// Runs `work` while `check` is called from every event loop it lets run (a wait window's, a
// dialog's), about every millisecond: a test acts on a window once the window is up, a state,
// never after a fixed time, which a busy machine may or may not have reached.
inline void pollDuring(const std::function<void()>& check, const std::function<void()>& work) {
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, check);
    poll.start();
    work();
}

} // namespace audesp::test
