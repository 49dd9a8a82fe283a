#include "tool/window/window.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "tool/console/lines.h"
#include "tool/console/messages.h"
#include "tool/entry.h"

namespace {

constexpr std::string_view kListIndent = "  ";
constexpr std::string_view kNameGap = " ";
constexpr std::string_view kTailMark = ": ";
constexpr std::string_view kLineEnd = "\n";
// Between a text's Japanese and its English.
constexpr std::string_view kGlossMark = " / ";
// Room for the digits of any count, image, track or error number, with its sign.
constexpr std::size_t kNumberRoom = 24;
// Pieces of the longest line: two texts per language, each with three values,
// or a text and every name.
constexpr std::size_t kMaxWindowPieces = 2 * 2 * 7 + 2 + 2 * RunNotes::kMaxNames + 2;

// One line, put together from pieces that live until it is shown.
class LinePieces {
public:
    void Add(std::string_view piece) {
        if (count_ < kMaxWindowPieces) {
            pieces_[count_++] = piece;
        }
    }
    // `half` with every "%s" standing for the next of `values`.
    void Fill(std::string_view half, std::span<const std::string_view> values) {
        count_ = FillMarks(half, values, pieces_, count_);
    }
    void Show(WindowLines& lines) {
        Add(kLineEnd);
        lines.Line(std::span(pieces_, count_));
    }
    std::span<const std::string_view> Pieces() const { return {pieces_, count_}; }

private:
    std::string_view pieces_[kMaxWindowPieces];
    std::size_t count_ = 0;
};

// Whether a character takes two columns of the window, as kana, kanji and
// full-width forms do.
bool Wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

// How many bytes a UTF-8 character takes, by its first byte.
std::size_t CharacterSize(unsigned char lead) {
    constexpr unsigned char kFourBytes = 0xF0;
    constexpr unsigned char kThreeBytes = 0xE0;
    constexpr unsigned char kTwoBytes = 0xC0;
    return lead >= kFourBytes ? 4 : lead >= kThreeBytes ? 3 : lead >= kTwoBytes ? 2 : 1;
}

// The columns UTF-8 text takes in the window.
std::size_t Columns(std::span<const std::string_view> pieces) {
    constexpr unsigned kPayloadBits = 6;
    constexpr unsigned char kPayloadMask = 0x3F;
    constexpr unsigned char kLeadMask = 0x7F;
    std::size_t columns = 0;
    for (const std::string_view piece : pieces) {
        for (std::size_t i = 0; i < piece.size();) {
            const auto lead = static_cast<unsigned char>(piece[i]);
            const std::size_t size = CharacterSize(lead);
            char32_t c = size == 1 ? lead : lead & (kLeadMask >> size);
            for (std::size_t k = 1; k < size && i + k < piece.size(); ++k) {
                c = (c << kPayloadBits) | (static_cast<unsigned char>(piece[i + k]) & kPayloadMask);
            }
            columns += Wide(c) ? 2 : 1;
            i += size;
        }
    }
    return columns;
}

// The spaces a line starts with, which its English keeps when it goes on a
// line of its own.
std::string_view Indent(std::span<const std::string_view> pieces) {
    if (pieces.empty()) {
        return {};
    }
    const std::string_view first = pieces.front();
    return {first.data(), std::min(first.find_first_not_of(' '), first.size())};
}

// The Japanese, " / ", the English on one line where it fits the window's
// row; else the English on a line of its own below, so that no line wraps.
void ShowTwoLanguages(WindowLines& lines, LinePieces& japanese, const LinePieces& english) {
    const std::size_t columns = Columns(japanese.Pieces()) + kGlossMark.size() + Columns(english.Pieces());
    if (columns < lines.Columns()) {
        japanese.Add(kGlossMark);
        for (std::string_view piece : english.Pieces()) {
            japanese.Add(piece);
        }
        japanese.Show(lines);
        return;
    }
    const std::string_view indent = Indent(japanese.Pieces());
    japanese.Show(lines);
    LinePieces gloss;
    gloss.Add(indent);
    for (std::string_view piece : english.Pieces()) {
        gloss.Add(piece);
    }
    gloss.Show(lines);
}

// A text and its values, one part of a line.
struct Part {
    const wtext::Text* text;
    std::span<const std::string_view> values;
};

// The parts' Japanese, then their English.
void ShowParts(WindowLines& lines, std::span<const Part> parts) {
    LinePieces japanese;
    LinePieces english;
    for (const Part& part : parts) {
        japanese.Fill(part.text->japanese, part.values);
        english.Fill(part.text->english, part.values);
    }
    ShowTwoLanguages(lines, japanese, english);
}

class Number {
public:
    explicit Number(long long value) {
        const auto made = std::to_chars(room_.data(), room_.data() + room_.size(), value);
        size_ = static_cast<std::size_t>(made.ptr - room_.data());
    }
    std::string_view View() const { return {room_.data(), size_}; }

private:
    std::array<char, kNumberRoom> room_{};
    std::size_t size_ = 0;
};

// Images are counted from 1 in words, as a person counts them.
Number ImageNumber(int image) {
    return Number(static_cast<long long>(image) + 1);
}

}  // namespace

