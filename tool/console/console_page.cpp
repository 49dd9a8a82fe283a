// In the page: it is never given --help or --version, and it writes no file
// that could fail, so none of these is ever said there; leaving their words
// out keeps the page small.
#include "tool/console/console.h"

void ConsoleEvents::Say(const ev::Help& /*help*/) {}

void ConsoleEvents::Say(const ev::Version& /*version*/) {}

void ConsoleEvents::Say(const ev::CannotWrite& /*cannot*/) {}

void ConsoleEvents::Say(const ev::FolderNotFlushed& /*not_flushed*/) {}
