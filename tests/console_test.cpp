// What a person sees of the tool's text: its two forms of every message, a
// terminal in a UTF-8 locale and in another, a pipe, both streams in one
// file, and a Windows console window of the program's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/d88_builder.h"
#include "fixtures/known_disks.h"
#include "support/expected.h"
#include "support/platform.h"
#include "support/sandbox.h"
#include "tool/console/lines.h"
#include "tool/console/messages.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

TEST(Console, EveryMessageSaysTheSameInBothForms) {
    for (const msg::Text& text : msg::kAll) {
        SCOPED_TRACE(std::string(text.utf8));
        EXPECT_EQ(Sjis(std::string(text.utf8)), text.sjis);
    }
}

// Every edge fills a text's marks through one filler: each "%s" takes the
// next value in turn, a mark past the last value nothing, a value past the
// last mark is not shown, and a line never runs past its room.
TEST(Console, EachMarkOfATextTakesTheNextValue) {
    struct Case {
        const char* name;
        std::string_view format;
        std::vector<std::string_view> fills;
        std::size_t room;
        std::string said;
    };
    const Case cases[] = {
        {"two marks, two values",
         "%s に書き込めません (%s).\n",
         {"MUS00", "エラー 5"},
         5,
         "MUS00 に書き込めません (エラー 5).\n"},
        {"marks side by side, and last", "%s%s", {"a", "b"}, 5, "ab"},
        {"fewer values than marks", "[%s|%s]", {"a"}, 5, "[a|]"},
        {"more values than marks", "cutting ... %s\n", {"DRIVER", "MUS00"}, 5, "cutting ... DRIVER\n"},
        {"no mark", "plain\n", {"x"}, 5, "plain\n"},
        {"no room for the last piece", "%s and %s", {"a", "b"}, 4, "a and b"},
        {"no room for the value", "%s and %s", {"a", "b"}, 3, "a and "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string_view> pieces(c.room);
        const std::size_t count = FillMarks(c.format, c.fills, pieces, 0);
        std::string said;
        for (std::size_t i = 0; i < count; ++i) {
            said += pieces[i];
        }
        EXPECT_EQ(said, c.said);
    }
}

// The console cuts each of its texts at its marks once, where the tool is
// built: its words with the values between them say what the filler says,
// and a text with more marks than a line takes is told by its count.
TEST(Console, TextCutAtItsMarksSaysWhatTheFillerSays) {
    struct Case {
        const char* name;
        std::string_view format;
        std::size_t marks;
    };
    const Case cases[] = {
        {"no mark", "plain\n", 0},
        {"one mark inside", "cutting ... %s\n", 1},
        {"marks first and last", "%s に書き込めません (%s)", 2},
        {"marks side by side, and alone", "%s%s", 2},
        {"more marks than a line takes", "%s %s %s", kMaxMarks + 1},
    };
    const std::string_view values[] = {"MUS00", "エラー 5"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Words words = WordsOf(c.format);
        EXPECT_EQ(words.marks, c.marks);
        if (words.marks > kMaxMarks) {
            continue;
        }
        std::string said(words.In(c.format, 0));
        for (std::size_t mark = 0; mark < words.marks; ++mark) {
            said += std::string(values[mark]) + std::string(words.In(c.format, mark + 1));
        }
        std::string_view pieces[terminal::kMaxLinePieces];
        const std::size_t count = FillMarks(c.format, values, pieces, 0);
        std::string filled;
        for (std::size_t i = 0; i < count; ++i) {
            filled += pieces[i];
        }
        EXPECT_EQ(said, filled);
    }
}

// Disk A with its track-10 sector short: the one failed read is reported on
// standard error between the "cutting" lines of standard output.
Buffer DiskAWithAShortSector() {
    Image image = MakeKnownDisk(KnownDisk::OriginalA);
    image.tracks[10][0].data.resize(6000);
    return image.Build();
}

constexpr char kLinesSaid[] =
    "[Original] Disk A を認識しました.\n"
    "cutting ... DRIVER\ncutting ... MUS00\ncutting ... MUS01\n"
    "ディスクイメージが違うっぽいです.\n"
    "cutting ... MUS02\ncutting ... MUS03\ncutting ... MUS04\n";

TEST(Console, BothStreamsInOneFileKeepTheOrderTheLinesWereSaidIn) {
    const RunResult run = RunOn(DiskAWithAShortSector(), {.streams_together = true});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, Sjis(kLinesSaid));
}

