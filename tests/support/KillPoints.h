#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// Runs a piece of work in a child process and kills it (SIGKILL) at a chosen system call, found by
// counting, never by timing: the same point on a busy machine as on an idle one.
namespace audesp::test {

// Whether this machine lets a test stop its child at its system calls (x86-64 under ptrace).
bool killPointsSupported();

// One call of the work that can change a file: a write, a truncation, a rename, a removal, a sync,
// a change of owner, permissions or access list, a new name, or an open or mkdir that may create
// something.
struct FileCall {
    long number = 0;        // the system call number
    std::size_t length = 0; // bytes asked for, when it is a write
    bool write = false;
};

// The work's file-changing calls, in order, from a run to its end.
std::vector<FileCall> fileCalls(const std::function<void()>& work);

// Where to kill: just before the work's `call`-th (from 0) file-changing call, or, with `written`
// set and that call a write, once it has taken only its first `written` bytes (as a kill during a
// long write leaves a file).
struct KillPoint {
    std::size_t call = 0;
    std::optional<std::size_t> written;
};

// Runs `work` in a child and kills it at `point`. False when the child ended before reaching it.
bool runKilled(const std::function<void()>& work, const KillPoint& point);

// Runs `work` in a child to its end, holding it just before its `call`-th file-changing call while
// `meanwhile` runs here (another program's doing at that very moment). False when it never got there.
bool runPausedAt(const std::function<void()>& work, std::size_t call, const std::function<void()>& meanwhile);

} // namespace audesp::test
