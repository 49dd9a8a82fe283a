// Printing the tool's messages. Standard output is flushed after each line,
// so that the two streams keep their order when they share a pipe.
#pragma once

void Say(const char* message);
void Say(const char* format, const char* name);
void Complain(const char* message);
void Complain(const char* format, const char* name);
