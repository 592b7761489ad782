// A name the code page of Wine's locale cannot hold (the Windows tools read their arguments in
// it) given to a tool that is no Windows program run through Wine: no short name can be had for
// it, so nothing is started and one message names the file and says why.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "batch/audio.h"
#include "batch/split.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "script/source_selection.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "tool_calls.h"

namespace morvek {
namespace {

using test::FakeDesktop;
using test::TempDir;

TEST(UnreadableNames, ANativeToolIsNotStartedAndOneMessageNamesTheFile) {
    const struct {
        const char* tool;
        const char* installedAs;
        const char* file;
        std::function<void(WindowModel&, FakeDesktop&, const std::string&)> run;
    } cases[] = {
        {"fake_avs2wav", "avs2wav.exe", "日本 Ω film.avs",
         [](WindowModel& model, FakeDesktop& desktop, const std::string& file) {
             model.AudioFiles.Lines = {file};
             ProcessAudio(model, desktop);
         }},
        {"fake_avisplit", "avisplit.exe", "Łódź.avi",
         [](WindowModel& model, FakeDesktop& desktop, const std::string& file) {
             model.SplitToolFolder = desktop.ProgramFolder();
             model.SplitFiles.Lines = {file};
             ProcessSplit(model, desktop);
         }},
        {"fake_dgindex", "DGIndex/DGIndex.exe", "Ω.mpg",
         [](WindowModel& model, FakeDesktop& desktop, const std::string& file) {
             TakeSources(model, desktop, {file});
         }},
    };
    // Western European, as for English: none of 日本 Ω Ł.
    const test::ScopedEnv locale("LC_ALL", "en_GB.UTF-8");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        TempDir tmp;
        test::ToolLog log(tmp / "calls.log");
        test::InstallTool(c.tool, tmp / (std::string("prog/") + c.installedAs));
        const std::string file = tmp.Write(std::string("media/") + c.file, "x");
        FakeDesktop desktop(tmp / "prog/");
        WindowModel model;
        model.VirtualDubFolder.Text = tmp.MakeDir("vdub") + "/";

        c.run(model, desktop, file);

        EXPECT_TRUE(desktop.Runs.empty());
        EXPECT_TRUE(log.Calls().empty());
        ASSERT_EQ(desktop.Messages.size(), 1u);
        const std::string& text = desktop.Messages[0].Text;
        EXPECT_NE(text.find(file + " cannot be given to "), std::string::npos) << text;
        EXPECT_NE(text.find("a Windows code page, that of Wine's locale"), std::string::npos)
            << text;
        EXPECT_NE(text.find("no Windows program run through Wine"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace morvek
