#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

namespace morvek::test {

// Answers the system's own dialogs that the window opens on this thread, as a user would, and
// keeps what they showed. It watches for dialog windows as they become active (a CBT hook):
// a message box is answered with its default button; an open-file dialog gets the next queued
// text typed into its file name box and Open pressed, or is cancelled when none is queued.
class SystemDialogs {
  public:
    SystemDialogs();
    ~SystemDialogs();
    SystemDialogs(const SystemDialogs&) = delete;
    SystemDialogs& operator=(const SystemDialogs&) = delete;

    // What the next open-file dialog's file name box gets, as typed: a full path, or several
    // names in double quotes; in the system's 8-bit text, or as UTF-16 for names it cannot hold.
    void Type(const std::string& fileNames);
    void Type(std::wstring fileNames) { typed_.push_back(std::move(fileNames)); }

    struct Shown {
        std::string Caption;
        std::string Text;  // a message box's text; empty for an open-file dialog
        HWND Owner;
        std::wstring WideText;  // the same as the box shows it, also where the code page cannot
    };
    std::vector<Shown> MessageBoxes;
    std::vector<Shown> OpenDialogs;
    // The button a message box is answered with (IDYES, IDNO for a question); IDOK: its OK.
    int Button = IDOK;

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    void Answer(HWND dialog);

    HHOOK hook_;
    std::deque<std::wstring> typed_;
    std::vector<HWND> answered_;
};

}  // namespace morvek::test
