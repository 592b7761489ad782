// The profile reader against the system's own profile functions, on the same files in the same
// run. Where they differ on purpose the difference is listed, and asserted as it is.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/init.h"
#include "config/profile_file.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "temp_dir.h"

namespace morvek {
namespace {

using test::TempDir;

const char* const kDefault = "<default>";

std::string SystemValue(const std::string& path, const std::string& section, const std::string& key,
                        DWORD bufferSize = 1 << 16) {
    std::vector<char> buffer(bufferSize);
    const DWORD length = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), kDefault,
                                                    buffer.data(), bufferSize, path.c_str());
    return std::string(buffer.data(), length);
}

std::vector<std::string> SystemKeyNames(const std::string& path, const std::string& section) {
    std::vector<char> buffer(1 << 16);
    const DWORD length =
        ::GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(),
                                   static_cast<DWORD>(buffer.size()), path.c_str());
    std::vector<std::string> names;
    for (size_t start = 0; start < length;) {
        const std::string name(buffer.data() + start);
        names.push_back(name);
        start += name.size() + 1;
    }
    return names;
}

struct File {
    const char* label;
    std::string text;
    std::vector<std::string> sections;  // looked up, with every key below, in both readers
    std::vector<std::string> keys;
};

// Files of every shape the settings file takes: line ends, blanks, quotes, comments, duplicates,
// case, missing keys and sections.
const std::vector<File>& Files() {
    static const std::vector<File> files = {
        {"plain",
         "[Common]\r\nVDubPath=C:\\winapp\\VirtualDub\\\r\nVidPath=D:\\Video\\\r\n",
         {"Common", "COMMON", "common", "Missing"},
         {"VDubPath", "vdubpath", "VidPath", "AVISplitPath"}},
        {"line ends", "[A]\rk=cr\r[B]\nk=lf\n\n\n[C]\r\n\r\nk=crlf", {"A", "B", "C"}, {"k"}},
        {"no final line break", "[A]\r\nk=v", {"A"}, {"k"}},
        {"blanks",
         "  [  A b  ]  \r\n \t k \t = \t v w \t \r\nempty=\r\n=nameless\r\n",
         {"A b", "  A b  "},
         {"k", "empty", ""}},
        {"quotes",
         "[Q]\r\nd=\"C:\\x y\\\"\r\ns=  'v'  \r\ntwo=\"\"v\"\"\r\nmixed=\"v'\r\n"
         "inner=\"v\" x\r\nlone=\"\r\npadded=\" a \"\r\n",
         {"Q"},
         {"d", "s", "two", "mixed", "inner", "lone", "padded"}},
        {"comments",
         "; top\r\n[C]\r\n;k=commented\r\n  ;j=indented\r\n#h=hash\r\nv=x ; note\r\n",
         {"C"},
         {"k", "j", "#h", "v", ";k"}},
        {"duplicates",
         "[BeSweet]\r\nOGG=1\r\nmp3=2\r\nogg=3\r\n[besweet]\r\nAC3=4\r\n[Other]\r\nX=1\r\n",
         {"BeSweet", "BESWEET", "Other"},
         {"OGG", "ogg", "mp3", "AC3", "X"}},
        {"headers",
         "k=before\r\n[A]x]\r\nk=1\r\n[B\r\nk=2\r\n[]\r\nk=3\r\n",
         {"A]x", "B", "", "A"},
         {"k"}},
        {"lines without equals", "[A]\r\njunk\r\nk=v\r\n", {"A"}, {"junk", "k"}},
        {"real settings",
         "[Common]\r\nVDubPath=C:\\winapp\\VirtualDub\\\r\n\r\n[BeSweet]\r\n"
         "MP3=-core( -input \"%in\" -output \"%out.mp3\" ) -lame( -b 192 )\r\n"
         "OGG=-core( -input \"%in\" -output \"%out.ogg\" ) -ogg( -q 4 )\r\n\r\n"
         "[Fading]\r\nIOFade=50\r\nXFade=25\r\n[Denoise]\r\nValue=2\r\n",
         {"Common", "BeSweet", "Fading", "Denoise", "Missing"},
         {"VDubPath", "MP3", "OGG", "IOFade", "XFade", "Value", "Missing"}},
    };
    return files;
}

