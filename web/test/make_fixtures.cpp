// Writes the browser test's cases into a folder: for each, the D88 file the
// page is given and what the tool must make of it, from the same
// expectations as the end-to-end tests.
//
//   DIR/cases.txt             one case name a line
//   DIR/disks.json            the files each known disk gives, in the order
//                             written, and those it puts together from pieces,
//                             taken from the tool's recipes: the page keeps the
//                             same table, and the browser test holds it to this
//   DIR/NAME/input.d88        the file picked in the page
//   DIR/NAME/status           the exit status, as text
//   DIR/NAME/stdout, stderr   the console bytes
//   DIR/NAME/files/FILE       every file cut
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/d88_builder.h"
#include "support/damage_cases.h"
#include "support/expected.h"
#include "support/known_disks.h"
#include "support/platform.h"
#include "tool/recipes.h"

namespace {

using namespace d88test;
namespace fs = std::filesystem;

struct Case {
    std::string name;
    Bytes input;
    int status = 0;
    std::string out;
    std::string err;
    Files files;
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

// Each known disk's recipe, under the words its recognition line names it by.
struct DiskRecipe {
    const char* name;
    Recipe recipe;
};
constexpr DiskRecipe kDiskRecipes[] = {
    {.name = "Original A", .recipe = kOriginalA},
    {.name = "Original B", .recipe = kOriginalB},
    {.name = "Backup A", .recipe = kBackupA},
    {.name = "Backup B", .recipe = kBackupB},
};

Bytes AsBytes(const std::string& text) {
    return {text.begin(), text.end()};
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
        broken.files = c->files(ExpectedFiles(c->disk, MakeKnownDisk(c->disk)), damaged);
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
    return cases;
}

// The files a recipe writes, in order, as a JSON list: every file, or only
// those it puts together from pieces.
std::string FilesJson(Recipe recipe, bool assembled_only) {
    std::string list = "[";
    const char* separator = "";
    for (const Step& step : recipe) {
        const bool writes =
            step.kind == StepKind::WriteAssembly || (step.kind == StepKind::CutToFile && !assembled_only);
        if (writes) {
            list += std::string(separator) + "\"" + step.file + "\"";
            separator = ", ";
        }
    }
    return list + "]";
}

// {"Original A": {"files": ["DRIVER", ...], "assembled": ["MUS02"]}, ...}
std::string DisksJson() {
    std::string json;
    const char* separator = "{\n";
    for (const DiskRecipe& disk : kDiskRecipes) {
        json += std::string(separator) + "  \"" + disk.name + "\": {\"files\": " + FilesJson(disk.recipe, false) +
                ", \"assembled\": " + FilesJson(disk.recipe, true) + "}";
        separator = ",\n";
    }
    return json + "\n}\n";
}

void WriteCase(const fs::path& dir, const Case& c) {
    const fs::path at = dir / c.name;
    fs::create_directories(at / "files");
    WriteFile(at / "input.d88", c.input);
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
        WriteFile(dir / "disks.json", AsBytes(DisksJson()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
