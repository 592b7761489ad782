#pragma once

// The audio batch's list that the window tests of its check (Qt under Wine, Win32) fill in, and
// what the check's box says of it. Toolkit-free: each window fills the list and reads the box its
// own way.
#include <string>
#include <vector>

#include "temp_dir.h"
#include "tool_calls.h"

namespace morvek::test {

struct AudioCheckList {
    // The scripts in `tmp`'s folder "videos" (`videos`, with its trailing separator); the hanging
    // one loads its plugin from `pluginPath`, written as the child's AviSynth opens it.
    AudioCheckList(const TempDir& tmp, const std::string& videos, const std::string& pluginPath)
        : Good1(tmp.Write("videos/good1.avs", kClip + "\r\n")),
          Odd(tmp.Write("videos/odd.avs", kClip + "\r\nCrop(13, 0, 0, 0)\r\n")),
          Silent(tmp.Write("videos/silent.avs", kClip + "\r\nKillAudio()\r\n")),
          Gone(videos + "gone.avs"),
          Hang(tmp.Write("videos/hang.avs", "LoadPlugin(\"" + pluginPath + "\")\r\n" + kClip +
                                                "\r\nFluxSmooth(7, 7)\r\n")),
          Good2(tmp.Write("videos/good2.avs", kClip + "\r\n")) {}

    std::vector<std::string> Files() const { return {Good1, Odd, Silent, Gone, Hang, Good2}; }

    // What the check's box says, in pieces, when the child waits `limitSeconds` for an answer.
    std::vector<std::string> BoxParts(int limitSeconds) const {
        return {"These files cannot be processed:\n\n" + Odd + "\nAviSynth cannot open it:\n",
                "Mod 2", "line 2",
                Silent + "\nIt has no audio.\n\n" + Gone + "\nThe file does not exist.\n\n" + Hang +
                    "\nAviSynth did not answer within " + std::to_string(limitSeconds) +
                    " s\n\nProcess the other 2 files?"};
    }

    // The scripts whose audio the extractor was started on.
    static std::vector<std::string> Extracted(const ToolLog& log) {
        std::vector<std::string> files;
        for (const ToolCall& call : log.Calls()) {
            files.push_back(call.Args.at(1));
        }
        return files;
    }

    // With audio AviSynth opens: the scripts the batch may run on.
    inline static const std::string kClip =
        "BlankClip(length=50, width=64, height=48, pixel_type=\"YUY2\", audio_rate=48000, "
        "channels=2)";
    std::string Good1, Odd, Silent, Gone, Hang, Good2;
};

}  // namespace morvek::test
