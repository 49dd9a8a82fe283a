#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/path_limits.h"
#include "support/platform.h"

namespace d88test::platform {

namespace fs = std::filesystem;

namespace {

std::wstring Widen(std::string_view text, UINT code_page = CP_UTF8) {
    if (text.empty()) {
        return {};
    }
    const int size = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::string Narrow(std::wstring_view text, UINT code_page) {
    if (text.empty()) {
        return {};
    }
    BOOL lossy = FALSE;
    BOOL* lossy_p = code_page == CP_UTF8 ? nullptr : &lossy;
    const int size =
        WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, lossy_p);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, lossy_p);
    if (size == 0 || lossy) {
        throw std::runtime_error("text has no form in that code page");
    }
    return out;
}

// One argument as the C runtime's parser reads it back.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t ch : arg) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(ch == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += ch;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// A handle closed when it goes, on every path out.
class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    ~Handle() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// How long a test waits for a program before it gives up on it.
constexpr DWORD kRunLimitMs = 60000;
// How long the window-of-its-own check waits for each thing it looks for,
// and how often it looks.
constexpr DWORD kLookLimitMs = 20000;
constexpr DWORD kLookEveryMs = 20;
// How long a program waiting for Enter must go on waiting to count as waiting.
constexpr DWORD kStillWaitingMs = 300;
// How long a program that writes no file is given to look at its console.
constexpr DWORD kStartUpMs = 3000;

Handle OpenStream(const fs::path& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit = {.nLength = sizeof inherit, .lpSecurityDescriptor = nullptr, .bInheritHandle = TRUE};
    HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return Handle(handle);
}

std::wstring CommandLine(const Launch& launch) {
    std::wstring line;
    for (const std::string& arg : launch.argv) {
        if (!line.empty()) {
            line += L' ';
        }
        AppendQuoted(line, Widen(arg));
    }
    return line;
}

// Waits a bounded time for the process; one that outstays it is ended.
int Finish(HANDLE process) {
    if (WaitForSingleObject(process, kRunLimitMs) != WAIT_OBJECT_0) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, kRunLimitMs);
        return -1;
    }
    DWORD status = 0;
    GetExitCodeProcess(process, &status);
    return static_cast<int>(status);
}

// Polls `done` until it holds or the time is up; whether it held.
template <typename Check>
bool WaitUntil(Check done) {
    for (DWORD waited = 0; waited < kLookLimitMs; waited += kLookEveryMs) {
        if (done()) {
            return true;
        }
        Sleep(kLookEveryMs);
    }
    return done();
}

std::size_t Entries(const fs::path& folder) {
    std::error_code error;
    std::size_t count = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        ++count;
    }
    return count;
}

bool Running(HANDLE process) {
    return WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

// The console's rows as UTF-8, each that holds anything without its
// trailing blanks and with a line feed.
std::string ReadScreen(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!GetConsoleScreenBufferInfo(console, &info)) {
        return {};
    }
    std::string text;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
        DWORD got = 0;
        ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &got);
        std::wstring_view shown(row.data(), got);
        shown = shown.substr(0, shown.find_last_not_of(L' ') + 1);
        if (!shown.empty()) {
            text += Narrow(shown, CP_UTF8) + "\n";
        }
    }
    return text;
}

// Enter, pressed and let go.
void TypeEnter(HANDLE input) {
    INPUT_RECORD keys[2] = {};
    for (int i = 0; i < 2; ++i) {
        keys[i].EventType = KEY_EVENT;
        keys[i].Event.KeyEvent.bKeyDown = i == 0;
        keys[i].Event.KeyEvent.wRepeatCount = 1;
        keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
        keys[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
    }
    DWORD written = 0;
    WriteConsoleInputW(input, keys, 2, &written);
}

// While this test process is attached to another's console; its own
// standard handles, which attaching may replace, are put back afterwards.
class AttachedConsole {
public:
    explicit AttachedConsole(DWORD process_id)
        : saved_{GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE), GetStdHandle(STD_ERROR_HANDLE)} {
        FreeConsole();
        attached_ = AttachConsole(process_id) != 0;
    }
    ~AttachedConsole() {
        FreeConsole();
        SetStdHandle(STD_INPUT_HANDLE, saved_[0]);
        SetStdHandle(STD_OUTPUT_HANDLE, saved_[1]);
        SetStdHandle(STD_ERROR_HANDLE, saved_[2]);
    }
    AttachedConsole(const AttachedConsole&) = delete;
    AttachedConsole& operator=(const AttachedConsole&) = delete;
    bool Attached() const { return attached_; }

private:
    HANDLE saved_[3];
    bool attached_ = false;
};

Handle OpenConsole(const wchar_t* name) {
    return Handle(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr));
}

}  // namespace

