// Printing the tool's messages. A line for a terminal goes out in one write
// as soon as it is said; lines for a file or a pipe may go out together,
// never past a line of the other stream, so that the two keep their order
// when they share a file or a pipe. All are out when the run ends.
#pragma once

#include "tool/console/messages.h"
#include "tool/events.h"

// Looks, once at start, at where each stream goes and so how a person will
// see its text. Until then, and wherever it goes to a file or a pipe, every
// line goes out as its Shift_JIS bytes. A stream that can no longer be
// written (a closed pipe) then costs no more than its lines.
void OpenConsole();

// The run told as the tool's console lines, byte for byte; events that have
// no line of their own print nothing.
class ConsoleEvents : public RunEvents {
public:
    void On(const Event& event) override;
    bool WantsEvidence() const override { return false; }  // the console has no words for it

private:
    // Where the command line and the page differ: the page is never given
    // --help or --version and writes no file that could fail.
    static void Say(const ev::Help& help);
    static void Say(const ev::Version& version);
    static void Say(const ev::CannotWrite& cannot);
    static void Say(const ev::FolderNotFlushed& not_flushed);
};
