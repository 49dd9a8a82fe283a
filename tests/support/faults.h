// Faults planted in the calls the tool reads and writes files with. A
// program built with them (d88cut_plant_faults in support/CMakeLists.txt:
// faults_wrap.cpp, linked with `-Wl,--wrap=CALL` for each call) sends every
// such call it makes through here; the plan says which go wrong and how.
//
// The plan comes from the environment, unless PlanReads is called first:
//
//   D88CUT_FAULT=CALL:N:WHAT[,CALL:N:WHAT]
//
// (two parts at most besides one for pread, each counting its calls apart).
// CALL is pread, lstat, open, fchmod, write, writev, fdatasync, close, rename,
// fsync, getentropy, openfolder (an open of a folder), syncfs or lseek; N
// numbers its calls from 1, open counting only the files the program
// creates, write and close only files the program wrote (not the standard
// streams, nor the D88 file), and writev only the standard streams'. WHAT is
//   an errno name (EIO, ENOSPC, EPERM, EACCES, EROFS, ENOSYS, EINTR and the
//     others of kErrors in faults.cpp; for pread EIO or EINTR): call N fails
//     with it; with a `+` after it, so does every later call;
//   SHORT (write, writev): from call N on, each takes only half of what it
//     is given, at least a byte, as a pipe, a terminal or a signal may leave it;
//   a signal name (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGKILL, and
//     every other signal whose default ends a process, SIGRTMIN and SIGRTMAX):
//     raised as call N is made, which then goes on, as if the signal came
//     during it; with a `>` after it (open, rename), raised once call N is
//     done, before the tool has seen what it returned;
//   END, SHORT, PAST2GIB (pread): from read N on, as ReadFault has them;
//   ZERO (getentropy): from call N on, random bytes are all zero, so that
//     the tool's temporary names are known in advance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace d88test::faults {

enum class ReadFault {
    None,
    ErrorAt,        // read number `at` (from 1) fails with EIO
    InterruptAt,    // read number `at` fails with EINTR, once
    ShortFrom,      // from read number `at` on, every read brings a third of what it asks, rounded up
    EndAt,          // from read number `at` on the file seems to end: a file cut short
    ErrorPast2GiB,  // from read number `at` on, a read at 2 GiB or beyond fails, as a pread
                    // with a 32-bit offset does
};

struct ReadPlan {
    ReadFault fault = ReadFault::None;
    std::uint64_t at = 0;
    bool from_on = false;  // an interruption at every read from `at` on
};

inline constexpr char kPlanVariable[] = "D88CUT_FAULT";
// Where set, the program appends a line for each file it creates
// ("create NAME"), for each file it flushes ("flush MODE", the file's
// permission bits in octal as they are then), for each rename ("rename
// NAME", the name it takes), for each folder flush ("fsync") and for each
// flush of a whole file system ("syncfs").
inline constexpr char kLogVariable[] = "D88CUT_FAULT_LOG";

// Starts counting reads afresh under `plan`.
void PlanReads(ReadPlan plan);
// The reads seen since, and the number of the first one the plan changed (0: none yet).
std::uint64_t ReadsSeen();
std::uint64_t FirstFaultAt();

// What the plan makes of the next read, of `count` bytes at `offset`: an
// error number to fail with, the end of the file, or how many bytes to ask.
struct ReadOutcome {
    int error = 0;
    bool ends = false;
    std::size_t count = 0;
};
ReadOutcome NextRead(std::uint64_t offset, std::size_t count);

// The calls of the writing the plan can strike.
enum class Call {
    None,
    Lstat,
    Open,
    Fchmod,
    Write,
    Writev,
    Close,
    Fdatasync,
    Rename,
    Fsync,
    Getentropy,
    OpenFolder,
    Syncfs,
    Lseek
};

// Counts a call of `call`; true when the plan has this one fail, errno then
// set (for getentropy: give zero bytes). A planned signal is raised here,
// and the call goes on.
bool Strikes(Call call);

// What the plan makes of the next call of `call`: Strikes' failure, or a
// call that takes only part of its bytes.
enum class Strike { None, Fail, Short };
Strike Next(Call call);
// Once a call that Next counted is done: raises a signal planned to come
// after it.
void Done();
// The part of `count` bytes that a Short call takes.
std::size_t ShortPart(std::size_t count);

// What a planned signal does in place of raise(): Windows has no signals for
// a console event, so its faults build calls the tool's handler itself.
using SignalHook = void (*)(int signal);
void SetSignalHook(SignalHook hook);

// The file named by kLogVariable, or null; opened on first use.
std::FILE* Log();

}  // namespace d88test::faults
