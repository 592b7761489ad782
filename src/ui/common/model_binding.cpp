/*
 * Moves values between the window model and ControlValue, the form in which a control shows them.
 * Each function visits the ModelEntry variant, whose member pointer type tells the kind of control
 * and so which fields matter. ValueOf reads and TakeValue writes back, while ChangedParts and
 * AllParts express differences as bit masks.
 */
#include "ui/common/model_binding.h"

namespace morvek {

namespace {

// Inherits the call operator of each lambda, making one visitor out of several. std::visit needs a
// match for each alternative, so a new kind in ModelEntry does not compile until the visitors that
// list the kinds one by one handle it.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Ends each line, the last one too: {"a", "b"} gives "a\nb\n", and no lines give an empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

}  // namespace

// Fields that the entry's kind does not use keep their defaults.
ControlValue ValueOf(const WindowModel& model, const ModelEntry& entry) {
    ControlValue value;
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&](Edit WindowModel::*m) { value.Text = (model.*m).Text; },
                   [&](Memo WindowModel::*m) { value.Lines = (model.*m).Lines.Lines(); },
                   [&](CheckBox WindowModel::*m) { value.Checked = (model.*m).Checked; },
                   [&](ComboBox WindowModel::*m) {
                       value.Text = (model.*m).Text;
                       value.Items = (model.*m).Items;
                       value.ItemIndex = (model.*m).ItemIndex;
                   },
                   [](Button WindowModel::*) {},
               },
               entry);
    return value;
}

// A control without an entry counts as enabled here; the Enabled of its table row is not looked
// at.
bool EnabledOf(const WindowModel& model, const ModelEntry& entry) {
    return std::visit(Overloaded{
                          [](std::monostate) { return true; },
                          [&](auto WindowModel::*m) { return (model.*m).Enabled; },
                      },
                      entry);
}

void TakeValue(WindowModel& model, const ModelEntry& entry, const ControlValue& shown) {
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&](Edit WindowModel::*m) { (model.*m).Text = shown.Text; },
                   [&](Memo WindowModel::*m) {
                       TextList& lines = (model.*m).Lines;
                       if (lines.Lines() != shown.Lines) {
                           // The text written always ends with a line break unless the list is
                           // empty.
                           lines.SetText(JoinLines(shown.Lines));
                       }
                   },
                   [&](CheckBox WindowModel::*m) { (model.*m).Checked = shown.Checked; },
                   [&](ComboBox WindowModel::*m) {
                       ComboBox& combo = model.*m;
                       combo.Items = shown.Items;
                       combo.Text = shown.Text;
                       const int index = shown.ItemIndex;
                       // The sign is checked before the cast, since -1 would turn into a huge
                       // size_t. With items {"MP3", "OGG"} and index 1, the text "OGG" keeps 1,
                       // while "OG" gives -1.
                       const bool showsItem = index >= 0 &&
                                              static_cast<size_t>(index) < shown.Items.size() &&
                                              shown.Items[static_cast<size_t>(index)] == shown.Text;
                       combo.ItemIndex = showsItem ? index : -1;
                   },
                   [](Button WindowModel::*) {},
               },
               entry);
}

unsigned ChangedParts(const ModelEntry& entry, const ControlValue& before,
                      const ControlValue& now) {
    unsigned parts = 0;
    if (before.Text != now.Text) {
        parts |= kTextPart;
    }
    if (before.Lines != now.Lines) {
        parts |= kLinesPart;
    }
    if (before.Checked != now.Checked) {
        parts |= kCheckedPart;
    }
    if (before.Items != now.Items) {
        parts |= kItemsPart;
    }
    if (before.ItemIndex != now.ItemIndex) {
        parts |= kItemIndexPart;
    }
    // Going from item 0 to item 1 sets the text bit even if both items read the same.
    if (parts & (kItemsPart | kItemIndexPart)) {
        parts |= kTextPart;
    }
    // Drops bits of fields the kind does not show, including a text bit added just above.
    return parts & AllParts(entry);
}

// The branches all yield unsigned because std::visit needs one common return type.
unsigned AllParts(const ModelEntry& entry) {
    return std::visit(Overloaded{
                          [](std::monostate) { return 0u; },
                          [](Edit WindowModel::*) { return unsigned{kTextPart}; },
                          [](Memo WindowModel::*) { return unsigned{kLinesPart}; },
                          [](CheckBox WindowModel::*) { return unsigned{kCheckedPart}; },
                          [](ComboBox WindowModel::*) {
                              return unsigned{kTextPart | kItemsPart | kItemIndexPart};
                          },
                          [](Button WindowModel::*) { return 0u; },
                      },
                      entry);
}

}  // namespace morvek
