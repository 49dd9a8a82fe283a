// Faults in the tool's writing, for the end-to-end tests: preloaded into
// the executable (LD_PRELOAD), it stands in front of the C library's calls.
//
//   D88CUT_FAULT=CALL:N:WHAT   the Nth call of CALL fails with WHAT, an errno
//                              name (EIO), or raises WHAT, a signal name
//                              (SIGTERM), as it is made. CALL is fdatasync,
//                              rename, or close or write of a file the tool
//                              wrote (standard streams and the D88 file are
//                              not counted).
//   D88CUT_RANDOM=zero         random bytes are all zero, so that the
//                              tool's temporary names are known in advance.
#include <dlfcn.h>
#include <sys/types.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr int kMaxTracked = 1024;
bool written[kMaxTracked] = {};
constexpr int kFirstFileDescriptor = 3;  // after the standard streams

struct Named {
    std::string_view name;
    int value;
};

constexpr Named kErrors[] = {{"EIO", EIO}, {"ENOSPC", ENOSPC}, {"EPERM", EPERM}};
constexpr Named kSignals[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGKILL", SIGKILL}};

struct Fault {
    std::string_view call;
    long at = 0;
    int error = 0;
    int signal = 0;
};

Fault ParseFault() {
    Fault fault;
    const char* spec = std::getenv("D88CUT_FAULT");
    if (spec == nullptr) {
        return fault;
    }
    const std::string_view text(spec);
    const std::size_t first = text.find(':');
    const std::size_t second = text.find(':', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) {
        std::abort();
    }
    fault.call = text.substr(0, first);
    fault.at = std::strtol(spec + first + 1, nullptr, 10);
    const std::string_view what = text.substr(second + 1);
    for (const Named& e : kErrors) {
        fault.error = what == e.name ? e.value : fault.error;
    }
    for (const Named& s : kSignals) {
        fault.signal = what == s.name ? s.value : fault.signal;
    }
    if (fault.error == 0 && fault.signal == 0) {
        std::abort();
    }
    return fault;
}

// Counts a call of `call`; true when this one is to fail, errno then set.
// A signal is raised here and the call goes on, as if it came while the
// call was being made.
bool Strikes(std::string_view call) {
    static const Fault fault = ParseFault();
    static long count = 0;
    if (call != fault.call || ++count != fault.at) {
        return false;
    }
    if (fault.signal != 0) {
        raise(fault.signal);
        return false;
    }
    errno = fault.error;
    return true;
}

bool IsTracked(int fd) {
    return fd >= kFirstFileDescriptor && fd < kMaxTracked;
}

template <typename Function>
Function* Next(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The C library declares these with reserved parameter names.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" {

ssize_t write(int fd, const void* bytes, size_t count) {
    static auto* next = Next<ssize_t(int, const void*, size_t)>("write");
    if (IsTracked(fd)) {
        written[fd] = true;
        if (Strikes("write")) {
            return -1;
        }
    }
    return next(fd, bytes, count);
}

int close(int fd) {
    static auto* next = Next<int(int)>("close");
    const bool counted = IsTracked(fd) && written[fd];
    if (IsTracked(fd)) {
        written[fd] = false;
    }
    if (counted && Strikes("close")) {
        const int error = errno;
        next(fd);
        errno = error;
        return -1;
    }
    return next(fd);
}

int fdatasync(int fd) {
    static auto* next = Next<int(int)>("fdatasync");
    return Strikes("fdatasync") ? -1 : next(fd);
}

int rename(const char* from, const char* to) {
    static auto* next = Next<int(const char*, const char*)>("rename");
    return Strikes("rename") ? -1 : next(from, to);
}

int getentropy(void* buffer, size_t length) {
    static auto* next = Next<int(void*, size_t)>("getentropy");
    const char* random = std::getenv("D88CUT_RANDOM");
    if (random != nullptr && std::strcmp(random, "zero") == 0) {
        std::memset(buffer, 0, length);
        return 0;
    }
    return next(buffer, length);
}

}  // extern "C"
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
