/*
 * Puts this process under tighter file conditions for a scope and undoes them in the destructors.
 * Each constructor saves the old state before changing it, and throws when the system refuses.
 */
#include "support/FileConditions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace audesp::test {
namespace {

constexpr unsigned kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

bool capabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
        throw std::runtime_error("getrlimit failed");
    // By default this signal ends the process; ignored, it leaves the write to fail with an error.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_saved;
    // The hard limit stays as it was, so the destructor may raise the soft one again without
    // privilege.
    limited.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0)
        throw std::runtime_error("setrlimit failed");
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
}

PermissionBitsHold::PermissionBitsHold() {
    __user_cap_data_struct data[2]{};
    if (!capabilities(data))
        throw std::runtime_error("capget failed");
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    // The permitted set is left alone, which lets the destructor take the powers back. CAP_FOWNER
    // is 3, so it clears bit 3 of word 0.
    for (const unsigned cap : kOverrides)
        data[cap / 32].effective &= ~(1u << (cap % 32));
    if (!setCapabilities(data))
        throw std::runtime_error("capset failed");
    m_changed = true;
}

PermissionBitsHold::~PermissionBitsHold() {
    __user_cap_data_struct data[2]{};
    if (!m_changed || !capabilities(data))
        return;
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    setCapabilities(data);
}

} // namespace audesp::test
