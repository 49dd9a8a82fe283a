// The texts of a console window of the program's own (Windows, started from
// Explorer): which file is cut where, what each run came to, what a drop of
// several files came to, and a wait for Enter. UTF-8 only: the window is
// written to as UTF-16, beside paths that may be in any script. Each text
// is shown as its Japanese, " / ", its English, on one line; every "%s"
// stands for the next value given, in each language alike. A no-break
// space (U+00A0) joins a number to its counter, so that no line breaks there.
#pragma once

#include <string_view>

#include "tool/events.h"

namespace wtext {

struct Text {
    std::string_view japanese;
    std::string_view english;
};

// --- Each dropped file. ----------------------------------------------------

// Heads each file dropped on the program; its own name.
inline constexpr Text kDroppedFile = {.japanese = "ファイル：%s", .english = "File: %s"};
// Before the file is cut; the next line is the folder's full path.
inline constexpr Text kOutputFolder = {.japanese = "出力先フォルダー：", .english = "Output folder:"};
// The folder of a dropped file could not be made the current one.
inline constexpr Text kFolderNotEntered = {
    .japanese = "このファイルのフォルダーを開けないため、何も書き出していません。",
    .english = "This file's folder cannot be opened: nothing was written."};
// How many files the run put in place.
inline constexpr Text kFilesWritten = {.japanese = "出力先フォルダーに %s\u00a0個のファイルを書き出しました。",
                                       .english = "Files written to the output folder: %s."};
// Followed by a line per such file, and one per sector it lacks or the image marks.
inline constexpr Text kDamageHead = {.japanese = "読めなかったところがあるファイル：",
                                     .english = "Files with parts that could not be read:"};
// Under a file of that list: its name, and that its missing bytes are zeros.
inline constexpr Text kZerosFile = {.japanese = "  %s（読めなかったところは 0 で埋めました）",
                                    .english = "%s (zeros where nothing could be read)"};
// Under a file whose bytes all arrived from sectors the image marks.
inline constexpr Text kMarkedFile = {.japanese = "  %s（イメージに印のあるセクターから切り出しました）",
                                     .english = "%s (cut from sectors the image marks)"};
// One sector of such a file: its track, its ID, then what became of it.
inline constexpr Text kSector = {.japanese = "    トラック %s、セクター %s：", .english = "track %s, sector %s: "};
// After a file's sectors, when there were more than are listed.
inline constexpr Text kMoreSectors = {.japanese = "    ほか %s\u00a0個のセクター", .english = "and %s more sectors"};
// What became of one sector.
inline constexpr Text kSectorAbsent = {.japanese = "ありません", .english = "absent"};
inline constexpr Text kSectorShort = {.japanese = "一部しかありません", .english = "short"};
// The image's own mark on a sector that arrived, where no whole disk of its
// format carries it; a status code not among these is told by its number.
inline constexpr Text kMarkedDeleted = {.japanese = "削除データの印があります", .english = "marked as deleted data"};
inline constexpr Text kMarkedIdCrc = {.japanese = "ID CRC エラーの印があります", .english = "marked: ID CRC error"};
inline constexpr Text kMarkedDataCrc = {.japanese = "データ CRC エラーの印があります",
                                        .english = "marked: data CRC error"};
inline constexpr Text kMarkedNoData = {.japanese = "データなしの印があります", .english = "marked: no data"};
inline constexpr Text kMarkedNoAddressMark = {.japanese = "アドレスマークなしの印があります",
                                              .english = "marked: no address mark"};
inline constexpr Text kMarkedNoDataMark = {.japanese = "データマークなしの印があります",
                                           .english = "marked: no data mark"};
inline constexpr Text kMarkedOther = {.japanese = "状態 %s の印があります", .english = "marked: status %s"};

// Followed by a line per name that more than one image of the file holds.
inline constexpr Text kCopiesHead = {.japanese = "同じ名前のファイルが複数のイメージにありました：",
                                     .english = "Names more than one image holds:"};
// A later image's copy stands, as a later run's would.
inline constexpr Text kLaterCopy = {.japanese = "  %s：イメージ %s の分をイメージ %s の分で置き換えました",
                                    .english = "%s: image %s's copy replaced by image %s's"};
// A whole earlier copy stands over a later one with zeros.
inline constexpr Text kWholeCopyStays = {
    .japanese = "  %s：イメージ %s の分は不完全なので、イメージ %s の分を残しました",
    .english = "%s: image %s's copy has zeros; image %s's whole copy stands"};

// Followed by a line per file not written: its name and why.
inline constexpr Text kNotWrittenHead = {.japanese = "書き出さなかったファイル：", .english = "Files not written:"};
// Before the reason.
inline constexpr Text kNotWrittenFile = {.japanese = "  %s：", .english = "%s: "};
// Nothing of the file could be read.
inline constexpr Text kWhyNothingRead = {.japanese = "読めたセクターがありません",
                                         .english = "none of its sectors could be read"};

// The file ends inside an image; then what that most often means.
inline constexpr Text kCutShort = {
    .japanese = "ファイルがイメージ %s の途中で終わっています。後のイメージはありません。",
    .english = "The file ends inside image %s: no later image was reached."};
inline constexpr Text kCutShortWhy = {.japanese = "ダウンロードが途中で切れたのかもしれません。",
                                      .english = "A download may have been cut short."};
// An image is none of the known disks; why.
inline constexpr Text kPassedOver = {.japanese = "イメージ %s は既知のディスクではありません（%s）。",
                                     .english = "Image %s is no known disk: %s."};
inline constexpr Text kUnknownListing = {.japanese = "フォーマットが違います",
                                         .english = "its format is neither known one"};
inline constexpr Text kNoBootSector = {.japanese = "ブートセクターがありません", .english = "it has no boot sector"};
inline constexpr Text kNoSignature = {.japanese = "既知のディスクの印がありません",
                                      .english = "it carries no known disk's signature"};
// An image without a usable format track ended the run; why.
inline constexpr Text kStoppedAtImage = {.japanese = "イメージ %s で止めました（%s）。",
                                         .english = "The run stopped at image %s: %s."};
inline constexpr Text kTrackEntryZero = {.japanese = "フォーマットトラックがありません",
                                         .english = "it has no format track"};
inline constexpr Text kTrackBeyondDisk = {.japanese = "フォーマットトラックがイメージの外を指しています",
                                          .english = "its format track lies outside the image"};
inline constexpr Text kTrackBeyondFile = {.japanese = "フォーマットトラックがファイルの外にあります",
                                          .english = "its format track lies past the end of the file"};
// After that: how many images the run never looked at.
inline constexpr Text kNotExamined = {.japanese = "後の %s\u00a0枚のイメージは調べていません。",
                                      .english = "%s later images were not examined."};
// The file holds more images than one run indexes.
inline constexpr Text kMoreImages = {.japanese = "64\u00a0枚より後のイメージは調べていません。",
                                     .english = "Images after the 64th were not examined."};
// The input failed mid-run.
inline constexpr Text kStoppedReadFailed = {.japanese = "D88 ファイルを読めなくなったため、そこで止めました。",
                                            .english = "Reading the D88 file failed: the run stopped there."};

// Why nothing was written, when nothing was.
inline constexpr Text kNoKnownDisk = {.japanese = "既知のディスクがないため、何も書き出していません。",
                                      .english = "No known disk found: nothing was written."};
inline constexpr Text kFolderNotWritable = {.japanese = "出力先フォルダーに書き込めないため、何も書き出していません。",
                                            .english = "The output folder cannot be written: nothing was written."};
inline constexpr Text kNothingWritten = {.japanese = "何も書き出していません。", .english = "Nothing was written."};
inline constexpr Text kNotOpened = {.japanese = "D88 ファイルを開けないため、何も書き出していません。",
                                    .english = "The D88 file cannot be opened: nothing was written."};
// What was dropped is not a D88 file at all; one line each.
inline constexpr Text kIsFolder = {.japanese = "これはフォルダーです。D88 ファイルをドロップしてください。",
                                   .english = "This is a folder: drop a D88 file."};
inline constexpr Text kIsZip = {
    .japanese = "これは zip ファイルです。展開して、中の D88 ファイルをドロップしてください。",
    .english = "This is a zip file: unpack it first, then drop the D88 file in it."};
inline constexpr Text kNotD88OrCutShort = {
    .japanese = "D88 ファイルではないか、途中で切れているため、何も書き出していません。",
    .english = "Not a D88 file, or one cut short: nothing was written."};
inline constexpr Text kNotD88 = {.japanese = "D88 ファイルではないため、何も書き出していません。",
                                 .english = "Not a D88 file: nothing was written."};

// --- A drop of several files, at its end. -----------------------------------

inline constexpr Text kDropHead = {.japanese = "まとめ：ドロップした %s\u00a0個のファイル",
                                   .english = "In all: %s files dropped"};
// Followed by a line per dropped file that had damage.
inline constexpr Text kDamagedDrops = {.japanese = "読めなかったところがあったファイル：",
                                       .english = "Files with parts that could not be read:"};
// Followed by a line per dropped file with names it did not write: the
// file, then those names.
inline constexpr Text kUnwrittenDrops = {.japanese = "書き出さなかった名前：", .english = "Names not written:"};
// Followed by a line per dropped file whose names a later one replaced.
inline constexpr Text kReplacedDrops = {.japanese = "同じフォルダーで後から置き換えられた名前：",
                                        .english = "Names replaced later in the same folder:"};
// A dropped file's names that a later file in its folder wrote again; the
// names follow the line's two languages.
inline constexpr Text kReplacedByFile = {.japanese = "  %s の分を %s で置き換え", .english = "%s's, by %s"};
// A dropped file's names that a later disk in the same file wrote again.
inline constexpr Text kReplacedByDisk = {.japanese = "  %s の中で後のディスクが置き換え",
                                         .english = "%s's, by a later disk in it"};
// More files were dropped than the summary keeps apart.
inline constexpr Text kUnlistedDrops = {.japanese = "ほか %s\u00a0個のファイルは一覧にありません。",
                                        .english = "%s more files are not listed."};
// The worst any dropped file came to.
inline constexpr Text kAllDone = {.japanese = "結果：すべて切り出しました。",
                                  .english = "Outcome: everything was cut."};
inline constexpr Text kSomeFailed = {
    .japanese = "結果：一部のファイルが不完全か、書き出せていません（終了ステータス 2）。",
    .english = "Outcome: some files are incomplete or not written (exit status 2)."};
inline constexpr Text kSomeStopped = {.japanese = "結果：途中で止まったファイルがあります（終了ステータス 1）。",
                                      .english = "Outcome: some file's run stopped (exit status 1)."};

// --- Started without a file, and last. --------------------------------------

// After the usage line, when the program was started without a file.
inline constexpr Text kDropHint = {.japanese = "D88 ファイルを d88cut.exe にドロップしてください。",
                                   .english = "Drop a D88 file onto d88cut.exe."};
// Last; the window stays open until Enter.
inline constexpr Text kPressEnter = {.japanese = "Enter キーを押すと閉じます。", .english = "Press Enter to close."};

// Why a name could not be written, in English, beside the console's own
// Japanese reason; "%s" in the last is the system's error number.
constexpr std::string_view EnglishReason(WriteError why) {
    switch (why) {
    case WriteError::DiskFull:
        return "the disk is full";
    case WriteError::NotPermitted:
        return "writing is not permitted";
    case WriteError::NotAFile:
        return "a folder or something else that is not a file is there";
    case WriteError::InUse:
        return "another program is using it";
    case WriteError::ReadOnlyFileSystem:
        return "the drive is read-only";
    case WriteError::NameTooLong:
        return "the path is too long";
    case WriteError::SameAsInput:
        return "it is the D88 file being read";
    case WriteError::InputOutput:
        return "an input/output error occurred";
    case WriteError::NoFolder:
        return "the folder is not there";
    case WriteError::TooLarge:
        return "the file is too large";
    case WriteError::Unavailable:
        return "it cannot be used now";
    case WriteError::NoDevice:
        return "the device is not there";
    case WriteError::Disconnected:
        return "the connection was lost";
    case WriteError::Other:
        break;
    }
    return "error %s";
}

}  // namespace wtext
