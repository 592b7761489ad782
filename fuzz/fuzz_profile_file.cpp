// The profile file: the input is four values to store and the file to store them in, separated by
// NUL bytes (values \0 values \0 values \0 denoise-index \0 file). Storing them must give them back
// on reading the written text, in the file's own encoding, and leave every other key of every
// section as it was.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/text.h"
#include "base/unicode.h"
#include "config/profile_encoding.h"
#include "config/profile_file.h"
#include "fuzz_desktop.h"

namespace {

using morvek::AsciiUpperCase;
using morvek::EqualsIgnoringAsciiCase;
using morvek::ProfileFile;
using morvek::fuzz::Fail;

// Every bracketed name of the text: a superset of its section names is enough, since an unknown
// name has no keys.
std::vector<std::string> CandidateSections(std::string_view text) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        // CR and LF each end a line by themselves, so CR LF yields an extra empty line, which has
        // no brackets and adds no name.
        const size_t end = text.find_first_of("\r\n", start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        // The name runs from the first '[' to the last ']', so "[a]b]" gives "a]b", while "]["
        // gives none because close lies before open.
        const size_t open = line.find('[');
        const size_t close = line.rfind(']');
        if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
            std::string_view name = line.substr(open + 1, close - open - 1);
            while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) {
                name.remove_prefix(1);
            }
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) {
                name.remove_suffix(1);
            }
            names.emplace_back(name);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return names;
}

using Snapshot = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

// The map is keyed by the upper-case name, so [Fading] and [FADING] share one entry. The vector
// keeps the order in which KeyNames gives the keys, which the later comparison by position relies
// on.
Snapshot Take(const ProfileFile& ini, const std::vector<std::string>& sections) {
    Snapshot snapshot;
    for (const auto& section : sections) {
        auto& keys = snapshot[AsciiUpperCase(section)];
        // The same section can be listed twice; without this its keys would stand in the vector
        // twice.
        keys.clear();
        for (const auto& key : ini.KeyNames(section)) {
            keys.emplace_back(key, ini.ReadString(section, key, ""));
        }
    }
    return snapshot;
}

}  // namespace

// Splits the input, stores the four values one after another in a copy, then parses the written
// bytes afresh and compares two snapshots taken with the same section list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string pieces[4];
    for (auto& piece : pieces) {
        const size_t nul = input.find('\0');
        // Without a NUL, substr takes all that is left, and the later pieces and the file are
        // empty: "a\0b" gives "a", "b", "", "" and an empty file. NULs after the fourth stay in
        // the file.
        piece = input.substr(0, nul);
        input = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    }
    const std::string original(input);

    struct Write {
        const char* section;
        const char* key;
        std::string value;
    };
    const Write writes[] = {{"Common", "VidPath", pieces[0]},
                            {"Fading", "IOFade", pieces[1]},
                            {"Fading", "XFade", pieces[2]},
                            {"Denoise", "Value", pieces[3]}};

    const ProfileFile before(original);
    // The names come from the original text only, so a section that a write creates is not in the
    // snapshots; its keys are checked only by reading them back.
    const std::vector<std::string> sections =
        CandidateSections(morvek::DecodeProfile(original).text);
    const Snapshot old = Take(before, sections);

    ProfileFile ini = before;
    for (const auto& write : writes) {
        const std::string textBefore = ini.Bytes();
        try {
            ini.WriteString(write.section, write.key, write.value);
        } catch (const morvek::Error&) {
            const bool refusable =
                write.value.find_first_of("\r\n") != std::string::npos ||
                (morvek::IsUnicode(ini.Encoding()) && !morvek::IsUtf8(write.value));
            if (!refusable) {
                Fail("only a value with a line break, or no UTF-8 for a Unicode file, is refused",
                     write.value);
            }
            if (ini.Bytes() != textBefore) {
                Fail("a refused value changes nothing");
            }
            // The run ends at a proper refusal, so the checks below see only files in which all
            // four values were stored.
            return 0;
        }
    }

    const ProfileFile after(ini.Bytes());
    for (const auto& write : writes) {
        if (after.Value(write.section, write.key) != write.value) {
            Fail("a stored value reads back as itself", write.value + "\n--\n" + ini.Bytes());
        }
    }
    const Snapshot now = Take(after, sections);
    for (const auto& [section, keys] : old) {
        const auto& newKeys = now.at(section);
        // This must come before the loop, which uses the positions of keys as indexes into
        // newKeys.
        if (newKeys.size() < keys.size()) {
            Fail("no key is lost", section);
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            bool written = false;
            for (const auto& write : writes) {
                written = written || (AsciiUpperCase(write.section) == section &&
                                      EqualsIgnoringAsciiCase(write.key, keys[i].first));
            }
            // A stored key may change its value only: an existing "iofade" in [Fading] keeps that
            // spelling and its place when IOFade is written.
            if (newKeys[i].first != keys[i].first ||
                (!written && newKeys[i].second != keys[i].second)) {
                Fail("every other key keeps its name, place and value",
                     section + "/" + keys[i].first + "\n--\n" + ini.Bytes());
            }
        }
        // Entries past the old count are the added ones: if [Fading] held only A, storing IOFade
        // and XFade makes three keys, and positions 1 and 2 are looked at here.
        for (size_t i = keys.size(); i < newKeys.size(); ++i) {
            bool written = false;
            for (const auto& write : writes) {
                written = written || (AsciiUpperCase(write.section) == section &&
                                      EqualsIgnoringAsciiCase(write.key, newKeys[i].first));
            }
            if (!written) {
                Fail("only the stored keys are added", section + "/" + newKeys[i].first);
            }
        }
    }
    return 0;
}