void ShowText(WindowLines& lines, const wtext::Text& text, std::span<const std::string_view> values) {
    const Part parts[] = {{.text = &text, .values = values}};
    ShowParts(lines, parts);
}

void ShowText(WindowLines& lines, const wtext::Text& text, std::string_view value) {
    const std::string_view values[] = {value};
    ShowText(lines, text, values);
}

// --- The one adapter from the run's events. ---------------------------------

namespace {

// A sector worth telling: bytes of the file it should have given did not
// arrive, or the image marks it where no whole disk of its format does.
bool Notable(const ev::PieceRead& piece) {
    if (piece.end == ChunkEnd::FileFailed) {
        return false;  // the read failure is told on its own
    }
    if (piece.held < piece.to - piece.from) {
        return true;
    }
    return piece.end != ChunkEnd::Absent &&
           (piece.marks.deleted || (!piece.marks.status_usual && piece.marks.status != d88layout::kStatusNormal));
}

bool SameSector(const SectorAddress& a, const SectorAddress& b) {
    return a.t == b.t && a.c == b.c && a.h == b.h && a.r == b.r && a.n == b.n;
}

// The name's notes start again for a new cut; its standing copy's state stays.
void StartCut(FileNote& cut, const char* name) {
    cut = FileNote{};
    std::memcpy(cut.name, name, std::strlen(name) + 1);
}

}  // namespace

