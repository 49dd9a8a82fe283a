// What a console window of the program's own says (Windows, started from
// Explorer): which file is cut where, what each run came to, and what a drop
// of several files came to. Words alone, told to any WindowLines; the
// window itself is the drop loop's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "d88/d88_reader.h"
#include "tool/events.h"
#include "tool/exit_status.h"
#include "tool/window/texts.h"

// Where the window's lines go: the window itself, or a test's record.
struct WindowLines {
    // One line, as UTF-8 pieces.
    virtual void Line(std::span<const std::string_view> utf8_pieces) = 0;
    // How many columns a line may take before it wraps.
    virtual std::size_t Columns() const = 0;

protected:
    ~WindowLines() = default;
};

// Says `text`, its Japanese then its English, each "%s" standing for the
// next of `values`.
void ShowText(WindowLines& lines, const wtext::Text& text, std::span<const std::string_view> values = {});
void ShowText(WindowLines& lines, const wtext::Text& text, std::string_view value);

// A sector that a file's bytes should have come from and did not, whole or
// unmarked.
struct SectorNote {
    SectorAddress at;
    ChunkEnd end = ChunkEnd::Whole;
    bool missing = false;  // some of the file's bytes from it did not arrive
    SectorMarks marks;
};

// What became of one name in a run, by the copy of it that stands.
struct FileNote {
    static constexpr std::size_t kNameRoom = 16;
    static constexpr std::size_t kMaxSectors = 8;  // told one by one; the rest are counted

    char name[kNameRoom] = {};
    bool kept = false;     // a copy of it stands at its name
    bool zeros = false;    // the standing copy holds zeros where sectors were missing
    bool unread = false;   // its last cut had nothing to read
    bool refused = false;  // its last cut could not be put in place
    WriteFailure failure;
    // The standing copy's damaged or marked sectors, in the order read.
    SectorNote sectors[kMaxSectors];
    std::size_t sector_count = 0;
    std::size_t more_sectors = 0;
    // The last choice between two images' copies, if there was one.
    bool chose = false;
    Standing why = Standing::First;
    int passed_image = -1;  // the copy that does not stand
    int standing_image = -1;
};

// What a run came to, gathered from its events.
struct RunNotes {
    static constexpr std::size_t kMaxNames = 16;  // every output name one run can cut

    FileNote notes[kMaxNames];
    std::size_t note_count = 0;
    bool known_disk = false;
    bool not_opened = false;
    bool input_failed = false;
    bool more_images = false;  // past the images one run indexes
    int images_examined = 0;
    int cut_short_image = -1;  // the first image the file ends inside
    // The image without a usable format track that stopped the run.
    bool unsupported = false;
    ev::UnsupportedFormat stopped = {};
    ev::PassedOver passed_over[D88Reader::kMaxImages] = {};
    std::size_t passed_over_count = 0;

    std::span<const FileNote> Names() const { return {notes, note_count}; }
};

// Hands every event on to `inner` (the console's lines, byte for byte) and
// gathers what the summary at the end of the run needs. The one place the
// window reads the run's events.
class WindowSummary final : public RunEvents {
public:
    explicit WindowSummary(RunEvents& inner) : inner_(inner) {}

    void On(const Event& event) override;
    const RunNotes& Notes() const { return notes_; }

private:
    FileNote* Note(const char* name);
    void NoteSector(const ev::PieceRead& piece);
    void NoteChoice(const ev::CopyChosen& chosen);

    RunEvents& inner_;
    RunNotes notes_;
    // The cut being told, whose sectors count once its copy stands.
    FileNote pending_;
    FileNote* cutting_ = nullptr;
};

// What the dropped path turned out to be, where the run alone cannot tell.
enum class Dropped { File, Folder, Zip };

// Whether these first bytes of a file are a zip file's: its first record's
// signature, this many bytes.
inline constexpr std::size_t kZipSignatureSize = 4;
bool LooksLikeZip(std::span<const std::uint8_t> first_bytes);

// What the run came to: how many files were put in place, which hold zeros
// or come from marked sectors and which sectors those are, which copy of a
// name stands, which were not written and why, or why nothing was.
void ShowSummary(const RunNotes& run, Dropped dropped, WindowLines& lines);

// What several dropped files came to, each noted after its run.
class DropSummary {
public:
    static constexpr std::size_t kMaxDrops = 64;  // told one by one; the rest are counted
    static constexpr std::size_t kShownRoom = 128;

    void Add(std::string_view shown_name, std::string_view folder, const RunNotes& run, int status);

    // One line per file dropped, with the names each kept, did not write,
    // or had replaced by a later disk in it, by bits of the name table.
    struct Drop {
        char shown[kShownRoom] = {};
        std::uint64_t folder = 0;  // a digest of its folder's path
        int status = 0;
        bool damaged = false;
        std::uint32_t kept = 0;
        std::uint32_t unwritten = 0;
        std::uint32_t replaced_in_file = 0;
    };

private:
    friend void ShowDropSummary(const DropSummary& drops, WindowLines& lines);

    std::uint32_t Bit(const char* name);

    Drop drops_[kMaxDrops];
    std::size_t count_ = 0;  // dropped, listed or not
    int worst_ = 0;
    char names_[RunNotes::kMaxNames][FileNote::kNameRoom] = {};
    std::size_t name_count_ = 0;
};

// After several files: how many, which had damage, which names were not
// written or were replaced later in the same folder, and the worst outcome.
void ShowDropSummary(const DropSummary& drops, WindowLines& lines);

// Before a dropped file is cut: its name, then the folder it is cut into
// (left out where it cannot be told).
void ShowDroppedFile(WindowLines& lines, std::string_view name, bool first);
void ShowOutputFolder(WindowLines& lines, std::string_view folder);

// The program was started without a file: how to give it one.
void ShowDropHint(WindowLines& lines);
