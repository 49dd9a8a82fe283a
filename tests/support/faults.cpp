/*
 * Decides for each counted call whether it goes ahead, fails, is shortened or comes with a signal.
 * The plan is parsed from the environment into one static State on first use, and a malformed plan
 * aborts the process. Reads go through NextRead, with a plan and counter of their own; other calls
 * go through Next, which shows each call to every CallPlan. A signal due after a call is parked in
 * the State by Next and raised by Done, so Done has to follow the real call.
 */
#include "support/faults.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace d88test::faults {

namespace {

// 2147483648, one more than a signed 32-bit offset can hold. The shift is done in 64 bits because
// the value does not fit an int.
constexpr std::uint64_t k2GiB = std::uint64_t{1} << 31;

template <typename Value>
struct Named {
    std::string_view name;
    Value value;
};

// pread is not listed, as ParsePart handles it before looking here.
constexpr Named<Call> kCalls[] = {{"lstat", Call::Lstat},
                                  {"open", Call::Open},
                                  {"fchmod", Call::Fchmod},
                                  {"write", Call::Write},
                                  {"writev", Call::Writev},
                                  {"close", Call::Close},
                                  {"fdatasync", Call::Fdatasync},
                                  {"rename", Call::Rename},
                                  {"fsync", Call::Fsync},
                                  {"getentropy", Call::Getentropy},
                                  {"openfolder", Call::OpenFolder},
                                  {"syncfs", Call::Syncfs},
                                  {"lseek", Call::Lseek}};
// EIO, EINTR and SHORT have meanings for other calls too; ParsePart picks this table only for
// pread.
constexpr Named<ReadFault> kReadFaults[] = {{"EIO", ReadFault::ErrorAt},
                                            {"EINTR", ReadFault::InterruptAt},
                                            {"SHORT", ReadFault::ShortFrom},
                                            {"END", ReadFault::EndAt},
                                            {"PAST2GIB", ReadFault::ErrorPast2GiB}};
// Errno values are never 0, so ParsePart can use 0 for a name that is not listed.
constexpr Named<int> kErrors[] = {{"EIO", EIO},
                                  {"ENOSPC", ENOSPC},
                                  {"EPERM", EPERM},
                                  {"EACCES", EACCES},
                                  {"EROFS", EROFS},
                                  {"ENOSYS", ENOSYS},
                                  {"EINTR", EINTR},
                                  {"EISDIR", EISDIR},
                                  {"ETXTBSY", ETXTBSY},
                                  {"EBUSY", EBUSY},
                                  {"ENAMETOOLONG", ENAMETOOLONG},
                                  {"EFBIG", EFBIG},
                                  {"ENOENT", ENOENT},
                                  {"EAGAIN", EAGAIN},
                                  {"ENXIO", ENXIO},
                                  {"ECONNABORTED", ECONNABORTED},
                                  {"ENOTCONN", ENOTCONN},
                                  {"EINVAL", EINVAL},
                                  {"EOPNOTSUPP", EOPNOTSUPP},
                                  {"EMFILE", EMFILE},
                                  {"ENFILE", ENFILE},
                                  {"ENOMEM", ENOMEM},
                                  {"ELOOP", ELOOP}};
// By the numbers kill -l gives them on Linux, the one system the faults
// build raises them on (the first six are the same on every POSIX system):
// Windows, where the plan is only parsed, has no SIGHUP. SIGRTMIN and
// SIGRTMAX as glibc has them, past the two its threads keep.
constexpr Named<int> kSignals[] = {
    {"SIGHUP", 1},   {"SIGINT", 2},   {"SIGQUIT", 3},    {"SIGKILL", 9},   {"SIGALRM", 14},   {"SIGTERM", 15},
    {"SIGILL", 4},   {"SIGTRAP", 5},  {"SIGABRT", 6},    {"SIGBUS", 7},    {"SIGFPE", 8},     {"SIGUSR1", 10},
    {"SIGSEGV", 11}, {"SIGUSR2", 12}, {"SIGSTKFLT", 16}, {"SIGXCPU", 24},  {"SIGVTALRM", 26}, {"SIGPROF", 27},
    {"SIGIO", 29},   {"SIGPWR", 30},  {"SIGSYS", 31},    {"SIGRTMIN", 34}, {"SIGRTMAX", 64}};

// A plan strikes at most this many calls, each counted apart.
constexpr int kMaxCallPlans = 2;

// A fault in one of the writing's calls.
struct CallPlan {
    Call call = Call::None;
    std::uint64_t at = 0;
    int error = 0;
    int signal = 0;
    bool zero = false;       // random bytes all zero from call `at` on
    bool from_on = false;    // the error strikes every call from `at` on
    bool after = false;      // the signal comes once call `at` is done
    bool shortened = false;  // writes take part of their bytes from call `at` on
};

// calls_seen[i] counts for calls[i] alone, and only the first call_plans entries of both are in
// use.
struct State {
    ReadPlan reads;
    std::uint64_t seen = 0;
    std::uint64_t first_fault = 0;
    int read_signal = 0;  // raised as read `reads.at` is made
    CallPlan calls[kMaxCallPlans];
    std::uint64_t calls_seen[kMaxCallPlans] = {};
    int call_plans = 0;
    int signal_after = 0;  // to be raised once the call under way is done
};

// The value `name` stands for in `table`, or `absent` where it is not there.
template <typename Value, std::size_t N>
Value Find(const Named<Value> (&table)[N], std::string_view name, Value absent) {
    for (const Named<Value>& entry : table) {
        if (entry.name == name) {
            return entry.value;
        }
    }
    return absent;
}

// One part of a plan, CALL:N:WHAT, into `state`; false for a part no test means.
bool ParsePart(std::string_view part, State& state) {
    // For "rename:2:SIGINT>" the colons are at 6 and 8, so the call is "rename", `at` is 2 and
    // `what` becomes "SIGINT" with `after` set.
    const std::size_t first = part.find(':');
    // With no first colon, first + 1 wraps round to 0 and this search finds nothing either.
    const std::size_t second = part.find(':', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) {
        return false;
    }
    const std::string_view call = part.substr(0, first);
    std::uint64_t at = 0;
    std::from_chars(part.data() + first + 1, part.data() + second, at);
    std::string_view what = part.substr(second + 1);
    const bool from_on = what.ends_with('+');
    const bool after = what.ends_with('>');
    // The mark has to go before the lookups, which match whole names.
    if (from_on || after) {
        what.remove_suffix(1);
    }
    // Reads take no place among the call plans, and a later pread part replaces an earlier one. A
    // signal name leaves the fault at None but still needs `at`, which NextRead compares for both.
    if (call == "pread") {
        state.reads = {.fault = Find(kReadFaults, what, ReadFault::None), .at = at, .from_on = from_on};
        state.read_signal = Find(kSignals, what, 0);
        return state.reads.fault != ReadFault::None || state.read_signal != 0;
    }
    if (state.call_plans == kMaxCallPlans) {
        return false;
    }
    // `what` is tried as every kind of fault at once; a kind it does not name stays 0 or false.
    const CallPlan p = {.call = Find(kCalls, call, Call::None),
                        .at = at,
                        .error = Find(kErrors, what, 0),
                        .signal = Find(kSignals, what, 0),
                        .zero = what == "ZERO",
                        .from_on = from_on,
                        .after = after,
                        .shortened = what == "SHORT"};
    const bool writes = p.call == Call::Write || p.call == Call::Writev;
    // ZERO and getentropy go only with each other, SHORT only with write and writev, `+` only with
    // an error, and `>` only with a signal on open or rename, whose wrappers call Done.
    if (p.call == Call::None || (p.error == 0 && p.signal == 0 && !p.zero && !p.shortened) ||
        p.zero != (p.call == Call::Getentropy) || (p.shortened && !writes) || (p.from_on && p.error == 0) ||
        (p.after && (p.signal == 0 || (p.call != Call::Open && p.call != Call::Rename)))) {
        return false;
    }
    state.calls[state.call_plans++] = p;
    return true;
}

State FromEnvironment() {
    State state;
    const char* text = std::getenv(kPlanVariable);
    if (text == nullptr) {
        return state;
    }
    std::string_view plan(text);
    // A trailing comma is accepted, since nothing is left to parse after it; an empty part before
    // a comma is refused by ParsePart.
    while (!plan.empty()) {
        const std::size_t comma = plan.find(',');
        if (!ParsePart(plan.substr(0, comma), state)) {
            std::abort();  // a plan no test means
        }
        plan = comma == std::string_view::npos ? std::string_view() : plan.substr(comma + 1);
    }
    return state;
}

// The environment is read once, so the variable has to be set before the first use; later changes
// to it have no effect.
State& Planned() {
    static State state = FromEnvironment();
    return state;
}

// Null is a constant initializer, set before any dynamic initialization, so a hook installed by
// another file's static initializer is not overwritten.
SignalHook signal_hook = nullptr;

// Later faults leave the number alone. NextRead has already counted the read, so `seen` is its own
// number.
void Fault(State& state) {
    if (state.first_fault == 0) {
        state.first_fault = state.seen;
    }
}

// What one part of the plan makes of the next call of `call`.
Strike NextUnder(const CallPlan& plan, std::uint64_t& seen, int& signal_after, Call call) {
    if (call != plan.call) {
        return Strike::None;
    }
    // Only calls of the plan's own kind are counted, from 1.
    const std::uint64_t n = ++seen;
    if (plan.zero) {
        // errno is left alone here: the getentropy wrapper answers Fail with zero bytes and
        // reports success.
        return n >= plan.at ? Strike::Fail : Strike::None;
    }
    if (plan.shortened) {
        return n >= plan.at ? Strike::Short : Strike::None;
    }
    // With `at` 3, only call 3 is struck; with from_on, calls 3, 4, 5 and so on.
    if (n != plan.at && !(plan.from_on && n > plan.at)) {
        return Strike::None;
    }
    if (plan.signal != 0 && plan.after) {
        signal_after = plan.signal;
        return Strike::None;
    }
    // If the process survives the signal, None lets the call itself go ahead.
    if (plan.signal != 0) {
        if (signal_hook != nullptr) {
            signal_hook(plan.signal);
        } else {
            raise(plan.signal);
        }
        return Strike::None;
    }
    errno = plan.error;
    return Strike::Fail;
}

}  // namespace

