#include "tool/window/window.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace {

constexpr std::string_view kValueMark = "%s";
// A text holds its value at most twice, so is cut into at most this many pieces.
constexpr std::size_t kMaxPieces = 5;
constexpr std::string_view kListIndent = "  ";
constexpr std::string_view kReasonMark = ": ";
constexpr std::string_view kNameGap = " ";
constexpr std::string_view kLineEnd = "\n";
// Between a reason's Japanese and its English, as in every text of the window.
constexpr std::string_view kGlossMark = " / ";
// Room for the digits of any count or error number, with its sign.
constexpr std::size_t kNumberRoom = 24;

std::string_view Number(long long value, std::array<char, kNumberRoom>& room) {
    const auto made = std::to_chars(room.data(), room.data() + room.size(), value);
    return {room.data(), static_cast<std::size_t>(made.ptr - room.data())};
}

// Why a name could not be put in place: the console's own reason, the one
// with a number for any error not in the table.
const msg::WriteReason& ReasonOf(WriteError why) {
    for (const msg::WriteReason& reason : msg::kWriteReasons) {
        if (reason.why == why) {
            return reason;
        }
    }
    return std::end(msg::kWriteReasons)[-1];
}

// Cuts `text` into `out` with every "%s" standing for `value`; how many
// pieces it made.
std::size_t Cut(std::string_view utf8, std::string_view value, std::span<std::string_view> out) {
    std::size_t count = 0;
    std::string_view rest = utf8;
    for (std::size_t mark = rest.find(kValueMark); mark != std::string_view::npos && count + 2 < out.size();
         mark = rest.find(kValueMark)) {
        out[count++] = std::string_view(rest.data(), mark);  // substr would bring exceptions in
        out[count++] = value;
        rest.remove_prefix(mark + kValueMark.size());
    }
    out[count++] = rest;
    return count;
}

}  // namespace

void ShowText(WindowLines& lines, const msg::Text& text, std::string_view value) {
    std::string_view pieces[kMaxPieces];
    lines.Line(std::span(pieces, Cut(text.utf8, value, pieces)));
}

// Notes what the summary needs, then hands the event on.
void WindowSummary::On(const Event& event) {
    std::visit(Overloaded{
                   [this](const ev::CannotOpen&) { not_opened_ = true; },
                   [this](const ev::Examined& e) { known_disk_ = known_disk_ || e.disk.has_value(); },
                   [this](const ev::UnsupportedFormat&) { unsupported_ = true; },
                   // A new cut of a name stands for it from now on.
                   [this](const ev::Cutting& e) {
                       if (FileNote* note = Note(e.name)) {
                           note->zeros = false;
                           note->unread = false;
                           note->refused = false;
                       }
                   },
                   [this](const ev::LeftAsZeros& e) {
                       if (FileNote* note = Note(e.name)) {
                           note->zeros = true;
                       }
                   },
                   [this](const ev::NotWritten& e) {
                       if (FileNote* note = Note(e.name)) {
                           note->unread = true;
                       }
                   },
                   [this](const ev::CannotWrite& e) {
                       if (FileNote* note = Note(e.name)) {
                           note->refused = true;
                           note->failure = e.failure;
                       }
                   },
                   // What stands is the copy kept, which may be an earlier cut than the last.
                   [this](const ev::Kept& e) {
                       if (FileNote* note = Note(e.name)) {
                           note->kept = true;
                           note->refused = false;
                           note->unread = false;
                           note->zeros = e.zeros;
                       }
                   },
                   [this](const ev::InputFailed&) { input_failed_ = true; },
                   [](const auto&) {},
               },
               event);
    inner_.On(event);
}

// Names come from the recipes, so they are few and short; one that does not
// fit goes untold.
WindowSummary::FileNote* WindowSummary::Note(const char* name) {
    const std::size_t size = std::strlen(name);
    if (size >= kNameRoom) {
        return nullptr;
    }
    for (std::size_t i = 0; i < note_count_; ++i) {
        if (std::strcmp(notes_[i].name, name) == 0) {
            return &notes_[i];
        }
    }
    if (note_count_ == kMaxNames) {
        return nullptr;
    }
    FileNote& note = notes_[note_count_++];
    std::memcpy(note.name, name, size + 1);
    return &note;
}

