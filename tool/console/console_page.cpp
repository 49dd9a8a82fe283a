// In the page: it is never given --help or --version, and it writes no file
// that could fail, so none of these is ever said there; leaving their words
// out keeps the page small.
#include "tool/console/console.h"

void ConsoleEvents::Help(const char* /*program*/) {}

void ConsoleEvents::Version() {}

void ConsoleEvents::CannotWrite(const char* /*name*/, WriteFailure /*failure*/) {}

void ConsoleEvents::FolderNotFlushed(const char* /*folder*/, WriteFailure /*failure*/) {}
