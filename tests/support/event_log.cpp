/*
 * Turns each event of a run into one line of JSON text, kept in the order the events arrive. A
 * line is built by plain concatenation: every Field brings its own leading comma, so fields can be
 * chained and placed straight after the type. Cutting also keeps a copy of the file's bytes under
 * its name, and Json joins the lines into one array.
 */
#include "support/event_log.h"

namespace d88test {

namespace {

// Names are plain upper-case ASCII; nothing needs escaping.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// `fields` must be empty or come from Field, as the comma after the type is Field's.
// Event("finished", Field("status", 0)) gives {"type": "finished", "status": 0}.
std::string Event(const char* type, const std::string& fields = {}) {
    return "{\"type\": " + Quoted(type) + fields + "}";
}

// The value goes in as it stands: text must pass through Quoted first, while numbers and null go
// in bare.
std::string Field(const char* key, const std::string& value) {
    return std::string(", \"") + key + "\": " + value;
}

std::string Field(const char* key, std::size_t value) {
    return Field(key, std::to_string(value));
}

// Without this overload an int would convert to std::size_t, and -1 would be written as a huge
// positive number.
std::string Field(const char* key, int value) {
    return Field(key, std::to_string(value));
}

}  // namespace

// The program's name is left out, so the line is the same whatever name the program runs under.
void EventLog::BadCommandLine(const char* /*program*/) {
    lines_.push_back(Event("badCommandLine"));
}

void EventLog::CannotOpen() {
    lines_.push_back(Event("cannotOpen"));
}

void EventLog::Help(const char* /*program*/) {
    lines_.push_back(Event("help"));
}

void EventLog::Version() {
    lines_.push_back(Event("version"));
}

// Without a disk, both fields are a bare null, not the string "null".
void EventLog::Examined(int image, std::optional<DiskKind> disk) {
    lines_.push_back(Event("examined", Field("image", image) +
                                           Field("format", disk ? Quoted(JsonName(disk->format)) : "null") +
                                           Field("disk", disk ? Quoted(JsonName(disk->disk)) : "null")));
}

void EventLog::UnsupportedFormat(int image) {
    lines_.push_back(Event("unsupportedFormat", Field("image", image)));
}

void EventLog::ImageCutShort(int image) {
    lines_.push_back(Event("imageCutShort", Field("image", image)));
}

void EventLog::ImagesNotExamined() {
    lines_.push_back(Event("imagesNotExamined"));
}

void EventLog::RunFellShort(Shortfall why) {
    lines_.push_back(Event("runFellShort", Field("why", Quoted(JsonName(why)))));
}

void EventLog::Cutting(const char* name, std::span<const std::uint8_t> bytes) {
    lines_.push_back(Event("cutting", Field("name", Quoted(name)) + Field("size", bytes.size())));
    // The span does not own its bytes, hence the copy. A second cut of the same name replaces the
    // bytes here, though both events stay in the list.
    last_cut_[name] = Buffer(bytes.begin(), bytes.end());
}

void EventLog::LeftAsZeros(const char* name, std::size_t from, std::size_t to, Shortfall why) {
    lines_.push_back(Event("leftAsZeros", Field("name", Quoted(name)) + Field("from", from) + Field("to", to) +
                                              Field("why", Quoted(JsonName(why)))));
}

void EventLog::NotWritten(const char* name) {
    lines_.push_back(Event("notWritten", Field("name", Quoted(name))));
}

void EventLog::CannotWrite(const char* name, WriteFailure failure) {
    lines_.push_back(Event("cannotWrite", Field("name", Quoted(name)) + Field("why", Quoted(JsonName(failure.why))) +
                                              Field("code", failure.code)));
}

void EventLog::FolderNotFlushed(const char* folder, WriteFailure failure) {
    lines_.push_back(Event(
        "folderNotFlushed",
        Field("folder", Quoted(folder)) + Field("why", Quoted(JsonName(failure.why))) + Field("code", failure.code)));
}

void EventLog::Kept(const char* name) {
    lines_.push_back(Event("kept", Field("name", Quoted(name))));
}

void EventLog::InputFailed() {
    lines_.push_back(Event("inputFailed"));
}

void EventLog::Finished(int status) {
    lines_.push_back(Event("finished", Field("status", status)));
}

std::string EventLog::Json() const {
    std::string json = "[\n";
    // JSON allows no comma after the last element. With no events the result is "[" and "]" on two
    // lines, still a valid array.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        json += "  " + lines_[i] + (i + 1 < lines_.size() ? ",\n" : "\n");
    }
    return json + "]\n";
}

}  // namespace d88test
