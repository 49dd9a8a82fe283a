#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "tool/console/messages.h"
#include "tool/console/terminal.h"

namespace terminal {

namespace {

constexpr UINT kShiftJis = 932;
// Windows keeps a command line, and so argument 0, and a path under this
// many UTF-16 units: in code page 932 at most two bytes each.
constexpr std::size_t kLongestName = 32768;
// Room for any message beside one of them.
constexpr std::size_t kMessageRoom = 256;
constexpr std::size_t kLineBytes = kLongestName * 2 + kMessageRoom;
constexpr std::size_t kLineUnits = kLongestName + kMessageRoom;
// What one read of the console takes while waiting for Enter.
constexpr DWORD kTypedRoom = 64;

// Decided at start: the program is the only process on its console, and all
// three standard streams are that console. So Explorer starts it, for a
// double-click or a file dropped on it; cmd, PowerShell and scripts share
// their console, and redirect streams.
bool own_window = false;

HANDLE Handle(Stream stream) {
    return GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// A line for a console, which takes characters, whatever its code page.
struct WideLine {
    wchar_t text[kLineUnits];
    int size = 0;
};

// False, adding nothing, when the piece does not fit.
bool Append(WideLine& line, std::string_view cp932) {
    if (cp932.empty()) {
        return true;
    }
    const int added = MultiByteToWideChar(kShiftJis, 0, cp932.data(), static_cast<int>(cp932.size()),
                                          line.text + line.size, static_cast<int>(kLineUnits) - line.size);
    line.size += added;
    return added > 0;
}

void Show(HANDLE console, const WideLine& line) {
    DWORD written = 0;
    WriteConsoleW(console, line.text, static_cast<DWORD>(line.size), &written, nullptr);
}

void ShowPieces(HANDLE console, std::span<const std::string_view> pieces) {
    WideLine line;
    for (std::string_view piece : pieces) {
        // Only a name longer than Windows allows could overflow the line; it
        // then goes out in a call of its own, cut to what fits.
        if (!Append(line, piece)) {
            Show(console, line);
            line.size = 0;
            Append(line, piece);
        }
    }
    Show(console, line);
}

void WriteAll(HANDLE file, const char* bytes, std::size_t size) {
    while (size > 0) {
        DWORD written = 0;
        const DWORD ask = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
        if (!WriteFile(file, bytes, ask, &written, nullptr) || written == 0) {
            return;  // nowhere left to say it
        }
        bytes += written;
        size -= written;
    }
}

void WritePieces(HANDLE file, std::span<const std::string_view> pieces) {
    std::size_t total = 0;
    for (std::string_view piece : pieces) {
        total += piece.size();
    }
    char line[kLineBytes];
    if (total > sizeof line) {
        for (std::string_view piece : pieces) {
            WriteAll(file, piece.data(), piece.size());
        }
        return;
    }
    char* end = line;
    for (std::string_view piece : pieces) {
        end = std::copy(piece.begin(), piece.end(), end);
    }
    WriteAll(file, line, total);
}

// Line input hands over what was typed once Enter is pressed.
void WaitForEnter(HANDLE input) {
    wchar_t typed[kTypedRoom];
    DWORD got = 0;
    while (ReadConsoleW(input, typed, kTypedRoom, &got, nullptr) && got > 0) {
        const wchar_t* begin = typed;
        const wchar_t* end = typed + got;
        if (std::find(begin, end, L'\r') != end || std::find(begin, end, L'\n') != end) {
            return;
        }
    }
}

}  // namespace

Sinks LookAtStreams() {
    const auto sink = [](Stream stream) { return IsConsole(Handle(stream)) ? Sink::WindowsConsole : Sink::Bytes; };
    const Sinks sinks = {.out = sink(Stream::Out), .err = sink(Stream::Err)};
    DWORD processes[2] = {};
    own_window = GetConsoleProcessList(processes, 2) == 1 && IsConsole(GetStdHandle(STD_INPUT_HANDLE)) &&
                 sinks.out == Sink::WindowsConsole && sinks.err == Sink::WindowsConsole;
    return sinks;
}

void WriteLine(Stream stream, Sink sink, std::span<const std::string_view> pieces) {
    if (sink == Sink::WindowsConsole) {
        ShowPieces(Handle(stream), pieces);
    } else {
        WritePieces(Handle(stream), pieces);
    }
}

void HoldOwnWindow(bool given_a_file) {
    if (!own_window) {
        return;
    }
    HANDLE console = Handle(Stream::Err);
    if (given_a_file) {
        ShowPieces(console, std::array{msg::kOutputFolder.sjis});
        WideLine folder;
        const DWORD size = GetCurrentDirectoryW(kLineUnits - 1, folder.text);
        if (size > 0 && size < kLineUnits - 1) {
            folder.size = static_cast<int>(size);
            folder.text[folder.size++] = L'\n';
            Show(console, folder);
        }
    } else {
        ShowPieces(console, std::array{msg::kDropHint.sjis});
    }
    ShowPieces(console, std::array{msg::kPressEnter.sjis});
    WaitForEnter(GetStdHandle(STD_INPUT_HANDLE));
}

}  // namespace terminal
