// Every text the tool prints on its streams, as the exact bytes it writes.
// Japanese text is Shift_JIS; the readable text stands in the comment beside
// each one, and again as UTF-8 for a terminal that shows UTF-8. The Explorer
// window's own texts are in tool/window/texts.h.
#pragma once

#include <iterator>
#include <string_view>

#include "tool/events.h"

namespace msg {

// A text in its two forms. Files and pipes always get the Shift_JIS bytes;
// a Windows console is given them converted, a UTF-8 terminal the UTF-8 form.
struct Text {
    std::string_view sjis;
    std::string_view utf8;
};

// No path given, or more than one; %s is the name the program was run by.
inline constexpr Text kUsage = {.sjis = "Usage: %s [d88file]\n", .utf8 = "Usage: %s [d88file]\n"};
// The name shown when the program was started without even that.
inline constexpr char kProgramName[] = "d88cut";

// ファイルをオープンできません.
inline constexpr Text kCannotOpen = {
    .sjis =
        "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9"
        "\x82\xf1.\n",
    .utf8 = "ファイルをオープンできません.\n",
};

// 未対応のディスク形式です.
inline constexpr Text kUnsupportedFormat = {
    .sjis = "\x96\xa2\x91\xce\x89\x9e\x82\xcc\x83\x66\x83\x42\x83\x58\x83\x4e\x8c\x60\x8e\xae\x82\xc5\x82\xb7.\n",
    .utf8 = "未対応のディスク形式です.\n",
};

// [Original] Disk A を認識しました.
inline constexpr Text kOriginalA = {
    .sjis = "[Original] Disk A \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n",
    .utf8 = "[Original] Disk A を認識しました.\n",
};
// [Original] Disk B を認識しました.
inline constexpr Text kOriginalB = {
    .sjis = "[Original] Disk B \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n",
    .utf8 = "[Original] Disk B を認識しました.\n",
};
// [Backup] Disk A を認識しました.
inline constexpr Text kBackupA = {
    .sjis = "[Backup] Disk A \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n",
    .utf8 = "[Backup] Disk A を認識しました.\n",
};
// [Backup] Disk B を認識しました.
inline constexpr Text kBackupB = {
    .sjis = "[Backup] Disk B \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n",
    .utf8 = "[Backup] Disk B を認識しました.\n",
};

// A file is being written; %s is its name.
inline constexpr Text kCutting = {.sjis = "cutting ... %s\n", .utf8 = "cutting ... %s\n"};

// ディスクイメージが違うっぽいです.
// A shortfall: a step could not read all of its sectors.
inline constexpr Text kShortfall = {
    .sjis =
        "\x83\x66\x83\x42\x83\x58\x83\x4e\x83\x43\x83\x81\x81\x5b\x83\x57\x82\xaa\x88\xe1\x82\xa4\x82\xc1\x82\xdb"
        "\x82\xa2\x82\xc5\x82\xb7.\n",
    .utf8 = "ディスクイメージが違うっぽいです.\n",
};

// %s に書き込めません (%s).
// An output file could not be created or written; the first %s is its name,
// the second the reason, one of kWriteReasons.
inline constexpr Text kCannotWrite = {
    .sjis = "%s \x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1 (%s).\n",
    .utf8 = "%s に書き込めません (%s).\n",
};

// フォルダー %s への書き込みを確定できません (%s).
// The folder could not be flushed after the files were renamed into it, so
// the renames may not survive a power cut; %s the folder, then the reason.
inline constexpr Text kFolderNotFlushed = {
    .sjis =
        "\x83\x74\x83\x48\x83\x8b\x83\x5f\x81\x5b %s \x82\xd6\x82\xcc\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xf0"
        "\x8a\x6d\x92\xe8\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1 (%s).\n",
    .utf8 = "フォルダー %s への書き込みを確定できません (%s).\n",
};

// Why a name could not be written, as the reason in the two lines above.
// The window of the program's own has their English, beside its own texts.
struct WriteReason {
    WriteError why;
    Text text;
};

// clang-format off
inline constexpr WriteReason kWriteReasons[] = {
    // ディスクがいっぱいです (the disk is full)
    {.why = WriteError::DiskFull, .text = {
        .sjis = "\x83\x66\x83\x42\x83\x58\x83\x4e\x82\xaa\x82\xa2\x82\xc1\x82\xcf\x82\xa2\x82\xc5\x82\xb7",
        .utf8 = "ディスクがいっぱいです"}},
    // 書き込みが許可されていません (writing is not permitted: no permission, or a read-only file)
    {.why = WriteError::NotPermitted, .text = {
        .sjis = "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xaa\x8b\x96\x89\xc2\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc"
                "\x82\xb9\x82\xf1",
        .utf8 = "書き込みが許可されていません"}},
    // フォルダーなどファイルでないものがあります (a folder or something else that is not a file is there)
    {.why = WriteError::NotAFile, .text = {
        .sjis = "\x83\x74\x83\x48\x83\x8b\x83\x5f\x81\x5b\x82\xc8\x82\xc7\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xc8"
                "\x82\xa2\x82\xe0\x82\xcc\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7",
        .utf8 = "フォルダーなどファイルでないものがあります"}},
    // ほかのプログラムが使用中です (another program is using it)
    {.why = WriteError::InUse, .text = {
        .sjis = "\x82\xd9\x82\xa9\x82\xcc\x83\x76\x83\x8d\x83\x4f\x83\x89\x83\x80\x82\xaa\x8e\x67\x97\x70\x92\x86"
                "\x82\xc5\x82\xb7",
        .utf8 = "ほかのプログラムが使用中です"}},
    // 読み取り専用のドライブです (the drive is read-only)
    {.why = WriteError::ReadOnlyFileSystem, .text = {
        .sjis = "\x93\xc7\x82\xdd\x8e\xe6\x82\xe8\x90\xea\x97\x70\x82\xcc\x83\x68\x83\x89\x83\x43\x83\x75\x82\xc5"
                "\x82\xb7",
        .utf8 = "読み取り専用のドライブです"}},
    // パスが長すぎます (the path is too long)
    {.why = WriteError::NameTooLong, .text = {
        .sjis = "\x83\x70\x83\x58\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82\xb7",
        .utf8 = "パスが長すぎます"}},
    // 読み込み中の D88 ファイルです (it is the D88 file being read)
    {.why = WriteError::SameAsInput, .text = {
        .sjis = "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x92\x86\x82\xcc D88 \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xb7",
        .utf8 = "読み込み中の D88 ファイルです"}},
    // 入出力エラーです (an input/output error occurred)
    {.why = WriteError::InputOutput, .text = {
        .sjis = "\x93\xfc\x8f\x6f\x97\xcd\x83\x47\x83\x89\x81\x5b\x82\xc5\x82\xb7",
        .utf8 = "入出力エラーです"}},
    // フォルダーがありません (the folder is not there)
    {.why = WriteError::NoFolder, .text = {
        .sjis = "\x83\x74\x83\x48\x83\x8b\x83\x5f\x81\x5b\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1",
        .utf8 = "フォルダーがありません"}},
    // ファイルが大きすぎます (the file is too large)
    {.why = WriteError::TooLarge, .text = {
        .sjis = "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x91\xe5\x82\xab\x82\xb7\x82\xac\x82\xdc\x82\xb7",
        .utf8 = "ファイルが大きすぎます"}},
    // いまは使用できません (it cannot be used now)
    {.why = WriteError::Unavailable, .text = {
        .sjis = "\x82\xa2\x82\xdc\x82\xcd\x8e\x67\x97\x70\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1",
        .utf8 = "いまは使用できません"}},
    // 装置がありません (the device is not there)
    {.why = WriteError::NoDevice, .text = {
        .sjis = "\x91\x95\x92\x75\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1",
        .utf8 = "装置がありません"}},
    // 接続が切れました (the connection was lost)
    {.why = WriteError::Disconnected, .text = {
        .sjis = "\x90\xda\x91\xb1\x82\xaa\x90\xd8\x82\xea\x82\xdc\x82\xb5\x82\xbd",
        .utf8 = "接続が切れました"}},
    // エラー %s (error N: %s is the system's own error number)
    {.why = WriteError::Other, .text = {
        .sjis = "\x83\x47\x83\x89\x81\x5b %s",
        .utf8 = "エラー %s"}},
};
// clang-format on

// Why a name could not be put in place, as every edge words it: the last
// reason, with the system's own error number, for any error not above.
constexpr const WriteReason& ReasonOf(WriteError why) {
    for (const WriteReason& reason : kWriteReasons) {
        if (reason.why == why) {
            return reason;
        }
    }
    return std::end(kWriteReasons)[-1];
}
static_assert(ReasonOf(WriteError::Other).why == WriteError::Other, "the last reason is the one with a number");

// --- Asked for by the one argument --help or --version. -----------------

// After the usage line, on standard output, Japanese first:
// D88 ファイルの中にある既知のディスク 4 種類を探し、DRIVER と MUS00 から MUS07 までを切り出して、
// カレントディレクトリ（カレントフォルダー）に書き出します。
// オプションは --help と --version だけです。ほかの引数は、すべてファイル名として扱います。
// 終了ステータス：0 成功、1 中止、2 読めなかった部分か書き出せなかったファイルがある。
// Cuts DRIVER and MUS00-MUS07 out of the four known disks in a D88 file into the current directory.
// The only options are --help and --version; any other argument is taken as a file name.
// Exit status: 0 success, 1 stopped, 2 some part could not be read or some file not written.
inline constexpr Text kHelp = {
    .sjis =
        "D88 \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x92\x86\x82\xc9\x82\xa0\x82\xe9\x8a\xf9\x92\x6d\x82\xcc"
        "\x83\x66\x83\x42\x83\x58\x83\x4e 4 \x8e\xed\x97\xde\x82\xf0\x92\x54\x82\xb5\x81\x41"
        "DRIVER \x82\xc6 M"
        "US00 \x82\xa9\x82\xe7 MUS07 \x82\xdc\x82\xc5\x82\xf0\x90\xd8\x82\xe8\x8f\x6f\x82\xb5\x82\xc4\x81\x41"
        "\x83\x4a\x83\x8c\x83\x93\x83\x67\x83\x66\x83\x42\x83\x8c\x83\x4e\x83\x67\x83\x8a\x81\x69\x83\x4a\x83"
        "\x8c\x83\x93\x83\x67\x83\x74\x83\x48\x83\x8b\x83\x5f\x81\x5b\x81\x6a\x82\xc9\x8f\x91\x82\xab\x8f\x6f"
        "\x82\xb5\x82\xdc\x82\xb7\x81\x42\n"
        "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xcd --help \x82\xc6 --version \x82\xbe\x82\xaf\x82\xc5"
        "\x82\xb7\x81\x42\x82\xd9\x82\xa9\x82\xcc\x88\xf8\x90\x94\x82\xcd\x81\x41\x82\xb7\x82\xd7\x82\xc4\x83"
        "\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xc6\x82\xb5\x82\xc4\x88\xb5\x82\xa2\x82\xdc\x82\xb7\x81\x42"
        "\n"
        "\x8f\x49\x97\xb9\x83\x58\x83\x65\x81\x5b\x83\x5e\x83\x58\x81\x46"
        "0 \x90\xac\x8c\xf7\x81\x41"
        "1 \x92\x86"
        "\x8e\x7e\x81\x41"
        "2 \x93\xc7\x82\xdf\x82\xc8\x82\xa9\x82\xc1\x82\xbd\x95\x94\x95\xaa\x82\xa9\x8f\x91"
        "\x82\xab\x8f\x6f\x82\xb9\x82\xc8\x82\xa9\x82\xc1\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82"
        "\xa0\x82\xe9\x81\x42\n"
        "Cuts DRIVER and MUS00-MUS07 out of the four known disks in a D88 file into the current directory.\n"
        "The only options are --help and --version; any other argument is taken as a file name.\n"
        "Exit status: 0 success, 1 stopped, 2 some part could not be read or some file not written.\n",
    .utf8 =
        "D88 ファイルの中にある既知のディスク 4 種類を探し、DRIVER と MUS00 から MUS07 までを切り出して、"
        "カレントディレクトリ（カレントフォルダー）に書き出します。\n"
        "オプションは --help と --version だけです。ほかの引数は、すべてファイル名として扱います。\n"
        "終了ステータス：0 成功、1 中止、2 読めなかった部分か書き出せなかったファイルがある。\n"
        "Cuts DRIVER and MUS00-MUS07 out of the four known disks in a D88 file into the current directory.\n"
        "The only options are --help and --version; any other argument is taken as a file name.\n"
        "Exit status: 0 success, 1 stopped, 2 some part could not be read or some file not written.\n",
};

// The program and its version; %s is the version.
inline constexpr Text kVersion = {.sjis = "d88cut %s\n", .utf8 = "d88cut %s\n"};

// --- Every text above, for the checks that hold each one's two forms to
// the same words. -----------------------------------------------------------

inline constexpr Text kAll[] = {
    kUsage,   kCannotOpen, kUnsupportedFormat, kOriginalA,        kOriginalB, kBackupA, kBackupB,
    kCutting, kShortfall,  kCannotWrite,       kFolderNotFlushed, kHelp,      kVersion,
};

}  // namespace msg
