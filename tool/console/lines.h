// Inside the console layer: a line made of a message and what fills its
// "%s" marks, in the form its stream shows. Shared by the files that say
// the console's lines.
#pragma once

#include <span>
#include <string_view>

#include "tool/console/messages.h"
#include "tool/console/terminal.h"

// The text in the form its stream's sink takes.
std::string_view Form(terminal::Stream stream, const msg::Text& text);

// The format as one line, each "%s" in turn standing for the next of `fills`.
void Print(terminal::Stream stream, std::string_view format, std::span<const std::string_view> fills);
