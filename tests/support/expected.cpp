/*
 * Compares what a run left behind with what was expected, gathering every difference in the files
 * into one message so that a single failure shows them all.
 */
#include "support/expected.h"

#include <algorithm>
#include <string>

namespace d88test {

testing::AssertionResult SameFiles(const Files& actual, const Files& expected) {
    std::string faults;
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            faults += " " + name + " is missing;";
            continue;
        }
        const Buffer& got = found->second;
        // Given both ends, mismatch stops at the shorter buffer, so unequal sizes are not read
        // past.
        const auto [at, _] = std::mismatch(got.begin(), got.end(), bytes.begin(), bytes.end());
        if (got.size() != bytes.size()) {
            faults +=
                " " + name + " has " + std::to_string(got.size()) + " bytes, not " + std::to_string(bytes.size()) + ";";
        } else if (at != got.end()) {
            faults += " " + name + " differs from byte " + std::to_string(at - got.begin()) + ";";
        }
    }
    // The first pass cannot see files that only the run has; this one finds them.
    for (const auto& [name, _] : actual) {
        if (expected.count(name) == 0) {
            faults += " " + name + " should not be there;";
        }
    }
    if (faults.empty()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "files:" << faults;
}

void ExpectRun(const RunResult& run, const Outcome& expected, const char* file, int line) {
    // EXPECT checks do not stop the test, so all four report, each with the caller's line from
    // this trace.
    const testing::ScopedTrace trace(file, line, "ExpectRun");
    EXPECT_EQ(run.status, expected.status);
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.err, expected.err);
    EXPECT_TRUE(SameFiles(run.files, expected.files));
}

}  // namespace d88test
