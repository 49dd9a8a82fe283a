#include "tool/window/start.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "d88/input_file.h"
#include "platform/path_limits.h"
#include "tool/console/console.h"
#include "tool/console/terminal.h"
#include "tool/entry.h"
#include "tool/output/outputs.h"
#include "tool/window/folder.h"
#include "tool/window/window.h"

namespace {

// The one reader and its areas, alive from start to exit.
Workspace workspace;
ConsoleEvents console;

// The window the program was started in.
class InWindow final : public WindowLines {
public:
    void Line(std::span<const std::string_view> utf8_pieces) override { terminal::ShowInWindow(utf8_pieces); }
    std::size_t Columns() const override {
        const std::size_t columns = terminal::WindowColumns();
        return columns > 0 ? columns : kUsualColumns;
    }

private:
    // A console's width when its own cannot be told.
    static constexpr std::size_t kUsualColumns = 80;
};

InWindow own_window;
// What every dropped file came to, for the summary after several.
DropSummary drops;
// The folder each file is cut into.
char folder_room[os::kLongestPathUtf8];

// What a run that cut nothing was given, where the run cannot tell: a
// folder, which does not open; a zip, by its first bytes.
Dropped WhatWasDropped(const RunNotes& run, const char* name) {
    if (run.not_opened) {
        return IsFolder(name) ? Dropped::Folder : Dropped::File;
    }
    const d88io::FileHandle file = workspace.reader.Handle();
    std::uint8_t first[kZipSignatureSize] = {};
    if (run.known_disk || file == d88io::kNoFile || d88io::ReadAt(file, 0, first, sizeof first) != sizeof first) {
        return Dropped::File;
    }
    return LooksLikeZip(first) ? Dropped::Zip : Dropped::File;
}

// A dropped file is opened in its folder by its own name after this, so
// that a file named like an option (--help) is still cut.
constexpr std::string_view kHere = "./";

// Each file is cut as if by a run of its own: nothing of the last one read
// stays in the areas.
void Renew(Workspace& areas) {
    areas.reader.Open(nullptr);
    std::fill(std::begin(areas.boot), std::end(areas.boot), std::uint8_t{0});
    std::fill(std::begin(areas.assembly), std::end(areas.assembly), std::uint8_t{0});
    areas.pieces = {};
}

// The file's name as a person knows it: what follows its last separator.
std::string_view ShownName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : std::string_view(path.data() + slash + 1, path.size() - slash - 1);
}

// One file dropped on the program, cut next to itself. Where its folder
// cannot be entered nothing is cut: the window names no other place.
int CutDropped(const char* program, const char* path, bool first) {
    WindowLines& lines = own_window;
    if (!first) {
        Renew(workspace);
    }
    const std::string_view shown = ShownName(path);
    ShowDroppedFile(lines, shown, first);
    char dropped_name[kHere.size() + os::kLongestPathUtf8];
    std::copy(kHere.begin(), kHere.end(), dropped_name);
    if (!EnterFolderOf(path, std::span(dropped_name).subspan(kHere.size()))) {
        ShowText(lines, wtext::kFolderNotEntered);
        drops.Add(shown, {}, RunNotes{}, kExitStopped);
        return kExitStopped;
    }
    const std::string_view folder(folder_room, terminal::CurrentFolder(folder_room));
    ShowOutputFolder(lines, folder);
    WindowSummary summary(console);
    const char* const argv[] = {program, dropped_name, nullptr};
    const int status = RunD88Cut(2, argv, workspace, summary);
    ShowSummary(summary.Notes(), WhatWasDropped(summary.Notes(), dropped_name), lines);
    drops.Add(shown, folder, summary.Notes(), status);
    return status;
}

// Last: keeps the window open until Enter, so that it does not close
// before anyone has read it.
void HoldWindow(WindowLines& lines) {
    ShowText(lines, wtext::kPressEnter);
    terminal::WaitForEnter();
}

}  // namespace

int StartD88Cut(int argc, const char* const* argv) {
    PrepareOutputs();
    OpenConsole();
    // From a shell, a script or with streams redirected: the command line
    // as designed, one path, cut into the current folder.
    if (!terminal::OwnWindow()) {
        return RunD88Cut(argc, argv, workspace, console);
    }
    WindowLines& lines = own_window;
    if (argc < 2) {
        const int status = RunD88Cut(argc, argv, workspace, console);
        ShowDropHint(lines);
        HoldWindow(lines);
        return status;
    }
    const char* program = argv[0];
    int worst = kExitDone;
    for (int i = 1; i < argc; ++i) {
        worst = WorseStatus(worst, CutDropped(program, argv[i], i == 1));
    }
    if (argc > 2) {
        ShowDropSummary(drops, lines);
    }
    HoldWindow(lines);
    return worst;
}
