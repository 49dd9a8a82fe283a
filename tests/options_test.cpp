// The two options, --help and --version, each only as the one argument;
// every other argument is a file name. Run end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/d88_builder.h"
#include "fixtures/known_disks.h"
#include "support/expected.h"
#include "support/sandbox.h"

namespace d88test {
namespace {

constexpr char kHelpSummary[] =
    "D88 ファイルの中にある既知のディスク 4 種類を探し、DRIVER と MUS00 から MUS07 までを切り出して、"
    "カレントディレクトリ（カレントフォルダー）に書き出します。\n"
    "オプションは --help と --version だけです。ほかの引数は、すべてファイル名として扱います。\n"
    "終了ステータス：0 成功、1 中止、2 読めなかった部分か書き出せなかったファイルがある。\n"
    "Cuts DRIVER and MUS00-MUS07 out of the four known disks in a D88 file into the current directory.\n"
    "The only options are --help and --version; any other argument is taken as a file name.\n"
    "Exit status: 0 success, 1 stopped, 2 some part could not be read or some file not written.\n";

TEST(Options, HelpPrintsTheUsageLineAndASummaryToStandardOutput) {
    ExpectRun(Sandbox().Run({"--help"}, {.argv0 = "/opt/d88/cutter"}),
              {.status = 0, .out = "Usage: /opt/d88/cutter [d88file]\n" + Sjis(kHelpSummary)});
}

TEST(Options, VersionPrintsTheProgramAndItsVersion) {
    ExpectRun(Sandbox().Run({"--version"}), {.status = 0, .out = std::string("d88cut ") + D88CUT_VERSION + "\n"});
}

// Anything else that looks like an option is a D88 file like any other:
// in the working directory under that name, it is cut.
TEST(Options, EveryOtherArgumentIsAFileName) {
    const Image image = MakeKnownDisk(KnownDisk::OriginalB);
    for (const char* name : {"-h", "-", "--", "-V", "--HELP", "--help=1"}) {
        SCOPED_TRACE(name);
        Sandbox box;
        WriteFile(box.Work() / name, image.Build());
        Outcome expected = CleanRun(KnownDisk::OriginalB, image);
        expected.files[name] = image.Build();
        ExpectRun(box.Run({name}), expected);
    }
}

// A file called --help is reached by a path.
TEST(Options, FileCalledHelpIsCutByItsPath) {
    Sandbox box;
    const Image image = MakeKnownDisk(KnownDisk::OriginalA);
    WriteFile(box.Work() / "--help", image.Build());
    Outcome expected = CleanRun(KnownDisk::OriginalA, image);
    expected.files["--help"] = image.Build();
    ExpectRun(box.Run({"./--help"}), expected);
}

TEST(Options, OptionBesideAnotherArgumentIsABadCommandLine) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help", "disk.d88"}, std::vector<std::string>{"disk.d88", "--version"}}) {
        SCOPED_TRACE(args.front());
        ExpectRun(Sandbox().Run(args), {.status = 1, .err = "Usage: d88cut [d88file]\n"});
    }
}

}  // namespace
}  // namespace d88test
