// Writes the browser test's cases into a folder: for each, the D88 file the
// page is given, the events the tool's core reports for it when run here in
// this process (which the page must receive alike), and, where the
// end-to-end expectations state them, what the tool must print and leave.
//
//   DIR/cases.txt             one case name a line
//   DIR/NAME/input.d88        the file picked in the page
//   DIR/NAME/events.json      the run's events, as the page receives them
//   DIR/NAME/zeros.json       where the case is a damaged disk: for each
//                             image, the byte ranges of each file that the
//                             damage leaves as zeros, from the builder
//   DIR/NAME/status           the exit status, as text  } where the case
//   DIR/NAME/stdout, stderr   the console bytes         } states what the
//   DIR/NAME/files/FILE       every file left           } tool must do
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/d88_builder.h"
#include "support/damage_cases.h"
#include "support/event_log.h"
#include "support/expected.h"
#include "support/known_disks.h"
#include "support/platform.h"
#include "tool/entry.h"

namespace {

using namespace d88test;
namespace fs = std::filesystem;

// Byte ranges [from, to) of a file, by file name, by image.
using ZeroRanges = std::map<int, std::map<std::string, std::vector<std::pair<std::size_t, std::size_t>>>>;

struct Case {
    std::string name;
    Bytes input;
    int status = 0;
    std::string out;
    std::string err;
    Files files;
    bool stated = true;  // whether status, out, err and files are what the tool must do
    ZeroRanges zeros;
};

constexpr std::size_t kMostDisks = 64;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

struct Far {
    const char* name;
    KnownDisk disk;
    std::uint64_t further;
};
constexpr Far kFar[] = {
    {.name = "size-2gib-further", .disk = KnownDisk::OriginalA, .further = 2 * kGiB},
    {.name = "size-3gib-further", .disk = KnownDisk::BackupB, .further = 3 * kGiB},
};

// The damaged disks the page is given, from the shared table: one whose files
// are cut straight from sectors (and one put together), one that puts five
// files together from pieces and lacks a sector of one of them, and the same
// disk short of a sector of a file cut straight.
struct Damaged {
    const char* name;
    const char* damage;  // the shared case's name
};
constexpr Damaged kDamaged[] = {
    {.name = "damaged-disk", .damage = "Original B: no track 8"},
    {.name = "damaged-backup-a", .damage = "Backup A: track 78 lacks sector 3"},
    {.name = "damaged-backup-a-driver", .damage = "Backup A: track 2 holds R 9 in place of sector 3"},
};

Bytes AsBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Where a damaged file holds zeros that the whole one does not: each run of
// zeros that takes in a byte the damage changed, from the first such byte
// to the last.
std::vector<std::pair<std::size_t, std::size_t>> ZerosIn(const Bytes& damaged, const Bytes& whole) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t i = 0; i < damaged.size() && i < whole.size();) {
        if (damaged[i] != 0) {
            ++i;
            continue;
        }
        std::size_t first = damaged.size();
        std::size_t last = 0;
        for (; i < damaged.size() && damaged[i] == 0; ++i) {
            if (i < whole.size() && whole[i] != 0) {
                first = std::min(first, i);
                last = i;
            }
        }
        if (first <= last) {
            ranges.emplace_back(first, last + 1);
        }
    }
    return ranges;
}

// A zip as an archiver stores a D88 file in one: what a user drops who has
// not unpacked it.
Bytes ZipHolding(const std::string& name, const Bytes& content) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::uint8_t byte : content) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1U) != 0 ? 0xEDB88320U ^ (crc >> 1) : crc >> 1;
        }
    }
    crc ^= 0xFFFFFFFFU;
    const auto size = static_cast<std::uint32_t>(content.size());
    const auto name_size = static_cast<std::uint16_t>(name.size());
    Bytes zip;
    const auto le = [&zip](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            zip.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    le(0x04034B50U, 4);  // local header
    le(20, 2), le(0, 2), le(0, 2), le(0, 2), le(0x21, 2), le(crc, 4), le(size, 4), le(size, 4), le(name_size, 2),
        le(0, 2);
    zip.insert(zip.end(), name.begin(), name.end());
    zip.insert(zip.end(), content.begin(), content.end());
    const auto central = static_cast<std::uint32_t>(zip.size());
    le(0x02014B50U, 4);  // central directory
    le(20, 2), le(20, 2), le(0, 2), le(0, 2), le(0, 2), le(0x21, 2), le(crc, 4), le(size, 4), le(size, 4),
        le(name_size, 2), le(0, 2), le(0, 2), le(0, 2), le(0, 2), le(0, 4), le(0, 4);
    zip.insert(zip.end(), name.begin(), name.end());
    const auto central_size = static_cast<std::uint32_t>(zip.size()) - central;
    le(0x06054B50U, 4);  // end of central directory
    le(0, 2), le(0, 2), le(1, 2), le(1, 2), le(central_size, 4), le(central, 4), le(0, 2);
    return zip;
}

