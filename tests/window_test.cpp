// A console window of the program's own, as Explorer gives it for a
// double-click or files dropped on the exe: what each run came to, told from
// its events; and, under wine, the window itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/d88_builder.h"
#include "fixtures/event_log.h"
#include "fixtures/known_disks.h"
#include "support/expected.h"
#include "support/platform.h"
#include "support/sandbox.h"
#include "tool/window/window.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

class RecordedLines final : public WindowLines {
public:
    void Line(std::span<const std::string_view> utf8_pieces) override {
        for (std::string_view piece : utf8_pieces) {
            text += piece;
        }
    }
    std::string text;
};

constexpr DiskKind kOriginalA = {.format = Format::Original, .disk = Disk::A};
constexpr std::uint8_t kSomeBytes[] = {1, 2, 3};

void Cut(RunEvents& events, const char* name) {
    events.On(ev::Cutting{.name = name, .bytes = kSomeBytes});
}

void Keep(RunEvents& events, const char* name, bool zeros = false) {
    events.On(ev::Kept{.name = name, .image = 0, .zeros = zeros});
}

void CutAndKeep(RunEvents& events, const char* name) {
    Cut(events, name);
    Keep(events, name);
}

std::string Written(int count) {
    const std::string n = std::to_string(count);
    return "出力先フォルダーに " + n + " 個のファイルを書き込みました. / Files written to the output folder: " + n +
           ".\n";
}
constexpr char kZerosHead[] =
    "読めなかったセクターを 0 で埋めたファイル / Files with zeros where sectors were missing:\n";
constexpr char kNotWrittenHead[] = "書き込まなかったファイル / Files not written:\n";
constexpr char kNothingRead[] = "読めたセクターがありません / none of its sectors could be read\n";
constexpr char kNoKnownDisk[] =
    "既知のディスクが見つかりません. 何も書き込んでいません. / No known disk found: nothing was written.\n";

