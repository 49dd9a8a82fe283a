#include "tool/console/console.h"
#include "tool/entry.h"
#include "tool/output/output_file.h"

namespace {

// The one reader and its areas, alive from start to exit.
Workspace workspace;
ConsoleEvents console;

}  // namespace

int main(int argc, char** argv) {
    PrepareOutputs();
    OpenConsole();
    const int status = RunD88Cut(argc, argv, workspace, console);
    FlushOutputs();
    return status;
}
