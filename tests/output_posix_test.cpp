// Putting output files in place where only POSIX systems go: what a
// replaced file had besides its bytes (other links, an owner, an ACL), a
// file system that folds case, every signal that ends a process, each way
// the folder flush can end, and the reasons the system's errors are told by.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/d88_builder.h"
#include "fixtures/known_disks.h"
#include "support/expected.h"
#include "support/platform.h"
#include "support/sandbox.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

// Original A writes, in order: DRIVER, MUS00, MUS01 (cut from sectors),
// MUS02 (put together), MUS03, MUS04.
constexpr KnownDisk kDisk = KnownDisk::OriginalA;

RunResult Shell(const Sandbox& box, const std::string& command) {
    return box.RunProgram("/bin/sh", {"-c", command});
}

// A FAT volume through FUSE mounted on the working folder, for as long as
// the returned object lives; null, with the reason, where that cannot be.
std::shared_ptr<void> MountFat(const Sandbox& box, std::string& why) {
    const std::string image = Utf8(box.Inputs() / "fat.img");
    const std::string work = Utf8(box.Work());
    const RunResult made = Shell(box,
                                 "command -v mkfs.fat && command -v fusefat && test -c /dev/fuse && "
                                 "mkfs.fat -C '" +
                                     image + "' 4096 && fusefat -o rw+ '" + image + "' '" + work + "'");
    if (made.status != 0) {
        why = "no FAT through FUSE here (dosfstools, fusefat, /dev/fuse): " + made.out + made.err;
        return nullptr;
    }
    return {new std::string(work), [&box](std::string* mounted) {
                Shell(box, "fusermount -u '" + *mounted + "'");
                delete mounted;
            }};
}

// Where names fold case but each spelling has an inode number of its own,
// `d88cut mus00` still never writes MUS00 over the D88 file. Elsewhere
// mus00 and MUS00 are two files, and MUS00 is replaced.
TEST(OutputsPosix, InputUnderAnotherCaseIsNeverReplaced) {
    const Image image = MakeKnownDisk(kDisk);
    Outcome expected = CleanRun(kDisk, image);
    {
        Sandbox box;
        WriteFile(box.Work() / "mus00", image.Build());
        WriteFile(box.Work() / "MUS00", {'o', 'l', 'd'});
        Outcome two_files = expected;
        two_files.files["mus00"] = image.Build();
        ExpectRun(box.Run({"mus00"}), two_files);
    }
    Sandbox box;
    std::string why;
    const std::shared_ptr<void> fat = MountFat(box, why);
    if (fat == nullptr) {
        GTEST_SKIP() << why;
    }
    WriteFile(box.Work() / "mus00", image.Build());
    WriteFile(box.Work() / "DRIVER", {'o', 'l', 'd'});  // replaced where modes cannot be set
    expected.status = 2;
    expected.err = CannotWrite("MUS00", kSameAsInput);
    expected.files.erase("MUS00");
    expected.files["mus00"] = image.Build();
    ExpectRun(box.Run({"mus00"}), expected);
}

// The same where the D88 file is named by a link elsewhere: the name that
// folds to an output name is the file's own, not the link's.
TEST(OutputsPosix, InputThroughALinkUnderAnotherCaseIsNeverReplaced) {
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    std::string why;
    const std::shared_ptr<void> fat = MountFat(box, why);
    if (fat == nullptr) {
        GTEST_SKIP() << why;
    }
    WriteFile(box.Work() / "mus00", image.Build());
    const fs::path link = box.Inputs() / "disk.d88";
    fs::create_symlink(box.Work() / "mus00", link);
    Outcome expected = CleanRun(kDisk, image);
    expected.status = 2;
    expected.err = CannotWrite("MUS00", kSameAsInput);
    expected.files.erase("MUS00");
    expected.files["mus00"] = image.Build();
    ExpectRun(box.Run({Utf8(link)}), expected);
}

