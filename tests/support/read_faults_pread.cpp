// The reads of a program linked with `-Wl,--wrap=pread`, as the plan of
// read_faults.h has them go.
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include "support/read_faults.h"

// The names --wrap gives the call as made and the call itself.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" ssize_t __real_pread(int fd, void* dest, std::size_t count, off_t offset);

extern "C" ssize_t __wrap_pread(int fd, void* dest, std::size_t count, off_t offset) {
    const d88test::faults::ReadOutcome outcome = d88test::faults::NextRead(static_cast<std::uint64_t>(offset), count);
    if (outcome.error != 0) {
        errno = outcome.error;
        return -1;
    }
    if (outcome.ends) {
        return 0;
    }
    return __real_pread(fd, dest, outcome.count, offset);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
