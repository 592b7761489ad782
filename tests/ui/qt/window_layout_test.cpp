/*
 * Checks the built window against ControlTable, the list of rows that gives each control its
 * place, parent, caption and state, and checks how filter strings reach Qt's file dialog. The
 * WindowLayout tests share a window opened with a fixed set of tool files, since those decide
 * which controls are enabled. Some tests walk the table and look each row up by name, while others
 * state values by hand. The FileDialogFilter tests need no main window; the last one runs a real
 * dialog on a temporary folder.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <map>
#include <set>

#include "tool_calls.h"
#include "ui/qt/qt_desktop.h"
#include "ui/qt/window_look.h"
#include "window_fixture.h"

namespace morvek::test {
namespace {

QString Q(const char* text) {
    return QString::fromLatin1(text);
}

// Gives the text a widget displays, chosen by its type; check boxes and push buttons both come
// through QAbstractButton. Other types, such as the QPlainTextEdit lists, give an empty string, so
// their rows pass the caption check only with an empty caption.
QString TextOf(const QWidget* widget) {
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) {
        return group->title();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    if (auto* box = qobject_cast<const QComboBox*>(widget)) {
        return box->currentText();
    }
    return {};
}

// Tools present as the table's enabled flags assume: the encoder and the splitter, no VirtualDub.
class WindowLayout : public WindowTest {
  protected:
    WindowLayout() {
        WriteAll(prog + "BeSweet.exe", "");
        WriteAll(split + "avisplit.exe", "");
        Open();
    }
};

TEST_F(WindowLayout, EveryControlStandsAsTheTableGivesIt) {
    const double scale = form->LayoutScale();
    EXPECT_GE(scale, 1.0);
    for (const ControlSpec& row : ControlTable()) {
        SCOPED_TRACE(row.Name);
        QWidget* widget = form->Control(Q(row.Name));
        ASSERT_NE(widget, nullptr);
        // An empty Parent in the table means the control sits directly on the form, whose object
        // name is Form1.
        EXPECT_EQ(widget->parentWidget()->objectName(), *row.Parent ? Q(row.Parent) : "Form1");
        if (row.Width > 0) {
            EXPECT_EQ(widget->geometry(), Scaled(row.X, row.Y, row.Width, row.Height, scale));
        } else {
            // A row without a width fixes only the position. The 1 by 1 size is there just to form
            // a rectangle whose corner can be scaled.
            EXPECT_EQ(widget->pos(), Scaled(row.X, row.Y, 1, 1, scale).topLeft());
        }
        // isVisible() would be false as long as the form itself is not shown; isVisibleTo() tells
        // whether the control would appear along with it.
        EXPECT_TRUE(widget->isVisibleTo(form.get()));
        EXPECT_EQ(widget->isEnabled(), row.Enabled);
        EXPECT_EQ(TextOf(widget), Q(row.Caption));
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            EXPECT_EQ(edit->isReadOnly(), row.ReadOnly);
        }
        if (auto* list = qobject_cast<QPlainTextEdit*>(widget)) {
            EXPECT_TRUE(list->isReadOnly());
            EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        }
        if (auto* box = qobject_cast<QComboBox*>(widget)) {
            EXPECT_TRUE(box->isEditable());
            QStringList items;
            for (const char* item : row.Items) {
                items << Q(item);
            }
            QStringList shown;
            for (int i = 0; i < box->count(); ++i) {
                shown << box->itemText(i);
            }
            EXPECT_EQ(shown, items);
        }
    }
}

// A mistake in the table would pass the test above, because the window is compared with that same
// table. The values here are written out by hand instead.
TEST_F(WindowLayout, MatchesTheDesignWhereTheTableIsEasyToGetWrong) {
    EXPECT_EQ(form->windowTitle(), "Morvek V4.1");
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);

    EXPECT_FALSE(Get<QCheckBox>("CheckBox7")->isEnabled());
    EXPECT_FALSE(Get<QCheckBox>("CheckBox1")->isEnabled());
    EXPECT_FALSE(Get<QCheckBox>("CheckBox3")->isEnabled());
    EXPECT_FALSE(Get<QPushButton>("Button8")->isEnabled());
    EXPECT_TRUE(Get<QLineEdit>("Edit3")->isReadOnly());
    EXPECT_FALSE(Get<QLineEdit>("Edit4")->isReadOnly());
    EXPECT_EQ(Get<QLineEdit>("Edit3")->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(Get<QLabel>("Label2")->font().pointSize(), 10);
    EXPECT_EQ(Get<QWidget>("Edit11")->parentWidget()->objectName(), "GroupBox9");
    EXPECT_EQ(Get<QWidget>("GroupBox9")->parentWidget()->objectName(), "GroupBox8");

    // The working lists and the VirtualDub folder are not on screen.
    for (const char* hidden : {"Memo2", "Memo3", "BS_Profiles", "VDubPath"}) {
        EXPECT_EQ(form->findChild<QWidget*>(Q(hidden)), nullptr) << hidden;
    }
    // The client area ends at the farthest control.
    EXPECT_EQ(form->width(), Get<QWidget>("GroupBox4")->geometry().right() + 1);
    // QRect's right() and bottom() name the last pixel inside, hence the added 1: a box at top 10
    // and 20 high has bottom() 29 and ends at 30.
    EXPECT_EQ(form->height(), Get<QWidget>("GroupBox8")->geometry().bottom() + 1);
}

TEST_F(WindowLayout, TabOrderFollowsTheTableWithinEachParent) {
    // Names are grouped by parent, so only the order among siblings is compared, not how the
    // groups follow one another.
    std::map<QString, QStringList> expected;
    for (const ControlSpec& row : ControlTable()) {
        if (form->Control(Q(row.Name))->focusPolicy() & Qt::TabFocus) {
            expected[Q(row.Parent)] << Q(row.Name);
        }
    }
    std::map<QString, QStringList> chain;
    std::set<QString> seen;
    // The focus chain is a ring, so the walk ends when it comes back to the form.
    for (QWidget* w = form->nextInFocusChain(); w != form.get(); w = w->nextInFocusChain()) {
        const QString name = w->objectName();
        // Qt's inner widgets, such as the line edit of an editable combo box, are in the chain
        // too; only a widget that the form returns under its own name counts, and only once.
        if (form->Control(name) == w && (w->focusPolicy() & Qt::TabFocus) &&
            seen.insert(name).second) {
            const QString parent = w->parentWidget()->objectName();
            // Controls directly on the form go under the empty key, as they do in the table.
            chain[parent == "Form1" ? QString() : parent] << name;
        }
    }
    EXPECT_EQ(chain, expected);
    // Spelled out for one group, so that a wrong order in the table itself is noticed.
    EXPECT_EQ(expected[Q("GroupBox4")], QStringList({"Edit4", "CheckBox1", "Edit7", "Edit8",
                                                     "CheckBox8", "ComboBox4", "ComboBox1"}));
}

TEST_F(WindowLayout, EveryCaptionFitsItsControl) {
    for (const ControlSpec& row : ControlTable()) {
        SCOPED_TRACE(row.Name);
        QWidget* widget = form->Control(Q(row.Name));
        const QFontMetrics metrics(widget->font());
        if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QLabel*>(widget)) {
            // For these types sizeHint() includes more than the text, such as the box of a check
            // mark, so it is compared with the full width.
            EXPECT_LE(widget->sizeHint().width(), widget->width());
            EXPECT_LE(metrics.height(), widget->height());
            EXPECT_LE(widget->geometry().right(), widget->parentWidget()->width());
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // The text width leaves out the frame, so some pixels are held back: a button 75 wide
            // may carry text of at most 68.
            EXPECT_LT(metrics.horizontalAdvance(button->text()), button->width() - 6);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            EXPECT_LT(metrics.horizontalAdvance(group->title()), group->width() - 10);
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            // Any item can become the shown text, so the whole list is measured, not just the
            // current one.
            for (int i = 0; i < box->count(); ++i) {
                EXPECT_LT(metrics.horizontalAdvance(box->itemText(i)), box->width() - 20);
            }
        }
    }
}

TEST(FileDialogFilter, DescriptionAndPatternsBecomeQtNameFilters) {
    // Bars separate descriptions from patterns in turn, and semicolons between patterns become
    // spaces. Two pairs in one string give two filters, and an empty string gives none.
    const std::pair<std::string, QStringList> cases[] = {
        {"VirtualDub Config|*.VCF", {"VirtualDub Config (*.VCF)"}},
        {"AV-Files|*.AVI;*.AVS;*.WAV", {"AV-Files (*.AVI *.AVS *.WAV)"}},
        {"Video File(s)|*.AVI;*.MPG|All|*.*", {"Video File(s) (*.AVI *.MPG)", "All (*.*)"}},
        {"", {}},
    };
    for (const auto& [filter, expected] : cases) {
        EXPECT_EQ(QtNameFilters(filter), expected) << filter;
    }
}

TEST(FileDialogFilter, CapitalPatternsListFilesInAnyLetterCase) {
    TempDir tmp;
    // Three names match in differing case; the two ending in .txt must stay out, one of them
    // although it contains .avi. film.avi and film.Avi are separate files only on a case-sensitive
    // file system.
    for (const char* name : {"film.avi", "film.Avi", "FILM.AVS", "notes.txt", "film.avi.txt"}) {
        tmp.Write(name, "x");
    }
    OpenDialog dialog;
    dialog.Filter = "Video File(s)|*.AVI;*.AVS";
    dialog.InitialDir = tmp.Path();
    dialog.MultiSelect = true;
    QFileDialog fileDialog;
    ConfigureFileDialog(fileDialog, dialog);
    EXPECT_EQ(fileDialog.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(fileDialog.windowTitle(), "Open");

    auto* view = fileDialog.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    fileDialog.show();
    QStringList listed;
    QElapsedTimer clock;
    clock.start();
    // The dialog lists the folder in the background.
    while (listed.size() < 3 && clock.elapsed() < 5000) {
        // Each pass lets the dialog work, then reads the rows afresh, as they may change between
        // passes. The loop ends at three names or after five seconds, so a missing file fails the
        // comparison rather than hanging the test.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
        listed.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            listed << view->model()->index(row, 0, root).data().toString();
        }
    }
    // The view's own order does not matter. QStringList sorts by character code, capitals first,
    // which puts film.Avi before film.avi.
    listed.sort();
    EXPECT_EQ(listed, QStringList({"FILM.AVS", "film.Avi", "film.avi"}));
}

}  // namespace
}  // namespace morvek::test