// A file the run can give its owner and ACL to is replaced, and has them
// still.
TEST(OutputsPosix, ReplacedFileKeepsItsOwnerAndAcl) {
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    const Outcome expected = CleanRun(kDisk, image);
    box.PutEarlierFiles(expected.files);
    // user::rw- user:nobody:r-- group::r-- mask::r-- other::r--, as the kernel keeps it.
    const unsigned char acl[] = {2,    0, 0, 0,                           // version
                                 1,    0, 6, 0, 0xff, 0xff, 0xff, 0xff,   // user::rw-
                                 2,    0, 4, 0, 0xfe, 0xff, 0,    0,      // user:65534:r--
                                 4,    0, 4, 0, 0xff, 0xff, 0xff, 0xff,   // group::r--
                                 0x10, 0, 4, 0, 0xff, 0xff, 0xff, 0xff,   // mask::r--
                                 0x20, 0, 4, 0, 0xff, 0xff, 0xff, 0xff};  // other::r--
    const std::string mus01 = Utf8(box.Work() / "MUS01");
    const bool has_acl = setxattr(mus01.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) == 0;
    constexpr uid_t kOwner = 1000;
    constexpr gid_t kGroup = 1000;
    const bool gave_owner = geteuid() == 0 && chown(Utf8(box.Work() / "MUS02").c_str(), kOwner, kGroup) == 0;
    ExpectRun(box.RunOn(image.Build()), expected);
    if (has_acl) {
        unsigned char kept[sizeof acl] = {};
        EXPECT_EQ(getxattr(mus01.c_str(), "system.posix_acl_access", kept, sizeof kept), ssize_t{sizeof acl});
        EXPECT_EQ(Buffer(kept, kept + sizeof kept), Buffer(acl, acl + sizeof acl));
    }
    if (gave_owner) {
        struct stat owned = {};
        stat(Utf8(box.Work() / "MUS02").c_str(), &owned);
        EXPECT_EQ(owned.st_uid, kOwner);
        EXPECT_EQ(owned.st_gid, kGroup);
    }
}

// Run by a user who is not root, in a folder of theirs: a file of theirs
// whose group is one of theirs, the effective one or another they are in,
// is replaced, and keeps its owner and group; one whose group they are not
// in could not be given it back, so it is written in place.
TEST(OutputsPosix, UsersFileIsReplacedWhereItsGroupCanBeGivenBack) {
    const fs::path setpriv = "/usr/bin/setpriv";
    if (geteuid() != 0 || !fs::exists(setpriv)) {
        GTEST_SKIP() << "no way here to run the tool as another user";
    }
    constexpr uid_t kUser = 65534;
    constexpr gid_t kOwnGroup = 65534;
    constexpr gid_t kOtherGroup = 4242;  // one of the user's, not the effective one
    constexpr gid_t kForeignGroup = 4343;
    struct Case {
        const char* name;
        gid_t group;
        bool replaced;
    };
    const Case cases[] = {
        {.name = "DRIVER", .group = kOwnGroup, .replaced = true},
        {.name = "MUS00", .group = kForeignGroup, .replaced = false},
        {.name = "MUS01", .group = kOtherGroup, .replaced = true},
        {.name = "MUS02", .group = kForeignGroup, .replaced = false},
    };
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    const Outcome expected = CleanRun(kDisk, image);
    fs::permissions(box.Work().parent_path(), fs::perms::others_exec, fs::perm_options::add);
    ASSERT_EQ(chown(Utf8(box.Work()).c_str(), kUser, kOwnGroup), 0);
    std::map<std::string, ino_t> inodes;
    for (const auto& [name, bytes] : box.PutEarlierFiles(expected.files)) {
        gid_t group = kOwnGroup;
        for (const Case& c : cases) {
            group = name == c.name ? c.group : group;
        }
        const std::string path = Utf8(box.Work() / name);
        struct stat st = {};
        ASSERT_EQ(chown(path.c_str(), kUser, group), 0);
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        inodes[name] = st.st_ino;
    }
    const std::string disk = Utf8(box.WriteImage(image.Build()));
    const RunResult run =
        box.RunProgram(Utf8(setpriv), {"--reuid=" + std::to_string(kUser), "--regid=" + std::to_string(kOwnGroup),
                                       "--groups=" + std::to_string(kOtherGroup), D88CUT_EXE, disk});
    ExpectRun(run, expected);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat st = {};
        ASSERT_EQ(stat(Utf8(box.Work() / c.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kUser);
        EXPECT_EQ(st.st_gid, c.group);
        EXPECT_EQ(st.st_ino != inodes.at(c.name), c.replaced);
    }
}

// Each signal whose default ends a process, as the second file of the
// commit is created: the run ends by that signal, and no name holds
// anything but its earlier file.
TEST(OutputsPosix, EverySignalThatEndsTheRunRemovesItsTemporaryFiles) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its writes here";
    }
    struct Named {
        const char* name;
        int number;
    };
    const Named signals[] = {
        {"SIGHUP", SIGHUP},     {"SIGINT", SIGINT},       {"SIGQUIT", SIGQUIT}, {"SIGILL", SIGILL},
        {"SIGTRAP", SIGTRAP},   {"SIGABRT", SIGABRT},     {"SIGBUS", SIGBUS},   {"SIGFPE", SIGFPE},
        {"SIGUSR1", SIGUSR1},   {"SIGSEGV", SIGSEGV},     {"SIGUSR2", SIGUSR2}, {"SIGALRM", SIGALRM},
        {"SIGTERM", SIGTERM},   {"SIGSTKFLT", SIGSTKFLT}, {"SIGXCPU", SIGXCPU}, {"SIGVTALRM", SIGVTALRM},
        {"SIGPROF", SIGPROF},   {"SIGIO", SIGIO},         {"SIGPWR", SIGPWR},   {"SIGSYS", SIGSYS},
        {"SIGRTMIN", SIGRTMIN}, {"SIGRTMAX", SIGRTMAX},
    };
    const Image image = MakeKnownDisk(kDisk);
    const Outcome clean = CleanRun(kDisk, image);
    for (const Named& s : signals) {
        for (const char* when : {"", ">"}) {  // as the create is made, and once it is done
            const std::string plan = "open:2:" + std::string(s.name) + when;
            SCOPED_TRACE(plan);
            Sandbox box;
            const Outcome expected = {.status = -1, .out = clean.out, .files = box.PutEarlierFiles(clean.files)};
            const RunResult run = box.RunWithFaults(plan, {Utf8(box.WriteImage(image.Build()))});
            EXPECT_EQ(run.signal, s.number);
            ExpectRun(run, expected);
        }
    }
}

