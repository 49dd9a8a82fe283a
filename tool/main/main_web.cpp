// The tool in the web page: the same run, told twice, to the page as its
// console lines (which the page shows as printed) and as events (from which
// the page makes its own words and downloads). The page makes a fresh
// module for every file and calls main once.
#include "platform/page_imports.h"
#include "tool/console/console.h"
#include "tool/entry.h"
#include "tool/web/event_json.h"

namespace {

// Every event to the page, as an object (their shapes: tool/web/event_json.cpp).
class PageEvents final : public RunEvents {
public:
    void On(const Event& event) override {
        const std::size_t length = EventJson(event, json_);
        const std::span<const std::uint8_t> bytes = EventBytes(event);
        d88cut_event(json_, length, bytes.data(), bytes.size());
    }

private:
    char json_[kEventJsonRoom] = {};
};

// The one reader and its areas, alive from start to exit.
Workspace workspace;
ConsoleEvents console;
PageEvents page;

}  // namespace

int main(int argc, char** argv) {
    // Each event to the console first, so that a line comes before the event that caused it.
    TeeEvents both(console, page);
    return RunD88Cut(argc, argv, workspace, both);
}
