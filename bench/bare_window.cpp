// A plain Qt window holding given numbers of widgets of given kinds, and nothing else:
//   bench_bare_window <width> <height> [page=<width>x<height>] <kind>=<count>...
// With a page, one of the "QScrollArea" kind fills the window and the widgets fill a page of that
// size inside it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Kinds are compared by exact name. An unknown one gives a plain QWidget instead of an error, so a
// misspelled kind still takes up its cell. The parent owns and deletes what is made here.
QWidget* Make(const std::string& kind, QWidget* parent) {
    if (kind == "QLabel")
        return new QLabel(QStringLiteral("Label"), parent);
    if (kind == "QLineEdit")
        return new QLineEdit(QStringLiteral("0"), parent);
    if (kind == "QPlainTextEdit")
        return new QPlainTextEdit(parent);
    if (kind == "QTextEdit")
        return new QTextEdit(parent);
    if (kind == "QListWidget")
        return new QListWidget(parent);
    if (kind == "QListView")
        return new QListView(parent);
    if (kind == "QCheckBox")
        return new QCheckBox(QStringLiteral("Check"), parent);
    if (kind == "QRadioButton")
        return new QRadioButton(QStringLiteral("Option"), parent);
    if (kind == "QPushButton")
        return new QPushButton(QStringLiteral("Button"), parent);
    if (kind == "QToolButton")
        return new QToolButton(parent);
    if (kind == "QGroupBox")
        return new QGroupBox(QStringLiteral("Group"), parent);
    if (kind == "QSpinBox")
        return new QSpinBox(parent);
    if (kind == "QProgressBar")
        return new QProgressBar(parent);
    if (kind == "QFrame")
        return new QFrame(parent);
    if (kind == "QScrollArea")
        return new QScrollArea(parent);
    if (kind == "QComboBox" || kind == "QComboBox+editable") {
        // The "+editable" suffix is no Qt class: it picks the same combo box with a line edit
        // inside.
        auto* combo = new QComboBox(parent);
        combo->setEditable(kind == "QComboBox+editable");
        combo->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        return combo;
    }
    return new QWidget(parent);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 3) {
        return 2;
    }
    const int windowWidth = std::atoi(argv[1]);
    const int windowHeight = std::atoi(argv[2]);
    int width = windowWidth;  // of what the grid fills: the window, or the scroll area's page
    int height = windowHeight;
    std::vector<std::string> kinds;
    int pageWidth = 0;
    int pageHeight = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string entry = argv[i];
        // For "page=800x600" atoi starts after the five characters of "page=" and stops at the
        // 'x', giving 800; the second atoi starts after the 'x' and gives 600. Without an 'x' the
        // height is 0 and no page is made.
        if (entry.starts_with("page=")) {
            pageWidth = std::atoi(entry.c_str() + 5);
            const size_t by = entry.find('x');
            pageHeight = by == std::string::npos ? 0 : std::atoi(entry.c_str() + by + 1);
            continue;
        }
        // "QLabel=3" puts "QLabel" into the list three times. An entry without '=' counts as 0 and
        // adds nothing.
        const size_t equals = entry.find('=');
        const int count = equals == std::string::npos ? 0 : std::atoi(entry.c_str() + equals + 1);
        kinds.insert(kinds.end(), static_cast<size_t>(count), entry.substr(0, equals));
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    QWidget* page = &window;
    if (pageWidth > 0 && pageHeight > 0) {
        // The scroll area made below stands for one of those asked for, so one leaves the list and
        // the total stays as given. When none was asked for, the area is made all the same.
        const auto scroll = std::find(kinds.begin(), kinds.end(), "QScrollArea");
        if (scroll != kinds.end()) {
            kinds.erase(scroll);
        }
        auto* area = new QScrollArea(&window);
        area->setGeometry(0, 0, windowWidth, windowHeight);
        // Made without a parent because setWidget hands it to the scroll area, which then owns it.
        page = new QWidget;
        page->setFixedSize(pageWidth, pageHeight);
        area->setWidget(page);
        width = pageWidth;
        height = pageHeight;
    }

    // Every widget gets a cell of a grid that fills the page, so all of them are painted when
    // nothing scrolls.
    const int total = std::max<int>(1, static_cast<int>(kinds.size()));
    // Picks the columns so that cells come out roughly square: 12 widgets on 800x600 give sqrt(12
    // * 800 / 600) = 4 columns, then 3 rows of 200x200 cells. The total is at least 1, so an empty
    // list does not lead to a division by zero.
    const int columns =
        std::max(1, static_cast<int>(std::ceil(std::sqrt(total * double(width) / height))));
    // Rounds up, so a last row that is only partly filled still gets its height.
    const int rows = (total + columns - 1) / columns;
    const int cellWidth = std::max(1, width / columns);
    const int cellHeight = std::max(1, height / rows);

    for (size_t i = 0; i < kinds.size(); ++i) {
        QWidget* widget = Make(kinds[i], page);
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        // Leaves two pixels free on each side: a 200 pixel cell holds a 196 pixel widget.
        widget->setGeometry(column * cellWidth + 2, row * cellHeight + 2, cellWidth - 4,
                            cellHeight - 4);
    }
    window.resize(windowWidth, windowHeight);
    // Shown only after the children exist, as Qt does not show a child added to a window that is
    // already visible by itself.
    window.show();
    return QApplication::exec();
}
