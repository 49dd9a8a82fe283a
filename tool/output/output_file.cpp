#include <algorithm>
#include <charconv>
#include <cstring>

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
    const std::size_t length = std::strlen(name);
    if (std::strncmp(entry + 1, name, length) != 0 || std::strncmp(entry + 1 + length, kSuffix, kSuffixLength) != 0) {
        return false;
    }
    const char* digits = entry + 1 + length + kSuffixLength;
    if (*digits == '\0') {
        return false;
    }
    for (; *digits != '\0'; ++digits) {
        if (*digits < '0' || *digits > '9') {
            return false;
        }
    }
    return true;
}
