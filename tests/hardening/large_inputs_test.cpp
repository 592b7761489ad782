// Inputs far larger than a user makes by hand: a job file with a million ranges, lists with
// thousands of entries, a thousand audio profiles, lines of several megabytes. Each goes through
// without a crash, and where it is measured, the memory it takes grows with the input and not
// beyond a small multiple of it.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/text_list.h"
#include "batch/audio.h"
#include "batch/split.h"
#include "config/init.h"
#include "fake_desktop.h"
#include "model/actions.h"
#include "model/window_model.h"
#include "script/composer.h"
#include "script/job_file.h"
#include "temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define MORVEK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVEK_SANITIZED 1
#endif
#endif
#ifndef MORVEK_SANITIZED
#define MORVEK_SANITIZED 0
#endif

namespace morvek {
namespace {

using test::FakeDesktop;
using test::ReadAll;
using test::TempDir;

// A field of /proc/self/status in bytes; nothing where the system has no such field.
std::optional<size_t> StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stoull(line.substr(field.size() + 1)) * 1024;
        }
    }
    return std::nullopt;
}

// The growth of the peak resident size from its creation on, where the system tells it.
class PeakMemory {
  public:
    PeakMemory() {
        // "5" resets the peak to the present size.
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        start_ = StatusBytes("VmRSS");
        reset_ = clear.good();
    }
    // Why the growth cannot be measured here; empty when it can.
    std::string Unmeasurable() const {
        if (MORVEK_SANITIZED) {
            return "the sanitizer's own bookkeeping would be measured";
        }
        if (!start_ || !StatusBytes("VmHWM")) {
            return "the system tells no resident size (/proc/self/status)";
        }
        if (!reset_) {
            return "the peak resident size cannot be reset (/proc/self/clear_refs)";
        }
        return {};
    }
    size_t Growth() const {
        const size_t peak = StatusBytes("VmHWM").value_or(0);
        return peak > *start_ ? peak - *start_ : 0;
    }

  private:
    std::optional<size_t> start_;
    bool reset_ = false;
};

// Memory taken while reading `inputBytes` of input stays within 20 times the input, plus a few
// megabytes the allocator may keep whatever the input. Where it cannot be measured the test says
// so as a skip; the checks after this one still run, and a failure among them still fails it.
void ExpectProportional(const PeakMemory& memory, size_t inputBytes) {
    if (const std::string why = memory.Unmeasurable(); !why.empty()) {
        GTEST_SKIP() << "memory not measured: " << why;
    }
    EXPECT_LT(memory.Growth(), 20 * inputBytes + (16u << 20)) << "input " << inputBytes << " bytes";
}

TEST(LargeInputs, AJobFileWithAMillionRangesComposesOneTrimPerRange) {
    // The sanitizer build runs the same paths over a quarter of the ranges, to stay quick.
    const int ranges = MORVEK_SANITIZED ? 250000 : 1000000;
    TempDir tmp;
    const std::string job = tmp / "big.vcf";
    {
        std::ofstream out(job, std::ios::binary);
        out << "VirtualDub.video.filters.instance[0].SetClipping(10,8,7,8);\r\n";
        for (int i = 0; i < ranges; ++i) {
            out << "VirtualDub.subset.AddRange(" << i * 10 << ",5);\r\n";
        }
    }
    const size_t inputBytes = ReadAll(job).size();
    FakeDesktop desktop(tmp.Path());
    WindowModel model;
    model.Sources.Lines.Add(tmp.Write("film.avi", "RIFF"));
    model.ScriptPath.Text = tmp / "out.avs";
    desktop.ChooseFiles({job});

    const PeakMemory memory;
    VCFBrowse(model, desktop);
    ASSERT_EQ(model.Ranges.Lines.Count(), static_cast<size_t>(ranges));
    EXPECT_EQ(model.Ranges.Lines[ranges - 1], std::to_string((ranges - 1) * 10) + ":5");
    SaveAVS(model, desktop);
    ExpectProportional(memory, inputBytes);

    const std::vector<std::string> script = SplitLines(ReadAll(tmp / "out.avs"));
    ASSERT_EQ(script.size(), 2u);
    EXPECT_TRUE(script[1].starts_with("Trim(0,4)+Trim(10,14)+"));
    EXPECT_TRUE(script[1].ends_with("+Trim(" + std::to_string((ranges - 1) * 10) + "," +
                                    std::to_string((ranges - 1) * 10 + 4) + ")"));
}

