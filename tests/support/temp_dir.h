#pragma once

#include <string>
#include <string_view>

namespace morvek::test {

// A path written with "/" between its folders, in the native form: "\\" in place of "/" on Windows.
std::string Native(std::string_view path);

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with its trailing separator.
    const std::string& Path() const { return path_; }
    // Names below the folder are written with "/" and given back in the native form.
    std::string operator/(std::string_view name) const { return path_ + Native(name); }

    // Writes a file below the folder (creating its folders) and gives its full path.
    std::string Write(std::string_view name, std::string_view content) const;
    std::string MakeDir(std::string_view name) const;

  private:
    std::string path_;
};

// Whole-file helpers for assertions.
std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, std::string_view content);
bool Exists(const std::string& path);

}  // namespace morvek::test
