/*
 * Forks a child, runs the work there under ptrace and stops it at the entry and exit of its system
 * calls. One tracing loop numbers the file-changing calls and asks a callback whether to go on,
 * kill at once, or shorten the call and kill after it. Listing, killing and pausing differ only in
 * that callback, so an index from a listing means the same call in a later run if the work repeats
 * itself. The work's changes to memory stay in the child; its files are what the test sees.
 */
#include "support/KillPoints.h"

#include <csignal>
#include <exception>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace audesp::test {

#if defined(__x86_64__)

namespace {

enum class Step { Go, Kill, CutThenKill };

bool isWrite(long number) {
    return number == SYS_write || number == SYS_pwrite64;
}

// The calls after which a file may read otherwise than before them.
bool changesFiles(const user_regs_struct& regs) {
    // The kernel keeps the call number in orig_rax, as rax itself is used for the result.
    const auto number = static_cast<long>(regs.orig_rax);
    switch (number) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
    case SYS_pwritev2:
    case SYS_ftruncate:
    case SYS_truncate:
    case SYS_fallocate:
    case SYS_copy_file_range:
    case SYS_sendfile:
    case SYS_rename:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_unlink:
    case SYS_unlinkat:
    case SYS_rmdir:
    case SYS_mkdir:
    case SYS_mkdirat:
    case SYS_fchmod:
    case SYS_fchown:
    case SYS_fsetxattr:
    case SYS_fremovexattr:
    case SYS_link:
    case SYS_linkat:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_creat:
        return true;
    case SYS_open:
        // The flags are the second argument of open (rsi) but the third of openat (rdx), after the
        // folder descriptor.
        return (regs.rsi & O_CREAT) != 0;
    case SYS_openat:
        return (regs.rdx & O_CREAT) != 0;
    default:
        return false;
    }
}

void fail(const char* what) {
    throw std::runtime_error(std::string("kill points: ") + what);
}

pid_t startStopped(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child < 0)
        fail("fork");
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(3);
        ::raise(SIGSTOP);
        // The child leaves through _exit on both paths: the exit handlers and unflushed output it
        // copied from the parent must not run or be written twice.
        try {
            work();
        } catch (const std::exception&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
        fail("the child did not stop for tracing");
    // The first option marks system call stops with bit 0x80, apart from a plain SIGTRAP; the
    // second kills the child if the test process dies.
    if (::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0)
        fail("ptrace options");
    return child;
}

void killAndReap(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    // Other stops may be reported before the death, so it waits until the end itself is seen. Only
    // then is the child reaped and its files final.
    while (::waitpid(child, &status, 0) == child && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    }
}

// Runs the child call by call; `decide` sees each file-changing call on its way in. True when it
// was killed, false when it ended by itself.
bool trace(const std::function<void()>& work,
           const std::function<Step(std::size_t index, user_regs_struct& regs)>& decide) {
    const pid_t child = startStopped(work);
    std::size_t index = 0;
    bool inside = false; // between a call's entry and its exit
    bool killAtExit = false;
    int deliver = 0;
    for (;;) {
        // Resumes until the next entry or exit, handing over the signal held back at the last
        // stop, if there was one.
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver))) !=
            0)
            fail("ptrace syscall");
        deliver = 0;
        int status = 0;
        if (::waitpid(child, &status, 0) != child)
            fail("waitpid");
        if (WIFEXITED(status) || WIFSIGNALED(status))
            return false;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status); // the child's own signal, passed on
            continue;
        }
        // Entry and exit stops look alike and alternate, so the flag must flip at each of them,
        // including calls that change no file. Signal stops are passed on above and must not flip
        // it.
        inside = !inside;
        if (!inside) {
            // The shortened call has returned, so its bytes are in the file and no later call has
            // started.
            if (killAtExit) {
                killAndReap(child);
                return true;
            }
            continue;
        }
        user_regs_struct regs{};
        if (::ptrace(PTRACE_GETREGS, child, nullptr, &regs) != 0)
            fail("ptrace getregs");
        if (!changesFiles(regs))
            continue;
        // The index moves on only for file-changing calls, and the child stays stopped before the
        // call while `decide` runs.
        switch (decide(index++, regs)) {
        case Step::Go:
            break;
        case Step::Kill:
            killAndReap(child);
            return true;
        case Step::CutThenKill:
            // The callback changed only a copy of the registers; the kernel sees the smaller
            // length once they are written back.
            if (::ptrace(PTRACE_SETREGS, child, nullptr, &regs) != 0)
                fail("ptrace setregs");
            killAtExit = true;
            break;
        }
    }
}

} // namespace

bool killPointsSupported() {
    return true;
}

std::vector<FileCall> fileCalls(const std::function<void()>& work) {
    std::vector<FileCall> calls;
    trace(work, [&](std::size_t, user_regs_struct& regs) {
        const auto number = static_cast<long>(regs.orig_rax);
        // The third argument, rdx, is the byte count of write and pwrite64; for other calls the
        // number has no such meaning.
        calls.push_back({number, static_cast<std::size_t>(regs.rdx), isWrite(number)});
        return Step::Go;
    });
    return calls;
}

bool runKilled(const std::function<void()>& work, const KillPoint& point) {
    return trace(work, [&](std::size_t index, user_regs_struct& regs) {
        if (index != point.call)
            return Step::Go;
        const auto number = static_cast<long>(regs.orig_rax);
        if (!point.written || !isWrite(number) || *point.written >= regs.rdx)
            return Step::Kill;
        // For a write of 100 bytes with `written` at 40, the kernel is asked for 40 and the child
        // dies as that call returns.
        regs.rdx = *point.written;
        return Step::CutThenKill;
    });
}

bool runPausedAt(const std::function<void()>& work, std::size_t call,
                 const std::function<void()>& meanwhile) {
    bool reached = false;
    trace(work, [&](std::size_t index, user_regs_struct&) {
        if (index == call) {
            reached = true;
            // Runs in the test process, so it may use the test's own objects; the child goes on
            // only after it returns.
            meanwhile();
        }
        return Step::Go;
    });
    return reached;
}

#else

// Without x86-64 registers to read, the functions below never run the work. Ask this first, since
// their false or empty answers look like those of a run that missed its point.
bool killPointsSupported() {
    return false;
}

std::vector<FileCall> fileCalls(const std::function<void()>&) {
    return {};
}

bool runKilled(const std::function<void()>&, const KillPoint&) {
    return false;
}

bool runPausedAt(const std::function<void()>&, std::size_t, const std::function<void()>&) {
    return false;
}

#endif

} // namespace audesp::test
