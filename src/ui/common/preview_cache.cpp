/*
 * Keeps shown frames in a list ordered by use, with a map from view and frame to the list node.
 * Byte total and counts per view change along with both.
 */
#include "ui/common/preview_cache.h"

namespace morvek {

const FrameImage* FrameCache::Find(int view, int64_t frame) {
    const auto found = index_.find({view, frame});
    if (found == index_.end()) {
        return nullptr;
    }
    // Splicing moves the node without copying the image, and the iterator in index_ stays valid.
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->Image;
}

void FrameCache::Keep(int view, int64_t frame, FrameImage image) {
    // Such an image would push out all others and then itself.
    if (image.Pixels.size() > kBytes) {
        return;
    }
    if (const auto found = index_.find({view, frame}); found != index_.end()) {
        Drop(found->second);
    }
    bytes_ += image.Pixels.size();
    entries_.push_front({view, frame, std::move(image)});
    index_[{view, frame}] = entries_.begin();
    ++counts_[view];
    MakeRoom();
}

void FrameCache::MakeRoom() {
    while (bytes_ > kBytes) {
        // The view with the most frames gives one up.
        int fullest = entries_.back().View;
        for (const auto& [view, count] : counts_) {
            // Only a larger count wins, so on a tie the view of the longest unused frame gives
            // way.
            if (count > counts_[fullest]) {
                fullest = view;
            }
        }
        for (auto entry = entries_.end(); entry != entries_.begin();) {
            --entry;
            if (entry->View == fullest) {
                Drop(entry);
                break;
            }
        }
    }
}

void FrameCache::Drop(std::list<Entry>::iterator entry) {
    bytes_ -= entry->Image.Pixels.size();
    --counts_[entry->View];
    index_.erase({entry->View, entry->Frame});
    // Comes last, because the lines above still read the entry.
    entries_.erase(entry);
}

void FrameCache::Clear() {
    entries_.clear();
    index_.clear();
    counts_.clear();
    bytes_ = 0;
}

size_t FrameCache::Count(int view) const {
    const auto found = counts_.find(view);
    return found != counts_.end() ? found->second : 0;
}

}  // namespace morvek
