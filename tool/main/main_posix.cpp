#include "tool/main/start.h"

int main(int argc, char** argv) {
    return StartD88Cut(argc, argv);
}