fs::path MakeTempDir() {
    const fs::path base = fs::temp_directory_path();
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const fs::path dir = base / ("d88cut-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                     std::to_string(GetTickCount64()) + "-" + std::to_string(attempt));
        if (CreateDirectoryW(dir.c_str(), nullptr)) {
            return dir;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

int Run(const Launch& launch, int* /*ended_by*/) {
    std::wstring line = CommandLine(launch);
    const Handle in = OpenStream("NUL", GENERIC_READ, OPEN_EXISTING);
    const Handle out = OpenStream(launch.out, GENERIC_WRITE, CREATE_ALWAYS);
    const Handle err_own = launch.err == launch.out ? Handle() : OpenStream(launch.err, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = launch.err == launch.out ? out.get() : err_own.get();
    // The child inherits these handles and no other the test process holds.
    HANDLE inherited[] = {in.get(), out.get(), err};
    const DWORD inherited_count = err == out.get() ? 2 : 3;
    SIZE_T list_size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
    std::vector<unsigned char> list_bytes(list_size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_bytes.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &list_size)) {
        throw std::runtime_error("cannot make an attribute list");
    }
    const bool listed = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                  inherited_count * sizeof(HANDLE), nullptr, nullptr) != 0;
    STARTUPINFOEXW startup = {};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = in.get();
    startup.StartupInfo.hStdOutput = out.get();
    startup.StartupInfo.hStdError = err;
    startup.lpAttributeList = list;
    PROCESS_INFORMATION process = {};
    const std::wstring program = launch.program.wstring();
    const std::wstring work = launch.work.wstring();
    // Set here for the child to inherit, and taken away again once it has.
    std::vector<std::wstring> names;
    for (const std::string& entry : launch.env) {
        const std::size_t equals = entry.find('=');
        names.push_back(Widen(entry.substr(0, equals)));
        SetEnvironmentVariableW(names.back().c_str(), Widen(entry.substr(equals + 1)).c_str());
    }
    // Wine's process start now and then fails under load, with nothing
    // made: it is tried again a few times before the test fails for it.
    constexpr int kStartTries = 5;
    constexpr DWORD kStartPauseMs = 100;
    BOOL started = FALSE;
    for (int tried = 0; listed && !started && tried < kStartTries; ++tried) {
        if (tried > 0) {
            Sleep(kStartPauseMs);
        }
        started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, EXTENDED_STARTUPINFO_PRESENT,
                                 nullptr, work.c_str(), &startup.StartupInfo, &process);
    }
    const DWORD start_error = started ? 0 : GetLastError();
    DeleteProcThreadAttributeList(list);
    for (const std::wstring& name : names) {
        SetEnvironmentVariableW(name.c_str(), nullptr);
    }
    if (!started) {
        throw std::runtime_error("cannot start " + launch.program.string() + " (error " + std::to_string(start_error) +
                                 ")");
    }
    const Handle process_handle(process.hProcess);
    const Handle thread_handle(process.hThread);
    return Finish(process.hProcess);
}

std::optional<Screen> RunOnTerminal(const Launch& /*launch*/, const std::string& /*locale*/,
                                    bool /*errors_through_pipe*/) {
    return std::nullopt;
}

std::optional<Screen> RunInOwnConsole(const Launch& launch, const std::string& prompt,
                                      const std::optional<fs::path>& writes_in) {
    std::wstring line = CommandLine(launch);
    const std::size_t entries_before = writes_in ? Entries(*writes_in) : 0;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const std::wstring program = launch.program.wstring();
    const std::wstring work = launch.work.wstring();
    // A console of its own, as Explorer gives; without a window, which a
    // machine with no display cannot show. Nothing is inherited.
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, work.c_str(),
                        &startup, &process)) {
        throw std::runtime_error("cannot start " + launch.program.string());
    }
    const Handle process_handle(process.hProcess);
    const Handle thread_handle(process.hThread);
    Screen screen;
    {
        // Attached before the program looked at its console, the test would
        // share it; the first file written shows that it has looked.
        if (writes_in) {
            WaitUntil([&] { return Entries(*writes_in) > entries_before || !Running(process.hProcess); });
        } else {
            Sleep(kStartUpMs);
        }
        const AttachedConsole attached(process.dwProcessId);
        if (attached.Attached()) {
            const Handle output = OpenConsole(L"CONOUT$");
            const Handle input = OpenConsole(L"CONIN$");
            const bool prompted = WaitUntil([&] {
                return ReadScreen(output.get()).find(prompt) != std::string::npos || !Running(process.hProcess);
            });
            Sleep(kStillWaitingMs);
            screen.waited = prompted && Running(process.hProcess);
            TypeEnter(input.get());
            screen.status = Finish(process.hProcess);
            screen.shown = ReadScreen(output.get());
            return screen;
        }
    }
    screen.status = Finish(process.hProcess);
    return screen;
}

bool ShowsArgumentZeroInShiftJis() {
    return true;
}

// Making a link needs a privilege or developer mode that a test cannot count on.
bool CanMakeLinks() {
    return false;
}

// No limit on the size of a process's files exists; a job object limits memory only.
bool CanLimitFileSize() {
    return false;
}

bool CanSendStdoutTo(Stdout kind) {
    return kind == Stdout::File;
}

// Windows refuses to replace a read-only file.
bool ReadOnlyFileIsKept() {
    return true;
}

std::optional<fs::path> WritableDriveRoot() {
    return fs::path(L"C:\\");
}

std::shared_ptr<void> HoldOpen(const fs::path& path) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return {handle, [](HANDLE held) { CloseHandle(held); }};
}

std::shared_ptr<void> HoldAsALiveRun(const fs::path& path) {
    // Readers are let in too, so that the listing can read it.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return {handle, [](HANDLE held) { CloseHandle(held); }};
}

std::shared_ptr<void> MakeUnwritable(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    return {new fs::path(path), [](fs::path* held) {
                fs::permissions(*held, fs::perms::owner_write, fs::perm_options::add);
                delete held;
            }};
}

bool MakeFifo(const fs::path& /*path*/) {
    return false;
}

std::string AttributeMarks(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return {};
    }
    std::string marks;
    if ((attributes & FILE_ATTRIBUTE_HIDDEN) != 0) {
        marks += " [hidden]";
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        marks += " [read-only]";
    }
    return marks;
}

std::string NullDevice() {
    return "NUL";
}

}  // namespace d88test::platform