// Only the reads start afresh; the plans for other calls and their counts stay as they are.
void PlanReads(ReadPlan plan) {
    State& state = Planned();
    state.reads = plan;
    state.seen = 0;
    state.first_fault = 0;
}

std::uint64_t ReadsSeen() {
    return Planned().seen;
}

std::uint64_t FirstFaultAt() {
    return Planned().first_fault;
}

ReadOutcome NextRead(std::uint64_t offset, std::size_t count) {
    State& state = Planned();
    const std::uint64_t n = ++state.seen;
    const ReadPlan& plan = state.reads;
    // A signal part has no read fault, so if the process survives, the read goes ahead in full.
    if (state.read_signal != 0 && n == plan.at) {
        raise(state.read_signal);
    }
    switch (plan.fault) {
    case ReadFault::None:
        break;
    case ReadFault::ErrorAt:
    case ReadFault::InterruptAt:
        if (n == plan.at || (plan.from_on && n > plan.at)) {
            Fault(state);
            return {.error = plan.fault == ReadFault::ErrorAt ? EIO : EINTR};
        }
        break;
    case ReadFault::ShortFrom:
        // Rounding up keeps the count above 0, which would look like the end of the file: 512
        // bytes become 171, and 2 become 1. A read of one byte cannot be shortened and is not
        // marked as a fault.
        if (n >= plan.at && count > 1) {
            Fault(state);
            return {.count = (count + 2) / 3};
        }
        break;
    case ReadFault::EndAt:
        if (n >= plan.at) {
            Fault(state);
            return {.ends = true};
        }
        break;
    case ReadFault::ErrorPast2GiB:
        // Only the start of the read is compared, so one that begins below 2 GiB and runs past it
        // still goes through.
        if (n >= plan.at && offset >= k2GiB) {
            Fault(state);
            return {.error = EIO};
        }
        break;
    }
    return {.count = count};
}