void WindowSummary::On(const Event& event) {
    Dispatch(event, Overloaded{
                        [this](const ev::CannotOpen&) { notes_.not_opened = true; },
                        [this](const ev::Examined& e) {
                            notes_.known_disk = notes_.known_disk || e.disk.has_value();
                            ++notes_.images_examined;
                        },
                        [this](const ev::UnsupportedFormat& e) {
                            notes_.unsupported = true;
                            notes_.stopped = e;
                        },
                        [this](const ev::ImageCutShort& e) {
                            if (notes_.cut_short_image < 0) {
                                notes_.cut_short_image = e.image;
                            }
                        },
                        [this](const ev::ImagesNotExamined&) { notes_.more_images = true; },
                        [this](const ev::PassedOver& e) {
                            if (notes_.passed_over_count < std::size(notes_.passed_over)) {
                                notes_.passed_over[notes_.passed_over_count++] = e;
                            }
                        },
                        [this](const ev::Cutting& e) {
                            cutting_ = Note(e.name);
                            if (cutting_ != nullptr) {
                                StartCut(pending_, e.name);
                                cutting_->unread = false;
                                cutting_->refused = false;
                            }
                        },
                        [this](const ev::PieceRead& e) { NoteSector(e); },
                        [this](const ev::NotWritten& e) {
                            cutting_ = nullptr;
                            if (FileNote* note = Note(e.name)) {
                                note->unread = true;
                                note->refused = false;
                            }
                        },
                        [this](const ev::CopyChosen& e) { NoteChoice(e); },
                        [this](const ev::CannotWrite& e) {
                            cutting_ = nullptr;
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
                        [this](const ev::InputFailed&) { notes_.input_failed = true; },
                        [](const auto&) {},
                    });
    inner_.On(event);
}

void WindowSummary::NoteSector(const ev::PieceRead& piece) {
    if (cutting_ == nullptr || !Notable(piece)) {
        return;
    }
    FileNote& cut = pending_;
    if (cut.sector_count > 0 && SameSector(cut.sectors[cut.sector_count - 1].at, piece.at)) {
        return;  // one sector, cut into two pieces
    }
    if (cut.sector_count == FileNote::kMaxSectors) {
        ++cut.more_sectors;
        return;
    }
    cut.sectors[cut.sector_count++] = {
        .at = piece.at, .end = piece.end, .missing = piece.held < piece.to - piece.from, .marks = piece.marks};
}

// The cut's sectors are the name's once its copy stands; a copy that does
// not stand leaves the standing one's as they were.
void WindowSummary::NoteChoice(const ev::CopyChosen& chosen) {
    FileNote* note = cutting_;
    cutting_ = nullptr;
    if (note == nullptr) {
        return;
    }
    if (chosen.why != Standing::First) {
        note->chose = true;
        note->why = chosen.why;
        note->passed_image = chosen.why == Standing::Later ? note->standing_image : chosen.image;
    }
    note->standing_image = chosen.standing;
    if (chosen.standing == chosen.image) {
        std::copy(std::begin(pending_.sectors), std::end(pending_.sectors), std::begin(note->sectors));
        note->sector_count = pending_.sector_count;
        note->more_sectors = pending_.more_sectors;
    }
}

// Names come from the recipes, so they are few and short; one that does not
// fit goes untold.
FileNote* WindowSummary::Note(const char* name) {
    const std::size_t size = std::strlen(name);
    if (size >= FileNote::kNameRoom) {
        return nullptr;
    }
    for (std::size_t i = 0; i < notes_.note_count; ++i) {
        if (std::strcmp(notes_.notes[i].name, name) == 0) {
            return &notes_.notes[i];
        }
    }
    if (notes_.note_count == RunNotes::kMaxNames) {
        return nullptr;
    }
    FileNote& note = notes_.notes[notes_.note_count++];
    std::memcpy(note.name, name, size + 1);
    return &note;
}

// --- One run's summary. ------------------------------------------------------

namespace {

using FileNotes = std::span<const FileNote>;

bool Damaged(const FileNote& note) {
    return note.kept && (note.zeros || note.sector_count > 0);
}

std::size_t KeptCount(FileNotes notes) {
    return static_cast<std::size_t>(
        std::count_if(notes.begin(), notes.end(), [](const FileNote& note) { return note.kept; }));
}

// Every name was refused, each for want of leave to write there: the
// folder itself takes no file.
bool FolderRefusedAll(FileNotes notes) {
    const auto folder_refused = [](const FileNote& note) {
        const bool folder =
            note.failure.why == WriteError::NotPermitted || note.failure.why == WriteError::ReadOnlyFileSystem;
        return !note.kept && !note.unread && note.refused && folder;
    };
    return !notes.empty() && std::all_of(notes.begin(), notes.end(), folder_refused);
}

const wtext::Text& MarkOf(const SectorMarks& marks) {
    if (marks.deleted) {
        return wtext::kMarkedDeleted;
    }
    switch (marks.status) {
    case d88layout::kStatusDeletedData:
        return wtext::kMarkedDeleted;
    case d88layout::kStatusIdCrcError:
        return wtext::kMarkedIdCrc;
    case d88layout::kStatusDataCrcError:
        return wtext::kMarkedDataCrc;
    case d88layout::kStatusNoData:
        return wtext::kMarkedNoData;
    case d88layout::kStatusNoAddressMark:
        return wtext::kMarkedNoAddressMark;
    case d88layout::kStatusNoDataMark:
        return wtext::kMarkedNoDataMark;
    default:
        break;
    }
    return wtext::kMarkedOther;
}

// Absent or short where the file's bytes did not all arrive, else its mark.
const wtext::Text& WhatBecameOf(const SectorNote& sector) {
    if (!sector.missing) {
        return MarkOf(sector.marks);
    }
    return sector.end == ChunkEnd::Absent ? wtext::kSectorAbsent : wtext::kSectorShort;
}

// "C5 H0 R1 N3", the sector's ID as its record holds it.
std::string_view IdText(const SectorAddress& at, std::span<char> room) {
    char* out = room.data();
    char* const end = room.data() + room.size();
    const std::pair<char, int> fields[] = {{'C', at.c}, {'H', at.h}, {'R', at.r}, {'N', at.n}};
    for (const auto& [letter, value] : fields) {
        if (out != room.data() && out < end) {
            *out++ = ' ';
        }
        if (out < end) {
            *out++ = letter;
        }
        out = std::to_chars(out, end, value).ptr;
    }
    return {room.data(), static_cast<std::size_t>(out - room.data())};
}

// Room for "C255 H255 R255 N255".
constexpr std::size_t kIdRoom = 24;

void ShowSector(WindowLines& lines, const SectorNote& sector) {
    const Number track(sector.at.t);
    std::array<char, kIdRoom> id_room{};
    const std::string_view where[] = {track.View(), IdText(sector.at, id_room)};
    const Number status(sector.marks.status);
    const std::string_view status_value[] = {status.View()};
    const Part parts[] = {{.text = &wtext::kSector, .values = where},
                          {.text = &WhatBecameOf(sector), .values = status_value}};
    ShowParts(lines, parts);
}

// The standing copies with zeros or marked sectors, each with its sectors.
void ShowDamage(WindowLines& lines, FileNotes notes) {
    if (std::none_of(notes.begin(), notes.end(), Damaged)) {
        return;
    }
    ShowText(lines, wtext::kDamageHead);
    for (const FileNote& note : notes) {
        if (!Damaged(note)) {
            continue;
        }
        ShowText(lines, note.zeros ? wtext::kZerosFile : wtext::kMarkedFile, note.name);
        for (std::size_t i = 0; i < note.sector_count; ++i) {
            ShowSector(lines, note.sectors[i]);
        }
        if (note.more_sectors > 0) {
            ShowText(lines, wtext::kMoreSectors, Number(static_cast<long long>(note.more_sectors)).View());
        }
    }
}

// Which image's copy stands, for each name more than one image holds.
void ShowCopies(WindowLines& lines, FileNotes notes) {
    if (std::none_of(notes.begin(), notes.end(), [](const FileNote& note) { return note.chose; })) {
        return;
    }
    ShowText(lines, wtext::kCopiesHead);
    for (const FileNote& note : notes) {
        if (!note.chose) {
            continue;
        }
        const Number passed = ImageNumber(note.passed_image);
        const Number standing = ImageNumber(note.standing_image);
        const std::string_view values[] = {note.name, passed.View(), standing.View()};
        ShowText(lines, note.why == Standing::Later ? wtext::kLaterCopy : wtext::kWholeCopyStays, values);
    }
}

// "  NAME：" and then the reason: the console's words and their English, or
// that nothing of the file could be read.
void ShowNotWritten(WindowLines& lines, const FileNote& note) {
    const std::string_view name[] = {note.name};
    if (!note.refused || note.unread) {
        const Part parts[] = {{.text = &wtext::kNotWrittenFile, .values = name},
                              {.text = &wtext::kWhyNothingRead, .values = {}}};
        ShowParts(lines, parts);
        return;
    }
    const msg::WriteReason& reason = msg::ReasonOf(note.failure.why);
    const Number code(note.failure.code);
    const std::string_view code_value[] = {code.View()};
    // The reason as the console words it, in the window's form.
    const wtext::Text words = {.japanese = reason.text.utf8, .english = wtext::EnglishReason(note.failure.why)};
    const Part parts[] = {{.text = &wtext::kNotWrittenFile, .values = name}, {.text = &words, .values = code_value}};
    ShowParts(lines, parts);
}

void ShowNotWritten(WindowLines& lines, FileNotes notes) {
    ShowText(lines, wtext::kNotWrittenHead);
    for (const FileNote& note : notes) {
        if (!note.kept) {
            ShowNotWritten(lines, note);
        }
    }
}

const wtext::Text& WhyPassedOver(PassOver why) {
    switch (why) {
    case PassOver::UnknownListing:
        return wtext::kUnknownListing;
    case PassOver::NoBootSector:
        return wtext::kNoBootSector;
    case PassOver::NoSignature:
        break;
    }
    return wtext::kNoSignature;
}

const wtext::Text& WhyUnusable(TrackFault why) {
    switch (why) {
    case TrackFault::EntryZero:
        return wtext::kTrackEntryZero;
    case TrackFault::BeyondDiskSize:
        return wtext::kTrackBeyondDisk;
    case TrackFault::BeyondFileEnd:
        break;
    }
    return wtext::kTrackBeyondFile;
}

// The image's number, then the reason in the text's own language.
void ShowImageWithReason(WindowLines& lines, const wtext::Text& text, int image, const wtext::Text& why) {
    const Number number = ImageNumber(image);
    const std::string_view japanese[] = {number.View(), why.japanese};
    const std::string_view english[] = {number.View(), why.english};
    LinePieces japanese_line;
    LinePieces english_line;
    japanese_line.Fill(text.japanese, japanese);
    english_line.Fill(text.english, english);
    ShowTwoLanguages(lines, japanese_line, english_line);
}

void ShowPassedOver(WindowLines& lines, const RunNotes& run) {
    for (std::size_t i = 0; i < run.passed_over_count; ++i) {
        ShowImageWithReason(lines, wtext::kPassedOver, run.passed_over[i].image, WhyPassedOver(run.passed_over[i].why));
    }
}

// Why the run ended before every image was looked at, if it did.
void ShowStopped(WindowLines& lines, const RunNotes& run) {
    if (run.input_failed) {
        ShowText(lines, wtext::kStoppedReadFailed);
    }
    if (run.unsupported) {
        ShowImageWithReason(lines, wtext::kStoppedAtImage, run.stopped.image, WhyUnusable(run.stopped.why));
        if (run.stopped.not_examined > 0) {
            ShowText(lines, wtext::kNotExamined, Number(run.stopped.not_examined).View());
        }
    }
    if (run.more_images) {
        ShowText(lines, wtext::kMoreImages);
    }
}

// Nothing in the file was ever a disk image: the first image, if any, had
// no format track and none came after it.
bool NotD88(const RunNotes& run) {
    const bool first_unusable = run.unsupported && run.stopped.image == 0 && run.stopped.not_examined == 0;
    const bool no_image = !run.unsupported && !run.input_failed && run.images_examined == 0;
    return !run.known_disk && run.passed_over_count == 0 && run.note_count == 0 && (first_unusable || no_image);
}

// A drop that was no D88 file at all, told in one line; whether it was.
bool ShowNotAD88File(WindowLines& lines, const RunNotes& run, Dropped dropped) {
    if (dropped == Dropped::Folder && run.not_opened) {
        ShowText(lines, wtext::kIsFolder);
        return true;
    }
    if (run.not_opened) {
        ShowText(lines, wtext::kNotOpened);
        return true;
    }
    if (run.known_disk) {
        return false;
    }
    if (dropped == Dropped::Zip) {
        ShowText(lines, wtext::kIsZip);
        return true;
    }
    if (NotD88(run)) {
        // Any file's first bytes, read as a header, may promise more than it holds.
        ShowText(lines, run.cut_short_image == 0 ? wtext::kNotD88OrCutShort : wtext::kNotD88);
        return true;
    }
    return false;
}

}  // namespace

bool LooksLikeZip(std::span<const std::uint8_t> first_bytes) {
    // A local file header, or the end record that is all an empty zip holds.
    constexpr std::array<std::uint8_t, kZipSignatureSize> kLocalHeader = {'P', 'K', 3, 4};
    constexpr std::array<std::uint8_t, kZipSignatureSize> kEmptyZip = {'P', 'K', 5, 6};
    return first_bytes.size() >= kLocalHeader.size() &&
           (std::equal(kLocalHeader.begin(), kLocalHeader.end(), first_bytes.begin()) ||
            std::equal(kEmptyZip.begin(), kEmptyZip.end(), first_bytes.begin()));
}

void ShowSummary(const RunNotes& run, Dropped dropped, WindowLines& lines) {
    if (ShowNotAD88File(lines, run, dropped)) {
        return;
    }
    if (run.cut_short_image >= 0) {
        ShowText(lines, wtext::kCutShort, ImageNumber(run.cut_short_image).View());
        ShowText(lines, wtext::kCutShortWhy);
    }
    ShowPassedOver(lines, run);
    const FileNotes notes = run.Names();
    const std::size_t kept = KeptCount(notes);
    if (kept > 0) {
        ShowText(lines, wtext::kFilesWritten, Number(static_cast<long long>(kept)).View());
    }
    ShowDamage(lines, notes);
    ShowCopies(lines, notes);
    const bool folder_refused = kept == 0 && FolderRefusedAll(notes);
    if (folder_refused) {
        ShowText(lines, wtext::kFolderNotWritable);
    } else if (kept < notes.size()) {
        ShowNotWritten(lines, notes);
    }
    ShowStopped(lines, run);
    if (kept == 0 && !folder_refused) {
        ShowText(lines, run.known_disk || run.input_failed ? wtext::kNothingWritten : wtext::kNoKnownDisk);
    }
}

// --- Several dropped files. --------------------------------------------------

namespace {

// FNV-1a: two folders' paths told apart without keeping either.
std::uint64_t Digest(std::string_view text) {
    constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t digest = kOffsetBasis;
    for (const char c : text) {
        digest = (digest ^ static_cast<std::uint8_t>(c)) * kPrime;
    }
    return digest;
}

// Copies as much of `text` as fits, never half a character.
void CopyShown(std::string_view text, std::span<char> room) {
    std::size_t size = std::min(text.size(), room.size() - 1);
    constexpr unsigned char kContinuationMask = 0xC0;
    constexpr unsigned char kContinuation = 0x80;
    while (size > 0 && size < text.size() &&
           (static_cast<unsigned char>(text[size]) & kContinuationMask) == kContinuation) {
        --size;
    }
    std::copy_n(text.data(), size, room.data());
    room[size] = '\0';
}

}  // namespace

std::uint32_t DropSummary::Bit(const char* name) {
    for (std::size_t i = 0; i < name_count_; ++i) {
        if (std::strcmp(names_[i], name) == 0) {
            return std::uint32_t{1} << i;
        }
    }
    if (name_count_ == RunNotes::kMaxNames) {
        return 0;
    }
    std::memcpy(names_[name_count_], name, std::strlen(name) + 1);
    return std::uint32_t{1} << name_count_++;
}

void DropSummary::Add(std::string_view shown_name, std::string_view folder, const RunNotes& run, int status) {
    ++count_;
    worst_ = WorseStatus(worst_, status);
    if (count_ > kMaxDrops) {
        return;
    }
    Drop& drop = drops_[count_ - 1];
    CopyShown(shown_name, drop.shown);
    drop.folder = Digest(folder);
    drop.status = status;
    drop.damaged = (run.cut_short_image >= 0 && !NotD88(run)) || run.input_failed;
    for (const FileNote& note : run.Names()) {
        const std::uint32_t bit = Bit(note.name);
        drop.damaged = drop.damaged || Damaged(note) || note.unread;
        (note.kept ? drop.kept : drop.unwritten) |= bit;
        if (note.chose && note.why == Standing::Later) {
            drop.replaced_in_file |= bit;
        }
    }
}

namespace {

using Drops = std::span<const DropSummary::Drop>;
using NameTable = std::span<const char[FileNote::kNameRoom]>;

// The names of `bits`, after ": ", on the line.
void AddNames(LinePieces& line, NameTable names, std::uint32_t bits) {
    std::string_view gap = kTailMark;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if ((bits & (std::uint32_t{1} << i)) != 0) {
            line.Add(gap);
            line.Add(names[i]);
            gap = kNameGap;
        }
    }
}

// `text` in both languages, then the names of `bits`: "  a.d88 の分を b.d88 で置き換え / a.d88's, by b.d88: MUS00".
void ShowNames(WindowLines& lines, const wtext::Text& text, std::span<const std::string_view> values, NameTable names,
               std::uint32_t bits) {
    LinePieces japanese;
    LinePieces english;
    japanese.Fill(text.japanese, values);
    english.Fill(text.english, values);
    AddNames(english, names, bits);
    ShowTwoLanguages(lines, japanese, english);
}

// A plain list line: "  a.d88: MUS05 MUS06", or the file alone.
void ShowDropLine(WindowLines& lines, const DropSummary::Drop& drop, NameTable names, std::uint32_t bits) {
    LinePieces line;
    line.Add(kListIndent);
    line.Add(drop.shown);
    AddNames(line, names, bits);
    line.Show(lines);
}

void ShowDamagedDrops(WindowLines& lines, Drops drops, NameTable names) {
    if (std::none_of(drops.begin(), drops.end(), [](const auto& drop) { return drop.damaged; })) {
        return;
    }
    ShowText(lines, wtext::kDamagedDrops);
    for (const DropSummary::Drop& drop : drops) {
        if (drop.damaged) {
            ShowDropLine(lines, drop, names, 0);
        }
    }
}

void ShowUnwrittenDrops(WindowLines& lines, Drops drops, NameTable names) {
    if (std::none_of(drops.begin(), drops.end(), [](const auto& drop) { return drop.unwritten != 0; })) {
        return;
    }
    ShowText(lines, wtext::kUnwrittenDrops);
    for (const DropSummary::Drop& drop : drops) {
        if (drop.unwritten != 0) {
            ShowDropLine(lines, drop, names, drop.unwritten);
        }
    }
}

// Which of drop `i`'s names the next later file in its folder wrote again,
// by that file: a later file's copy replaces an earlier one's, as a later
// run would.
std::uint32_t ReplacedBy(Drops drops, std::size_t i, std::size_t later) {
    std::uint32_t left = drops[i].kept;
    for (std::size_t j = i + 1; j < later; ++j) {
        if (drops[j].folder == drops[i].folder) {
            left &= ~drops[j].kept;
        }
    }
    return drops[later].folder == drops[i].folder ? left & drops[later].kept : 0;
}

bool AnyReplaced(Drops drops) {
    for (std::size_t i = 0; i < drops.size(); ++i) {
        if (drops[i].replaced_in_file != 0) {
            return true;
        }
        for (std::size_t j = i + 1; j < drops.size(); ++j) {
            if (ReplacedBy(drops, i, j) != 0) {
                return true;
            }
        }
    }
    return false;
}

void ShowReplacedDrops(WindowLines& lines, Drops drops, NameTable names) {
    if (!AnyReplaced(drops)) {
        return;
    }
    ShowText(lines, wtext::kReplacedDrops);
    for (std::size_t i = 0; i < drops.size(); ++i) {
        const std::string_view earlier[] = {drops[i].shown};
        if (drops[i].replaced_in_file != 0) {
            ShowNames(lines, wtext::kReplacedByDisk, earlier, names, drops[i].replaced_in_file);
        }
        for (std::size_t j = i + 1; j < drops.size(); ++j) {
            const std::uint32_t replaced = ReplacedBy(drops, i, j);
            if (replaced != 0) {
                const std::string_view both[] = {drops[i].shown, drops[j].shown};
                ShowNames(lines, wtext::kReplacedByFile, both, names, replaced);
            }
        }
    }
}

const wtext::Text& OutcomeOf(int status) {
    switch (status) {
    case kExitDone:
        return wtext::kAllDone;
    case kExitStepFailed:
        return wtext::kSomeFailed;
    default:
        break;
    }
    return wtext::kSomeStopped;
}

}  // namespace

