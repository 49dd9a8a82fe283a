#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>

#include "tool/output/output_file.h"

namespace {

constexpr char kSuffix[] = ".d88cut-";
constexpr std::size_t kSuffixLength = sizeof kSuffix - 1;

constexpr std::size_t kDigitRoom = 20;  // any 64-bit number in decimal

// Where this run's temporary names start, drawn when the first is made.
std::uint64_t first_number = 0;
bool first_drawn = false;

// The number the last name took, in decimal: every name of a commit but
// one that met a leftover takes the same, spelled out once.
struct Spelled {
    std::uint64_t number = 0;
    bool made = false;
    char digits[kDigitRoom] = {};
    std::size_t length = 0;
};
Spelled spelled;

}  // namespace

void MakeTempName(const char* name, unsigned attempt, char (&out)[PendingFile::kTempNameSize]) {
    if (!first_drawn) {
        first_number = RandomNumber();
        first_drawn = true;
    }
    const std::uint64_t number = first_number + attempt;
    if (!spelled.made || spelled.number != number) {
        const char* end =
            std::to_chars(std::begin(spelled.digits), std::end(spelled.digits), number).ptr;  // always fits
        spelled.number = number;
        spelled.made = true;
        spelled.length = static_cast<std::size_t>(end - spelled.digits);
    }
    // A name, the dot before it, the suffix, the digits and the terminator.
    constexpr std::size_t kNameRoom = PendingFile::kTempNameSize - 1 - kSuffixLength - kDigitRoom - 1;
    const std::size_t length = std::min(std::strlen(name), kNameRoom);
    out[0] = '.';
    std::memcpy(out + 1, name, length);
    std::memcpy(out + 1 + length, kSuffix, kSuffixLength);
    char* digits = out + 1 + length + kSuffixLength;
    std::memcpy(digits, spelled.digits, spelled.length);
    digits[spelled.length] = '\0';
}

bool IsTempNameOf(const char* entry, const char* name) {
    if (entry[0] != '.') {
        return false;  // most entries of a folder, told at once
    }
    std::string_view rest(entry + 1);
    const std::string_view own(name);
    constexpr std::string_view kSuffixText(kSuffix, kSuffixLength);
    if (!rest.starts_with(own)) {
        return false;
    }
    rest.remove_prefix(own.size());
    if (!rest.starts_with(kSuffixText)) {
        return false;
    }
    rest.remove_prefix(kSuffixText.size());
    return !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}
