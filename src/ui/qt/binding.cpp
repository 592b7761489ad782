/*
 * Carries control values between Qt widgets and ControlValue, in both directions. ReadWidget fills
 * only the fields that its kind uses, and WriteWidget sets only the parts asked for and only where
 * they differ from what is shown. Both pick a static_cast from the kind without checking it, so
 * the kind must be the one the widget was built for.
 */
#include "ui/qt/binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStringList>

#include "base/text_list.h"

namespace morvek {

namespace {

// Newlines stand between the lines and none follows the last, so "a" and "b" give "a\nb", and an
// empty list gives an empty text.
QString ListText(const std::vector<std::string>& lines) {
    QStringList shown;
    for (const auto& line : lines) {
        shown.append(ToQt(line));
    }
    return shown.join(QLatin1Char('\n'));
}

std::vector<std::string> ComboItems(const QComboBox* box) {
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i) {
        items.push_back(FromQt(box->itemText(i)));
    }
    return items;
}

// The order items, index, text matters: filling an empty box selects its first item, and a change
// of index overwrites the edit text. Text typed by the user that matches no item therefore has to
// be written last. The blocker keeps the box's own signals from firing during these steps.
void WriteCombo(QComboBox* box, const ControlValue& value, unsigned parts) {
    const QSignalBlocker blocker(box);
    if ((parts & kItemsPart) && ComboItems(box) != value.Items) {
        box->clear();
        for (const auto& item : value.Items) {
            box->addItem(ToQt(item));
        }
    }
    if (parts & kItemIndexPart) {
        // An index past the end or below -1 becomes -1, no selection: with three items, 2 stays 2,
        // while 3 and -5 both give -1.
        const int index = value.ItemIndex < box->count() ? std::max(value.ItemIndex, -1) : -1;
        if (box->currentIndex() != index) {
            box->setCurrentIndex(index);
        }
    }
    if ((parts & kTextPart) && box->currentText() != ToQt(value.Text)) {
        box->setEditText(ToQt(value.Text));
    }
}

}  // namespace

ControlValue ReadWidget(const QWidget* widget, ControlKind kind) {
    ControlValue value;
    switch (kind) {
        case ControlKind::Edit:
            value.Text = FromQt(static_cast<const QLineEdit*>(widget)->text());
            break;
        case ControlKind::List:
            value.Lines =
                SplitLines(FromQt(static_cast<const QPlainTextEdit*>(widget)->toPlainText()));
            break;
        case ControlKind::CheckBox:
            value.Checked = static_cast<const QCheckBox*>(widget)->isChecked();
            break;
        case ControlKind::ComboBox: {
            const auto* box = static_cast<const QComboBox*>(widget);
            value.Text = FromQt(box->currentText());
            value.Items = ComboItems(box);
            value.ItemIndex = box->currentIndex();
            break;
        }
        // Kinds without a value to read return the default ControlValue.
        default:
            break;
    }
    return value;
}

void WriteWidget(QWidget* widget, ControlKind kind, const ControlValue& value, unsigned parts) {
    switch (kind) {
        case ControlKind::Edit: {
            auto* edit = static_cast<QLineEdit*>(widget);
            if ((parts & kTextPart) && edit->text() != ToQt(value.Text)) {
                edit->setText(ToQt(value.Text));
            }
            break;
        }
        case ControlKind::List: {
            auto* list = static_cast<QPlainTextEdit*>(widget);
            const QString text = ListText(value.Lines);
            if ((parts & kLinesPart) && list->toPlainText() != text) {
                list->setPlainText(text);
            }
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = static_cast<QCheckBox*>(widget);
            if ((parts & kCheckedPart) && box->isChecked() != value.Checked) {
                box->setChecked(value.Checked);
            }
            break;
        }
        case ControlKind::ComboBox:
            WriteCombo(static_cast<QComboBox*>(widget), value, parts);
            break;
        default:
            break;
    }
}

}  // namespace morvek