bool WindowSummary::FolderRefusedAll() const {
    std::size_t refused = 0;
    for (std::size_t i = 0; i < note_count_; ++i) {
        const FileNote& note = notes_[i];
        const bool folder =
            note.failure.why == WriteError::NotPermitted || note.failure.why == WriteError::ReadOnlyFileSystem;
        if (note.kept || note.unread || !note.refused || !folder) {
            return false;
        }
        ++refused;
    }
    return refused > 0;
}

namespace {

using FileNotes = std::span<const WindowSummary::FileNote>;

std::size_t KeptCount(FileNotes notes) {
    return static_cast<std::size_t>(
        std::count_if(notes.begin(), notes.end(), [](const WindowSummary::FileNote& note) { return note.kept; }));
}

// The names put in place with zeros in them, on one line: "  MUS03 MUS04".
void ShowZeros(WindowLines& lines, FileNotes notes) {
    std::string_view pieces[WindowSummary::kMaxNames * 2 + 1];
    std::size_t count = 0;
    pieces[count++] = kListIndent;
    for (const WindowSummary::FileNote& note : notes) {
        if (note.kept && note.zeros) {
            if (count > 1) {
                pieces[count++] = kNameGap;
            }
            pieces[count++] = note.name;
        }
    }
    if (count == 1) {
        return;
    }
    ShowText(lines, msg::kZerosHead);
    pieces[count++] = kLineEnd;
    lines.Line(std::span(pieces, count));
}

// "  NAME: " and then the reason: the console's words and their English, or
// that nothing of the file could be read.
void ShowNotWritten(WindowLines& lines, const WindowSummary::FileNote& note) {
    constexpr std::size_t kLead = 3;
    std::string_view pieces[kLead + 2 * kMaxPieces + 2] = {kListIndent, note.name, kReasonMark};
    std::size_t count = kLead;
    const std::span<std::string_view> room(pieces);
    if (!note.refused || note.unread) {
        count += Cut(msg::kWhyNothingRead.utf8, {}, room.subspan(count, kMaxPieces));
        lines.Line(std::span(pieces, count));
        return;
    }
    const msg::WriteReason& reason = ReasonOf(note.failure.why);
    std::array<char, kNumberRoom> digits{};
    const std::string_view number = Number(note.failure.code, digits);
    count += Cut(reason.text.utf8, number, room.subspan(count, kMaxPieces));
    pieces[count++] = kGlossMark;
    count += Cut(reason.english, number, room.subspan(count, kMaxPieces));
    pieces[count++] = kLineEnd;
    lines.Line(std::span(pieces, count));
}

void ShowNotWritten(WindowLines& lines, FileNotes notes) {
    ShowText(lines, msg::kNotWrittenHead);
    for (const WindowSummary::FileNote& note : notes) {
        if (!note.kept) {
            ShowNotWritten(lines, note);
        }
    }
}

}  // namespace

void ShowSummary(const WindowSummary& summary, WindowLines& lines) {
    if (summary.not_opened_) {
        ShowText(lines, msg::kNotOpened);
        return;
    }
    const FileNotes notes(summary.notes_, summary.note_count_);
    const std::size_t kept = KeptCount(notes);
    if (kept > 0) {
        std::array<char, kNumberRoom> digits{};
        ShowText(lines, msg::kFilesWritten, Number(static_cast<long long>(kept), digits));
    }
    ShowZeros(lines, notes);
    const bool folder_refused = kept == 0 && summary.FolderRefusedAll();
    if (folder_refused) {
        ShowText(lines, msg::kFolderNotWritable);
    } else if (kept < notes.size()) {
        ShowNotWritten(lines, notes);
    }
    if (summary.input_failed_) {
        ShowText(lines, msg::kStoppedReadFailed);
    }
    if (summary.unsupported_) {
        ShowText(lines, msg::kStoppedUnsupported);
    }
    if (kept == 0 && !folder_refused) {
        ShowText(lines, summary.known_disk_ || summary.input_failed_ ? msg::kNothingWritten : msg::kNoKnownDisk);
    }
}

void ShowDroppedFile(WindowLines& lines, std::string_view name, bool first) {
    if (!first) {
        lines.Line(std::array{kLineEnd});  // a blank line between files
    }
    ShowText(lines, msg::kDroppedFile, name);
}

void ShowOutputFolder(WindowLines& lines, std::string_view folder) {
    ShowText(lines, msg::kOutputFolder);
    if (!folder.empty()) {
        lines.Line(std::array{folder, kLineEnd});
    }
}

void ShowDropHint(WindowLines& lines) {
    ShowText(lines, msg::kDropHint);
}