// More lines than a file's or a pipe's are held together before they go
// out: those past the room follow in order, and the last image's failed
// read still comes between its "cutting" lines.
TEST(Console, LinesPastWhatIsHeldTogetherKeepTheirOrder) {
    constexpr int kWholeImages = 40;  // their lines alone are more than the room
    const Buffer whole = MakeKnownDisk(KnownDisk::OriginalA).Build();
    Buffer file;
    std::string said;
    for (int i = 0; i < kWholeImages; ++i) {
        file = Concat({file, whole});
        said +=
            "[Original] Disk A を認識しました.\n"
            "cutting ... DRIVER\ncutting ... MUS00\ncutting ... MUS01\n"
            "cutting ... MUS02\ncutting ... MUS03\ncutting ... MUS04\n";
    }
    file = Concat({file, DiskAWithAShortSector()});
    said += kLinesSaid;
    const RunResult run = RunOn(file, {.streams_together = true});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, Sjis(said));
}

TEST(Console, TerminalShowsUtf8OnlyInAUtf8LocaleAndAPipeAlwaysGetsShiftJis) {
    const std::string wrong_image = "ディスクイメージが違うっぽいです.\n";
    std::string only_out = kLinesSaid;
    only_out.erase(only_out.find(wrong_image), wrong_image.size());
    struct Case {
        const char* locale;
        bool errors_through_pipe;
        std::string shown;
        std::string piped;
    };
    const Case cases[] = {
        {.locale = "C.UTF-8", .errors_through_pipe = false, .shown = kLinesSaid, .piped = ""},
        {.locale = "C", .errors_through_pipe = false, .shown = Sjis(kLinesSaid), .piped = ""},
        {.locale = "C.UTF-8", .errors_through_pipe = true, .shown = only_out, .piped = Sjis(wrong_image)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.errors_through_pipe ? ", errors through a pipe" : ""));
        Sandbox box;
        const std::optional<platform::Screen> screen = platform::RunOnTerminal(
            box.LaunchOf({Utf8(box.WriteImage(DiskAWithAShortSector()))}), c.locale, c.errors_through_pipe);
        if (!screen) {
            GTEST_SKIP() << "this platform has no pseudo-terminals";
        }
        EXPECT_EQ(screen->status, 2);
        EXPECT_EQ(screen->shown, c.shown);
        EXPECT_EQ(screen->piped, c.piped);
    }
}

// A D88 file dropped on d88cut.exe: Explorer starts it with the file's full
// path in a window of its own, in the user's profile folder. The files go
// next to the D88 file, and the window says where and how many before it
// waits for Enter, as it would otherwise close with the last line.
TEST(Console, WindowOfItsOwnCutsADroppedFileIntoItsFolderAndWaitsForEnter) {
    Sandbox box;
    const Image image = MakeKnownDisk(KnownDisk::OriginalA);
    const fs::path path = box.WriteImage(image.Build());
    const std::optional<platform::Screen> screen =
        platform::RunInOwnConsole(box.LaunchOf({Utf8(path)}), "Press Enter to close.", box.Inputs());
    if (!screen) {
        GTEST_SKIP() << "this platform has no consoles";
    }
    EXPECT_EQ(screen->status, 0);
    EXPECT_TRUE(screen->waited);
    EXPECT_EQ(screen->shown,
              "ファイル：disk.d88 / File: disk.d88\n"
              "出力先フォルダー： / Output folder:\n" +
                  Utf8(box.Inputs()) +
                  "\n[Original] Disk A を認識しました.\n"
                  "cutting ... DRIVER\ncutting ... MUS00\ncutting ... MUS01\n"
                  "cutting ... MUS02\ncutting ... MUS03\ncutting ... MUS04\n"
                  // Too wide for the console's 80 columns together, the English has a line of its own.
                  "出力先フォルダーに 6\u00a0個のファイルを書き出しました。\nFiles written to the output folder: 6.\n"
                  "Enter キーを押すと閉じます。 / Press Enter to close.\n");
    EXPECT_TRUE(SameFiles(ListFiles(box.Inputs()),
                          Merge(ExpectedFiles(KnownDisk::OriginalA, image), {{"disk.d88", image.Build()}})));
    EXPECT_TRUE(ListFiles(box.Work()).empty());
}

}  // namespace
}  // namespace d88test
