/*
 * Decides, read by read, whether a planned fault strikes. NextRead numbers each call, compares
 * that number, the size or the offset with the plan, and returns the outcome for its caller to act
 * on. Plan and counters share one process-wide state, which PlanReads replaces whole; without such
 * a call, the first NextRead takes the plan from the environment.
 */
#include "support/read_faults.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace d88test::faults {

namespace {

constexpr std::uint64_t k2GiB = std::uint64_t{1} << 31;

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
            // "error:3" matches the six characters of "error:" and leaves "3", so `at` is 3;
            // "short" leaves nothing to parse and gets 0.
            return {.fault = name.fault, .at = std::strtoull(text + length, nullptr, 10)};
        }
    }
    std::abort();  // a plan no test means
}

void Fault() {
    // Reads are numbered from 1, so 0 can stand for none yet, and later faults leave the first
    // number alone.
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

ReadOutcome NextRead(std::uint64_t offset, std::size_t count) {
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
        // Equality makes the fault strike once: a retry has the next number and goes through.
        if (n == plan.at) {
            Fault();
            return {.error = plan.fault == ReadFault::ErrorAt ? EIO : EINTR};
        }
        break;
    case ReadFault::ShortEvery:
        // A read of 10 bytes becomes 12 / 3 = 4, and one of 2 becomes 1, never 0, which would look
        // like the end of the file. A single byte cannot be shortened, so it does not count as a
        // fault.
        if (count > 1) {
            Fault();
            return {.count = (count + 2) / 3};
        }
        break;
    case ReadFault::EndAt:
        if (n >= plan.at) {
            Fault();
            return {.ends = true};
        }
        break;
    case ReadFault::ErrorPast2GiB:
        if (offset >= k2GiB) {
            Fault();
            return {.error = EIO};
        }
        break;
    }
    return {.count = count};
}

}  // namespace d88test::faults
