/*
 * Checks, with tables of cases, how a filter string of descriptions and patterns alternating
 * between bars is split into entries and matched against file names.
 */
#include "ui/common/file_filter.h"

#include <gtest/gtest.h>

namespace morvek {
namespace {

TEST(FileFilter, NamesMatchThePatternsInAnyCase) {
    const std::string video = "Video File(s)|*.AVI;*.AVS;*.MPG|Other|clip??.M2V";
    const struct {
        const char* name;
        bool listed;
    } cases[] = {
        {"film.avi", true},      {"FILM.AVS", true},     {"film.Mpg", true},
        {"film.avi.txt", false}, {"film.avis", false},   {"film", false},
        {".avi", true},          {"a.b.avi", true},      {"clip01.m2v", true},
        {"clip1.m2v", false},    {"clip001.m2v", false}, {"Video File(s)", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesFilter(c.name, video), c.listed) << c.name;
    }
    EXPECT_EQ(FilterPatterns(video),
              (std::vector<std::string>{"*.AVI", "*.AVS", "*.MPG", "clip??.M2V"}));
    EXPECT_FALSE(MatchesFilter("film.avi", ""));
}

TEST(FileFilter, ChoicesAreDescriptionsWithThePatternsAfterThem) {
    const struct {
        const char* filter;
        std::vector<FilterEntry> entries;
    } cases[] = {
        {"AV-Files|*.AVI;*.AVS;*.WAV", {{"AV-Files", {"*.AVI", "*.AVS", "*.WAV"}}}},
        {"Video|*.AVI|All|*.*", {{"Video", {"*.AVI"}}, {"All", {"*.*"}}}},
        {"Gaps|;*.A;;*.B;", {{"Gaps", {"*.A", "*.B"}}}},
        {"Nothing|", {{"Nothing", {}}}},
        {"Video|*.AVI|Dangling", {{"Video", {"*.AVI"}}}},
        {"", {}},
    };
    // Empty patterns between semicolons vanish, "Nothing|" stays as an entry without patterns, and
    // a final description with no bar after it is dropped.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseFilter(c.filter), c.entries) << c.filter;
    }
}

}  // namespace
}  // namespace morvek
