#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/wide_path.h"
#include "tool/console/terminal.h"

namespace terminal {

namespace {

// Windows keeps a command line, and so argument 0, and a path under this
// many UTF-16 units: in code page 932 at most two bytes each.
constexpr std::size_t kLongestName = os::kLongestPath;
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
bool Append(WideLine& line, std::string_view piece, UINT code_page) {
    if (piece.empty()) {
        return true;
    }
    const int added = MultiByteToWideChar(code_page, 0, piece.data(), static_cast<int>(piece.size()),
                                          line.text + line.size, static_cast<int>(kLineUnits) - line.size);
    line.size += added;
    return added > 0;
}

void Show(HANDLE console, const WideLine& line) {
    DWORD written = 0;
    WriteConsoleW(console, line.text, static_cast<DWORD>(line.size), &written, nullptr);
}

void ShowPieces(HANDLE console, std::span<const std::string_view> pieces, UINT code_page) {
    WideLine line;
    for (std::string_view piece : pieces) {
        // Only a name longer than Windows allows could overflow the line; it
        // then goes out in a call of its own, cut to what fits.
        if (!Append(line, piece, code_page)) {
            Show(console, line);
            line.size = 0;
            Append(line, piece, code_page);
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

}  // namespace

// Every line has gone out as it was said.
void WriteHeldLines() {}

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
        ShowPieces(Handle(stream), pieces, os::kShiftJis);
    } else {
        WritePieces(Handle(stream), pieces);
    }
}

bool OwnWindow() {
    return own_window;
}

void ShowInWindow(std::span<const std::string_view> utf8_pieces) {
    ShowPieces(Handle(Stream::Err), utf8_pieces, CP_UTF8);
}

std::size_t WindowColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!GetConsoleScreenBufferInfo(Handle(Stream::Err), &info) || info.dwSize.X <= 0) {
        return 0;
    }
    return static_cast<std::size_t>(info.dwSize.X);
}

std::size_t CurrentFolder(std::span<char> out) {
    wchar_t folder[kLongestName];
    const DWORD size = GetCurrentDirectoryW(kLongestName, folder);
    if (size == 0 || size >= kLongestName || out.empty()) {
        return 0;
    }
    const int made = WideCharToMultiByte(CP_UTF8, 0, folder, static_cast<int>(size), out.data(),
                                         static_cast<int>(out.size()), nullptr, nullptr);
    return made > 0 ? static_cast<std::size_t>(made) : 0;
}

// Line input hands over what was typed once Enter is pressed.
void WaitForEnter() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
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

}  // namespace terminal
