// The entry on POSIX: the command line as designed, one path, cut into the
// current folder. A terminal's window belongs to its shell, so there is no
// window of the program's own to fill.
#include <new>

#include "tool/console/console.h"
#include "tool/entry.h"
#include "tool/output/outputs.h"

namespace {

// The one reader and its areas, alive from start to exit: made in room of
// their own and never unmade, for the system closes the file at exit and
// no exit handler need be registered for it.
alignas(Workspace) unsigned char workspace_room[sizeof(Workspace)];
Workspace& workspace = *new (workspace_room) Workspace;
ConsoleEvents console;

}  // namespace

int main(int argc, char** argv) {
    PrepareOutputs();
    OpenConsole();
    return RunD88Cut(argc, argv, workspace, console);
}
