#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/path.h"
#include "base/text.h"
#include "batch/audio.h"
#include "batch_end.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "runner/command_line.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "tool_calls.h"
#include "watching_desktop.h"

namespace morvek {
namespace {

using test::Exists;
using test::FakeDesktop;
using test::kNotAProgramReason;
using test::TempDir;
using test::ToolCall;
using test::ToolLog;
using Args = std::vector<std::string>;

// Cuts off the last character without looking at it, so the folder has to end in a separator:
// "/tmp/prog/" becomes "/tmp/prog", the form in which the tools log their current folder.
std::string WithoutSlash(const std::string& folder) {
    return folder.substr(0, folder.size() - 1);
}

// A program folder holding the extractor and the encoder stand-ins, and an audio list to work on.
class AudioBatch : public ::testing::Test {
  protected:
    AudioBatch() {
        test::InstallTool("fake_avs2wav", prog + "avs2wav.exe");
        test::InstallTool("fake_besweet", prog + "BeSweet.exe");
        // The batch looks for swave.vcf in this folder once it is through with its entries.
        model.VirtualDubFolder.Text = tmp.MakeDir("vdub") + "/";
        model.ProcessAudioButton.Enabled = true;
    }

    // Returns the full path of a new file of one byte. Whatever the file is called, the content is
    // the same.
    std::string Media(const std::string& name) { return tmp.Write("media/" + name, "x"); }
    // Filters the log by tool and keeps the order of the calls, so an index counts the calls of
    // that tool only.
    std::vector<ToolCall> Calls(const std::string& tool) const {
        std::vector<ToolCall> calls;
        for (auto& call : log.Calls()) {
            if (call.Tool == tool)
                calls.push_back(call);
        }
        return calls;
    }

    // The order of these members matters: prog, log and desktop are built from those above them,
    // and tmp, being first, is destroyed last.
    TempDir tmp;
    // The closing slash lets the tests append file names directly.
    std::string prog = tmp.MakeDir("prog") + "/";
    ToolLog log{tmp / "calls.log"};
    FakeDesktop desktop{prog};
    WindowModel model;
};

TEST_F(AudioBatch, ExtractsThenEncodesEachEntryWithTheSelectedProfile) {
    const std::string talk = Media("talk.avi");
    const std::string clip = Media("clip.avs");
    // An .avs script is extracted just like an .avi file.
    model.AudioFiles.Lines = {talk, clip};
    model.CompressWithBeSweet.Checked = true;
    // %in stands for the WAV and %out for the entry's path without its extension, so the profile
    // itself adds ".ogg" to it.
    model.AudioProfiles.Lines = {"MP3=-core( -input %in -output %out.mp3 )",
                                 "OGG=-core( -input \"%in\" -output \"%out.ogg\" ) -ogg( -q 4 )"};
    model.AudioProfile.Items = {"MP3", "OGG"};
    // Index 1 is the second profile, so the first one must not appear in the calls.
    model.AudioProfile.SetItemIndex(1);

    ProcessAudio(model, desktop);

    const std::string base = tmp / "media/talk";
    const auto all = log.Calls();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].Tool, "avs2wav");
    EXPECT_EQ(all[0].Args, (Args{prog + "avs2wav.exe", talk, base + ".WAV"}));
    EXPECT_EQ(all[0].CurrentDir, WithoutSlash(prog));
    EXPECT_EQ(all[1].Tool, "BeSweet");
    // The whole profile line is handed over, its name included, which is why the first argument
    // reads "OGG=-core(". The quotes around the placeholders group the text and do not reach the
    // encoder.
    EXPECT_EQ(all[1].Args, (Args{prog + "BeSweet.exe", "OGG=-core(", "-input", base + ".WAV",
                                 "-output", base + ".ogg", ")", "-ogg(", "-q", "4", ")"}));
    EXPECT_EQ(all[1].CurrentDir, WithoutSlash(prog));
    EXPECT_EQ(all[2].Args[1], clip);
    // After the program, "OGG=-core(" and "-input", the WAV is argument 3.
    EXPECT_EQ(all[3].Args[3], tmp / "media/clip.WAV");
    EXPECT_TRUE(Exists(base + ".WAV"));  // deletion not chosen

