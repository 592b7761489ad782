/*
 * Carries texts, lists, ticks and enabled flags between Qt widgets and the window model. The kind
 * of member pointer in the entry chooses both the model field and the widget class to cast to, so
 * an entry must belong to a widget of the matching class. CopyIntoModel reads the widget;
 * CopyFromModel compares first and writes only what differs. An entry holding std::monostate
 * copies nothing.
 */
#include "ui/binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace morvek {

namespace {

// Joins the lambdas into one visitor, from which std::visit picks by the pointer's type; an entry
// kind that no lambda accepts does not compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// The widget's own enabled flag, whatever its parents say.
bool OwnEnabled(const QWidget* widget) {
    // Qt sets this attribute when the widget itself is disabled. isEnabled() would also be false
    // under a disabled parent, and the model would then record the parent's state as the widget's
    // own.
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

void SetEnabled(QWidget* widget, bool enabled) {
    if (OwnEnabled(widget) != enabled) {
        widget->setEnabled(enabled);
    }
}

QString ListText(const TextList& lines) {
    QStringList shown;
    for (const auto& line : lines.Lines()) {
        shown.append(ToQt(line));
    }
    // Breaks stand between the lines, with none added after the last.
    return shown.join(QLatin1Char('\n'));
}

std::vector<std::string> ComboItems(const QComboBox* box) {
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i) {
        items.push_back(FromQt(box->itemText(i)));
    }
    return items;
}

// An item counts as selected only while the text shows it; typed text selects nothing.
int SelectedIndex(const QComboBox* box) {
    // Typing into an editable box can leave the index on the old item, hence the comparison with
    // the text shown: "abc" shortened to "ab" gives -1.
    const int index = box->currentIndex();
    return index >= 0 && box->itemText(index) == box->currentText() ? index : -1;
}

}  // namespace

void CopyIntoModel(const QWidget* widget, const ModelEntry& entry, WindowModel& model) {
    std::visit(
        Overloaded{
            [](std::monostate) {},
            [&](Edit WindowModel::*member) {
                auto& edit = model.*member;
                edit.Text = FromQt(static_cast<const QLineEdit*>(widget)->text());
                edit.Enabled = OwnEnabled(widget);
            },
            [&](Memo WindowModel::*member) {
                auto& memo = model.*member;
                const QString text = static_cast<const QPlainTextEdit*>(widget)->toPlainText();
                // Rewriting an unchanged list would lose whether it ends with a line break.
                if (text != ListText(memo.Lines)) {
                    memo.Lines.SetText(FromQt(text));
                }
                memo.Enabled = OwnEnabled(widget);
            },
            [&](CheckBox WindowModel::*member) {
                auto& check = model.*member;
                check.Checked = static_cast<const QCheckBox*>(widget)->isChecked();
                check.Enabled = OwnEnabled(widget);
            },
            [&](ComboBox WindowModel::*member) {
                auto& combo = model.*member;
                const auto* box = static_cast<const QComboBox*>(widget);
                combo.Items = ComboItems(box);
                combo.Text = FromQt(box->currentText());
                combo.ItemIndex = SelectedIndex(box);
                combo.Enabled = OwnEnabled(widget);
            },
            [&](Button WindowModel::*member) { (model.*member).Enabled = OwnEnabled(widget); },
        },
        entry);
}

void CopyFromModel(QWidget* widget, const ModelEntry& entry, const WindowModel& model) {
    std::visit(
        Overloaded{
            [](std::monostate) {},
            [&](Edit WindowModel::*member) {
                const auto& edit = model.*member;
                auto* line = static_cast<QLineEdit*>(widget);
                // setText moves the cursor to the end and clears the undo history, so an equal
                // text is left alone.
                if (line->text() != ToQt(edit.Text)) {
                    line->setText(ToQt(edit.Text));
                }
                SetEnabled(widget, edit.Enabled);
            },
            [&](Memo WindowModel::*member) {
                const auto& memo = model.*member;
                auto* list = static_cast<QPlainTextEdit*>(widget);
                const QString text = ListText(memo.Lines);
                // setPlainText also resets cursor and undo history, which would disturb a user at
                // work in the list.
                if (list->toPlainText() != text) {
                    list->setPlainText(text);
                }
                SetEnabled(widget, memo.Enabled);
            },
            [&](CheckBox WindowModel::*member) {
                const auto& check = model.*member;
                auto* box = static_cast<QCheckBox*>(widget);
                if (box->isChecked() != check.Checked) {
                    box->setChecked(check.Checked);
                }
                SetEnabled(widget, check.Enabled);
            },
            [&](ComboBox WindowModel::*member) {
                const auto& combo = model.*member;
                auto* box = static_cast<QComboBox*>(widget);
                // Refilling moves the current index several times; with signals held back until
                // this lambda ends, no listener sees a half-filled box.
                const QSignalBlocker blocker(box);
                // Items come before index and text, since refilling the box changes both.
                if (ComboItems(box) != combo.Items) {
                    box->clear();
                    for (const auto& item : combo.Items) {
                        box->addItem(ToQt(item));
                    }
                }
                // An index outside the list selects nothing: with three items, 3 and -5 both
                // become -1.
                const int index =
                    combo.ItemIndex < box->count() ? std::max(combo.ItemIndex, -1) : -1;
                // Both are compared because typed text over item 2 already counts as -1 while Qt's
                // index is still 2; the first test alone would leave it there.
                if (SelectedIndex(box) != index || box->currentIndex() != index) {
                    box->setCurrentIndex(index);
                }
                // Comes last because setCurrentIndex replaces the text, with -1 by an empty one.
                // Typed text that matches no item is put back here; Qt ignores setEditText on a
                // box that is not editable.
                if (box->currentText() != ToQt(combo.Text)) {
                    box->setEditText(ToQt(combo.Text));
                }
                SetEnabled(widget, combo.Enabled);
            },
            [&](Button WindowModel::*member) { SetEnabled(widget, (model.*member).Enabled); },
        },
        entry);
}

}  // namespace morvek
