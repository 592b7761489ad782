#include <windows.h>

#include <string>

#include "base/errors.h"
#include "base/path.h"
#include "base/settings_folder.h"
#include "base/windows_error.h"

namespace morvek {

std::string UserSettingsFolder() {
    // %APPDATA%, the user's roaming application data, as the user's environment names it.
    const DWORD size = ::GetEnvironmentVariableA("APPDATA", nullptr, 0);
    if (size <= 1) {
        return {};
    }
    std::string folder(size, '\0');
    folder.resize(::GetEnvironmentVariableA("APPDATA", folder.data(), size));
    if (folder.empty()) {
        return {};
    }
    if (folder.back() != '\\') {
        folder.push_back('\\');
    }
    return folder + "Morvek\\";
}

void TryWritingIn(const std::string& folder) {
    const std::string probe =
        folder + ".morvek-write-test-" + std::to_string(::GetCurrentProcessId());
    const HANDLE file =
        ::CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw FileError("In den Ordner kann nicht geschrieben werden:", folder,
                        LastWindowsErrorText());
    }
    ::CloseHandle(file);
}

void MakeFolders(const std::string& folder) {
    // Each folder on the way, from the top: CreateDirectoryA makes only the last one of a path.
    for (const std::string& part : FoldersOnTheWay(folder, PathStyle::Windows)) {
        if (!::CreateDirectoryA(part.c_str(), nullptr) &&
            ::GetLastError() != ERROR_ALREADY_EXISTS) {
            const std::string reason = LastWindowsErrorText();
            const DWORD attributes = ::GetFileAttributesA(part.c_str());
            // A folder that is there, though the user may not make it again.
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                continue;
            }
            throw FileError("Ordner kann nicht angelegt werden:", part + "\\", reason);
        }
    }
    const DWORD attributes = ::GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        throw FileError("Ordner kann nicht angelegt werden:", folder,
                        WindowsErrorText(ERROR_DIRECTORY));
    }
}

}  // namespace morvek
