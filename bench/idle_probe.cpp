// Preloaded into a Qt program (LD_PRELOAD): ends the process with exit code 77 the first time the
// event loop is about to wait after a top-level window (or any widget in it) has been painted,
// that is once the window is shown and idle. With MORVEK_IDLE_REPORT set, first writes to that file
// the window's class and size, the size of its scroll area's page (0 0 without one) and its widgets
// by kind, so that a bare window with the same widgets can be built.
#include <unistd.h>
#include <QAbstractEventDispatcher>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// The kinds the bare window can make; any other class counts as the nearest of its bases.
const char* const kKnownKinds[] = {"QLabel",      "QLineEdit",    "QPlainTextEdit", "QTextEdit",
                                   "QListWidget", "QListView",    "QCheckBox",      "QRadioButton",
                                   "QComboBox",   "QPushButton",  "QToolButton",    "QGroupBox",
                                   "QSpinBox",    "QProgressBar", "QFrame",         "QWidget"};

std::string Kind(const QWidget* widget) {
    for (const QMetaObject* meta = widget->metaObject(); meta != nullptr;
         meta = meta->superClass()) {
        for (const char* known : kKnownKinds) {
            if (std::strcmp(meta->className(), known) == 0) {
                const auto* combo = qobject_cast<const QComboBox*>(widget);
                return combo != nullptr && combo->isEditable() ? "QComboBox+editable" : known;
            }
        }
    }
    return "QWidget";
}

// The widgets a program makes itself: the parts that a scroll area, a drop-down list or a spin
// box make for themselves are made again by the same kind in the bare window, so not counted.
// A scroll area's page holds the program's widgets: they are counted, the page is not (the bare
// window's scroll area gets a page of its own, of the size given by `page`).
void CountWidgets(const QWidget* parent, std::map<std::string, int>& kinds, QSize& page) {
    for (const QObject* child : parent->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget == nullptr || widget->isWindow()) {
            continue;
        }
        if (const auto* scroll = qobject_cast<const QScrollArea*>(widget);
            scroll != nullptr && scroll->widget() != nullptr && page.isEmpty()) {
            ++kinds["QScrollArea"];
            page = scroll->widget()->size();
            CountWidgets(scroll->widget(), kinds, page);
            continue;
        }
        ++kinds[Kind(widget)];
        if (qobject_cast<const QAbstractScrollArea*>(widget) == nullptr &&
            qobject_cast<const QComboBox*>(widget) == nullptr &&
            qobject_cast<const QAbstractSpinBox*>(widget) == nullptr) {
            CountWidgets(widget, kinds, page);
        }
    }
}

void Report(const QWidget* window) {
    const char* path = std::getenv("MORVEK_IDLE_REPORT");
    if (path == nullptr || *path == '\0') {
        return;
    }
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) {
        return;
    }
    std::map<std::string, int> kinds;
    QSize page;
    CountWidgets(window, kinds, page);
    std::fprintf(file, "window %s %d %d\n", window->metaObject()->className(), window->width(),
                 window->height());
    std::fprintf(file, "all %lld\n", static_cast<long long>(QApplication::allWidgets().size()));
    std::fprintf(file, "page %d %d\n", page.width(), page.height());
    for (const auto& [kind, count] : kinds) {
        std::fprintf(file, "%s %d\n", kind.c_str(), count);
    }
    std::fclose(file);
}

class IdleWatcher : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Paint || painted_ != nullptr || !object->isWidgetType()) {
            return false;
        }
        // Any widget of the window counts: a window wholly covered by its children (a scroll
        // area filling it) gets no paint event of its own, only they do.
        QWidget* window = static_cast<QWidget*>(object)->window();
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog)) {
            painted_ = window;
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                    this, &IdleWatcher::Idle, Qt::DirectConnection);
        }
        return false;
    }

  private:
    void Idle() {
        Report(painted_);
        std::fflush(nullptr);
        ::_exit(77);
    }

    QWidget* painted_ = nullptr;
};

void Install() {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new IdleWatcher(application));
}

Q_COREAPP_STARTUP_FUNCTION(Install)

}  // namespace
