// The tool in the web page: the same run, told twice, to the page as its
// console lines (which the page shows as printed) and as events (from which
// the page makes its own words and downloads). The page makes a fresh
// module for every file and calls main once.
#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/page_imports.h"
#include "tool/console/console.h"
#include "tool/entry.h"
#include "tool/event_names.h"

namespace {

// One event as a JSON object, in a fixed buffer: the page parses it as it
// comes. Names and enumerations are plain ASCII that needs no escaping.
class JsonEvent {
public:
    explicit JsonEvent(std::string_view type) {
        Put("{\"type\":");
        Quoted(type);
    }

    JsonEvent& Text(std::string_view key, std::string_view value) {
        Key(key);
        Quoted(value);
        return *this;
    }

    JsonEvent& Null(std::string_view key) {
        Key(key);
        Put("null");
        return *this;
    }

    JsonEvent& Number(std::string_view key, long long value) {
        Key(key);
        char* end = std::to_chars(json_ + length_, json_ + kSize, value).ptr;
        length_ = static_cast<std::size_t>(end - json_);
        return *this;
    }

    void Send(std::span<const std::uint8_t> bytes = {}) {
        Put("}");
        d88cut_event(json_, length_, bytes.data(), bytes.size());
    }

private:
    // Longer than any event with the longest output name in it.
    static constexpr std::size_t kSize = 192;

    void Put(std::string_view text) {
        const std::size_t taken = text.size() < kSize - length_ ? text.size() : kSize - length_;
        std::memcpy(json_ + length_, text.data(), taken);
        length_ += taken;
    }
    void Quoted(std::string_view text) {
        Put("\"");
        Put(text);
        Put("\"");
    }
    void Key(std::string_view key) {
        Put(",");
        Quoted(key);
        Put(":");
    }

    char json_[kSize];
    std::size_t length_ = 0;
};

// Every event to the page, as an object.
class PageEvents final : public RunEvents {
public:
    void BadCommandLine(const char* /*program*/) override { JsonEvent("badCommandLine").Send(); }
    void CannotOpen() override { JsonEvent("cannotOpen").Send(); }
    void Help(const char* /*program*/) override { JsonEvent("help").Send(); }
    void Version() override { JsonEvent("version").Send(); }
    void Examined(int image, std::optional<DiskKind> disk) override {
        JsonEvent event("examined");
        event.Number("image", image);
        if (disk) {
            event.Text("format", NameOf(disk->format)).Text("disk", NameOf(disk->disk));
        } else {
            event.Null("format").Null("disk");
        }
        event.Send();
    }
    void UnsupportedFormat(int image) override { JsonEvent("unsupportedFormat").Number("image", image).Send(); }
    void ImageCutShort(int image) override { JsonEvent("imageCutShort").Number("image", image).Send(); }
    void ImagesNotExamined() override { JsonEvent("imagesNotExamined").Send(); }
    void RunFellShort(Shortfall why) override { JsonEvent("runFellShort").Text("why", NameOf(why)).Send(); }
    void Cutting(const char* name, std::span<const std::uint8_t> bytes) override {
        JsonEvent("cutting").Text("name", name).Number("size", static_cast<long long>(bytes.size())).Send(bytes);
    }
    void LeftAsZeros(const char* name, std::size_t from, std::size_t to, Shortfall why) override {
        JsonEvent("leftAsZeros")
            .Text("name", name)
            .Number("from", static_cast<long long>(from))
            .Number("to", static_cast<long long>(to))
            .Text("why", NameOf(why))
            .Send();
    }
    void NotWritten(const char* name) override { JsonEvent("notWritten").Text("name", name).Send(); }
    void CannotWrite(const char* name, WriteFailure failure) override {
        JsonEvent("cannotWrite")
            .Text("name", name)
            .Text("why", NameOf(failure.why))
            .Number("code", failure.code)
            .Send();
    }
    void Kept(const char* name) override { JsonEvent("kept").Text("name", name).Send(); }
    void FolderNotFlushed(const char* folder, WriteFailure failure) override {
        JsonEvent("folderNotFlushed")
            .Text("folder", folder)
            .Text("why", NameOf(failure.why))
            .Number("code", failure.code)
            .Send();
    }
    void InputFailed() override { JsonEvent("inputFailed").Send(); }
    void Finished(int status) override { JsonEvent("finished").Number("status", status).Send(); }
};

// Each event to the console first, so that a line comes before the event
// that caused it.
class BothEvents final : public RunEvents {
public:
    BothEvents(RunEvents& first, RunEvents& second) : first_(first), second_(second) {}

    void BadCommandLine(const char* program) override {
        first_.BadCommandLine(program);
        second_.BadCommandLine(program);
    }
    void CannotOpen() override {
        first_.CannotOpen();
        second_.CannotOpen();
    }
    void Help(const char* program) override {
        first_.Help(program);
        second_.Help(program);
    }
    void Version() override {
        first_.Version();
        second_.Version();
    }
    void Examined(int image, std::optional<DiskKind> disk) override {
        first_.Examined(image, disk);
        second_.Examined(image, disk);
    }
    void UnsupportedFormat(int image) override {
        first_.UnsupportedFormat(image);
        second_.UnsupportedFormat(image);
    }
    void ImageCutShort(int image) override {
        first_.ImageCutShort(image);
        second_.ImageCutShort(image);
    }
    void ImagesNotExamined() override {
        first_.ImagesNotExamined();
        second_.ImagesNotExamined();
    }
    void RunFellShort(Shortfall why) override {
        first_.RunFellShort(why);
        second_.RunFellShort(why);
    }
    void Cutting(const char* name, std::span<const std::uint8_t> bytes) override {
        first_.Cutting(name, bytes);
        second_.Cutting(name, bytes);
    }
    void LeftAsZeros(const char* name, std::size_t from, std::size_t to, Shortfall why) override {
        first_.LeftAsZeros(name, from, to, why);
        second_.LeftAsZeros(name, from, to, why);
    }
    void NotWritten(const char* name) override {
        first_.NotWritten(name);
        second_.NotWritten(name);
    }
    void CannotWrite(const char* name, WriteFailure failure) override {
        first_.CannotWrite(name, failure);
        second_.CannotWrite(name, failure);
    }
    void Kept(const char* name) override {
        first_.Kept(name);
        second_.Kept(name);
    }
    void FolderNotFlushed(const char* folder, WriteFailure failure) override {
        first_.FolderNotFlushed(folder, failure);
        second_.FolderNotFlushed(folder, failure);
    }
    void InputFailed() override {
        first_.InputFailed();
        second_.InputFailed();
    }
    void Finished(int status) override {
        first_.Finished(status);
        second_.Finished(status);
    }

private:
    RunEvents& first_;
    RunEvents& second_;
};

// The one reader and its areas, alive from start to exit.
Workspace workspace;
ConsoleEvents console;
PageEvents page;

}  // namespace

int main(int argc, char** argv) {
    BothEvents both(console, page);
    return RunD88Cut(argc, argv, workspace, both);
}
