/*
 * Keeps a combo box's index and text in step when an item is picked.
 */
#include "model/controls.h"

namespace morvek {

void ComboBox::SetItemIndex(int index) {
    if (index >= 0 && static_cast<size_t>(index) < Items.size()) {
        ItemIndex = index;
        Text = Items[static_cast<size_t>(index)];
    } else {
        ItemIndex = -1;
    }
}

}  // namespace morvek