TEST(WindowSummary, TellsWhatTheRunCameToFromItsEvents) {
    struct Case {
        const char* name;
        std::function<void(RunEvents&)> run;
        std::string shown;
    };
    const Case cases[] = {
        {.name = "every file written",
         .run =
             [](RunEvents& e) {
                 e.On(ev::Examined{.image = 0, .disk = kOriginalA});
                 for (const char* name : {"DRIVER", "MUS00", "MUS01"}) {
                     CutAndKeep(e, name);
                 }
                 e.On(ev::Finished{.status = 0});
             },
         .shown = Written(3)},
        {.name = "zeros in some, one with nothing to read",
         .run =
             [](RunEvents& e) {
                 e.On(ev::Examined{.image = 0, .disk = kOriginalA});
                 CutAndKeep(e, "DRIVER");
                 for (const char* name : {"MUS02", "MUS03"}) {
                     Cut(e, name);
                     e.On(ev::LeftAsZeros{.name = name, .from = 0, .to = 1024, .why = Shortfall::SectorMissing});
                     Keep(e, name, true);
                 }
                 e.On(ev::RunFellShort{.why = Shortfall::SectorMissing});
                 e.On(ev::NotWritten{.name = "MUS04"});
                 e.On(ev::Finished{.status = 2});
             },
         .shown = Written(3) + kZerosHead + "  MUS02 MUS03\n" + kNotWrittenHead + "  MUS04: " + kNothingRead},
        // The same disk twice: the second, whole cut is what stands at the name.
        {.name = "a whole cut replaces a damaged one",
         .run =
             [](RunEvents& e) {
                 Cut(e, "MUS05");
                 e.On(ev::LeftAsZeros{.name = "MUS05", .from = 0, .to = 256, .why = Shortfall::SectorShort});
                 Keep(e, "MUS05", true);
                 CutAndKeep(e, "MUS05");
                 e.On(ev::Finished{.status = 2});
             },
         .shown = Written(1)},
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
         .shown = Written(1) + kNotWrittenHead +
                  "  MUS00: フォルダーなどファイルでないものがあります / a folder or something else that is not a file "
                  "is there\n"
                  "  MUS01: ほかのプログラムが使用中です / another program is using it\n"
                  "  MUS02: エラー 1117 / error 1117\n"},
        {.name = "a folder that takes no file",
         .run =
             [](RunEvents& e) {
                 Cut(e, "MUS05");
                 e.On(ev::CannotWrite{.name = "MUS05", .failure = {.why = WriteError::ReadOnlyFileSystem, .code = 19}});
                 Cut(e, "MUS06");
                 e.On(ev::CannotWrite{.name = "MUS06", .failure = {.why = WriteError::NotPermitted, .code = 5}});
                 e.On(ev::Finished{.status = 2});
             },
         .shown = "出力先フォルダーに書き込めません. 何も書き込んでいません. / The output folder cannot be written: "
                  "nothing was written.\n"},
        {.name = "no known disk",
         .run =
             [](RunEvents& e) {
                 e.On(ev::Examined{.image = 0, .disk = std::nullopt});
                 e.On(ev::Finished{.status = 0});
             },
         .shown = kNoKnownDisk},
        {.name = "not a D88 file",
         .run =
             [](RunEvents& e) {
                 e.On(ev::UnsupportedFormat{.image = 0, .why = TrackFault::EntryZero, .not_examined = 0});
                 e.On(ev::Finished{.status = 1});
             },
         .shown = "D88 ファイルではないか未対応の形式です. そこで止めました. / Not a D88 file, or a format not "
                  "supported: the run stopped there.\n" +
                  std::string(kNoKnownDisk)},
        {.name = "cannot open",
         .run =
             [](RunEvents& e) {
                 e.On(ev::CannotOpen{});
                 e.On(ev::Finished{.status = 1});
             },
         .shown = "D88 ファイルを開けません. 何も書き込んでいません. / The D88 file cannot be opened: nothing was "
                  "written.\n"},
        {.name = "a read failure mid-run",
         .run =
             [](RunEvents& e) {
                 e.On(ev::Examined{.image = 0, .disk = kOriginalA});
                 CutAndKeep(e, "DRIVER");
                 e.On(ev::InputFailed{});
                 e.On(ev::Finished{.status = 1});
             },
         .shown = Written(1) + "D88 ファイルを読めなくなりました. そこで止めました. / Reading the D88 file failed: the "
                               "run stopped there.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog forwarded;
        WindowSummary summary(forwarded);
        c.run(summary);
        RecordedLines lines;
        ShowSummary(summary, lines);
        EXPECT_EQ(lines.text, c.shown);
        // The console behind it hears every event as it was said.
        EventLog direct;
        c.run(direct);
        EXPECT_EQ(forwarded.Lines(), direct.Lines());
    }
}

// --- The window itself, where there are consoles (under wine). -------------

constexpr char kPressEnter[] = "Enter キーを押すと閉じます. / Press Enter to close.\n";

std::string Heading(const std::string& file, const fs::path& folder) {
    return "ファイル / File: " + file + "\n出力先フォルダー / Output folder:\n" + Utf8(folder) + "\n";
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
    const std::optional<platform::Screen> screen =
        platform::RunInOwnConsole(launch, "Press Enter to close.", std::nullopt);
    if (!screen) {
        GTEST_SKIP() << "this platform has no consoles";
    }
    EXPECT_EQ(screen->status, 1);
    EXPECT_TRUE(screen->waited);
    EXPECT_EQ(screen->shown,
              std::string("Usage: d88cut.exe [d88file]\n") +
                  "D88 ファイルを d88cut.exe にドロップしてください. / Drop a D88 file onto d88cut.exe.\n" +
                  kPressEnter);
    EXPECT_TRUE(ListFiles(box.Work()).empty());
}

