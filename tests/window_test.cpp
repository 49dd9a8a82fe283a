// A console window of the program's own, as Explorer gives it for a
// double-click or files dropped on the exe: what each run came to and what
// a drop of several files came to, told from the run's events; and, under
// wine, the window itself.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/d88_builder.h"
#include "fixtures/damage_cases.h"
#include "fixtures/event_log.h"
#include "fixtures/known_disks.h"
#include "support/expected.h"
#include "support/platform.h"
#include "support/sandbox.h"
#include "tool/entry.h"
#include "tool/window/window.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

// As wide as the console Explorer opens for a program.
constexpr std::size_t kExplorerColumns = 120;

class RecordedLines final : public WindowLines {
public:
    void Line(std::span<const std::string_view> utf8_pieces) override {
        for (std::string_view piece : utf8_pieces) {
            text += piece;
        }
    }
    std::size_t Columns() const override { return kExplorerColumns; }
    std::string text;
};

constexpr DiskKind kOriginalA = {.format = Format::Original, .disk = Disk::A};
constexpr std::uint8_t kSomeBytes[] = {1, 2, 3};

void Cut(RunEvents& events, const char* name) {
    events.On(ev::Cutting{.name = name, .bytes = kSomeBytes});
}

void Keep(RunEvents& events, const char* name) {
    events.On(ev::Kept{.name = name, .image = 0, .zeros = false});
}

void CutAndKeep(RunEvents& events, const char* name) {
    Cut(events, name);
    Keep(events, name);
}

std::string Written(int count) {
    const std::string n = std::to_string(count);
    return "出力先フォルダーに " + n +
           "\u00a0個のファイルを書き出しました。 / Files written to the output folder: " + n + ".\n";
}
constexpr char kDamageHead[] = "読めなかったところがあるファイル： / Files with parts that could not be read:\n";
constexpr char kNotWrittenHead[] = "書き出さなかったファイル： / Files not written:\n";
std::string NothingRead(const std::string& name) {
    return "  " + name + "：読めたセクターがありません / " + name + ": none of its sectors could be read\n";
}
std::string Zeros(const std::string& name) {
    return "  " + name + "（読めなかったところは 0 で埋めました） / " + name + " (zeros where nothing could be read)\n";
}
constexpr char kNoKnownDisk[] =
    "既知のディスクがないため、何も書き出していません。 / No known disk found: nothing was written.\n";
constexpr char kNotD88[] =
    "D88 ファイルではないため、何も書き出していません。 / Not a D88 file: nothing was written.\n";
constexpr char kNotD88OrCutShort[] =
    "D88 ファイルではないか、途中で切れているため、何も書き出していません。 / Not a D88 file, or one cut short: "
    "nothing was written.\n";
constexpr char kIsZip[] =
    "これは zip ファイルです。展開して、中の D88 ファイルをドロップしてください。 / This is a zip file: unpack it "
    "first, then drop the D88 file in it.\n";
constexpr char kIsFolder[] =
    "これはフォルダーです。D88 ファイルをドロップしてください。 / This is a folder: drop a D88 file.\n";

std::string CutShort(int image) {
    const std::string n = std::to_string(image);
    return "ファイルがイメージ " + n +
           " の途中で終わっています。後のイメージはありません。 / The file ends inside image " + n +
           ": no later image was reached.\n"
           "ダウンロードが途中で切れたのかもしれません。 / A download may have been cut short.\n";
}

// The columns a line takes on the screen: two for a character of three or
// four UTF-8 bytes (kana, kanji, full-width forms), one for any other.
std::size_t ScreenColumns(std::string_view line) {
    std::size_t columns = 0;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) {
            columns += byte >= 0xE0 ? 2 : 1;
        }
    }
    return columns;
}

// The lines as a window `columns` wide shows them: a line of Japanese and
// its English that would reach the row's end has its English on a line of
// its own, as indented.
std::string Fit(const std::string& joined, std::size_t columns) {
    constexpr std::string_view kGloss = " / ";
    std::string shown;
    std::size_t start = 0;
    while (start < joined.size()) {
        const std::size_t end = joined.find('\n', start);
        const std::string line = joined.substr(start, end - start);
        const std::size_t gloss = line.find(kGloss);
        if (ScreenColumns(line) >= columns && gloss != std::string::npos) {
            const std::string indent = line.substr(0, line.find_first_not_of(' '));
            shown += line.substr(0, gloss) + "\n" + indent + line.substr(gloss + kGloss.size()) + "\n";
        } else {
            shown += line + "\n";
        }
        start = end == std::string::npos ? joined.size() : end + 1;
    }
    return shown;
}