    ASSERT_EQ(desktop.Runs.size(), 4u);
    // The raw command line has quotes around the program and both paths, also where the names hold
    // no blanks.
    EXPECT_EQ(desktop.Runs[0].CommandLine,
              "\"" + prog + "avs2wav.exe\" \"" + talk + "\" \"" + base + ".WAV\"");
    EXPECT_TRUE(desktop.Runs[0].ShowMinimized);
    // Only the extractor starts minimized.
    EXPECT_FALSE(desktop.Runs[1].ShowMinimized);
    EXPECT_TRUE(desktop.Runs[1].Wait);

    std::vector<std::string> steps;
    for (const auto& p : desktop.ProgressReports) {
        EXPECT_EQ(p.Batch, "Audio");
        EXPECT_EQ(p.Total, 2u);
        // Entries are counted from 1 in the reports, and each gives one line per step.
        steps.push_back(IntToStr(static_cast<int64_t>(p.Entry)) + " " + p.Step + " " + p.File);
    }
    EXPECT_EQ(steps, (Args{"1 extracting " + talk, "1 encoding " + talk, "2 extracting " + clip,
                           "2 encoding " + clip}));
    // Idle is reported once for the batch, not once for each entry.
    EXPECT_EQ(desktop.IdleReports, 1);
}

TEST_F(AudioBatch, WithoutSelectedProfileTheFirstIsUsed) {
    model.AudioFiles.Lines = {Media("talk.avi")};
    model.CompressWithBeSweet.Checked = true;
    model.AudioProfiles.Lines = {"MP3=-mp3", "OGG=-ogg"};
    // Set directly to the value for no selection. The typed text matches no profile, and the batch
    // falls back to the first line.
    model.AudioProfile.ItemIndex = -1;
    model.AudioProfile.Text = "typed by hand";

    ProcessAudio(model, desktop);

    const auto encoder = Calls("BeSweet");
    ASSERT_EQ(encoder.size(), 1u);
    EXPECT_EQ(encoder[0].Args, (Args{prog + "BeSweet.exe", "MP3=-mp3"}));
}

// For names without blanks or quotes the encoder gets exactly what replacing the placeholders in
// the profile text would give it.
TEST_F(AudioBatch, OrdinaryNamesGiveTheArgumentsOfPlainTextReplacement) {
    const std::string talk = Media("talk.avi");
    const std::string wav = tmp / "media/talk.WAV";
    const std::string out = tmp / "media/talk";
    // The profiles cover placeholders bare and inside quotes, escaped and doubled quotes,
    // backslashes before a quote, a tab, and blanks at either end.
    const std::vector<std::string> profiles = {
        "MP3=-core( -input %in -output %out.mp3 ) -lame( --alt-preset 128 )",
        "OGG=-core( -input \"%in\" -output \"%out.ogg\" )",
        "AC3=-core( -input %in -output \"%out with blank.ac3\" ) -title \"say \\\"hi\\\"\"",
        "X=%in%out\t%out,%in \"\" \"a\"\"b\" c\\\\\"d e\"",
        "   LEAD=  %in  ",
    };
    model.CompressWithBeSweet.Checked = true;
    for (const std::string& profile : profiles) {
        SCOPED_TRACE(profile);
        // The log grows with each run, so it is emptied for every profile to leave exactly one
        // encoder call.
        test::WriteAll(log.Path(), "");
        // Entries that are done leave the list, so it has to be filled again each time.
        model.AudioFiles.Lines = {talk};
        model.AudioProfiles.Lines = {profile};

        ProcessAudio(model, desktop);

        // The placeholders are replaced one after the other, which is right only while the paths
        // hold neither of them. The temporary folder is part of these paths: a blank in it would
        // split the expected arguments and fail the test.
        const std::string text = ReplaceAll(ReplaceAll(profile, "%in", wav), "%out", out);
        const auto encoder = Calls("BeSweet");
        ASSERT_EQ(encoder.size(), 1u);
        // The expected arguments include the program itself, as the tools log it as their first
        // argument.
        EXPECT_EQ(encoder[0].Args, SplitCommandLine("\"" + prog + "BeSweet.exe\" " + text));
    }
}

