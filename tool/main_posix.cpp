#include "tool/console.h"
#include "tool/entry.h"

namespace {

// The one reader and its areas, alive from start to exit.
Workspace workspace;

}  // namespace

int main(int argc, char** argv) {
    OpenConsole();
    return RunD88Cut(argc, argv, workspace);
}
