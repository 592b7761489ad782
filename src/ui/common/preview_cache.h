#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <utility>

#include "avisynth/frame_stream.h"

namespace morvek {

// The frames the preview showed, so that going back to one needs no answer from AviSynth. Each
// view (the script's frames, the source's) keeps its own; at most kBytes in all, and when that is
// full the view with more frames gives up its longest unused one, so each keeps its last frames.
class FrameCache {
  public:
    static constexpr size_t kBytes = size_t{256} << 20;

    // The frame, now the most recently used of its view; null when not kept.
    const FrameImage* Find(int view, int64_t frame);
    void Keep(int view, int64_t frame, FrameImage image);
    void Clear();

    size_t Bytes() const { return bytes_; }
    size_t Count(int view) const;

  private:
    struct Entry {
        int View = 0;
        int64_t Frame = 0;
        FrameImage Image;
    };
    using Key = std::pair<int, int64_t>;
    void Drop(std::list<Entry>::iterator entry);
    void MakeRoom();

    std::list<Entry> entries_;  // the most recently used first
    std::map<Key, std::list<Entry>::iterator> index_;
    std::map<int, size_t> counts_;
    size_t bytes_ = 0;
};

}  // namespace morvek