// The profile uses the placeholders bare, inside quotes and with an ending attached. For "my talk"
// the bare %in must arrive as one argument ending in "my talk.WAV", although the profile has no
// quotes there.
TEST_F(AudioBatch, NameWithBlankOrQuoteStaysOneArgument) {
    // Windows file names hold no quotes; there the other names are ones its command interpreter
    // would read.
    const std::vector<std::string> names =
        kNativePathStyle == PathStyle::Windows
            ? std::vector<std::string>{"my talk", "it's & %PATH% ^x"}
            : std::vector<std::string>{"my talk", "say \"hi\" now", "back\\\" slash"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        test::WriteAll(log.Path(), "");
        const std::string file = Media(name + ".avi");
        const std::string wav = tmp / ("media/" + name + ".WAV");
        model.AudioFiles.Lines = {file};
        model.CompressWithBeSweet.Checked = true;
        model.AudioProfiles.Lines = {"P=-input %in -output \"%out.mp3\" -log %out.log"};

        ProcessAudio(model, desktop);

        const auto calls = log.Calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].Args, (Args{prog + "avs2wav.exe", file, wav}));
        const std::string out = tmp / ("media/" + name);
        // An ending written right after a placeholder stays in the same argument as the name, both
        // for the quoted .mp3 and for the bare .log.
        EXPECT_EQ(calls[1].Args, (Args{prog + "BeSweet.exe", "P=-input", wav, "-output",
                                       out + ".mp3", "-log", out + ".log"}));
    }
}

// A name put in for %in is not searched again for %out.
TEST_F(AudioBatch, PlaceholderInsideAFileNameIsNotReplaced) {
    // Replacing %in first gives "P=" and a path ending in "50%out.WAV". A second pass for %out
    // over that result would put the path into the middle of the name.
    const std::string file = Media("50%out.avi");
    model.AudioFiles.Lines = {file};
    model.CompressWithBeSweet.Checked = true;
    model.AudioProfiles.Lines = {"P=%in %out"};

    ProcessAudio(model, desktop);

    const auto encoder = Calls("BeSweet");
    ASSERT_EQ(encoder.size(), 1u);
    EXPECT_EQ(encoder[0].Args,
              (Args{prog + "BeSweet.exe", "P=" + tmp / "media/50%out.WAV", tmp / "media/50%out"}));
}

TEST_F(AudioBatch, WavEntriesAreEncodedAsTheyAreAndNeverDeleted) {
    const std::string lower = Media("talk.wav");
    const std::string upper = Media("song.WAV");
    const std::string avi = Media("film.avi");
    // The two WAV entries differ in the case of their extension, and both have to be recognized.
    // The .avi entry shows that extraction and deletion still work in the same run.
    model.AudioFiles.Lines = {lower, upper, avi};
    model.CompressWithBeSweet.Checked = true;
    model.DeleteWaveFiles.Checked = true;
    model.AudioProfiles.Lines = {"P=-i %in -o %out"};

    ProcessAudio(model, desktop);

    const auto extractor = Calls("avs2wav");
    // One call for three entries: the extractor is run for film.avi alone.
    ASSERT_EQ(extractor.size(), 1u);
    EXPECT_EQ(extractor[0].Args[1], avi);
    const auto encoder = Calls("BeSweet");
    ASSERT_EQ(encoder.size(), 3u);
    EXPECT_EQ(encoder[0].Args,
              (Args{prog + "BeSweet.exe", "P=-i", lower, "-o", tmp / "media/talk"}));
    // Argument 2 is the input, after the program and "P=-i".
    EXPECT_EQ(encoder[1].Args[2], upper);
    EXPECT_EQ(encoder[2].Args[2], tmp / "media/film.WAV");
    EXPECT_TRUE(Exists(lower));
    EXPECT_TRUE(Exists(upper));
    EXPECT_FALSE(Exists(tmp / "media/film.WAV"));  // the intermediate one goes
    EXPECT_TRUE(Exists(avi));
}