// Lookups where our reader gives another answer than the system on purpose: the value we read
// and the one the system reads.
struct Difference {
    std::string ours, system;
    friend bool operator==(const Difference&, const Difference&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Difference& d) {
        return out << "ours [" << d.ours << "] system [" << d.system << "]";
    }
};
using Differences = std::map<std::string, Difference>;

const Differences& Deliberate() {
    static const Differences differences = {
        // The system trims the names it is asked for; every name Morvek asks for is a constant
        // without blanks, and we match names as they are given.
        {"blanks: [  A b  ] k", {kDefault, "v w"}},
        {"blanks: [  A b  ] empty", {kDefault, ""}},
        {"blanks: [  A b  ] ", {kDefault, "nameless"}},
        // A line with nothing before its "=" names no key for us: an audio profile without a
        // name would be an empty item in the profile list.
        {"blanks: [A b] ", {kDefault, "nameless"}},
        {"blanks: key names of [A b]", {"k|empty|", "k|empty||"}},
        // A line starting with ";" is a comment for us whatever is asked; the system lists no
        // such key either, but finds it when asked for it by its name.
        {"comments: [C] ;k", {kDefault, "commented"}},
        // Lines before the first header belong to no section for us; the system gives them to
        // the section without a name, which we take to be "[]".
        {"headers: [] k", {"3", "before"}},
    };
    return differences;
}

TEST(ProfileFileAgainstWindows, ValuesAndKeyListsAsTheSystemReadsThem) {
    TempDir dir;
    Differences found;
    int n = 0;
    for (const File& file : Files()) {
        // A fresh name for every file: the system keeps files it has read.
        const std::string path = dir.Write("case" + std::to_string(++n) + ".ini", file.text);
        const ProfileFile ini(file.text);
        for (const std::string& section : file.sections) {
            for (const std::string& key : file.keys) {
                const std::string ours = ini.ReadString(section, key, kDefault);
                const std::string system = SystemValue(path, section, key);
                if (ours != system) {
                    found[std::string(file.label) + ": [" + section + "] " + key] = {ours, system};
                }
            }
            std::string ours, system;
            for (const auto& name : ini.KeyNames(section)) {
                ours += name + "|";
            }
            for (const auto& name : SystemKeyNames(path, section)) {
                system += name + "|";
            }
            if (ours != system) {
                found[std::string(file.label) + ": key names of [" + section + "]"] = {ours,
                                                                                       system};
            }
        }
    }
    EXPECT_EQ(found, Deliberate());
}

// The denoise choice is the one integer of the settings: read by Init, compared with the system's
// integer reading of the same file.
TEST(ProfileFileAgainstWindows, TheDenoiseIndexAsTheSystemReadsTheInteger) {
    struct Case {
        const char* value;
        int deliberateIndex;  // -2 where Init reads what the system reads
    };
    const Case cases[] = {
        {"3", -2},
        {" 3 ", -2},
        {"0x2", -2},
        {"+2", -2},
        {"-1", -2},
        {"9", -2},
        {"", -2},
        {"abc", -2},
        // A number followed by other text is no integer to us, and "$", "x" and "0X" mark
        // hexadecimal too; the system reads digits as far as they go and knows only "0x".
        {"2abc", 0},
        {"$2", 2},
        {"x2", 2},
        {"0X2", 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        TempDir dir;
        const std::string folder = dir / ("prog" + std::to_string(++n) + "/");
        const std::string path = dir.Write("prog" + std::to_string(n) + "/Morvek.ini",
                                           std::string("[Denoise]\r\nValue=") + c.value + "\r\n");
        const int system =
            static_cast<int>(::GetPrivateProfileIntA("Denoise", "Value", 0, path.c_str()));
        const int systemIndex = system >= 0 && system <= 4 ? system : -1;

        WindowModel model;
        test::FakeDesktop desktop(folder);
        Init(model, desktop);
        ASSERT_FALSE(desktop.TerminateRequested) << c.value;
        if (c.deliberateIndex == -2) {
            EXPECT_EQ(model.Denoise.ItemIndex, systemIndex) << "[" << c.value << "]";
        } else {
            EXPECT_EQ(model.Denoise.ItemIndex, c.deliberateIndex) << "[" << c.value << "]";
            EXPECT_NE(model.Denoise.ItemIndex, systemIndex) << "[" << c.value << "]";
        }
    }
}

}  // namespace
}  // namespace morvek
