#include "support/read_faults.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace d88test::faults {

namespace {

constexpr off_t k2GiB = off_t{1} << 31;

struct State {
    bool planned = false;
    ReadPlan plan;
    std::uint64_t seen = 0;
    std::uint64_t first_fault = 0;
};

State state;

ReadPlan PlanFromEnvironment() {
    const char* text = std::getenv(kPlanVariable);
    if (text == nullptr) {
        return {};
    }
    struct Name {
        const char* prefix;
        ReadFault fault;
    };
    constexpr Name kNames[] = {{"error:", ReadFault::ErrorAt},
                               {"interrupt:", ReadFault::InterruptAt},
                               {"short", ReadFault::ShortEvery},
                               {"end:", ReadFault::EndAt},
                               {"past2gib", ReadFault::ErrorPast2GiB}};
    for (const Name& name : kNames) {
        const std::size_t length = std::strlen(name.prefix);
        if (std::strncmp(text, name.prefix, length) == 0) {
            return {.fault = name.fault, .at = std::strtoull(text + length, nullptr, 10)};
        }
    }
    std::abort();  // a plan no test means
}

void Fault() {
    if (state.first_fault == 0) {
        state.first_fault = state.seen;
    }
}

}  // namespace

void PlanReads(ReadPlan plan) {
    state = {.planned = true, .plan = plan};
}

std::uint64_t ReadsSeen() {
    return state.seen;
}

std::uint64_t FirstFaultAt() {
    return state.first_fault;
}

// The names --wrap gives the call as made and the call itself.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" ssize_t __real_pread(int fd, void* dest, std::size_t count, off_t offset);

extern "C" ssize_t __wrap_pread(int fd, void* dest, std::size_t count, off_t offset) {
    if (!state.planned) {
        PlanReads(PlanFromEnvironment());
    }
    const std::uint64_t n = ++state.seen;
    const ReadPlan& plan = state.plan;
    switch (plan.fault) {
    case ReadFault::None:
        break;
    case ReadFault::ErrorAt:
    case ReadFault::InterruptAt:
        if (n == plan.at) {
            Fault();
            errno = plan.fault == ReadFault::ErrorAt ? EIO : EINTR;
            return -1;
        }
        break;
    case ReadFault::ShortEvery:
        if (count > 1) {
            Fault();
            count = (count + 2) / 3;
        }
        break;
    case ReadFault::EndAt:
        if (n >= plan.at) {
            Fault();
            return 0;
        }
        break;
    case ReadFault::ErrorPast2GiB:
        if (offset >= k2GiB) {
            Fault();
            errno = EIO;
            return -1;
        }
        break;
    }
    return __real_pread(fd, dest, count, offset);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

}  // namespace d88test::faults
