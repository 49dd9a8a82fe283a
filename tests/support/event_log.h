// A run's events as data: recorded in order, and written out as JSON, one
// object a line, in the form the web page hands its events to its view, so
// that the native run and the page can be held to the same list.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fixtures/d88_builder.h"
#include "tool/event_names.h"
#include "tool/events.h"

namespace d88test {

class EventLog final : public RunEvents {
public:
    void BadCommandLine(const char* program) override;
    void CannotOpen() override;
    void Help(const char* program) override;
    void Version() override;
    void Examined(int image, std::optional<DiskKind> disk) override;
    void UnsupportedFormat(int image) override;
    void ImageCutShort(int image) override;
    void ImagesNotExamined() override;
    void RunFellShort(Shortfall why) override;
    void Cutting(const char* name, std::span<const std::uint8_t> bytes) override;
    void LeftAsZeros(const char* name, std::size_t from, std::size_t to, Shortfall why) override;
    void NotWritten(const char* name) override;
    void CannotWrite(const char* name, WriteFailure failure) override;
    void FolderNotFlushed(const char* folder, WriteFailure failure) override;
    void Kept(const char* name) override;
    void InputFailed() override;
    void Finished(int status) override;

    // Every event, one JSON object a line, inside one JSON array.
    std::string Json() const;
    // The events alone, one object a line, for comparing in a test.
    const std::vector<std::string>& Lines() const { return lines_; }
    // The bytes of each file as it was last cut, by name.
    const std::map<std::string, Buffer>& LastCut() const { return last_cut_; }

private:
    std::vector<std::string> lines_;
    std::map<std::string, Buffer> last_cut_;
};

// The JSON names of the enumerations, as the page uses them.
template <typename Enumeration>
std::string JsonName(Enumeration value) {
    return std::string(NameOf(value));
}

}  // namespace d88test
