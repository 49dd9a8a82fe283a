// What the web build asks of the page around it: functions the page's
// script provides (web/imports.js links them into the module), so that the
// tool reads the page's file and hands over what happened without a file
// system in between.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The size of the file the page was given, in bytes.
double d88cut_input_size();

// Copies up to `count` bytes of the page's file, from `offset` on, to
// `dest`; returns how many were copied, fewer only at its end.
std::size_t d88cut_input_read(double offset, std::uint8_t* dest, std::size_t count);

// One event of the run as a JSON object, with the bytes of the file it cuts
// (`size` 0 for any other event).
void d88cut_event(const char* json, std::size_t length, const std::uint8_t* bytes, std::size_t size);

// One line the tool prints, its line end included; `stream` 1 is standard
// output, 2 standard error.
void d88cut_line(int stream, const char* bytes, std::size_t length);
}
