/*
 * Converts between argument lists and single command-line strings, with one rule for the program
 * name and another for the arguments after it. JoinCommandLine sends the first entry through
 * QuoteProgram and the others through QuoteArgument where needed; SplitCommandLine reads both
 * forms back in one pass, with a single index moving from the program name on to the arguments.
 */
#include "runner/command_line.h"

#include "base/errors.h"

namespace morvek {

std::string QuoteArgument(std::string_view argument) {
    std::string quoted;
    quoted.reserve(argument.size() + 2);
    quoted.push_back('"');
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Doubling keeps the run literal and the extra backslash escapes the quote: one
            // backslash before a quote becomes three.
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, '\\');
    quoted.push_back('"');
    return quoted;
}

std::string QuoteProgram(std::string_view program) {
    if (program.find('"') != std::string_view::npos) {
        throw UnsafeNameError("Der Programmpfad enthält ein Anführungszeichen: " +
                              std::string(program));
    }
    return "\"" + std::string(program) + "\"";
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> result;
    size_t i = 0;

    // The program name is a file name: quotes anywhere in it only keep blanks inside it and are
    // dropped, a blank outside quotes ends it, and a backslash is never an escape.
    std::string program;
    bool inQuotes = false;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && IsBlank(c)) {
            break;
        } else {
            program.push_back(c);
        }
    }
    // Added even when empty, so the result has at least one entry; an empty line gives one empty
    // program name.
    result.push_back(std::move(program));

    for (;;) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        std::string argument;
        bool inQuotes = false;
        while (i < line.size()) {
            const char c = line[i];
            if (!inQuotes && IsBlank(c)) {
                break;
            }
            if (c == '\\') {
                size_t count = 0;
                while (i < line.size() && line[i] == '\\') {
                    ++count;
                    ++i;
                }
                // Three backslashes and a quote give one backslash and a literal quote. Two give
                // one backslash and leave the quote unread, to open or close quoting on the next
                // pass.
                if (i < line.size() && line[i] == '"') {
                    argument.append(count / 2, '\\');
                    if (count % 2 == 1) {
                        argument.push_back('"');
                        ++i;
                    }
                } else {
                    argument.append(count, '\\');
                }
                continue;
            }
            if (c == '"') {
                // A doubled quote inside quotes is one literal quote and quoting goes on: "a""b"
                // reads as a"b.
                if (inQuotes && i + 1 < line.size() && line[i + 1] == '"') {
                    argument.push_back('"');
                    i += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++i;
                }
                continue;
            }
            argument.push_back(c);
            ++i;
        }
        // Reached for "" as well, which gives an empty argument, and for a quote left open, which
        // runs to the end of the line.
        result.push_back(std::move(argument));
    }
    return result;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (i == 0) {
            line += QuoteProgram(argument);
            continue;
        }
        line.push_back(' ');
        // A trailing backslash alone needs no quotes: a blank or the end of the line follows it,
        // so it is read literally.
        const bool needsQuotes =
            argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
        line += needsQuotes ? QuoteArgument(argument) : argument;
    }
    return line;
}

}  // namespace morvek
