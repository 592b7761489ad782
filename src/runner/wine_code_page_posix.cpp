#include "runner/wine_code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace morvek {

namespace {

struct LanguageCodePage {
    std::string_view Language;  // ISO 639 code, as the Unix locale begins
    const char* CodePage;
};

// The ANSI code pages of the Windows locales, by language; a language not listed here and not
// Chinese has a Western European one when it is written in Latin letters of western Europe, and
// no known one otherwise.
constexpr LanguageCodePage kCodePages[] = {
    {"ja", "CP932"},   {"ko", "CP949"},  {"th", "CP874"},  {"vi", "CP1258"}, {"el", "CP1253"},
    {"tr", "CP1254"},  {"az", "CP1254"}, {"uz", "CP1254"}, {"he", "CP1255"}, {"yi", "CP1255"},
    {"ar", "CP1256"},  {"fa", "CP1256"}, {"ur", "CP1256"}, {"et", "CP1257"}, {"lv", "CP1257"},
    {"lt", "CP1257"},  {"cs", "CP1250"}, {"hu", "CP1250"}, {"pl", "CP1250"}, {"ro", "CP1250"},
    {"sk", "CP1250"},  {"sl", "CP1250"}, {"hr", "CP1250"}, {"bs", "CP1250"}, {"sq", "CP1250"},
    {"ru", "CP1251"},  {"uk", "CP1251"}, {"be", "CP1251"}, {"bg", "CP1251"}, {"mk", "CP1251"},
    {"sr", "CP1251"},  {"kk", "CP1251"}, {"ky", "CP1251"}, {"tt", "CP1251"}, {"mn", "CP1251"},
    {"en", "CP1252"},  {"de", "CP1252"}, {"fr", "CP1252"}, {"es", "CP1252"}, {"it", "CP1252"},
    {"pt", "CP1252"},  {"nl", "CP1252"}, {"da", "CP1252"}, {"sv", "CP1252"}, {"nb", "CP1252"},
    {"nn", "CP1252"},  {"no", "CP1252"}, {"fi", "CP1252"}, {"is", "CP1252"}, {"ca", "CP1252"},
    {"eu", "CP1252"},  {"gl", "CP1252"}, {"ga", "CP1252"}, {"af", "CP1252"}, {"id", "CP1252"},
    {"ms", "CP1252"},  {"sw", "CP1252"}, {"fo", "CP1252"}, {"fy", "CP1252"}, {"lb", "CP1252"},
    {"oc", "CP1252"},  {"br", "CP1252"}, {"cy", "CP1252"}, {"gd", "CP1252"}, {"rm", "CP1252"},
    {"fil", "CP1252"}, {"tl", "CP1252"},
};

}  // namespace

std::string WineCodePageOf(std::string_view locale) {
    // "ll_CC.charset@modifier"; C and POSIX are Wine's English (United States).
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    const std::string_view language = name.substr(0, name.find('_'));
    if (language.empty() || language == "C" || language == "POSIX") {
        return "CP1252";
    }
    if (language == "zh") {
        const std::string_view country = name.size() > 3 ? name.substr(3) : std::string_view();
        return country == "TW" || country == "HK" || country == "MO" ? "CP950" : "CP936";
    }
    const auto* entry =
        std::find_if(std::begin(kCodePages), std::end(kCodePages),
                     [language](const LanguageCodePage& row) { return row.Language == language; });
    return entry != std::end(kCodePages) ? entry->CodePage : "";
}

std::string WineLocale() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

bool CodePageHolds(const std::string& codePage, std::string_view text) {
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return true;
    }
    if (codePage.empty()) {
        return false;
    }
    // Without //TRANSLIT iconv refuses a character the code page does not hold, where Windows
    // would put its nearest one.
    const iconv_t convert = ::iconv_open(codePage.c_str(), "UTF-8");
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    std::string input(text);
    std::string output(input.size() * 2 + 8, '\0');
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    const size_t converted = ::iconv(convert, &in, &inLeft, &out, &outLeft);
    ::iconv_close(convert);
    return converted == 0 && inLeft == 0;
}

}  // namespace morvek
