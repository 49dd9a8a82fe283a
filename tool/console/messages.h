// Every text the tool prints, as the exact bytes it writes. Japanese text is
// Shift_JIS; the readable text stands in the comment beside each one, and
// again as UTF-8 for a terminal that shows UTF-8.
#pragma once

#include <string_view>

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
// A step could not read all of its sectors.
inline constexpr Text kWrongImage = {
    .sjis =
        "\x83\x66\x83\x42\x83\x58\x83\x4e\x83\x43\x83\x81\x81\x5b\x83\x57\x82\xaa\x88\xe1\x82\xa4\x82\xc1\x82\xdb"
        "\x82\xa2\x82\xc5\x82\xb7.\n",
    .utf8 = "ディスクイメージが違うっぽいです.\n",
};

// %s に書き込めません.
// An output file could not be created or written; %s is its name.
inline constexpr Text kCannotWrite = {
    .sjis = "%s \x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1.\n",
    .utf8 = "%s に書き込めません.\n",
};

// --- Asked for by the one argument --help or --version. -----------------

// After the usage line, on standard output, Japanese first:
// D88 ファイルの中の既知のディスク 4 種類から DRIVER と MUS00-MUS07 を切り出し, カレントディレクトリに書き込みます.
// オプションは --help と --version だけです. ほかの引数はすべてファイル名として扱います.
// 終了ステータス: 0 成功, 1 中止, 2 読めなかった部分または書き込めなかったファイルあり.
// Cuts DRIVER and MUS00-MUS07 out of the four known disks in a D88 file into the current directory.
// The only options are --help and --version; any other argument is taken as a file name.
// Exit status: 0 success, 1 stopped, 2 some part could not be read or some file not written.
inline constexpr Text kHelp = {
    .sjis =
        "D88 \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x92\x86\x82\xcc\x8a\xf9\x92\x6d\x82\xcc\x83\x66\x83"
        "\x42\x83\x58\x83\x4e 4 \x8e\xed\x97\xde\x82\xa9\x82\xe7 DRIVER \x82\xc6 MUS00-MUS07 \x82\xf0\x90"
        "\xd8\x82\xe8\x8f\x6f\x82\xb5, \x83\x4a\x83\x8c\x83\x93\x83\x67\x83\x66\x83\x42\x83\x8c\x83\x4e"
        "\x83\x67\x83\x8a\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xdc\x82\xb7.\n"
        "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xcd --help \x82\xc6 --version \x82\xbe\x82\xaf\x82"
        "\xc5\x82\xb7. \x82\xd9\x82\xa9\x82\xcc\x88\xf8\x90\x94\x82\xcd\x82\xb7\x82\xd7\x82\xc4\x83\x74"
        "\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xc6\x82\xb5\x82\xc4\x88\xb5\x82\xa2\x82\xdc\x82\xb7.\n"
        "\x8f\x49\x97\xb9\x83\x58\x83\x65\x81\x5b\x83\x5e\x83\x58: 0 \x90\xac\x8c\xf7, 1 \x92\x86\x8e\x7e"
        ", 2 \x93\xc7\x82\xdf\x82\xc8\x82\xa9\x82\xc1\x82\xbd\x95\x94\x95\xaa\x82\xdc\x82\xbd\x82\xcd\x8f"
        "\x91\x82\xab\x8d\x9e\x82\xdf\x82\xc8\x82\xa9\x82\xc1\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82"
        "\xa0\x82\xe8.\n"
        "Cuts DRIVER and MUS00-MUS07 out of the four known disks in a D88 file into the current directory.\n"
        "The only options are --help and --version; any other argument is taken as a file name.\n"
        "Exit status: 0 success, 1 stopped, 2 some part could not be read or some file not written.\n",
    .utf8 =
        "D88 ファイルの中の既知のディスク 4 種類から DRIVER と MUS00-MUS07 を切り出し, "
        "カレントディレクトリに書き込みます.\n"
        "オプションは --help と --version だけです. "
        "ほかの引数はすべてファイル名として扱います.\n"
        "終了ステータス: 0 成功, 1 中止, "
        "2 読めなかった部分または書き込めなかったファイルあり.\n"
        "Cuts DRIVER and MUS00-MUS07 out of the four known disks in a D88 file into the current directory.\n"
        "The only options are --help and --version; any other argument is taken as a file name.\n"
        "Exit status: 0 success, 1 stopped, 2 some part could not be read or some file not written.\n",
};

// The program and its version; %s is the version.
inline constexpr Text kVersion = {.sjis = "d88cut %s\n", .utf8 = "d88cut %s\n"};

// --- Only in a console window of the program's own (Windows, started from
// Explorer), which would otherwise close before anyone reads it. ---------

// D88 ファイルを d88cut.exe にドロップしてください. / Drop a D88 file onto d88cut.exe.
// After the usage line, when the program was started without a file.
inline constexpr Text kDropHint = {
    .sjis =
        "D88 \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0 d88cut.exe \x82\xc9\x83\x68\x83\x8d\x83\x62\x83\x76\x82\xb5"
        "\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2. / Drop a D88 file onto d88cut.exe.\n",
    .utf8 = "D88 ファイルを d88cut.exe にドロップしてください. / Drop a D88 file onto d88cut.exe.\n",
};

// 出力先フォルダ / Output folder:
// After a run on a file; the next line is the current directory's full path.
inline constexpr Text kOutputFolder = {
    .sjis = "\x8f\x6f\x97\xcd\x90\xe6\x83\x74\x83\x48\x83\x8b\x83\x5f / Output folder:\n",
    .utf8 = "出力先フォルダ / Output folder:\n",
};

// Enter キーを押すと閉じます. / Press Enter to close.
// Last; the window stays open until Enter.
inline constexpr Text kPressEnter = {
    .sjis =
        "Enter \x83\x4c\x81\x5b\x82\xf0\x89\x9f\x82\xb7\x82\xc6\x95\xc2\x82\xb6\x82\xdc\x82\xb7. / Press Enter to "
        "close.\n",
    .utf8 = "Enter キーを押すと閉じます. / Press Enter to close.\n",
};

}  // namespace msg