Bytes Concatenated(const std::vector<Bytes>& images) {
    Bytes file;
    for (const Bytes& image : images) {
        file.insert(file.end(), image.begin(), image.end());
    }
    return file;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (KnownDisk disk : kAllKnownDisks) {
        const Image image = MakeKnownDisk(disk);
        cases.push_back({.name = DiskName(disk),
                         .input = image.Build(),
                         .out = CleanRunOutput(disk),
                         .files = ExpectedFiles(disk, image)});
    }

    // The demo file: the four disks one after the other.
    Case several{.name = "several-disks", .input = MakeDemoFile()};
    for (KnownDisk disk : kAllKnownDisks) {
        const Image image = MakeKnownDisk(disk, kDemoSalt);
        several.out += CleanRunOutput(disk);
        several.files = Merge(several.files, ExpectedFiles(disk, image));
    }
    cases.push_back(several);

    // 64 disks, the most a file is examined for: the four in turn, each time
    // with other contents, so that the files offered are the last of each.
    Case most{.name = "sixty-four-disks"};
    for (std::size_t i = 0; i < kMostDisks; ++i) {
        const KnownDisk disk = kAllKnownDisks[i % std::size(kAllKnownDisks)];
        const Image image = MakeKnownDisk(disk, static_cast<std::uint32_t>(i + 1));
        const Bytes built = image.Build();
        most.input.insert(most.input.end(), built.begin(), built.end());
        most.out += CleanRunOutput(disk);
        most.files = Merge(most.files, ExpectedFiles(disk, image));
    }
    cases.push_back(most);

    // A disk whose size field points 2 GiB or 3 GiB past its end: it is cut,
    // and the next image would begin beyond the end of the file, where
    // there is none.
    for (const Far& far : kFar) {
        Image image = MakeKnownDisk(far.disk);
        image.disk_size = static_cast<std::uint32_t>(image.Build().size() + far.further);
        cases.push_back({.name = far.name,
                         .input = image.Build(),
                         .out = CleanRunOutput(far.disk),
                         .files = ExpectedFiles(far.disk, image)});
    }

    // A disk of the Original layout whose boot sector bears no signature.
    Image unknown = MakeKnownDisk(KnownDisk::OriginalA, 3);
    unknown.tracks[0][0].data = Pattern(9, 256);
    cases.push_back({.name = "unknown-image", .input = unknown.Build()});

    const std::vector<DamageCase> damage = DamageCases();
    for (const Damaged& wanted : kDamaged) {
        const auto c = std::find_if(damage.begin(), damage.end(),
                                    [&](const DamageCase& d) { return std::string(d.name) == wanted.damage; });
        if (c == damage.end()) {
            throw std::runtime_error(std::string("no damage case named ") + wanted.damage);
        }
        Image damaged = MakeKnownDisk(c->disk);
        c->damage(damaged);
        Case broken{.name = wanted.name, .input = damaged.Build(), .status = 2};
        broken.out = Recognised(c->disk);
        for (const std::string& name : c->cut) {
            broken.out += Cutting(name);
        }
        for (int i = 0; i < c->wrong_image_messages; ++i) {
            broken.err += WrongImage();
        }
        const Files whole = ExpectedFiles(c->disk, MakeKnownDisk(c->disk));
        broken.files = c->files(whole, damaged);
        for (const auto& [name, bytes] : broken.files) {
            const auto ranges = whole.count(name) != 0 ? ZerosIn(bytes, whole.at(name)) : decltype(ZerosIn({}, {})){};
            if (!ranges.empty()) {
                broken.zeros[0][name] = ranges;
            }
        }
        cases.push_back(broken);
    }

    // The damaged Backup A, then a whole Original A, whose files replace
    // every one that was not whole.
    Case replaced =
        *std::find_if(cases.begin(), cases.end(), [](const Case& c) { return c.name == "damaged-backup-a"; });
    replaced.name = "damaged-then-whole";
    const Image later = MakeKnownDisk(KnownDisk::OriginalA, kDemoSalt);
    const Bytes built = later.Build();
    replaced.input.insert(replaced.input.end(), built.begin(), built.end());
    replaced.out += CleanRunOutput(KnownDisk::OriginalA);
    replaced.files = Merge(replaced.files, ExpectedFiles(KnownDisk::OriginalA, later));
    cases.push_back(replaced);

    // Text: its "track table" points far past its end, so the first image
    // has no track 2.
    std::string text;
    while (text.size() < 4096) {
        text += "This is a note about my disks, not a disk image.\n";
    }
    cases.push_back(
        {.name = "not-d88", .input = AsBytes(text), .status = 1, .err = platform::Sjis("未対応のディスク形式です.\n")});

    // Files that are no D88 file: a zip holding one, and random bytes.
    cases.push_back({.name = "zip-file",
                     .input = ZipHolding("disks.d88", MakeKnownDisk(KnownDisk::OriginalA).Build()),
                     .stated = false});
    cases.push_back({.name = "random-bytes", .input = Pattern(77, 65536), .stated = false});

    // More images than are examined: the six after the 64th change nothing.
    Case seventy = most;
    seventy.name = "seventy-images";
    for (std::uint32_t i = 0; i < 6; ++i) {
        const Bytes more = MakeKnownDisk(KnownDisk::BackupB, 1000 + i).Build();
        seventy.input.insert(seventy.input.end(), more.begin(), more.end());
    }
    cases.push_back(seventy);

    // The demo file as a download that stopped part-way.
    constexpr std::size_t kCutAt = 60000;
    Bytes cut = MakeDemoFile();
    cut.resize(std::min(cut.size(), kCutAt));
    cases.push_back({.name = "cut-short", .input = cut, .stated = false});

    // Both formats of disk A: each one's files are its own.
    Case both{.name = "original-then-backup"};
    const Image original = MakeKnownDisk(KnownDisk::OriginalA);
    const Image backup = MakeKnownDisk(KnownDisk::BackupA, kDemoSalt);
    both.input = Concatenated({original.Build(), backup.Build()});
    both.out = CleanRunOutput(KnownDisk::OriginalA) + CleanRunOutput(KnownDisk::BackupA);
    both.files = Merge(ExpectedFiles(KnownDisk::OriginalA, original), ExpectedFiles(KnownDisk::BackupA, backup));
    cases.push_back(both);
    return cases;
}

