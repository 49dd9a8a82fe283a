// What a console window of the program's own says (Windows, started from
// Explorer): which file is cut where and what each run came to. Words
// alone, told to any WindowLines; the window itself is the drop loop's.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "tool/console/messages.h"
#include "tool/events.h"

// Where the window's lines go: the window itself, or a test's record.
struct WindowLines {
    // One line, as UTF-8 pieces.
    virtual void Line(std::span<const std::string_view> utf8_pieces) = 0;

protected:
    ~WindowLines() = default;
};

// Says `text` (UTF-8 form), with every "%s" in it standing for `value`.
void ShowText(WindowLines& lines, const msg::Text& text, std::string_view value = {});

// Hands every event on to `inner` (the console's lines, byte for byte) and
// gathers what the summary at the end of the run needs.
class WindowSummary : public RunEvents {
public:
    explicit WindowSummary(RunEvents& inner) : inner_(inner) {}

    void On(const Event& event) override;

    // Every name was refused, each for want of leave to write there: the
    // folder itself takes no file.
    bool FolderRefusedAll() const;

    // Room for every output name one run can cut.
    static constexpr std::size_t kMaxNames = 16;
    static constexpr std::size_t kNameRoom = 16;

    // What became of one name, by its last cut.
    struct FileNote {
        char name[kNameRoom] = {};
        bool kept = false;     // a cut of it stands at its name
        bool zeros = false;    // its last cut holds zeros where sectors were missing
        bool unread = false;   // its last cut had nothing to read
        bool refused = false;  // its last cut could not be put in place
        WriteFailure failure;
    };

private:
    friend void ShowSummary(const WindowSummary& summary, WindowLines& lines);

    FileNote* Note(const char* name);

    RunEvents& inner_;
    FileNote notes_[kMaxNames];
    std::size_t note_count_ = 0;
    bool known_disk_ = false;
    bool not_opened_ = false;
    bool unsupported_ = false;
    bool input_failed_ = false;
};

// What the run came to: how many files were put in place, which hold zeros,
// which were not written and why, or why nothing was. A free function, so
// that code built with run-time type information may call it on a summary
// made by code built without.
void ShowSummary(const WindowSummary& summary, WindowLines& lines);

// Before a dropped file is cut: its name, then the folder it is cut into
// (left out where it cannot be told).
void ShowDroppedFile(WindowLines& lines, std::string_view name, bool first);
void ShowOutputFolder(WindowLines& lines, std::string_view folder);

// The program was started without a file: how to give it one.
void ShowDropHint(WindowLines& lines);
