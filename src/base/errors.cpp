/*
 * Puts together the German message texts of the error types, each handed to the base class as the
 * finished what() text.
 */
#include "base/errors.h"

#include <cstring>

namespace morvek {

ConversionError::ConversionError(const std::string& text)
    : Error("'" + text + "' ist kein gültiger Integerwert") {}

// strerror's text is copied into a string at once, as a later call may overwrite its buffer.
FileError::FileError(const std::string& what, const std::string& path, int errorNumber)
    : FileError(what, path, std::string(std::strerror(errorNumber))) {}

FileError::FileError(const std::string& what, const std::string& path, const std::string& reason)
    : Error(what + " " + path + ": " + reason), path_(path) {}

ProfileWriteError::ProfileWriteError(const std::string& path)
    : Error("In " + path + " kann nicht geschrieben werden") {}

}  // namespace morvek
