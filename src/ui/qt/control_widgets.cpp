/*
 * Turns one row of the control table into a Qt widget. The kind picks the class and the settings
 * peculiar to it, then name, enabled flag and font are applied to all kinds alike. The widget is
 * neither positioned nor connected to anything, which is left to the caller, and its parent, when
 * there is one, deletes it.
 */
#include "ui/qt/control_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/qt/file_list_box.h"

namespace morvek {

namespace {

// The default face gives an invalid QColor, so callers test for Face::Default first and leave the
// palette alone.
QColor FaceColour(Face face) {
    switch (face) {
        case Face::Silver:
            return QColor(0xC0, 0xC0, 0xC0);
        case Face::ScrollBarGrey:
            return QColor(0xD4, 0xD0, 0xC8);
        case Face::Default:
            break;
    }
    return {};
}

}  // namespace

QWidget* MakeControlWidget(const ControlSpec& row, QWidget* parent, QStyle* checkBoxStyle) {
    const QString caption = QString::fromLatin1(row.Caption);
    QWidget* widget = nullptr;
    // A new kind needs its own case here, because the code after the switch uses the widget
    // without a null check.
    switch (row.Kind) {
        case ControlKind::Group:
            widget = new QGroupBox(caption, parent);
            break;
        case ControlKind::Panel: {
            // Lowered outer and raised inner bevel: Qt draws that pair as a sunken box.
            auto* panel = new QFrame(parent);
            panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
            panel->setLineWidth(1);
            widget = panel;
            break;
        }
        case ControlKind::List: {
            auto* list = new FileListBox(parent);
            list->setFocusPolicy(Qt::StrongFocus);
            // Neither flag permits typing, so the list stays read-only while its text can be
            // selected and copied.
            list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            if (row.OnDrop == nullptr) {
                list->setAcceptDrops(false);
            }
            widget = list;
            break;
        }
        case ControlKind::Button: {
            widget = new QPushButton(caption, parent);
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(caption, parent);
            // setStyle does not take ownership, so the style must outlive every check box drawn
            // with it.
            box->setStyle(checkBoxStyle);
            widget = box;
            break;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(caption, parent);
            edit->setReadOnly(row.ReadOnly);
            if (row.Background != Face::Default) {
                QPalette palette = edit->palette();
                palette.setColor(QPalette::Base, FaceColour(row.Background));
                edit->setPalette(palette);
            }
            widget = edit;
            break;
        }
        case ControlKind::Label:
            widget = new QLabel(caption, parent);
            break;
        case ControlKind::ComboBox: {
            auto* box = new QComboBox(parent);
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            for (const char* item : row.Items) {
                box->addItem(QString::fromLatin1(item));
            }
            // Adding the first item made it current. The index is reset before the caption is set,
            // since changing it would replace the edit text.
            box->setCurrentIndex(-1);
            box->setEditText(caption);
            widget = box;
            break;
        }
    }
    widget->setObjectName(QString::fromLatin1(row.Name));
    widget->setEnabled(row.Enabled);
    // A size of 0 keeps the font the widget has from its parent.
    if (row.FontPoints > 0) {
        QFont font = widget->font();
        font.setPointSize(row.FontPoints);
        widget->setFont(font);
    }
    return widget;
}

}  // namespace morvek