// A run told as events alone, and what the window's summary says of it.
struct EventCase {
    const char* name;
    std::function<void(RunEvents&)> run;
    Dropped dropped;
    std::string shown;
};

TEST(WindowSummary, TellsWhatTheRunCameToFromItsEvents) {
    const EventCase cases[] = {
        {.name = "names refused, each with its reason",
         .run =
             [](RunEvents& e) {
                 CutAndKeep(e, "DRIVER");
                 Cut(e, "MUS00");
                 e.On(ev::CannotWrite{.name = "MUS00", .failure = {.why = WriteError::NotAFile, .code = 0}});
                 Cut(e, "MUS01");
                 e.On(ev::CannotWrite{.name = "MUS01", .failure = {.why = WriteError::InUse, .code = 32}});
                 Cut(e, "MUS02");
                 e.On(ev::CannotWrite{.name = "MUS02", .failure = {.why = WriteError::Other, .code = 1117}});
                 e.On(ev::Finished{.status = 2});
             },
         .dropped = Dropped::File,
         .shown = Written(1) + kNotWrittenHead +
                  "  MUS00：フォルダーなどファイルでないものがあります / MUS00: a folder or something else that is "
                  "not a file is there\n"
                  "  MUS01：ほかのプログラムが使用中です / MUS01: another program is using it\n"
                  "  MUS02：エラー 1117 / MUS02: error 1117\n"},
        {.name = "a folder that takes no file",
         .run =
             [](RunEvents& e) {
                 Cut(e, "MUS05");
                 e.On(ev::CannotWrite{.name = "MUS05", .failure = {.why = WriteError::ReadOnlyFileSystem, .code = 19}});
                 Cut(e, "MUS06");
                 e.On(ev::CannotWrite{.name = "MUS06", .failure = {.why = WriteError::NotPermitted, .code = 5}});
                 e.On(ev::Finished{.status = 2});
             },
         .dropped = Dropped::File,
         .shown = "出力先フォルダーに書き込めないため、何も書き出していません。 / The output folder cannot be "
                  "written: nothing was written.\n"},
        {.name = "no known disk",
         .run =
             [](RunEvents& e) {
                 e.On(ev::PassedOver{.image = 0, .why = PassOver::NoSignature, .format = Format::Backup});
                 e.On(ev::Examined{.image = 0, .disk = std::nullopt});
                 e.On(ev::Finished{.status = 0});
             },
         .dropped = Dropped::File,
         .shown = "イメージ 1 は既知のディスクではありません（既知のディスクの印がありません）。 / Image 1 is no "
                  "known disk: it carries no known disk's signature.\n" +
                  std::string(kNoKnownDisk)},
        // The console has said its own lines; the window adds one.
        {.name = "not a D88 file",
         .run =
             [](RunEvents& e) {
                 e.On(ev::UnsupportedFormat{.image = 0, .why = TrackFault::BeyondDiskSize, .not_examined = 0});
                 e.On(ev::Finished{.status = 1});
             },
         .dropped = Dropped::File,
         .shown = kNotD88},
        // Any file's first bytes, read as a header, may claim more than the file holds.
        {.name = "not a D88 file, or one cut short inside its first image",
         .run =
             [](RunEvents& e) {
                 e.On(ev::ImageCutShort{.image = 0});
                 e.On(ev::UnsupportedFormat{.image = 0, .why = TrackFault::BeyondFileEnd, .not_examined = 0});
                 e.On(ev::Finished{.status = 1});
             },
         .dropped = Dropped::File,
         .shown = kNotD88OrCutShort},
        {.name = "a file too short to hold an image header",
         .run = [](RunEvents& e) { e.On(ev::Finished{.status = 0}); },
         .dropped = Dropped::File,
         .shown = kNotD88},
        {.name = "a zip",
         .run =
             [](RunEvents& e) {
                 e.On(ev::UnsupportedFormat{.image = 0, .why = TrackFault::BeyondDiskSize, .not_examined = 3});
                 e.On(ev::Finished{.status = 1});
             },
         .dropped = Dropped::Zip,
         .shown = kIsZip},
        {.name = "a folder",
         .run =
             [](RunEvents& e) {
                 e.On(ev::CannotOpen{});
                 e.On(ev::Finished{.status = 1});
             },
         .dropped = Dropped::Folder,
         .shown = kIsFolder},
        {.name = "cannot open",
         .run =
             [](RunEvents& e) {
                 e.On(ev::CannotOpen{});
                 e.On(ev::Finished{.status = 1});
             },
         .dropped = Dropped::File,
         .shown = "D88 ファイルを開けないため、何も書き出していません。 / The D88 file cannot be opened: nothing "
                  "was written.\n"},
        // A blank first image before the disks: which image stopped the run, why, and what it left.
        {.name = "an unusable first image of a real D88 file",
         .run =
             [](RunEvents& e) {
                 e.On(ev::UnsupportedFormat{.image = 0, .why = TrackFault::EntryZero, .not_examined = 4});
                 e.On(ev::Finished{.status = 1});
             },
         .dropped = Dropped::File,
         .shown = "イメージ 1 で止めました（フォーマットトラックがありません）。 / The run stopped at image 1: it "
                  "has no format track.\n"
                  "後の 4\u00a0枚のイメージは調べていません。 / 4 later images were not examined.\n" +
                  std::string(kNoKnownDisk)},
        {.name = "a read failure mid-run, after more images than are indexed",
         .run =
             [](RunEvents& e) {
                 e.On(ev::Examined{.image = 0, .disk = kOriginalA});
                 CutAndKeep(e, "DRIVER");
                 e.On(ev::InputFailed{});
                 e.On(ev::Finished{.status = 1});
             },
         .dropped = Dropped::File,
         .shown = Written(1) + "D88 ファイルを読めなくなったため、そこで止めました。 / Reading the D88 file failed: "
                               "the run stopped there.\n"},
        // Nothing cut before the file failed: the failure, not "no known disk" nor "not a D88 file".
        {.name = "a read failure before any disk",
         .run =
             [](RunEvents& e) {
                 e.On(ev::InputFailed{});
                 e.On(ev::Finished{.status = 1});
             },
         .dropped = Dropped::File,
         .shown = "D88 ファイルを読めなくなったため、そこで止めました。 / Reading the D88 file failed: the run "
                  "stopped there.\n"
                  "何も書き出していません。 / Nothing was written.\n"},
        {.name = "a name passed over once no file ever holds it",
         .run =
             [](RunEvents& e) {
                 e.On(ev::Examined{.image = 0, .disk = kOriginalA});
                 CutAndKeep(e, "DRIVER");
                 e.On(ev::NotWritten{.name = "MUS04"});
                 e.On(ev::ImagesNotExamined{});
                 e.On(ev::Finished{.status = 2});
             },
         .dropped = Dropped::File,
         .shown = Written(1) + kNotWrittenHead + NothingRead("MUS04") +
                  "64\u00a0枚より後のイメージは調べていません。 / Images after the 64th were not examined.\n"},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog forwarded;
        WindowSummary summary(forwarded);
        c.run(summary);
        RecordedLines lines;
        ShowSummary(summary.Notes(), c.dropped, lines);
        EXPECT_EQ(lines.text, Fit(c.shown, kExplorerColumns));
        // The console behind it hears every event as it was said.
        EventLog direct;
        c.run(direct);
        EXPECT_EQ(forwarded.Lines(), direct.Lines());
    }
}

