/*
 * Does with the 8-bit Windows API what the tests need from the system: fresh folders, environment
 * changes, program copies, text conversion and a pipe without a writer. The pipe exists as long as
 * its handle, which the constructor stores and the destructor closes.
 */
#include <stdlib.h>
#include <windows.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "test_platform.h"

namespace morvek::test {

const std::string kNotAProgramReason = "not a program this system can run";

std::string MakeTemporaryFolder() {
    char folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathA(sizeof folder, folder);
    // The call returns 0 on failure and the needed size when the buffer is too small, so only a
    // length up to MAX_PATH means that the folder was filled in.
    if (length == 0 || length > MAX_PATH) {
        throw std::runtime_error("no temporary folder");
    }
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path =
            std::string(folder, length) + "morvek-test-" + std::to_string(random() % 1000000);
        // Creation fails for a name already taken, so a number that another run has used only
        // costs one attempt.
        if (::CreateDirectoryA(path.c_str(), nullptr)) {
            return path;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

// Both the C runtime's copy of the environment (getenv) and the system's (handed to children).
void SetEnvironment(const std::string& name, const std::string& value) {
    ::_putenv_s(name.c_str(), value.c_str());
    ::SetEnvironmentVariableA(name.c_str(), value.c_str());
}

// An empty value removes the variable from the C runtime's copy, a null pointer removes it from
// the system's.
void UnsetEnvironment(const std::string& name) {
    ::_putenv_s(name.c_str(), "");
    ::SetEnvironmentVariableA(name.c_str(), nullptr);
}

void PlaceProgram(const std::string& source, const std::string& destination) {
    std::filesystem::copy_file(source, destination);
}

std::string NativeText(const std::string& utf8) {
    // Each conversion runs twice, first without a buffer to learn the length, then into a string
    // of that size. UTF-16 lies between the two encodings: "é" is two bytes in UTF-8, one wide
    // character, and one byte in code page 1252.
    const int length = static_cast<int>(utf8.size());
    const int wideLength = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), wideLength);
    const int ansiLength =
        ::WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<size_t>(ansiLength), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, ansi.data(), ansiLength, nullptr,
                          nullptr);
    return ansi;
}

WriterlessPipe::WriterlessPipe(const std::string& /*folder*/)
    : path_("\\\\.\\pipe\\morvek-test-" + std::to_string(::GetCurrentProcessId())) {
    // Outbound means that the other end reads: a client can open the pipe, then finds nothing to
    // read. The process id in the name keeps test programs that run side by side apart.
    const HANDLE pipe = ::CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE,
                                           PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot make a named pipe");
    }
    handle_ = reinterpret_cast<intptr_t>(pipe);
}

WriterlessPipe::~WriterlessPipe() {
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace morvek::test
