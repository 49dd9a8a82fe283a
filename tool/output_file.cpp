#include <algorithm>
#include <cstring>

#include "tool/output_file.h"

void MakeTempName(const char* name, unsigned attempt, char (&out)[PendingFile::kTempNameSize]) {
    constexpr char kSuffix[] = ".d88cut-";
    constexpr std::size_t kSuffixLength = sizeof kSuffix - 1;
    constexpr std::size_t kDigitRoom = 11;  // any unsigned, and the terminator
    constexpr std::size_t kNameRoom = PendingFile::kTempNameSize - 1 - kSuffixLength - kDigitRoom;
    const std::size_t length = std::min(std::strlen(name), kNameRoom);
    out[0] = '.';
    std::memcpy(out + 1, name, length);
    std::memcpy(out + 1 + length, kSuffix, kSuffixLength);
    char* digits = out + 1 + length + kSuffixLength;
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + attempt % 10);
        attempt /= 10;
    } while (attempt != 0);
    std::reverse(digits, digits + count);
    digits[count] = '\0';
}