// Deleting is asked for but has no effect here, since without encoding the extracted WAV is itself
// the result.
TEST_F(AudioBatch, WithEncodingOffNothingIsDeleted) {
    model.AudioFiles.Lines = {Media("talk.avi")};
    model.CompressWithBeSweet.Checked = false;
    model.DeleteWaveFiles.Checked = true;
    model.AudioProfiles.Lines = {"P=%in"};

    ProcessAudio(model, desktop);

    EXPECT_EQ(Calls("avs2wav").size(), 1u);
    EXPECT_TRUE(Calls("BeSweet").empty());
    EXPECT_TRUE(Exists(tmp / "media/talk.WAV"));
}

TEST_F(AudioBatch, WithoutProfilesTheEncoderGetsOnlyItsProgramPath) {
    model.AudioFiles.Lines = {Media("talk.wav")};
    model.CompressWithBeSweet.Checked = true;

    ProcessAudio(model, desktop);

    ASSERT_EQ(desktop.Runs.size(), 1u);
    // The blank after the program is where the profile would follow. It adds no empty argument, as
    // the call below shows.
    EXPECT_EQ(desktop.Runs[0].CommandLine, "\"" + prog + "BeSweet.exe\" ");
    const auto encoder = Calls("BeSweet");
    ASSERT_EQ(encoder.size(), 1u);
    EXPECT_EQ(encoder[0].Args, (Args{prog + "BeSweet.exe"}));
}

TEST_F(AudioBatch, SwaveVcfGoesAfterEveryRunThatHadEntries) {
    // Only the file's presence matters here; the test follows when it is removed.
    const std::string swave = tmp.Write("vdub/swave.vcf", "job");

    ProcessAudio(model, desktop);  // empty list: nothing happens
    EXPECT_TRUE(Exists(swave));
    EXPECT_TRUE(desktop.Runs.empty());
    EXPECT_EQ(desktop.IdleReports, 0);

    model.AudioFiles.Lines = {Media("talk.wav")};  // nothing to extract, encoding off
    ProcessAudio(model, desktop);
    EXPECT_TRUE(desktop.Runs.empty());
    EXPECT_FALSE(Exists(swave));

    model.AudioFiles.Lines = {Media("talk.wav")};  // done, so taken off the list: again
    ProcessAudio(model, desktop);                  // already gone: ignored
    // Two of the three runs had entries. The one with an empty list returned without reporting
    // idle.
    EXPECT_EQ(desktop.IdleReports, 2);
}

TEST_F(AudioBatch, ProgramsThatCannotStartAreSkippedAndNamedOnceAtTheEnd) {
    std::filesystem::remove(prog + "avs2wav.exe");
    // Removed before it is written anew, because writing over the installed file could keep its
    // run permission.
    std::filesystem::remove(prog + "BeSweet.exe");
    test::WriteAll(prog + "BeSweet.exe", "no run permission");
    const std::string a = Media("a.avi");
    const std::string b = Media("b.avi");
    const std::string c = Media("c.wav");
    const std::string d = Media("d.wav");
    // Two entries need the extractor and two go straight to the encoder, so both kinds of failure
    // occur in one run.
    model.AudioFiles.Lines = {a, b, c, d};
    model.CompressWithBeSweet.Checked = true;
    model.DeleteWaveFiles.Checked = true;
    model.AudioProfiles.Lines = {"P=%in"};

    ProcessAudio(model, desktop);

    // No extractor, so no WAV for a and b: the encoder is tried for the WAV entries only.
    ASSERT_EQ(desktop.Runs.size(), 4u);
    // Starts that failed are recorded too: two for the extractor and two for the encoder.
    for (const auto& run : desktop.Runs) {
        EXPECT_FALSE(run.Started) << run.CommandLine;
    }
    // The third start already belongs to c.wav, so the encoder was not tried for a or b.
    EXPECT_NE(desktop.Runs[2].CommandLine.find(c), std::string::npos);
    ASSERT_EQ(desktop.Messages.size(), 1u);
    // Each program is named once with its reason, followed by the entries it failed for in the
    // order of the list.
    EXPECT_EQ(test::FailuresOfBatch(desktop.Messages[0].Text),
              "These programs could not be started:\n" + prog +
                  "avs2wav.exe (not found)\n    for " + a + "\n    for " + b + "\n" + prog +
                  "BeSweet.exe (" + kNotAProgramReason + ")\n    for " + c + "\n    for " + d);
    EXPECT_TRUE(model.ProcessAudioButton.Enabled);
}