void ShowDropSummary(const DropSummary& drops, WindowLines& lines) {
    const Drops listed(drops.drops_, std::min(drops.count_, DropSummary::kMaxDrops));
    const NameTable names(drops.names_, drops.name_count_);
    lines.Line(std::array{kLineEnd});  // a blank line after the last file
    ShowText(lines, wtext::kDropHead, Number(static_cast<long long>(drops.count_)).View());
    ShowDamagedDrops(lines, listed, names);
    ShowUnwrittenDrops(lines, listed, names);
    ShowReplacedDrops(lines, listed, names);
    if (drops.count_ > listed.size()) {
        ShowText(lines, wtext::kUnlistedDrops, Number(static_cast<long long>(drops.count_ - listed.size())).View());
    }
    ShowText(lines, OutcomeOf(drops.worst_));
}

void ShowDroppedFile(WindowLines& lines, std::string_view name, bool first) {
    if (!first) {
        lines.Line(std::array{kLineEnd});  // a blank line between files
    }
    ShowText(lines, wtext::kDroppedFile, name);
}

void ShowOutputFolder(WindowLines& lines, std::string_view folder) {
    ShowText(lines, wtext::kOutputFolder);
    if (!folder.empty()) {
        lines.Line(std::array{folder, kLineEnd});
    }
}

void ShowDropHint(WindowLines& lines) {
    ShowText(lines, wtext::kDropHint);
}
