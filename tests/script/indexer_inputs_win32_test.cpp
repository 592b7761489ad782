// A name with a comma reaches the indexer by the short name the volume keeps for it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_desktop.h"
#include "model/window_model.h"
#include "runner/command_line.h"
#include "script/source_selection.h"
#include "temp_dir.h"
#include "tool_calls.h"

namespace morvek {
namespace {

using test::FakeDesktop;
using test::TempDir;
using Lines = std::vector<std::string>;

TEST(TakeSources, ANameWithACommaGoesToTheIndexerByItsShortName) {
    TempDir tmp;
    test::ToolLog log(tmp / "calls.log");
    test::InstallTool("fake_dgindex", tmp / "DGIndex/DGIndex.exe");
    const test::ScopedEnv openInputs("MORVEK_DGINDEX_OPEN_INPUTS", "1");
    const std::string folder = tmp.MakeDir("Disc 1, 2") + "\\";
    // Folder and file name both hold a comma, so shortening the last part of the path alone would
    // not be enough.
    const std::string film = folder + "film,part 1.mpg";
    for (const std::string& file : {film, tmp / "extra.mpg"}) {
        test::WriteAll(file, "mpeg");
    }
    char shortName[MAX_PATH];
    // GetShortPathNameA fails with 0 for a path that does not exist, so the file has to be written
    // first. A volume that keeps no short names hands back the long one, which the next check
    // reports.
    ASSERT_NE(GetShortPathNameA(film.c_str(), shortName, MAX_PATH), 0u);
    ASSERT_EQ(std::string(shortName).find(','), std::string::npos)
        << "this volume keeps no short names: " << shortName;
    WindowModel model;
    FakeDesktop desktop(tmp.Path() + "\\");

    TakeSources(model, desktop, {tmp / "extra.mpg", film});

    EXPECT_TRUE(desktop.Messages.empty());
    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].Args.size(), 12u);
    // Only the name with a comma is swapped; extra.mpg keeps its long form, and as the first input
    // it also names the script, extra.AVS.
    EXPECT_EQ(calls[0].Args[6], "-IF=[" + tmp / "extra.mpg" + "," + shortName + "]");
    EXPECT_EQ(model.Sources.Lines.Lines(), Lines{tmp / "extra.AVS"});
    EXPECT_TRUE(test::Exists(tmp / "extra.AVS"));
}

}  // namespace
}  // namespace morvek
