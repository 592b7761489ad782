#pragma once

// The preview window opened from the main window with the user's AviSynth installed, and what it
// drew read back from its pixels.
#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "avisynth_window.h"
#include "ui/win32/control_values.h"

#ifdef MORVEK_TEST_AVISYNTH_FOLDERS

namespace morvek::test {

// `colours`: four frames of 64x48 RGB32, the first orange over blue (which way up it comes), then
// one colour each.
inline const char kColours[] =
    "top = BlankClip(length=1, width=64, height=24, pixel_type=\"RGB32\", fps=25, "
    "color=$FF8000)\r\n"
    "first = StackVertical(top, BlankClip(top, color=$0000FF))\r\n"
    "colours = first + BlankClip(first, color=$00FF00) + BlankClip(first, color=$FFFF00) + "
    "BlankClip(first, color=$800080)\r\n";
constexpr COLORREF kOrange = 0xFF8000;
constexpr COLORREF kBlue = 0x0000FF;
constexpr COLORREF kFrameColours[] = {kOrange, 0x00FF00, 0xFFFF00, 0x800080};

// What the window drew in its client area, as 0xRRGGBB by row from the top.
struct Drawn {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
    COLORREF At(int x, int y) const {
        return Pixels.at(static_cast<size_t>(y) * Width + x) & 0xFFFFFF;
    }
};

inline Drawn Capture(HWND window) {
    RECT client;
    ::GetClientRect(window, &client);
    Drawn drawn{client.right, client.bottom, {}};
    drawn.Pixels.resize(static_cast<size_t>(drawn.Width) * drawn.Height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = drawn.Width;
    info.bmiHeader.biHeight = -drawn.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ before = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, drawn.Width, drawn.Height, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    std::memcpy(drawn.Pixels.data(), bits, drawn.Pixels.size() * 4);
    ::SelectObject(memory, before);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
    return drawn;
}

// The processes this test program started that still run.
inline std::vector<DWORD> RunningChildren() {
    std::vector<DWORD> children;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snapshot, &entry); more;
         more = ::Process32Next(snapshot, &entry)) {
        // Wine starts its desktop (explorer.exe) from the first program of a session that opens a
        // window: a child of this one or not, depending on which came first.
        if (entry.th32ParentProcessID != ::GetCurrentProcessId() ||
            _stricmp(entry.szExeFile, "explorer.exe") == 0) {
            continue;
        }
        HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (process != nullptr) {
            if (::WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
                children.push_back(entry.th32ProcessID);
            }
            ::CloseHandle(process);
        }
    }
    ::CloseHandle(snapshot);
    return children;
}

class PreviewWindowTest : public AvisynthWindow {
  protected:
    PreviewWindowTest() { InstallAvisynth(); }

    // The main window with the script field naming `path`.
    void OpenMainWindow(const std::string& path, int limitSeconds = 30) {
        OpenWindow(limitSeconds);
        ::SetWindowTextA(Control("Edit2"), path.c_str());
    }
    // A key pressed as a user presses it: its messages to the window with the keyboard's focus,
    // through the program's own message handling.
    void Press(HWND target, WPARAM key) {
        ::PostMessageA(target, WM_KEYDOWN, key, 1);
        ::PostMessageA(target, WM_KEYUP, key, 0xC0000001);
        window->PumpMessages();
    }
    // The same with Ctrl held: the thread's keyboard state says so while the messages are handled.
    void PressWithControl(HWND target, WPARAM key) {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] |= 0x80;
        ::SetKeyboardState(keys);
        Press(target, key);
        keys[VK_CONTROL] &= 0x7F;
        ::SetKeyboardState(keys);
    }
    PreviewWindow* Preview() const { return desktop.Preview(); }
    // The boxes shown, for a failure's message.
    std::string Boxes() const {
        std::string texts;
        for (const auto& box : dialogs.MessageBoxes) {
            texts += box.Text + "\n";
        }
        return texts;
    }
    // The colour in the middle of the picture's top and bottom halves.
    std::pair<COLORREF, COLORREF> Halves() const {
        const Drawn drawn = Capture(Preview()->Handle());
        const RECT picture = Preview()->PictureRect();
        const int x = (picture.left + picture.right) / 2;
        return {drawn.At(x, picture.top + (picture.bottom - picture.top) / 4),
                drawn.At(x, picture.top + (picture.bottom - picture.top) * 3 / 4)};
    }
    std::string Info() const { return WindowText(Preview()->InfoLine()); }
};

}  // namespace morvek::test

#endif
