// Printing the tool's messages. Each line goes out in one write as soon as
// it is said, so that the two streams keep their order when they share a
// file or a pipe.
#pragma once

#include "tool/messages.h"

// Looks, once at start, at where each stream goes and so how a person will
// see its text. Until then, and wherever it goes to a file or a pipe, every
// line goes out as its Shift_JIS bytes.
void OpenConsole();

void Say(const msg::Text& message);
void Say(const msg::Text& format, const char* name);
void Complain(const msg::Text& message);
void Complain(const msg::Text& format, const char* name);

// At the end of the run: where the program has a console window of its own
// (started from a file manager), says where the files went, or how to give
// it a file, and keeps the window open until Enter. Elsewhere nothing.
void CloseConsole(bool given_a_file);
