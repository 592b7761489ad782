// A name with a comma and an indexer that is no Windows program: nothing gives it a name the
// indexer reads as one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_desktop.h"
#include "model/window_model.h"
#include "script/source_selection.h"
#include "temp_dir.h"
#include "tool_calls.h"

namespace morvek {
namespace {

using test::FakeDesktop;
using test::TempDir;
using Lines = std::vector<std::string>;

// The indexer gets its inputs as one list joined by commas, so a comma inside a name would split
// that name in two. One such name stops the whole selection: extra.mpg could be indexed by itself,
// yet it gets no script either.
TEST(TakeSources, ACommaInANameWithoutAShortNameIndexesNothingAndSaysWhichFile) {
    TempDir tmp;
    test::ToolLog log(tmp / "calls.log");
    // The indexer is in place, so the empty run and call lists below come from the refusal and not
    // from a missing program.
    test::InstallTool("fake_dgindex", tmp / "DGIndex/DGIndex.exe");
    const std::string folder = tmp.MakeDir("Disc 1, 2") + "/";
    for (const std::string& file : {folder + "film.mpg", tmp / "extra.mpg"}) {
        test::WriteAll(file, "mpeg");
    }
    WindowModel model;
    model.Sources.Lines.Add(tmp / "earlier.vob");
    FakeDesktop desktop(tmp.Path() + "/");

    TakeSources(model, desktop, {tmp / "extra.mpg", folder + "film.mpg"});

    EXPECT_TRUE(desktop.Runs.empty());
    EXPECT_TRUE(log.Calls().empty());
    ASSERT_EQ(desktop.Messages.size(), 1u);
    // With start 0, rfind can match only at the beginning, so the message has to open with the
    // full path.
    EXPECT_EQ(desktop.Messages[0].Text.rfind(folder + "film.mpg\n\n", 0), 0u)
        << desktop.Messages[0].Text;
    EXPECT_NE(desktop.Messages[0].Text.find("comma"), std::string::npos);
    EXPECT_EQ(model.Sources.Lines.Lines(), Lines{tmp / "earlier.vob"});
    EXPECT_FALSE(model.AddToSourceScript.Enabled);
    EXPECT_FALSE(test::Exists(tmp / "extra.AVS"));
}

}  // namespace
}  // namespace morvek
