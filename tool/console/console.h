// Printing the tool's messages. Each line goes out in one write as soon as
// it is said, so that the two streams keep their order when they share a
// file or a pipe.
#pragma once

#include "tool/console/messages.h"
#include "tool/events.h"

// Looks, once at start, at where each stream goes and so how a person will
// see its text. Until then, and wherever it goes to a file or a pipe, every
// line goes out as its Shift_JIS bytes. A stream that can no longer be
// written (a closed pipe) then costs no more than its lines.
void OpenConsole();

void Say(const msg::Text& message);
void Say(const msg::Text& format, const char* name);
void Complain(const msg::Text& message);
void Complain(const msg::Text& format, const char* name);

// The run told as the tool's console lines, byte for byte; events that have
// no line of their own print nothing.
class ConsoleEvents : public RunEvents {
public:
    void BadCommandLine(const char* program) override;
    void CannotOpen() override;
    void Help(const char* program) override;
    void Version() override;
    void Examined(int image, std::optional<DiskKind> disk) override;
    void UnsupportedFormat(int image) override;
    void ImageCutShort(int /*image*/) override {}
    void ImagesNotExamined() override {}
    void RunFellShort(Shortfall why) override;
    void Cutting(const char* name, std::span<const std::uint8_t> bytes) override;
    void LeftAsZeros(const char* /*name*/, std::size_t /*from*/, std::size_t /*to*/, Shortfall /*why*/) override {}
    void NotWritten(const char* /*name*/) override {}
    void CannotWrite(const char* name, WriteFailure failure) override;
    void FolderNotFlushed(const char* folder, WriteFailure failure) override;
    void Kept(const char* /*name*/) override {}
    void InputFailed() override;
    void Finished(int /*status*/) override {}
};