TEST(WindowSummary, TellsAZipByItsFirstBytes) {
    const std::uint8_t local_header[] = {'P', 'K', 3, 4};
    const std::uint8_t empty_zip[] = {'P', 'K', 5, 6};
    const std::uint8_t d88_name[] = {'P', 'K', 0, 0};
    EXPECT_TRUE(LooksLikeZip(local_header));
    EXPECT_TRUE(LooksLikeZip(empty_zip));
    EXPECT_FALSE(LooksLikeZip(d88_name));
    EXPECT_FALSE(LooksLikeZip(std::span(local_header).first(3)));
}

// A file of a drop: its name, the folder it lies in, and its bytes.
struct DroppedFile {
    std::string name;
    std::string folder;  // under the sandbox's inputs
    Buffer bytes;
};

struct DropRun {
    std::string per_file;  // each file's summary, one after the other
    std::string closing;   // the summary after several
    int worst = 0;
};

// The drop loop without a window: each file cut in process in its own
// folder, its events gathered as the window gathers them, then what
// several came to.
DropRun RunDrop(const std::vector<DroppedFile>& files) {
    const Sandbox box;
    const fs::path was = fs::current_path();
    const auto drops = std::make_unique<DropSummary>();
    DropRun run;
    for (const DroppedFile& file : files) {
        const fs::path folder = box.Inputs() / file.folder;
        fs::create_directories(folder);
        WriteFile(folder / file.name, file.bytes);
        fs::current_path(folder);
        const auto workspace = std::make_unique<Workspace>();
        EventLog log;
        WindowSummary summary(log);
        const std::string name = "./" + file.name;
        const char* argv[] = {"d88cut", name.c_str(), nullptr};
        const int status = RunD88Cut(2, argv, *workspace, summary);
        RecordedLines lines;
        ShowSummary(summary.Notes(), Dropped::File, lines);
        run.per_file += lines.text;
        drops->Add(file.name, Utf8(folder), summary.Notes(), status);
        run.worst = WorseStatus(run.worst, status);
    }
    fs::current_path(was);
    RecordedLines closing;
    ShowDropSummary(*drops, closing);
    run.closing = closing.text;
    return run;
}

