#include "tool/console.h"
#include "tool/entry.h"
#include "tool/output_file.h"

namespace {

// The one reader and its areas, alive from start to exit.
Workspace workspace;

}  // namespace

int main(int argc, char** argv) {
    PrepareOutputs();
    OpenConsole();
    const int status = RunD88Cut(argc, argv, workspace);
    FlushOutputs();
    return status;
}
