// The answer of the child that opens a script with the user's AviSynth: written by the child,
// read by the window, which trusts nothing in it.
#include "avisynth/avisynth_answer.h"

#include <gtest/gtest.h>

namespace morvek {
namespace {

using Outcome = ScriptOpening::Outcome;
using namespace std::string_literals;

TEST(AvisynthAnswer, WhatTheChildWritesIsReadBackAsItWas) {
    // A clip with video, and one of audio alone, whose colour format the child names "none".
    for (const ClipFacts& clip : {ClipFacts{1500, 30000, 1001, 700, 560, "YUY2", 48000, 2, 2402400},
                                  ClipFacts{0, 25, 1, 0, 0, "none", 44100, 1, 123456789012345}}) {
        ScriptOpening opened;
        opened.Result = Outcome::Opened;
        opened.Clip = clip;
        const ScriptOpening read = ReadAvisynthAnswer(WriteAvisynthAnswer(opened));
        EXPECT_EQ(read.Result, Outcome::Opened);
        EXPECT_EQ(read.Clip, opened.Clip);
    }

    for (const Outcome outcome : {Outcome::Refused, Outcome::NoAviSynth}) {
        ScriptOpening failed;
        failed.Result = outcome;
        failed.Error = "Crop: YUV image can only be cropped by Mod 2 (left side).\n(b.avs, line 2)";
        const ScriptOpening back = ReadAvisynthAnswer(WriteAvisynthAnswer(failed));
        EXPECT_EQ(back.Result, outcome);
        EXPECT_EQ(back.Error, failed.Error);
    }
}

TEST(AvisynthAnswer, AnythingElseIsNoAnswer) {
    const std::string header = "MORVEK-AVISYNTH 2\n";
    const char* answers[] = {
        "",
        "MORVEK-AVISYNTH 2",                                // cut before its end
        "MORVEK-AVISYNTH 1\nclip 1 25 1 2 2 YUY2 0 0\n",    // the version without audio samples
        "MORVEK-AVISYNTH 1\nclip 1 25 1 2 2 YUY2 0 0 0\n",  // another version
        "morvek-avisynth 2\nclip 1 25 1 2 2 YUY2 0 0 0\n",
        "MORVEK-AVISYNTH 2\nclip 1 25 1 2 2 YUY2 0 0 0",          // no line end: cut short
        "MORVEK-AVISYNTH 2\nclip 1 25 1 2 2 YUY2 0 0 0\nmore\n",  // something after the clip
        "MORVEK-AVISYNTH 2\nclip 1 25 1 2 2 YUY2 0 0\n",          // a field missing
        "MORVEK-AVISYNTH 2\nclip 1 25 1 2 2 YUY2 0 0 0 0\n",      // a field too many
        "MORVEK-AVISYNTH 2\nclip 1  25 1 2 2 YUY2 0 0 0\n",       // an empty field
        "MORVEK-AVISYNTH 2\nclip -1 25 1 2 2 YUY2 0 0 0\n",       // negative
        "MORVEK-AVISYNTH 2\nclip 1 25 1 2 2 YUY2 48000 2 -1\n",
        "MORVEK-AVISYNTH 2\nclip +1 25 1 2 2 YUY2 0 0 0\n",
        "MORVEK-AVISYNTH 2\nclip 1 025 1 2 2 YUY2 0 0 0\n",  // not as the child writes it
        "MORVEK-AVISYNTH 2\nclip 1 25 1 2 2 YUY2 48000 2 0100\n",
        "MORVEK-AVISYNTH 2\nclip 2147483648 25 1 2 2 YUY2 0 0 0\n",  // beyond AviSynth's int
        "MORVEK-AVISYNTH 2\nclip 1 4294967296 1 2 2 YUY2 0 0 0\n",   // beyond its unsigned
        "MORVEK-AVISYNTH 2\nclip 99999999999999999999 25 1 2 2 YUY2 0 0 0\n",
        "MORVEK-AVISYNTH 2\nclip 1 25 1 2 2 YUY2 48000 2 1000000000000000000\n",
        "MORVEK-AVISYNTH 2\nclip 1 25 0 2 2 YUY2 0 0 0\n",  // no frame duration
        "MORVEK-AVISYNTH 2\nclip 1 25 1 0x2 2 YUY2 0 0 0\n",
        "MORVEK-AVISYNTH 2\nclip 1 25 1 2 2 YU\x01Y2 0 0 0\n",  // not a format's name
        "MORVEK-AVISYNTH 2\nclip 1 25 1 2 2 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456 0 0 0\n",
        "MORVEK-AVISYNTH 2\nwarning\ntext",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(ReadAvisynthAnswer(answer).Result, Outcome::NoAnswer);
    }
    // The largest values AviSynth can give are still a clip.
    EXPECT_EQ(ReadAvisynthAnswer(header + "clip 2147483647 4294967295 4294967295 2147483647 "
                                          "2147483647 Y32 2147483647 2147483647 "
                                          "999999999999999999\n")
                  .Result,
              Outcome::Opened);
}

TEST(AvisynthAnswer, AnErrorTextIsMadeShowableAndBounded) {
    const std::string header = "MORVEK-AVISYNTH 2\nerror\n";
    EXPECT_EQ(ReadAvisynthAnswer(header + "line 1\r\n\tline 2\x07\x1b[31m\0end\n\n"s).Error,
              "line 1\r\n\tline 2??[31m?end");
    const ScriptOpening huge = ReadAvisynthAnswer(header + std::string(100000, 'x'));
    EXPECT_EQ(huge.Result, Outcome::Refused);
    EXPECT_EQ(huge.Error, std::string(4000, 'x') + "...");
    // The writer keeps only what is shown, so that a plugin's endless text fits a record.
    ScriptOpening endless;
    endless.Result = Outcome::Refused;
    endless.Error = std::string(100000, 'x');
    const std::string written = WriteAvisynthAnswer(endless);
    EXPECT_LT(written.size(), kMaxAvisynthAnswer);
    EXPECT_EQ(ReadAvisynthAnswer(written).Error, huge.Error);
    EXPECT_EQ(ReadAvisynthAnswer(header).Error, "");
}

}  // namespace
}  // namespace morvek
