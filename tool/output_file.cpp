/*
 * Builds a temporary name in a fixed buffer, cutting the given name when it is too long so that
 * the suffix and the number always go in whole.
 */
#include <algorithm>
#include <charconv>
#include <cstring>

#include "tool/output_file.h"

void MakeTempName(const char* name, std::uint64_t number, char (&out)[PendingFile::kTempNameSize]) {
    constexpr char kSuffix[] = ".d88cut-";
    constexpr std::size_t kSuffixLength = sizeof kSuffix - 1;
    constexpr std::size_t kDigitRoom = 21;  // any 64-bit number in decimal, and the terminator
    // 64 - 1 - 8 - 21 leaves 34 bytes for the name.
    constexpr std::size_t kNameRoom = PendingFile::kTempNameSize - 1 - kSuffixLength - kDigitRoom;
    const std::size_t length = std::min(std::strlen(name), kNameRoom);
    out[0] = '.';
    std::memcpy(out + 1, name, length);
    std::memcpy(out + 1 + length, kSuffix, kSuffixLength);
    char* digits = out + 1 + length + kSuffixLength;
    char* end = std::to_chars(digits, digits + kDigitRoom - 1, number).ptr;  // always fits
    *end = '\0';
}
