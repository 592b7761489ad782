/*
 * Turns each first activation of a system dialog on this thread into a recorded entry and a posted
 * answer. The hook finds the live object through a file-wide pointer, filters by window class and
 * hands the dialog to Answer, which tells the two kinds apart by whether a file name box exists.
 * Queued names and the chosen button are read at that moment, so a test must set them before it
 * triggers the dialog.
 */
#include "system_dialogs.h"

#include <dlgs.h>

#include <algorithm>
#include <stdexcept>

#include "base/wide_text.h"

namespace morvek::test {
namespace {

// A hook procedure gets no pointer of its own to an object, so it goes through this one. Only one
// SystemDialogs may therefore live at a time.
SystemDialogs* watcher = nullptr;

std::string ClassOf(HWND window) {
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window) {
    char text[1024] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

std::wstring WideTextOf(HWND window) {
    // The W function counts characters, not bytes, hence the division below.
    wchar_t text[4096] = {};
    ::GetWindowTextW(window, text, sizeof text / sizeof text[0]);
    return text;
}

// The longest text among the dialog's static controls: a message box's message.
std::wstring MessageOf(HWND dialog) {
    std::wstring message;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == "Static") {
            const std::wstring text = WideTextOf(child);
            // An icon's static has no text and loses to the message. Without any text the result
            // is empty.
            if (text.size() > message.size()) {
                message = text;
            }
        }
    }
    return message;
}

// The open-file dialog's file name box: a drop-down list in the Explorer style, an edit in the
// older one.
HWND FileNameBox(HWND dialog) {
    for (int id : {cmb13, edt1}) {
        if (HWND box = ::GetDlgItem(dialog, id)) {
            return box;
        }
    }
    // No such box: Answer then treats the dialog as a message box.
    return nullptr;
}

}  // namespace

SystemDialogs::SystemDialogs() {
    watcher = this;
    hook_ = ::SetWindowsHookExA(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
    if (hook_ == nullptr) {
        throw std::runtime_error("cannot watch for dialogs");
    }
}

void SystemDialogs::Type(const std::string& fileNames) {
    typed_.push_back(WideFromSystemText(fileNames));
}

SystemDialogs::~SystemDialogs() {
    ::UnhookWindowsHookEx(hook_);
    watcher = nullptr;
}

LRESULT CALLBACK SystemDialogs::Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && watcher != nullptr) {
        HWND window = reinterpret_cast<HWND>(wParam);
        // "#32770" is the window class of the system's dialogs. One that becomes active again, say
        // after a box above it closed, must not be answered twice.
        if (ClassOf(window) == "#32770" &&
            std::find(watcher->answered_.begin(), watcher->answered_.end(), window) ==
                watcher->answered_.end()) {
            watcher->answered_.push_back(window);
            watcher->Answer(window);
        }
    }
    // A nonzero result would stop the window from being activated, so the next hook's result is
    // passed on.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void SystemDialogs::Answer(HWND dialog) {
    const HWND owner = ::GetWindow(dialog, GW_OWNER);
    // The answer is posted: the dialog takes it once it runs its own message loop.
    if (HWND box = FileNameBox(dialog)) {
        OpenDialogs.push_back({TextOf(dialog), "", owner, L""});
        if (typed_.empty()) {
            ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        ::SetWindowTextW(box, typed_.front().c_str());
        // Each dialog uses up one entry, so several queued texts serve successive dialogs in
        // order.
        typed_.pop_front();
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
    const std::wstring message = MessageOf(dialog);
    MessageBoxes.push_back({TextOf(dialog), SystemTextFromWide(message), owner, message});
    ::PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(Button), 0);
}

}  // namespace morvek::test
