#include "tool/window/start.h"

int main(int argc, char** argv) {
    return StartD88Cut(argc, argv);
}
