#pragma once

#include <QSlider>
#include <QStyleOptionSlider>
#include <cstdint>
#include <vector>

#include "script/frame_map.h"

namespace morvek {

// The preview's frame slider with the cuts marked on its groove, or, over the source's frames,
// a strip below the groove that shows the kept ranges apart from the dropped parts.
class PreviewSlider : public QSlider {
    Q_OBJECT

  public:
    explicit PreviewSlider(QWidget* parent);
    void SetMarks(std::vector<int64_t> cuts, std::vector<KeptRange> kept);
    const std::vector<int64_t>& Cuts() const { return cuts_; }
    const std::vector<KeptRange>& Kept() const { return kept_; }
    // The x of `value`'s place on the groove, in the slider's coordinates.
    int PlaceOf(int64_t value) const;
    // The strip of the kept ranges (empty while there are none).
    QRect StripRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QStyleOptionSlider SliderOption() const;

    std::vector<int64_t> cuts_;
    std::vector<KeptRange> kept_;
};

}  // namespace morvek
