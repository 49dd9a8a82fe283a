// Faults planted in the one call the reader reads the file with. A program
// linked with `-Wl,--wrap=pread` and read_faults_pread.cpp sends every pread
// of the product through here; the plan says which reads go wrong and how.
#pragma once

#include <cstddef>
#include <cstdint>

namespace d88test::faults {

enum class ReadFault {
    None,
    ErrorAt,        // read number `at` (from 1) fails with EIO
    InterruptAt,    // read number `at` fails with EINTR, once
    ShortEvery,     // every read brings a third of what it asks, rounded up
    EndAt,          // from read number `at` on the file seems to end: a file cut short
    ErrorPast2GiB,  // a read at 2 GiB or beyond fails, as a pread with a 32-bit offset does
};

struct ReadPlan {
    ReadFault fault = ReadFault::None;
    std::uint64_t at = 0;
};

// The environment variable a program built with the faults takes its plan
// from, unless PlanReads is called first: "error:N", "interrupt:N",
// "short", "end:N" or "past2gib".
inline constexpr char kPlanVariable[] = "D88CUT_READ_FAULT";

// Starts counting reads afresh under `plan`.
void PlanReads(ReadPlan plan);
// The reads seen since, and the number of the first one the plan changed (0: none yet).
std::uint64_t ReadsSeen();
std::uint64_t FirstFaultAt();

// What the plan makes of the next read, of `count` bytes at `offset`: an
// error number to fail with, the end of the file, or how many bytes to ask.
struct ReadOutcome {
    int error = 0;
    bool ends = false;
    std::size_t count = 0;
};
ReadOutcome NextRead(std::uint64_t offset, std::size_t count);

}  // namespace d88test::faults
