#include "awkward_texts.h"

#include "test_platform.h"

namespace morvek::test {

// None holds a comma: the indexer takes its inputs as one list separated by commas.
const std::vector<AwkwardText>& AwkwardTexts() {
    static const std::vector<AwkwardText> texts = {
        {"plain", "plain"},
        {"blanks", "my film  2"},
        {"empty", ""},
        {"apostrophe", "it's"},
        {"leading dash", "-x -n"},
        {"switch", "/d"},
        {"quote", "say \"hi\" now"},
        {"lone quote", "\""},
        {"two quotes", "\"\""},
        {"doubled quote", "two\"\"quotes"},
        {"triple quote", "tri\"\"\"ple"},
        {"backslashes", "a\\b\\\\c"},
        {"backslash at the end", "C:\\Video\\"},
        {"blank and backslash at the end", "C:\\Video Files\\"},
        {"leading backslashes", "\\\\server\\share\\"},
        {"backslashes before a quote", "q\\\"q\\\\\""},
        {"placeholders", "%in %out"},
        {"variables", "%PATH% !x! $HOME $(id) `id`"},
        {"command separators", "^a;b&c^d"},
        {"pipe and redirection", "a;b&c|d>e"},
        {"operators between blanks", "x & y | z <in >out"},
        {"wildcard", "*.mpa"},
        {"line break", "line\nbreak"},
        {"tab", "tab\there"},
        // On Windows the test helpers make files through std::filesystem, which reads 8-bit names
        // as Latin-1 rather than in the ANSI code page: there the letters stay where both agree.
        {"beyond ASCII",
         NativeText(kNativePathStyle == PathStyle::Windows ? "Grüße café Ärger"
                                                           : "Grüße café Ärger – 5 €")},
        // On Windows a longer folder with the program below it would pass the length that the A
        // functions take.
        {"long", std::string(kNativePathStyle == PathStyle::Windows ? 150 : 200, 'L')},
        {"indexer paths", "-IF=[/v/my film.mpg,C:\\v\\film 2.mpg]"},
    };
    return texts;
}

std::vector<std::string> AwkwardArguments() {
    std::vector<std::string> arguments;
    for (const AwkwardText& awkward : AwkwardTexts()) {
        arguments.push_back(awkward.text);
    }
    return arguments;
}

bool IsFileName(std::string_view text, PathStyle style) {
    if (text.empty() || text.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return false;
    }
    if (style == PathStyle::Posix) {
        return true;
    }
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return text.find_first_of("\\:*?\"<>|") == std::string_view::npos && !text.ends_with(' ') &&
           !text.ends_with('.');
}

}  // namespace morvek::test