TEST(LargeInputs, LinesOfSeveralMegabytesAreReadWhole) {
    TempDir tmp;
    const std::string huge(8 << 20, 'x');
    // A job file whose long line is no call, followed by one that is.
    const std::string job =
        tmp.Write("long.vcf", "// " + huge + "\r\nVirtualDub.subset.AddRange(1,2);\r\n");
    FakeDesktop desktop(tmp.Path());
    WindowModel model;
    desktop.ChooseFiles({job});
    {
        const PeakMemory memory;
        VCFBrowse(model, desktop);
        ExpectProportional(memory, huge.size());
    }
    EXPECT_EQ(model.Ranges.Lines.Lines(), std::vector<std::string>{"1:2"});

    // A source named by a long text is written into the script whole.
    model.Sources.Lines = {tmp.Write("film.avi", "RIFF"), "/v/" + huge + ".avi"};
    model.JobFile.Text.clear();
    model.ScriptPath.Text = tmp / "out.avs";
    {
        const PeakMemory memory;
        SaveAVS(model, desktop);
        ExpectProportional(memory, huge.size());
    }
    const std::string script = ReadAll(tmp / "out.avs");
    EXPECT_EQ(script.size(), std::string("AVISource(\"\")+AVISource(\"/v/.avi\")\r\n").size() +
                                 model.Sources.Lines[0].size() + huge.size());

    // A profile value of several megabytes is read whole and kept by the save at close.
    tmp.Write("Morvek.ini", "[Common]\r\nVidPath=" + huge + "\r\n[Fading]\r\nIOFade=50\r\n");
    WindowModel settings;
    {
        const PeakMemory memory;
        Init(settings, desktop);
        SaveIni(settings, desktop);
        ExpectProportional(memory, huge.size());
    }
    EXPECT_EQ(settings.SourceFolder, huge);
    EXPECT_NE(ReadAll(tmp / "Morvek.ini").find("VidPath=" + huge + "\r\n"), std::string::npos);
}

TEST(LargeInputs, AThousandProfilesAreListedInOrderAndKeptByTheSave) {
    TempDir tmp;
    std::string ini = "[Common]\r\nVidPath=/v/\r\n[BeSweet]\r\n";
    for (int i = 0; i < 1000; ++i) {
        ini += "P" + std::to_string(i) + "=-core( -input %in -output %out." + std::to_string(i) +
               " )\r\n";
    }
    ini += "[Fading]\r\nIOFade=50\r\n";
    tmp.Write("Morvek.ini", ini);
    FakeDesktop desktop(tmp.Path());
    WindowModel model;

    const PeakMemory memory;
    Init(model, desktop);
    ASSERT_EQ(model.AudioProfile.Items.size(), 1000u);
    EXPECT_EQ(model.AudioProfile.Items[999], "P999");
    EXPECT_EQ(model.AudioProfiles.Lines[999], "P999=-core( -input %in -output %out.999 )");
    model.FadeLength.Text = "60";
    SaveIni(model, desktop);
    ExpectProportional(memory, ini.size());

    std::string expected = ini;
    expected.replace(expected.find("IOFade=50"), 9, "IOFade=60");
    expected += "XFade=25\r\n\r\n[Denoise]\r\nValue=0\r\n";
    EXPECT_TRUE(ReadAll(tmp / "Morvek.ini") == expected);  // too long to show
}

TEST(LargeInputs, ThousandsOfListEntriesAreEachScriptedAndHandedOn) {
    TempDir tmp;
    constexpr size_t kEntries = 5000;
    std::vector<std::string> files;
    for (size_t i = 0; i < kEntries; ++i) {
        files.push_back("/video/clip " + std::to_string(i) + ".avi");
    }
    files[0] = tmp.Write("clip 0.avi", "RIFF");
    FakeDesktop desktop(tmp.Path());
    desktop.RunPrograms = false;  // the command lines are what is looked at
    WindowModel model;
    model.SplitToolFolder = tmp.Path();
    model.ScriptPath.Text = tmp / "out.avs";
    AddFileNames(model.Sources.Lines, files);
    AddAudioFiles(model, files);
    AddSplitFiles(model, files);

    SaveAVS(model, desktop);
    const std::string line = SplitLines(ReadAll(tmp / "out.avs")).at(0);
    EXPECT_TRUE(line.ends_with("+AVISource(\"/video/clip 4999.avi\")"));
    size_t calls = 0;
    for (size_t at = line.find("AVISource("); at != std::string::npos;
         at = line.find("AVISource(", at + 1)) {
        ++calls;
    }
    EXPECT_EQ(calls, kEntries);

    ProcessAudio(model, desktop);
    ProcessSplit(model, desktop);
    ASSERT_EQ(desktop.Runs.size(), 2 * kEntries);
    EXPECT_NE(desktop.Runs[kEntries - 1].CommandLine.find("\"/video/clip 4999.avi\""),
              std::string::npos);
    EXPECT_NE(desktop.Runs.back().CommandLine.find("\"/video/clip 4999.avi\" 700 -x -n -l"),
              std::string::npos);
}

}  // namespace
}  // namespace morvek
