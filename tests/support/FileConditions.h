#pragma once

#include <sys/resource.h>

#include <csignal>

namespace audesp::test {

// Files of this process cannot grow past `bytes` for the scope: a write that crosses the limit
// stops part way, as on a full disk. The signal the kernel sends for it is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// For the scope, the permission bits of files and folders hold for this process as for any user:
// the administrator's power to read and write past them is set aside (tests often run as root).
class PermissionBitsHold {
public:
    PermissionBitsHold();
    ~PermissionBitsHold();
    PermissionBitsHold(const PermissionBitsHold&) = delete;
    PermissionBitsHold& operator=(const PermissionBitsHold&) = delete;

private:
    unsigned m_effective[2] = {};
    bool m_changed = false;
};

} // namespace audesp::test
