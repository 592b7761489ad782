#pragma once

#include <stdexcept>
#include <string>

namespace morvek {

// Every failure that ends an action is one of these; the window shows what() in a message box.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A text that is not an integer by the rules of StrToInt.
class ConversionError : public Error {
  public:
    explicit ConversionError(const std::string& text);
};

// A file that cannot be created, read or written; the text names the path and the system's reason.
class FileError : public Error {
  public:
    FileError(const std::string& what, const std::string& path, int errorNumber);
    FileError(const std::string& what, const std::string& path, const std::string& reason);
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// A value that cannot be stored in the profile file.
class ProfileWriteError : public Error {
  public:
    explicit ProfileWriteError(const std::string& path);
};

// A name that cannot be written into a script or a command line without changing what it does.
class UnsafeNameError : public Error {
  public:
    using Error::Error;
};

}  // namespace morvek
