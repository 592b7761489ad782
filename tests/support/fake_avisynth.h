#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "avisynth/preview_child.h"

namespace morvek::test {

// A frame of one pixel whose blue byte is the frame's number.
inline FrameImage Pixel(int64_t number) {
    return {1, 1, {static_cast<uint8_t>(number), 0, 0, 0}};
}

// A frame of the sources' child: its green byte is 1.
inline FrameImage SourcePixel(int64_t number) {
    return {1, 1, {static_cast<uint8_t>(number), 1, 0, 0}};
}

// The children started, as the user's AviSynth would serve them.
struct FakeAvisynth {
    ScriptOpening Opening{
        ScriptOpening::Outcome::Opened, {100, 25, 1, 720, 576, "YV12", 0, 0}, "", 0, 0, {}};
    std::map<int64_t, FrameAnswer> Special;  // frames that do not come out as MakeFrame(n)
    // The opening of the sources' child; its clip's frames are SourcePixel(n).
    ScriptOpening SourcesOpening{
        ScriptOpening::Outcome::Opened, {1000, 25, 1, 720, 576, "YV12", 0, 0}, "", 0, 0, {}};
    std::function<FrameImage(int64_t)> MakeFrame = Pixel;
    // "start <path>", "start sources <path>", "frame <n>" ("source <n>" of the sources' child),
    // "end", "stopped" (killed)
    std::vector<std::string> Log;
    int Alive = 0;

    struct Child : PreviewChild {
        Child(FakeAvisynth& avisynth, bool sources) : avisynth_(avisynth), sources_(sources) {
            ++avisynth_.Alive;
        }
        ~Child() override { End("end"); }
        FrameAnswer Frame(int64_t number, int limitSeconds,
                          const std::function<bool()>& whileWaiting) override {
            avisynth_.Log.push_back((sources_ ? "source " : "frame ") + std::to_string(number));
            if (!whileWaiting()) {
                // No longer wanted: the child is stopped at once.
                End("stopped");
                return {FrameAnswer::Outcome::NoAnswer, number, {}, "", 128 + 9, 0, {}};
            }
            FrameAnswer answer{FrameAnswer::Outcome::Shown,
                               number,
                               sources_ ? SourcePixel(number) : avisynth_.MakeFrame(number),
                               "",
                               0,
                               0,
                               {}};
            if (const auto special = avisynth_.Special.find(number);
                !sources_ && special != avisynth_.Special.end()) {
                answer = special->second;
                answer.LimitSeconds = limitSeconds;
            }
            running_ = answer.Result == FrameAnswer::Outcome::Shown ||
                       answer.Result == FrameAnswer::Outcome::Failed;
            return answer;
        }
        bool Running() const override { return running_; }
        void End() override { End("stopped"); }

      private:
        void End(const char* how) {
            if (ended_) {
                return;
            }
            ended_ = true;
            running_ = false;
            --avisynth_.Alive;
            avisynth_.Log.push_back(how);
        }
        FakeAvisynth& avisynth_;
        bool sources_;
        bool running_ = true;
        bool ended_ = false;
    };

    using StartFunction = std::function<std::unique_ptr<PreviewChild>(
        const std::string&, PreviewOf, const std::function<bool()>&, ScriptOpening&)>;
    StartFunction Starter() {
        return [this](const std::string& path, PreviewOf what,
                      const std::function<bool()>& whileWaiting,
                      ScriptOpening& opening) -> std::unique_ptr<PreviewChild> {
            const bool sources = what == PreviewOf::Sources;
            Log.push_back((sources ? "start sources " : "start ") + path);
            if (!whileWaiting()) {
                Log.push_back("stopped");
                opening = {ScriptOpening::Outcome::NoAnswer, {}, "", 128 + 9, 0, {}};
                return nullptr;
            }
            opening = sources ? SourcesOpening : Opening;
            if (opening.Result != ScriptOpening::Outcome::Opened) {
                return nullptr;
            }
            return std::make_unique<Child>(*this, sources);
        };
    }
};

}  // namespace morvek::test
