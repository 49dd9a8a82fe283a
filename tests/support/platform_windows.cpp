#include <windows.h>

#include <stdexcept>

#include "support/platform.h"

namespace d88test::platform {

namespace fs = std::filesystem;

namespace {

constexpr UINT kShiftJis = 932;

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

HANDLE OpenStream(const fs::path& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit = {.nLength = sizeof inherit, .lpSecurityDescriptor = nullptr, .bInheritHandle = TRUE};
    HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return handle;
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
    std::wstring line;
    for (const std::string& arg : launch.argv) {
        if (!line.empty()) {
            line += L' ';
        }
        AppendQuoted(line, Widen(arg));
    }
    HANDLE in = OpenStream("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = OpenStream(launch.out, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = OpenStream(launch.err, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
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
    const BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, work.c_str(),
                                        &startup, &process);
    for (const std::wstring& name : names) {
        SetEnvironmentVariableW(name.c_str(), nullptr);
    }
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    if (!started) {
        throw std::runtime_error("cannot start " + launch.program.string());
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(status);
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

bool CanSetEnvironment() {
    return false;
}

// Windows refuses to replace a read-only file.
bool ReadOnlyFileIsKept() {
    return true;
}

std::shared_ptr<void> HoldOpen(const fs::path& path) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return {handle, [](HANDLE held) { CloseHandle(held); }};
}

bool MakeFifo(const fs::path& /*path*/) {
    return false;
}

std::string NullDevice() {
    return "NUL";
}

std::string Sjis(std::string_view utf8) {
    return Narrow(Widen(utf8), kShiftJis);
}

}  // namespace d88test::platform