// A signal as the commit begins, on a disk that says lines on both
// streams: each stream holds, whole and once, every line said before it,
// though lines for a file may wait to go out together.
TEST(OutputsPosix, SignalAtTheCommitLeavesEveryLineSaidBeforeIt) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its writes here";
    }
    Image image = MakeKnownDisk(KnownDisk::OriginalB);
    image.Remove(8, 1);  // MUS05 and MUS06 cannot be read: a line on standard error between others
    const Buffer file = image.Build();
    Sandbox plain;
    const RunResult whole = plain.RunOn(file);
    ASSERT_NE(whole.out, "");
    ASSERT_NE(whole.err, "");
    for (const char* plan : {"open:1:SIGTERM", "open:1:SIGINT>", "fdatasync:1:SIGHUP"}) {
        SCOPED_TRACE(plan);
        Sandbox box;
        const RunResult run = box.RunWithFaults(plan, {Utf8(box.WriteImage(file))});
        EXPECT_NE(run.signal, 0);
        EXPECT_EQ(run.out, whole.out);
        EXPECT_EQ(run.err, whole.err);
    }
}

// The folder flush: reported with the folder and its reason whenever it
// fails, except where the folder cannot be flushed itself (no read
// permission, or a file system that flushes no folders): the whole file
// system is then, and only its failure is reported.
TEST(OutputsPosix, EachWayTheFolderFlushEnds) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its writes here";
    }
    struct Case {
        const char* fault;
        std::string reason;   // empty: the run is clean
        std::string flushes;  // the flushes of the folder and the file system, in order
    };
    const Case cases[] = {
        {.fault = "", .reason = "", .flushes = "fsync\n"},
        {.fault = "openfolder:1:EACCES", .reason = "", .flushes = "syncfs\n"},
        {.fault = "openfolder:1:EACCES,syncfs:1:EIO", .reason = kInputOutput, .flushes = "syncfs\n"},
        {.fault = "openfolder:1:EIO", .reason = kInputOutput, .flushes = ""},
        {.fault = "openfolder:1:ENOENT", .reason = kNoFolder, .flushes = ""},
        {.fault = "openfolder:1:ENOSPC", .reason = kDiskFull, .flushes = ""},
        {.fault = "openfolder:1:EMFILE", .reason = ErrorNumber(EMFILE), .flushes = ""},
        {.fault = "openfolder:1:ENFILE", .reason = ErrorNumber(ENFILE), .flushes = ""},
        {.fault = "openfolder:1:ENOMEM", .reason = ErrorNumber(ENOMEM), .flushes = ""},
        {.fault = "openfolder:1:ELOOP", .reason = ErrorNumber(ELOOP), .flushes = ""},
        {.fault = "fsync:1:EIO", .reason = kInputOutput, .flushes = "fsync\n"},
        {.fault = "fsync:1:EINVAL", .reason = "", .flushes = "fsync\nsyncfs\n"},
        {.fault = "fsync:1:EOPNOTSUPP", .reason = "", .flushes = "fsync\nsyncfs\n"},
        {.fault = "fsync:1:EINVAL,syncfs:1:EIO", .reason = kInputOutput, .flushes = "fsync\nsyncfs\n"},
    };
    const Image image = MakeKnownDisk(kDisk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Sandbox box;
        Outcome expected = CleanRun(kDisk, image);
        if (!c.reason.empty()) {
            expected.status = 2;
            expected.err = Sjis("フォルダー " + Utf8(fs::canonical(box.Work())) + " への書き込みを確定できません (" +
                                c.reason + ").\n");
        }
        const RunResult run = box.RunWithFaults(c.fault, {Utf8(box.WriteImage(image.Build()))});
        ExpectRun(run, expected);
        std::string flushes;
        for (const char* line : {"fsync\n", "syncfs\n"}) {
            if (run.calls.find(line) != std::string::npos) {
                flushes += line;
            }
        }
        EXPECT_EQ(flushes, c.flushes);
    }
}