// A WAV an earlier run left behind, written an hour ago, so that a new writing cannot share its
// time of last change.
std::string OldWav(TempDir& tmp, const std::string& name) {
    const std::string wav = tmp.Write("media/" + name, "old");
    std::filesystem::last_write_time(wav,
                                     std::filesystem::last_write_time(wav) - std::chrono::hours(1));
    return wav;
}

TEST_F(AudioBatch, AnExtractorThatMadeNoWavIsNamedAndItsEntryIsNotEncoded) {
    std::filesystem::remove(prog + "avs2wav.exe");
    test::InstallTool("writes_nothing", prog + "avs2wav.exe");
    const std::string a = Media("a.avi");
    const std::string song = Media("song.wav");
    const std::string b = Media("b.avi");
    const std::string c = Media("c.avi");
    // c.WAV exists before the run, so a check for mere existence would take it for the extractor's
    // work and encode old sound.
    const std::string oldWav = OldWav(tmp, "c.WAV");
    model.AudioFiles.Lines = {a, song, b, c};
    model.CompressWithBeSweet.Checked = true;
    model.DeleteWaveFiles.Checked = true;
    model.AudioProfiles.Lines = {"P=%in"};

    ProcessAudio(model, desktop);

    const auto calls = log.Calls();
    // Three calls of the extractor, for a, b and c, and one of the encoder, for song.wav.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].Tool, "writes_nothing");
    EXPECT_EQ(calls[1].Tool, "BeSweet");
    EXPECT_EQ(calls[1].Args[1], "P=" + song);
    EXPECT_EQ(calls[2].Tool, "writes_nothing");
    EXPECT_EQ(calls[3].Tool, "writes_nothing");
    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_EQ(test::FailuresOfBatch(desktop.Messages[0].Text),
              "These programs ran but did not make their file:\n" + prog +
                  "avs2wav.exe (made no WAV file)\n    for " + a + "\n    for " + b + "\n    for " +
                  c);
    EXPECT_TRUE(Exists(song));
    EXPECT_TRUE(Exists(oldWav)) << "a WAV this run neither made nor encoded is kept";
}

TEST_F(AudioBatch, AWavWrittenAgainOverAnOldOneIsEncodedAndDeleted) {
    const std::string a = Media("a.avi");
    // The WAV has the name the extractor will write to. After the run its time of last change is
    // new, which tells it from one that was left alone.
    const std::string wav = OldWav(tmp, "a.WAV");
    model.AudioFiles.Lines = {a};
    model.CompressWithBeSweet.Checked = true;
    model.DeleteWaveFiles.Checked = true;
    model.AudioProfiles.Lines = {"P=%in"};

    ProcessAudio(model, desktop);

    const auto calls = Calls("BeSweet");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Args[1], "P=" + wav);
    ASSERT_EQ(desktop.Messages.size(), 1u);
    // A message also comes at the end of a run without failures; the part that lists them is then
    // empty.
    EXPECT_EQ(test::FailuresOfBatch(desktop.Messages[0].Text), "");
    EXPECT_FALSE(Exists(wav));
}

