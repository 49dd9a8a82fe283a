// Holding a run to what a user should see of it; the expectations
// themselves come from the fixtures (fixtures/expected.h).
#pragma once

#include <gtest/gtest.h>

#include "fixtures/expected.h"
#include "support/sandbox.h"

namespace d88test {

// Whether the two sets hold the same names and bytes; on failure it names
// each file that differs and where, instead of dumping the bytes.
testing::AssertionResult SameFiles(const Files& actual, const Files& expected);

// Checks the status, both streams and the files of the run against
// `expected`; a failure names the line of the caller.
void ExpectRun(const RunResult& run, const Outcome& expected, const char* file = __builtin_FILE(),
               int line = __builtin_LINE());

}  // namespace d88test