// Each error the system gives, by the reason the run tells it with, as the
// first file is created; an interrupted write is tried again, but not for
// ever; a name that passed at its step and fails at the commit is told
// there; a failure at the commit of a run stopped already (status 1) or
// with a shortfall (status 2) leaves the status as it was.
TEST(OutputsPosix, ErrorsAreToldByTheirReasons) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its writes here";
    }
    struct Case {
        std::string fault;
        std::string err;
        std::vector<std::string> not_written;
    };
    const std::pair<const char*, std::string> reasons[] = {
        {"EISDIR", kNotAFile},       {"ETXTBSY", kInUse},
        {"EBUSY", kInUse},           {"ENAMETOOLONG", kPathTooLong},
        {"EIO", kInputOutput},       {"ENOENT", kNoFolder},
        {"EFBIG", kTooLarge},        {"EAGAIN", kUnavailable},
        {"ENXIO", kNoDevice},        {"ECONNABORTED", kDisconnected},
        {"ENOTCONN", kDisconnected}, {"EROFS", kReadOnlyDrive},
    };
    std::vector<Case> cases;
    for (const auto& [error, reason] : reasons) {
        cases.push_back(
            {.fault = "open:1:" + std::string(error), .err = CannotWrite("DRIVER", reason), .not_written = {"DRIVER"}});
    }
    std::string interrupted;
    for (const char* name : {"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03", "MUS04"}) {
        interrupted += CannotWrite(name, ErrorNumber(EINTR));
    }
    cases.push_back({.fault = "write:1:EINTR", .err = "", .not_written = {}});
    cases.push_back({.fault = "write:1:EINTR+",
                     .err = interrupted,
                     .not_written = {"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03", "MUS04"}});
    // Six names are looked at as they are cut; the seventh lstat is DRIVER's at the commit.
    cases.push_back({.fault = "lstat:8:EIO", .err = CannotWrite("MUS00", kInputOutput), .not_written = {"MUS00"}});
    const Image image = MakeKnownDisk(kDisk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Sandbox box;
        Outcome expected = CleanRun(kDisk, image);
        const Files earlier = box.PutEarlierFiles(expected.files);
        for (const std::string& name : c.not_written) {
            expected.files[name] = earlier.at(name);
        }
        expected.status = c.err.empty() ? 0 : 2;
        expected.err = c.err;
        ExpectRun(box.RunWithFaults(c.fault, {Utf8(box.WriteImage(image.Build()))}), expected);
    }
}

// A run that already ends with status 1 (an image of no format after A)
// or 2 (a shortfall) keeps it when a name then fails at the commit, and
// says so after what the run said before.
TEST(OutputsPosix, FailedCommitKeepsTheStatusTheRunHad) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its writes here";
    }
    Image a = MakeKnownDisk(KnownDisk::OriginalA);
    Image no_format = MakeKnownDisk(KnownDisk::OriginalB);
    no_format.entries[2] = 0;
    Sandbox box;
    Outcome expected = CleanRun(KnownDisk::OriginalA, a);
    const Files earlier = box.PutEarlierFiles(expected.files);
    expected.status = 1;
    expected.err = Sjis("未対応のディスク形式です.\n") + CannotWrite("DRIVER", kDiskFull);
    expected.files["DRIVER"] = earlier.at("DRIVER");
    ExpectRun(box.RunWithFaults("write:1:ENOSPC", {Utf8(box.WriteImage(Concat({a.Build(), no_format.Build()})))}),
              expected);
    a.tracks[10][0].data.resize(6000);  // MUS01's run falls short
    Sandbox short_box;
    const RunResult fell_short = short_box.RunWithFaults("write:1:ENOSPC", {Utf8(short_box.WriteImage(a.Build()))});
    EXPECT_EQ(fell_short.status, 2);
    EXPECT_EQ(fell_short.err, ShortfallLine() + CannotWrite("DRIVER", kDiskFull));
    EXPECT_FALSE(fell_short.files.contains("DRIVER"));
}

// The D88 file's size cannot be told once it is open: the run stops as for
// a file it cannot read, and writes nothing.
TEST(OutputsPosix, SizeThatCannotBeToldStopsTheRun) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its reads here";
    }
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    const RunResult run = box.RunWithFaults("lseek:1:EIO", {Utf8(box.WriteImage(image.Build()))});
    ExpectRun(run, {.status = 1, .err = Sjis("ファイルをオープンできません.\n")});
}

}  // namespace
}  // namespace d88test
