#include "support/expected.h"

#include <algorithm>

#include "support/platform.h"

namespace d88test {

std::string Recognised(KnownDisk disk) {
    switch (disk) {
    case KnownDisk::OriginalA:
        return platform::Sjis("[Original] Disk A を認識しました.\n");
    case KnownDisk::OriginalB:
        return platform::Sjis("[Original] Disk B を認識しました.\n");
    case KnownDisk::BackupA:
        return platform::Sjis("[Backup] Disk A を認識しました.\n");
    case KnownDisk::BackupB:
        return platform::Sjis("[Backup] Disk B を認識しました.\n");
    }
    return {};
}

std::string Cutting(const std::string& name) {
    return "cutting ... " + name + "\n";
}

std::string WrongImage() {
    return platform::Sjis("ディスクイメージが違うっぽいです.\n");
}

std::string CannotWrite(const std::string& name, const std::string& reason) {
    return name + platform::Sjis(" に書き込めません (" + reason + ").\n");
}

std::string ErrorNumber(int code) {
    return "エラー " + std::to_string(code);
}

std::string CleanRunOutput(KnownDisk disk) {
    static const std::vector<std::string> kDiskAFiles = {"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03", "MUS04"};
    static const std::vector<std::string> kDiskBFiles = {"MUS05", "MUS06", "MUS07"};
    const bool disk_a = disk == KnownDisk::OriginalA || disk == KnownDisk::BackupA;
    std::string out = Recognised(disk);
    for (const std::string& name : disk_a ? kDiskAFiles : kDiskBFiles) {
        out += Cutting(name);
    }
    return out;
}

Files ExpectedFiles(KnownDisk disk, const Image& d) {
    switch (disk) {
    case KnownDisk::OriginalA:
        return {
            {"DRIVER", d.Slice(2, 1, 0, 4096)},
            {"MUS00", d.Slice(9, 1, 1024, 2816)},
            {"MUS01", d.Slice(9, 1, 2816, 4608)},
            {"MUS02", Concat({d.Slice(9, 1, 4608, 5888), d.Slice(10, 1, 0, 256)})},
            {"MUS03", d.Slice(10, 1, 256, 2304)},
            {"MUS04", d.Slice(10, 1, 3584, 5632)},
        };
    case KnownDisk::OriginalB:
        return {
            {"MUS05", d.Slice(8, 1, 1280, 1536)},
            {"MUS06", d.Slice(8, 1, 1536, 5120)},
            {"MUS07", Concat({d.Slice(8, 1, 5120, 5888), d.Slice(9, 1, 0, 1280)})},
        };
    case KnownDisk::BackupA:
        return {
            {"DRIVER", Concat({d.Data(2, 1), d.Data(2, 2), d.Data(2, 3), d.Data(2, 4)})},
            {"MUS00", Concat({d.Data(9, 2), d.Slice(9, 3, 0, 768)})},
            {"MUS01", Concat({d.Slice(9, 3, 768, 1024), d.Data(9, 4), d.Slice(9, 5, 0, 512)})},
            {"MUS02",
             Concat({d.Slice(9, 5, 512, 1024), d.Data(9, 6), d.Slice(78, 3, 256, 512), d.Slice(10, 1, 0, 256)})},
            {"MUS03", Concat({d.Slice(10, 1, 256, 1024), d.Data(10, 2), d.Slice(10, 3, 0, 256)})},
            {"MUS04", Concat({d.Slice(10, 4, 512, 1024), d.Data(10, 5), d.Data(10, 6)})},
        };
    case KnownDisk::BackupB:
        return {
            {"MUS05", d.Slice(8, 2, 256, 512)},
            {"MUS06", Concat({d.Slice(8, 2, 512, 1024), d.Data(8, 3), d.Data(8, 4), d.Data(8, 5)})},
            {"MUS07", Concat({d.Data(8, 6), d.Slice(78, 3, 0, 256), d.Data(9, 1), d.Slice(9, 2, 0, 256)})},
        };
    }
    return {};
}

testing::AssertionResult SameFiles(const Files& actual, const Files& expected) {
    std::string faults;
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            faults += " " + name + " is missing;";
            continue;
        }
        const Bytes& got = found->second;
        const auto [at, _] = std::mismatch(got.begin(), got.end(), bytes.begin(), bytes.end());
        if (got.size() != bytes.size()) {
            faults +=
                " " + name + " has " + std::to_string(got.size()) + " bytes, not " + std::to_string(bytes.size()) + ";";
        } else if (at != got.end()) {
            faults += " " + name + " differs from byte " + std::to_string(at - got.begin()) + ";";
        }
    }
    for (const auto& [name, _] : actual) {
        if (expected.count(name) == 0) {
            faults += " " + name + " should not be there;";
        }
    }
    if (faults.empty()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "files:" << faults;
}

Files Merge(Files base, const Files& over) {
    for (const auto& [name, bytes] : over) {
        base[name] = bytes;
    }
    return base;
}

}  // namespace d88test
