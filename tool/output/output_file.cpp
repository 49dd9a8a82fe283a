#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "tool/output/output_file.h"

namespace {

constexpr char kSuffix[] = ".d88cut-";
constexpr std::size_t kSuffixLength = sizeof kSuffix - 1;

// Where this run's temporary names start, drawn when the first is made.
std::uint64_t first_number = 0;
bool first_drawn = false;

}  // namespace

void MakeTempName(const char* name, unsigned attempt, char (&out)[PendingFile::kTempNameSize]) {
    if (!first_drawn) {
        first_number = RandomNumber();
        first_drawn = true;
    }
    constexpr std::size_t kDigitRoom = 21;  // any 64-bit number in decimal, and the terminator
    constexpr std::size_t kNameRoom = PendingFile::kTempNameSize - 1 - kSuffixLength - kDigitRoom;
    const std::size_t length = std::min(std::strlen(name), kNameRoom);
    out[0] = '.';
    std::memcpy(out + 1, name, length);
    std::memcpy(out + 1 + length, kSuffix, kSuffixLength);
    char* digits = out + 1 + length + kSuffixLength;
    char* end = std::to_chars(digits, digits + kDigitRoom - 1, first_number + attempt).ptr;  // always fits
    *end = '\0';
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
