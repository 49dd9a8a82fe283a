#include "tool/console.h"

#include <cstdio>

void Say(const char* message) {
    std::fputs(message, stdout);
    std::fflush(stdout);
}

void Say(const char* format, const char* name) {
    std::fprintf(stdout, format, name);
    std::fflush(stdout);
}

void Complain(const char* message) {
    std::fputs(message, stderr);
}

void Complain(const char* format, const char* name) {
    std::fprintf(stderr, format, name);
}