TEST_F(AudioBatch, OnlyAWavThatHoldsTheScriptsAudioIsEncoded) {
    const std::string shortWav = Media("short.avi");
    const std::string broken = Media("broken.avi");
    const std::string silent = Media("silent.avi");
    const std::string right = Media("right.avi");
    const std::string rounded = Media("rounded.avi");
    const std::string unknown = Media("short but unchecked.avi");
    model.AudioFiles.Lines = {shortWav, broken, silent, right, rounded, unknown};
    model.CompressWithBeSweet.Checked = true;
    model.DeleteWaveFiles.Checked = true;
    model.AudioProfiles.Lines = {"P=%in"};

    // The facts belong to the entries by position. rounded.avi is checked against 48001 samples,
    // one more than right.avi, and still passes. The last entry has empty facts, so nothing is
    // known to compare its length with and it is encoded as it is.
    ProcessAudioEntries(
        model, desktop,
        {test::CheckedAudio(48000), test::CheckedAudio(48000), test::CheckedAudio(48000),
         test::CheckedAudio(48000), test::CheckedAudio(48001), EntryFacts{}});

    std::vector<std::string> encoded;
    for (const auto& call : Calls("BeSweet")) {
        encoded.push_back(call.Args.at(1));
    }
    EXPECT_EQ(encoded, (Args{"P=" + tmp / "media/right.WAV", "P=" + tmp / "media/rounded.WAV",
                             "P=" + tmp / "media/short but unchecked.WAV"}));
    ASSERT_EQ(desktop.Messages.size(), 1u);
    const std::string text = test::FailuresOfBatch(desktop.Messages[0].Text);
    const std::string program = prog + "avs2wav.exe (";
    // Each failure is looked for on its own, whatever their order in the message. The 48000
    // samples are shown as 0:01, so the 24000 found are half a second and are shown as 0:00.
    for (const std::string& failure :
         {program + "made a WAV of 0:00 of the script's 0:01 (24000 of 48000 samples)" +
              ")\n    for " + shortWav,
          program + "made a broken WAV file: it has no format record)\n    for " + broken,
          program + "made a WAV file without samples)\n    for " + silent}) {
        EXPECT_NE(text.find(failure), std::string::npos) << failure << "\nin\n" << text;
    }
    EXPECT_EQ(text.find(right), std::string::npos) << text;
    EXPECT_EQ(text.find(rounded), std::string::npos) << text;
    EXPECT_TRUE(Exists(tmp / "media/short.WAV")) << "a WAV that was not encoded is kept to look at";
    // This WAV passed the check and was encoded, so the chosen deletion applies to it.
    EXPECT_FALSE(Exists(tmp / "media/right.WAV"));
}

TEST_F(AudioBatch, AnEncoderOutputMustBeNewAndNotEmpty) {
    struct Case {
        std::string profile;
        std::string entry;
        std::string failure;  // empty: none
    };
    // When the profile shows the extension of its output, the failure names that extension.
    // "P=%in" shows none, so the batch can only look for a new file named after the entry. In both
    // forms an .mp3 from an earlier run must not count as new.
    const std::vector<Case> cases = {
        {"MP3=-core( -input \"%in\" -output \"%out.mp3\" )", "fine.avi", ""},
        {"MP3=-core( -input \"%in\" -output \"%out.mp3\" )", "nothing.avi", "made no .mp3 file"},
        {"MP3=-core( -input \"%in\" -output \"%out.mp3\" )", "empty.avi",
         "made an empty .mp3 file"},
        {"MP3=-core( -input \"%in\" -output \"%out.mp3\" )", "nothing with an old one.avi",
         "made no .mp3 file"},
        {"P=%in", "fine.wav", ""},
        {"P=%in", "nothing.wav", "made no file named after the entry"},
        {"P=%in", "empty.wav", "made no file named after the entry"},
        {"P=%in", "nothing with an old one.wav", "made no file named after the entry"},
    };
    model.CompressWithBeSweet.Checked = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile + " " + c.entry);
        // One desktop serves all cases, so earlier messages have to go before the count below
        // means anything.
        desktop.Messages.clear();
        const std::string entry = Media(c.entry);
        const std::string old = OldWav(tmp, ChangeFileExt(c.entry, ".mp3"));
        // The old output is made for every case and removed again unless the entry's name contains
        // "old".
        if (c.entry.find("old") == std::string::npos) {
            std::filesystem::remove(old);
        }
        model.AudioFiles.Lines = {entry};
        model.AudioProfiles.Lines = {c.profile};

        ProcessAudio(model, desktop);

        if (c.failure.empty()) {
            ASSERT_EQ(desktop.Messages.size(), 1u);
            EXPECT_EQ(test::FailuresOfBatch(desktop.Messages[0].Text), "");
        } else {
            ASSERT_EQ(desktop.Messages.size(), 1u);
            EXPECT_EQ(test::FailuresOfBatch(desktop.Messages[0].Text),
                      "These programs ran but did not make their file:\n" + prog + "BeSweet.exe (" +
                          c.failure + ")\n    for " + entry);
        }
    }
}