// A Short strike comes back as false here, so callers that can shorten a call use Next instead.
bool Strikes(Call call) {
    return Next(call) == Strike::Fail;
}

Strike Next(Call call) {
    State& state = Planned();
    Strike strike = Strike::None;
    // Every plan sees the call even after one has struck, or its count would fall behind. With
    // write:1:EIO,write:2:ENOSPC, the first write fails with EIO and still counts for the second
    // part, so the next fails with ENOSPC. The earliest part that strikes decides the result.
    for (int i = 0; i < state.call_plans; ++i) {
        const Strike now = NextUnder(state.calls[i], state.calls_seen[i], state.signal_after, call);
        strike = strike == Strike::None ? now : strike;
    }
    return strike;
}

void Done() {
    // Cleared before it is raised, so that a handler whose own calls reach Done does not raise it
    // again.
    const int signal = std::exchange(Planned().signal_after, 0);
    if (signal != 0) {
        raise(signal);
    }
}

// 7 gives 3, and 1 stays 1, so a shortened write of at least one byte always makes progress.
std::size_t ShortPart(std::size_t count) {
    return count > 1 ? count / 2 : count;
}

void SetSignalHook(SignalHook hook) {
    signal_hook = hook;
}

// The lambda runs once, and a null result is kept too, so callers test for null each time.
// Appending keeps the lines of earlier runs that logged to the same file.
std::FILE* Log() {
    static std::FILE* const log = [] {
        const char* path = std::getenv(kLogVariable);
        std::FILE* file = path != nullptr ? std::fopen(path, "a") : nullptr;
        if (file != nullptr) {
            std::setvbuf(file, nullptr, _IONBF, 0);  // every line there even when a signal ends the run
        }
        return file;
    }();
    return log;
}

}  // namespace d88test::faults