// A disk case among the fixtures' damage cases, by its name.
Image DamageCaseDisk(const std::string& name) {
    for (const DamageCase& c : DamageCases()) {
        if (c.name == name) {
            return c.Damaged();
        }
    }
    throw std::runtime_error("no damage case " + name);
}

// Each sector a standing copy lacks or the image marks, by track and ID, on
// real runs of the core; a copy that does not stand says nothing of its own.
TEST(WindowSummary, NamesTheSectorsOfEachDamagedFileThatStands) {
    Image marked = MakeKnownDisk(KnownDisk::BackupA);
    marked.tracks[10][0].status = 0xB0;  // a data CRC error, where no Backup disk carries one
    marked.tracks[10][2].deleted = 1;
    // A download cut short inside its third image: told so; the whole first
    // copy of MUS00 stands over the damaged one, so none of its sectors is named.
    bool cut_short_told = false;
    for (const CopyCase& c : CopyCases()) {
        if (std::string(c.name) == "four disks cut off inside Backup A") {
            cut_short_told = true;
            const DropRun run = RunDrop({{.name = "x.d88", .folder = "x", .bytes = c.file}});
            EXPECT_EQ(
                run.per_file,
                Fit(CutShort(3) + Written(9) +
                        "同じ名前のファイルが複数のイメージにありました： / Names more than one image holds:\n"
                        "  DRIVER：イメージ 1 の分をイメージ 3 の分で置き換えました / DRIVER: image 1's copy "
                        "replaced by image 3's\n"
                        "  MUS00：イメージ 3 の分は不完全なので、イメージ 1 の分を残しました / MUS00: image 3's copy "
                        "has zeros; image 1's whole copy stands\n",
                    kExplorerColumns));
        }
    }
    ASSERT_TRUE(cut_short_told);
    struct Case {
        const char* name;
        Image image;
        std::string shown;
    };
    const Case cases[] = {
        {.name = "an absent sector, in the two files it feeds",
         .image = DamageCaseDisk("Backup A: track 10 lacks sector 1"),
         .shown = Written(6) + kDamageHead + Zeros("MUS02") +
                  "    トラック 10、セクター C5 H0 R1 N3：ありません / track 10, sector C5 H0 R1 N3: absent\n" +
                  Zeros("MUS03") +
                  "    トラック 10、セクター C5 H0 R1 N3：ありません / track 10, sector C5 H0 R1 N3: absent\n"},
        // MUS02's bytes of the short sector all arrived: only MUS04 lacks any.
        {.name = "a short sector, in the one file whose bytes it lacks",
         .image = DamageCaseDisk("Original A: the track-10 sector holds 5,000 bytes"),
         .shown = Written(6) + kDamageHead + Zeros("MUS04") +
                  "    トラック 10、セクター C5 H0 R1 N6：一部しかありません / track 10, sector C5 H0 R1 N6: short\n"},
        {.name = "sectors the image marks, the files whole",
         .image = marked,
         .shown = Written(6) + kDamageHead +
                  "  MUS02（イメージに印のあるセクターから切り出しました） / MUS02 (cut from sectors the image "
                  "marks)\n"
                  "    トラック 10、セクター C5 H0 R1 N3：データ CRC エラーの印があります / track 10, sector C5 H0 R1 "
                  "N3: marked: data CRC error\n"
                  "  MUS03（イメージに印のあるセクターから切り出しました） / MUS03 (cut from sectors the image "
                  "marks)\n"
                  "    トラック 10、セクター C5 H0 R1 N3：データ CRC エラーの印があります / track 10, sector C5 H0 R1 "
                  "N3: marked: data CRC error\n"
                  "    トラック 10、セクター C5 H0 R3 N3：削除データの印があります / track 10, sector C5 H0 R3 N3: "
                  "marked as deleted data\n"},
        {.name = "a disk's sectors absent for some files, none for others",
         .image = DamageCaseDisk("Original B: no track 8"),
         .shown = Written(1) + kDamageHead + Zeros("MUS07") +
                  "    トラック 8、セクター C4 H0 R1 N6：ありません / track 8, sector C4 H0 R1 N6: absent\n" +
                  kNotWrittenHead + NothingRead("MUS05") + NothingRead("MUS06")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunDrop({{.name = "x.d88", .folder = "x", .bytes = c.image.Build()}}).per_file,
                  Fit(c.shown, kExplorerColumns));
    }
}