TEST(ProfileOutputExtension, IsTheExtensionAfterOutInOneWord) {
    // The first %out with an extension counts: in the third profile the bare %out is passed over,
    // ".m4a" is taken and the later ".log" ignored. A lone dot, a path separator after the
    // extension or a blank before it gives no result.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"MP3=-core( -input \"%in\" -output \"%out.mp3\" ) -lame( --alt-preset standard )", ".mp3"},
        {"AC3=-o=%out.ac3", ".ac3"},
        {"X=-log %out -output \"%out.m4a\" -log2 %out.log", ".m4a"},
        {"P=%in", std::nullopt},
        {"P=-output %out", std::nullopt},
        {"P=-output %out.", std::nullopt},
        {"P=-output %out.mp3/x", std::nullopt},
        {"P=-output \"%out with blank.ac3\"", std::nullopt},
    };
    for (const auto& [profile, extension] : cases) {
        EXPECT_EQ(ProfileOutputExtension(profile), extension) << profile;
    }
}

TEST_F(AudioBatch, AStopFinishesTheEntryInProgressAndStartsNoOther) {
    const std::string swave = tmp.Write("vdub/swave.vcf", "job");
    model.AudioFiles.Lines = {Media("a.avi"), Media("b.avi"), Media("c.avi")};
    model.CompressWithBeSweet.Checked = true;
    model.DeleteWaveFiles.Checked = true;
    model.AudioProfiles.Lines = {"P=%in"};
    // The stop is asked for while the extractor is working on the first entry, so the encoder and
    // the deletion for that entry are still to come.
    desktop.WhileRunning = [&] { desktop.Stop = true; };

    ProcessAudio(model, desktop);

    const auto calls = log.Calls();
    // The extractor and the encoder ran for a.avi; b.avi and c.avi were not begun. The cleaning up
    // after the entries still takes place.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Args[1], tmp / "media/a.avi");
    EXPECT_EQ(calls[1].Tool, "BeSweet");
    EXPECT_FALSE(Exists(tmp / "media/a.WAV"));
    EXPECT_FALSE(Exists(swave));
    EXPECT_TRUE(model.ProcessAudioButton.Enabled);
    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_EQ(test::FailuresOfBatch(desktop.Messages[0].Text), "");
}

TEST_F(AudioBatch, Button8IsDisabledForTheWholeRun) {
    // This desktop is given the button itself, so it can note the button's state at each program
    // start.
    test::WatchingDesktop watching(prog, model.ProcessAudioButton);
    model.AudioFiles.Lines = {Media("a.avi"), Media("b.avi")};
    model.CompressWithBeSweet.Checked = true;

    ProcessAudio(model, watching);

    // Two entries with two programs each give four states. No profile is set, but the encoder is
    // started all the same.
    EXPECT_EQ(watching.ButtonStates, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(model.ProcessAudioButton.Enabled);
}

TEST_F(AudioBatch, Button8IsEnabledAgainWhenTheRunFails) {
    // The quotes in the program folder's name cannot be put on a command line, so the batch throws
    // before it starts a program.
    FakeDesktop quoted(tmp / "say \"hi\"/");
    model.AudioFiles.Lines = {Media("a.avi")};

    EXPECT_THROW(ProcessAudio(model, quoted), UnsafeNameError);

    EXPECT_TRUE(model.ProcessAudioButton.Enabled);
    // Idle is reported also when the run ends by an exception, so the desktop is not left looking
    // busy.
    EXPECT_EQ(quoted.IdleReports, 1);
}

}  // namespace
}  // namespace morvek