// The core run here on the case's file, in a folder of its own that is
// removed after, its events kept.
std::string EventsOf(const fs::path& input, const fs::path& scratch) {
    fs::create_directories(scratch);
    const fs::path before = fs::current_path();
    fs::current_path(scratch);
    const auto workspace = std::make_unique<Workspace>();  // zero, as at process start
    EventLog log;
    const std::string path = input.string();
    const char* argv[] = {"d88cut", path.c_str()};
    RunD88Cut(2, argv, *workspace, log);
    fs::current_path(before);
    fs::remove_all(scratch);
    return log.Json();
}

std::string ZerosJson(const ZeroRanges& zeros) {
    std::string json = "{";
    const char* image_separator = "";
    for (const auto& [image, files] : zeros) {
        json += std::string(image_separator) + "\"" + std::to_string(image) + "\": {";
        const char* file_separator = "";
        for (const auto& [name, ranges] : files) {
            json += std::string(file_separator) + "\"" + name + "\": [";
            const char* range_separator = "";
            for (const auto& [from, to] : ranges) {
                json += std::string(range_separator) + "[" + std::to_string(from) + ", " + std::to_string(to) + "]";
                range_separator = ", ";
            }
            json += "]";
            file_separator = ", ";
        }
        json += "}";
        image_separator = ", ";
    }
    return json + "}\n";
}

void WriteCase(const fs::path& dir, const Case& c) {
    const fs::path at = dir / c.name;
    fs::create_directories(at);
    WriteFile(at / "input.d88", c.input);
    WriteFile(at / "events.json", AsBytes(EventsOf(fs::absolute(at / "input.d88"), dir / ".run")));
    if (!c.zeros.empty()) {
        WriteFile(at / "zeros.json", AsBytes(ZerosJson(c.zeros)));
    }
    if (!c.stated) {
        return;
    }
    fs::create_directories(at / "files");
    WriteFile(at / "status", AsBytes(std::to_string(c.status) + "\n"));
    WriteFile(at / "stdout", AsBytes(c.out));
    WriteFile(at / "stderr", AsBytes(c.err));
    for (const auto& [name, bytes] : c.files) {
        WriteFile(at / "files" / name, bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s DIR\n", argc > 0 ? argv[0] : "make_web_fixtures");
        return 1;
    }
    try {
        const fs::path dir = argv[1];
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string names;
        for (const Case& c : Cases()) {
            WriteCase(dir, c);
            names += c.name + "\n";
        }
        WriteFile(dir / "cases.txt", AsBytes(names));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