constexpr char kAllDone[] = "結果：すべて切り出しました。 / Outcome: everything was cut.\n";
constexpr char kSomeFailed[] =
    "結果：一部のファイルが不完全か、書き出せていません（終了ステータス 2）。 / Outcome: some files are incomplete or "
    "not written (exit status 2).\n";
constexpr char kReplacedHead[] =
    "同じフォルダーで後から置き換えられた名前： / Names replaced later in the same folder:\n";

std::string DropHead(int count) {
    const std::string n = std::to_string(count);
    return "\nまとめ：ドロップした " + n + "\u00a0個のファイル / In all: " + n + " files dropped\n";
}

Buffer OriginalBWithoutTrack8() {
    Image damaged = MakeKnownDisk(KnownDisk::OriginalB);
    damaged.Remove(8, 1);
    return damaged.Build();
}

// After several files, one summary: how many, which had damage, which names
// were not written, which a later file in the same folder (or a later disk
// in the same file) replaced, and the worst outcome.
TEST(WindowDrop, SeveralFilesEndWithOneSummary) {
    const Buffer disk_a = MakeKnownDisk(KnownDisk::OriginalA).Build();
    const Buffer other_a = MakeKnownDisk(KnownDisk::BackupA, 7).Build();
    Buffer cut_short = Concat({disk_a, MakeKnownDisk(KnownDisk::OriginalB).Build()});
    cut_short.resize(disk_a.size() + 700);  // its header, and none of its tracks
    struct Case {
        const char* name;
        std::vector<DroppedFile> files;
        std::string closing;
        int worst;
    };
    const Case cases[] = {
        {.name = "whole disks in folders of their own",
         .files = {{.name = "a.d88", .folder = "one", .bytes = disk_a},
                   {.name = "b.d88", .folder = "two", .bytes = other_a}},
         .closing = DropHead(2) + kAllDone,
         .worst = 0},
        {.name = "one damaged, and disk A twice in one folder",
         .files = {{.name = "a.d88", .folder = "one", .bytes = disk_a},
                   {.name = "b.d88", .folder = "one", .bytes = OriginalBWithoutTrack8()},
                   {.name = "c.d88", .folder = "one", .bytes = other_a},
                   {.name = "demo.d88", .folder = "two", .bytes = MakeDemoFile()}},
         .closing = DropHead(4) +
                    "読めなかったところがあったファイル： / Files with parts that could not be read:\n"
                    "  b.d88\n"
                    "書き出さなかった名前： / Names not written:\n"
                    "  b.d88: MUS05 MUS06\n" +
                    kReplacedHead +
                    "  a.d88 の分を c.d88 で置き換え / a.d88's, by c.d88: DRIVER MUS00 MUS01 MUS02 MUS03 MUS04\n"
                    "  demo.d88 の中で後のディスクが置き換え / demo.d88's, by a later disk in it: DRIVER MUS00 MUS01 "
                    "MUS02 MUS03 MUS04 MUS05 MUS06 MUS07\n" +
                    kSomeFailed,
         .worst = 2},
        // Each copy is replaced by the next that writes the name, not by the last.
        {.name = "disk A three times in one folder",
         .files = {{.name = "a.d88", .folder = "one", .bytes = disk_a},
                   {.name = "b.d88", .folder = "one", .bytes = other_a},
                   {.name = "c.d88", .folder = "one", .bytes = disk_a}},
         .closing = DropHead(3) + kReplacedHead +
                    "  a.d88 の分を b.d88 で置き換え / a.d88's, by b.d88: DRIVER MUS00 MUS01 MUS02 MUS03 MUS04\n"
                    "  b.d88 の分を c.d88 で置き換え / b.d88's, by c.d88: DRIVER MUS00 MUS01 MUS02 MUS03 MUS04\n" +
                    kAllDone,
         .worst = 0},
        {.name = "a stopped run outweighs a damaged one",
         .files = {{.name = "b.d88", .folder = "one", .bytes = OriginalBWithoutTrack8()},
                   {.name = "notes.txt", .folder = "one", .bytes = Buffer(1000, 'x')}},
         .closing = DropHead(2) +
                    "読めなかったところがあったファイル： / Files with parts that could not be read:\n"
                    "  b.d88\n"
                    "書き出さなかった名前： / Names not written:\n"
                    "  b.d88: MUS05 MUS06\n"
                    "結果：途中で止まったファイルがあります（終了ステータス 1）。 / Outcome: some file's run stopped "
                    "(exit status 1).\n",
         .worst = 1},
        // Every file it has is whole, but the download ends inside its second image.
        {.name = "a file cut short after a whole disk",
         .files = {{.name = "a.d88", .folder = "one", .bytes = cut_short},
                   {.name = "b.d88", .folder = "two", .bytes = other_a}},
         .closing = DropHead(2) +
                    "読めなかったところがあったファイル： / Files with parts that could not be read:\n"
                    "  a.d88\n"
                    "結果：途中で止まったファイルがあります（終了ステータス 1）。 / Outcome: some file's run stopped "
                    "(exit status 1).\n",
         .worst = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DropRun run = RunDrop(c.files);
        EXPECT_EQ(run.closing, Fit(c.closing, kExplorerColumns));
        EXPECT_EQ(run.worst, c.worst);
    }
}

// --- The window itself, where there are consoles (under wine). -------------

constexpr char kPrompt[] = "Press Enter to close.";
// The width of the console a test starts the program in.
constexpr std::size_t kTestConsoleColumns = 80;

std::string OnScreen(const std::string& joined) {
    return Fit(joined, kTestConsoleColumns);
}
constexpr char kPressEnter[] = "Enter キーを押すと閉じます。 / Press Enter to close.\n";

std::string Heading(const std::string& file, const fs::path& folder) {
    return "ファイル：" + file + " / File: " + file + "\n出力先フォルダー： / Output folder:\n" + Utf8(folder) + "\n";
}

// The tool's own lines for a disk, as the window shows them.
std::string CutLines(const std::string& disk, std::span<const char* const> names) {
    std::string lines = disk + " を認識しました.\n";
    for (const char* name : names) {
        lines += std::string("cutting ... ") + name + "\n";
    }
    return lines;
}

constexpr const char* kDiskAFiles[] = {"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03", "MUS04"};

TEST(OwnWindow, DoubleClickShowsTheUsageTheHintAndWaitsForEnter) {
    Sandbox box;
    platform::Launch launch = box.LaunchOf({});
    launch.argv[0] = "d88cut.exe";
    const std::optional<platform::Screen> screen = platform::RunInOwnConsole(launch, kPrompt, std::nullopt);
    if (!screen) {
        GTEST_SKIP() << "this platform has no consoles";
    }
    EXPECT_EQ(screen->status, 1);
    EXPECT_TRUE(screen->waited);
    EXPECT_EQ(screen->shown,
              OnScreen(std::string("Usage: d88cut.exe [d88file]\n") +
                       "D88 ファイルを d88cut.exe にドロップしてください。 / Drop a D88 file onto d88cut.exe.\n" +
                       kPressEnter));
    EXPECT_TRUE(ListFiles(box.Work()).empty());
}

// Files in two folders, dropped together, one damaged: each is cut next to
// itself, in the order given; a later file in the same folder replaces the
// names it writes again; the window ends with one summary of them all and
// the worst status.
TEST(OwnWindow, DroppedFilesAreCutInTurnAndSummedUpAtTheEnd) {
    Sandbox box;
    const fs::path first = box.Inputs() / "set one";
    const fs::path second = box.Inputs() / "二枚目";
    fs::create_directories(first);
    fs::create_directories(second);
    const Image disk_a = MakeKnownDisk(KnownDisk::BackupA);
    const Image later_a = MakeKnownDisk(KnownDisk::OriginalA, 3);
    WriteFile(first / "a.d88", disk_a.Build());
    WriteFile(second / "b.d88", OriginalBWithoutTrack8());
    WriteFile(first / "c.d88", later_a.Build());
    const std::optional<platform::Screen> screen = platform::RunInOwnConsole(
        box.LaunchOf({Utf8(first / "a.d88"), Utf8(second / "b.d88"), Utf8(first / "c.d88")}), kPrompt, first);
    if (!screen) {
        GTEST_SKIP() << "this platform has no consoles";
    }
    EXPECT_EQ(screen->status, 2);
    EXPECT_TRUE(screen->waited);
    // The blank lines between the files hold nothing, so are not read back.
    const std::string a_part =
        OnScreen(Heading("a.d88", first) + CutLines("[Backup] Disk A", kDiskAFiles) + Written(6));
    ASSERT_TRUE(screen->shown.starts_with(a_part)) << screen->shown;
    const std::string b_part = OnScreen(Heading("b.d88", second));
    EXPECT_NE(screen->shown.find(b_part), std::string::npos) << screen->shown;
    EXPECT_NE(screen->shown.find(OnScreen(kNotWrittenHead + NothingRead("MUS05") + NothingRead("MUS06"))),
              std::string::npos)
        << screen->shown;
    const std::string closing =
        "まとめ：ドロップした 3\u00a0個のファイル / In all: 3 files dropped\n"
        "読めなかったところがあったファイル： / Files with parts that could not be read:\n"
        "  b.d88\n"
        "書き出さなかった名前： / Names not written:\n"
        "  b.d88: MUS05 MUS06\n" +
        std::string(kReplacedHead) +
        "  a.d88 の分を c.d88 で置き換え / a.d88's, by c.d88: DRIVER MUS00 MUS01 MUS02 MUS03 "
        "MUS04\n" +
        kSomeFailed + kPressEnter;
    EXPECT_TRUE(screen->shown.ends_with(OnScreen(closing))) << screen->shown;
    Files in_first = ExpectedFiles(KnownDisk::OriginalA, later_a);
    in_first["a.d88"] = disk_a.Build();
    in_first["c.d88"] = later_a.Build();
    EXPECT_TRUE(SameFiles(ListFiles(first), in_first));
    const Files in_second = ListFiles(second);
    EXPECT_EQ(in_second.count("MUS05") + in_second.count("MUS06"), 0U);
    EXPECT_EQ(in_second.count("MUS07"), 1U);
    EXPECT_TRUE(ListFiles(box.Work()).empty());
}

// A file dropped from a drive's root is cut into that root: the folder's
// path keeps the separator that makes it the root, not the drive's own
// current folder.
TEST(OwnWindow, FileDroppedFromADrivesRootIsCutThere) {
    const std::optional<fs::path> root = platform::WritableDriveRoot();
    if (!root) {
        GTEST_SKIP() << "this platform has no drives";
    }
    Sandbox box;
    const fs::path dropped = *root / "d88cut-root-drop.d88";
    const Image disk_a = MakeKnownDisk(KnownDisk::OriginalA, 5);
    WriteFile(dropped, disk_a.Build());
    const std::optional<platform::Screen> screen =
        platform::RunInOwnConsole(box.LaunchOf({Utf8(dropped)}), kPrompt, *root);
    const Files expected = ExpectedFiles(KnownDisk::OriginalA, disk_a);
    Files found;
    for (auto& [name, bytes] : ListFiles(*root)) {
        if (expected.count(name) != 0) {
            found[name] = bytes;
            fs::remove(*root / name);
        }
    }
    fs::remove(dropped);
    if (!screen) {
        GTEST_SKIP() << "this platform has no consoles";
    }
    EXPECT_EQ(screen->status, 0);
    EXPECT_TRUE(screen->shown.starts_with(
        OnScreen(Heading("d88cut-root-drop.d88", *root) + CutLines("[Original] Disk A", kDiskAFiles))))
        << screen->shown;
    EXPECT_TRUE(SameFiles(found, expected));
    EXPECT_TRUE(ListFiles(box.Work()).empty());
}

// A zip, a folder, a file that is no D88 file at all, or a download cut
// short, each dropped alone: the console's own lines as they are, then the
// window's one line for what it is.
TEST(OwnWindow, WhatWasDroppedWhenItIsNoWholeD88File) {
    Buffer zip = {'P', 'K', 3, 4};
    zip.resize(2000, 0x5A);
    Buffer cut_short = MakeKnownDisk(KnownDisk::BackupA).Build();
    cut_short.resize(cut_short.size() / 2);
    struct Case {
        const char* name;
        std::optional<Buffer> file;  // none: a folder of that name
        std::string after_heading;
        int status;
    };
    const Case cases[] = {
        {.name = "disks.zip",
         .file = zip,
         .after_heading = "未対応のディスク形式です.\n" + std::string(kIsZip),
         .status = 1},
        {.name = "a folder",
         .file = std::nullopt,
         .after_heading = "ファイルをオープンできません.\n" + std::string(kIsFolder),
         .status = 1},
        {.name = "notes.txt",
         .file = Buffer(1000, 'x'),
         .after_heading = "未対応のディスク形式です.\n" + std::string(kNotD88OrCutShort),
         .status = 1},
        {.name = "cut.d88", .file = cut_short, .after_heading = CutShort(1), .status = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        const fs::path dropped = box.Inputs() / c.name;
        if (c.file) {
            WriteFile(dropped, *c.file);
        } else {
            fs::create_directories(dropped);
        }
        const bool writes = c.status == 2;
        const std::optional<platform::Screen> screen = platform::RunInOwnConsole(
            box.LaunchOf({Utf8(dropped)}), kPrompt, writes ? std::optional(box.Inputs()) : std::nullopt);
        if (!screen) {
            GTEST_SKIP() << "this platform has no consoles";
        }
        EXPECT_EQ(screen->status, c.status);
        EXPECT_TRUE(screen->waited);
        const std::string heading = OnScreen(Heading(c.name, box.Inputs()));
        ASSERT_TRUE(screen->shown.starts_with(heading)) << screen->shown;
        const std::string rest = screen->shown.substr(heading.size());
        if (writes) {
            // The console's lines for the disk, then the window's summary, which opens with it.
            EXPECT_NE(rest.find("ディスクイメージが違うっぽいです.\n"), std::string::npos) << rest;
            EXPECT_NE(rest.find(OnScreen(c.after_heading)), std::string::npos) << rest;
            EXPECT_NE(rest.find(OnScreen(kDamageHead)), std::string::npos) << rest;
            EXPECT_TRUE(rest.ends_with(kPressEnter)) << rest;
        } else {
            EXPECT_EQ(rest, OnScreen(c.after_heading + kPressEnter));
        }
        EXPECT_TRUE(ListFiles(box.Work()).empty());
    }
}

// A drop that cuts nothing says so, and so does one whose names are taken.
TEST(OwnWindow, SummaryForNoKnownDiskAndForAFolderAtAName) {
    Image unknown = MakeKnownDisk(KnownDisk::OriginalA);
    unknown.Remove(0, 1);  // no boot sector, so no signature
    struct Case {
        const char* name;
        Image image;
        bool folder_at_mus00;
        std::string after_heading;  // from the tool's lines on
    };
    const Case cases[] = {
        {.name = "no known disk",
         .image = unknown,
         .folder_at_mus00 = false,
         .after_heading = "イメージ 1 は既知のディスクではありません（ブートセクターがありません）。 / Image 1 is no "
                          "known disk: it has no boot sector.\n" +
                          std::string(kNoKnownDisk)},
        {.name = "a folder at MUS00",
         .image = MakeKnownDisk(KnownDisk::OriginalA),
         .folder_at_mus00 = true,
         .after_heading = CutLines("[Original] Disk A", std::span(kDiskAFiles).first(2)) + "MUS00 に書き込めません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        const fs::path image = box.WriteImage(c.image.Build());
        if (c.folder_at_mus00) {
            fs::create_directory(box.Inputs() / "MUS00");
        }
        const std::optional<platform::Screen> screen = platform::RunInOwnConsole(
            box.LaunchOf({Utf8(image)}), kPrompt, c.folder_at_mus00 ? std::optional(box.Inputs()) : std::nullopt);
        if (!screen) {
            GTEST_SKIP() << "this platform has no consoles";
        }
        EXPECT_TRUE(screen->waited);
        const std::string heading = OnScreen(Heading("disk.d88", box.Inputs()));
        ASSERT_TRUE(screen->shown.starts_with(heading)) << screen->shown;
        const std::string rest = screen->shown.substr(heading.size());
        if (!c.folder_at_mus00) {
            EXPECT_EQ(screen->status, 0);
            EXPECT_EQ(rest, OnScreen(c.after_heading + kPressEnter));
            continue;
        }
        EXPECT_EQ(screen->status, 2);
        // The console's line says why in its own words; the summary again.
        EXPECT_TRUE(rest.starts_with(c.after_heading)) << rest;
        EXPECT_NE(rest.find(OnScreen(Written(5) + kNotWrittenHead) + "  MUS00："), std::string::npos) << rest;
        EXPECT_TRUE(rest.ends_with(kPressEnter)) << rest;
        EXPECT_EQ(ListFiles(box.Inputs()).count("MUS00/"), 1U);
        EXPECT_TRUE(ListFiles(box.Work()).empty());
    }
}

}  // namespace
}  // namespace d88test
