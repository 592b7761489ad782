/*
 * Fetches the system's message for an error code and trims its end, or gives "Fehler" and the
 * number when there is none.
 */
#include <windows.h>

#include "base/windows_error.h"

namespace morvek {

std::string WindowsErrorText(unsigned long code) {
    char* buffer = nullptr;
    // The system allocates the buffer, hence the pointer to a pointer and LocalFree.
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length > 0 && buffer != nullptr ? std::string(buffer, length)
                                                       : "Fehler " + std::to_string(code);
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// Call it before any other system call can change the last error.
std::string LastWindowsErrorText() {
    return WindowsErrorText(::GetLastError());
}

}  // namespace morvek