// Two D88 files in two folders, dropped together: each is cut next to
// itself, in the order given, and the window ends with the worse status.
TEST(OwnWindow, DroppedFilesAreCutInTurnEachIntoItsOwnFolder) {
    Sandbox box;
    const fs::path first = box.Inputs() / "set one";
    const fs::path second = box.Inputs() / "二枚目";
    fs::create_directories(first);
    fs::create_directories(second);
    const Image disk_a = MakeKnownDisk(KnownDisk::BackupA);
    const Image disk_b = MakeKnownDisk(KnownDisk::OriginalB);
    WriteFile(first / "a.d88", disk_a.Build());
    Image damaged = disk_b;
    damaged.Remove(8, 1);  // MUS05 and MUS06 have nothing to read
    WriteFile(second / "b.d88", damaged.Build());
    const std::optional<platform::Screen> screen = platform::RunInOwnConsole(
        box.LaunchOf({Utf8(first / "a.d88"), Utf8(second / "b.d88")}), "Press Enter to close.", first);
    if (!screen) {
        GTEST_SKIP() << "this platform has no consoles";
    }
    EXPECT_EQ(screen->status, 2);
    EXPECT_TRUE(screen->waited);
    // The blank line between the two holds nothing, so is not read back.
    const std::string a_part = Heading("a.d88", first) + CutLines("[Backup] Disk A", kDiskAFiles) + Written(6);
    ASSERT_EQ(screen->shown.substr(0, a_part.size()), a_part);
    const std::string b_part = screen->shown.substr(a_part.size());
    EXPECT_EQ(b_part.substr(0, Heading("b.d88", second).size()), Heading("b.d88", second));
    EXPECT_NE(b_part.find(std::string(kNotWrittenHead) + "  MUS05: " + kNothingRead + "  MUS06: " + kNothingRead),
              std::string::npos)
        << b_part;
    EXPECT_TRUE(b_part.ends_with(kPressEnter)) << b_part;
    Files in_first = ExpectedFiles(KnownDisk::BackupA, disk_a);
    in_first["a.d88"] = disk_a.Build();
    EXPECT_TRUE(SameFiles(ListFiles(first), in_first));
    const Files in_second = ListFiles(second);
    EXPECT_EQ(in_second.count("MUS05") + in_second.count("MUS06"), 0U);
    EXPECT_EQ(in_second.count("MUS07"), 1U);
    EXPECT_TRUE(ListFiles(box.Work()).empty());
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
        {.name = "no known disk", .image = unknown, .folder_at_mus00 = false, .after_heading = kNoKnownDisk},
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
        const std::optional<platform::Screen> screen =
            platform::RunInOwnConsole(box.LaunchOf({Utf8(image)}), "Press Enter to close.",
                                      c.folder_at_mus00 ? std::optional(box.Inputs()) : std::nullopt);
        if (!screen) {
            GTEST_SKIP() << "this platform has no consoles";
        }
        EXPECT_TRUE(screen->waited);
        const std::string heading = Heading("disk.d88", box.Inputs());
        ASSERT_TRUE(screen->shown.starts_with(heading)) << screen->shown;
        const std::string rest = screen->shown.substr(heading.size());
        if (!c.folder_at_mus00) {
            EXPECT_EQ(screen->status, 0);
            EXPECT_EQ(rest, c.after_heading + kPressEnter);
            continue;
        }
        EXPECT_EQ(screen->status, 2);
        // The console's line says why in its own words; the summary again.
        EXPECT_TRUE(rest.starts_with(c.after_heading)) << rest;
        EXPECT_NE(rest.find(Written(5) + kNotWrittenHead + "  MUS00: "), std::string::npos) << rest;
        EXPECT_TRUE(rest.ends_with(kPressEnter)) << rest;
        EXPECT_EQ(ListFiles(box.Inputs()).count("MUS00/"), 1U);
        EXPECT_TRUE(ListFiles(box.Work()).empty());
    }
}

}  // namespace
}  // namespace d88test
