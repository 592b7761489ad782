/*
 * Makes and identifies files by UTF-16 name. Two names are compared by opening both and checking
 * what the system reports of the files, so a short name matches its long one.
 */
#include "wide_files.h"

#include <windows.h>

#include <filesystem>

namespace morvek::test {
namespace {

struct Identity {
    DWORD Volume = 0;
    DWORD High = 0;
    DWORD Low = 0;
    bool operator==(const Identity&) const = default;
};

// Takes over the handle and closes it. A file that could not be opened or queried gives all zeros.
Identity IdentityOf(HANDLE file) {
    Identity identity;
    BY_HANDLE_FILE_INFORMATION information;
    if (file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &information)) {
        identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
                    information.nFileIndexLow};
    }
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
    }
    return identity;
}

}  // namespace

void CopyToWide(const std::string& source, const std::wstring& destination) {
    const std::filesystem::path target(destination);
    std::filesystem::create_directories(target.parent_path());
    // Throws if the target already exists, as copy_file does by default.
    std::filesystem::copy_file(source, target);
}

bool OpensSameFile(const std::string& name, const std::wstring& wideName) {
    const Identity byName = IdentityOf(::CreateFileA(
        name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    const Identity byWideName =
        IdentityOf(::CreateFileW(wideName.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    // Two names that both fail to open have equal, all-zero identities, which must not count as a
    // match.
    return byName != Identity{} && byName == byWideName;
}

}  // namespace morvek::test
