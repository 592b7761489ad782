// The native window end to end: real controls, the system's dialogs and message boxes, the
// message loop, and the Windows stand-ins for the outside programs.
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/text_list.h"
#include "base/wide_text.h"
#include "system_dialogs.h"
#include "temp_dir.h"
#include "tool_calls.h"
#include "ui/win32/control_values.h"
#include "ui/win32/main_window.h"
#include "ui/win32/taskbar_button.h"
#include "ui/win32/win32_desktop.h"
#include "wide_files.h"

namespace morvek::test {
namespace {

// The program's own Desktop, with the program folder of the test.
class ProgramDesktop : public Win32Desktop {
  public:
    explicit ProgramDesktop(std::string folder) : folder_(std::move(folder)) {}
    std::string ProgramFolder() override { return folder_; }

  private:
    std::string folder_;
};

// Keeps every caption the window is given.
class CaptionLog {
  public:
    explicit CaptionLog(HWND window) : window_(window) {
        log = this;
        hook_ = ::SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~CaptionLog() {
        ::UnhookWindowsHookEx(hook_);
        log = nullptr;
    }
    std::vector<std::string> Captions;
    // Called with each new caption.
    std::function<void(const std::string&)> OnCaption;

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && log != nullptr && call->message == WM_SETTEXT &&
            call->hwnd == log->window_) {
            log->Captions.emplace_back(reinterpret_cast<const char*>(call->lParam));
            if (log->OnCaption) {
                log->OnCaption(log->Captions.back());
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline CaptionLog* log = nullptr;
    HWND window_;
    HHOOK hook_;
};

// The system menu's item that stops a batch: its command, and whether it can be chosen now.
struct StopItem {
    UINT Command = 0;
    bool Enabled = false;
};
StopItem FindStopItem(HWND window) {
    HMENU menu = ::GetSystemMenu(window, FALSE);
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char text[64] = {};
        ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (std::string(text) == "Stop after this file") {
            return {::GetMenuItemID(menu, i),
                    (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) == 0};
        }
    }
    return {};
}

// The system's task bar list as the window uses it: what it was told, in order.
class FakeTaskbarList : public ITaskbarList3 {
  public:
    explicit FakeTaskbarList(HWND window) : window_(window) {}
    std::vector<std::string> Calls;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }
    HRESULT STDMETHODCALLTYPE HrInit() override {
        Calls.emplace_back("init");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND window, ULONGLONG done,
                                               ULONGLONG total) override {
        EXPECT_EQ(window, window_);
        Calls.push_back("value " + std::to_string(done) + "/" + std::to_string(total));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND window, TBPFLAG state) override {
        EXPECT_EQ(window, window_);
        Calls.emplace_back(state == TBPF_NOPROGRESS ? "off"
                           : state == TBPF_NORMAL   ? "normal"
                           : state == TBPF_ERROR    ? "error"
                                                    : "other");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return E_NOTIMPL; }

  private:
    HWND window_;
    ULONG references_ = 1;
};

class WindowActions : public ::testing::Test {
  protected:
    WindowActions() {
        WriteAll(prog + "Morvek.ini",
                 "[Common]\r\nVDubPath=" + vdub + "\r\nVidPath=" + videos +
                     "\r\nAVISplitPath=" + split +
                     "\r\n[BeSweet]\r\nMP3=-core( -input \"%in\" -output \"%out.mp3\" )\r\n"
                     "[Fading]\r\nIOFade=50\r\nXFade=25\r\n[Denoise]\r\nValue=0\r\n");
    }
    ~WindowActions() override {
        window.reset();
        // The window's end asks the message loop to end; the next test has a loop of its own.
        MSG message;
        while (::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    MainWindow& Open() {
        window = std::make_unique<MainWindow>(desktop, 96);
        desktop.SetOwner(window.get());
        window->Create();
        if (!window->TerminateRequested()) {
            window->ShowPlaced();
        }
        return *window;
    }
    HWND Control(const char* name) const {
        HWND control = window->Control(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // A click as the mouse makes it: the button tells its parent, and the window runs its action.
    void Click(const char* name) const { ::SendMessageA(Control(name), BM_CLICK, 0, 0); }
    std::string Text(const char* name) const { return WindowText(Control(name)); }
    // Files dragged onto a list, as the shell hands them to the window: in UTF-16.
    void Drop(const char* list, const std::vector<std::wstring>& files) const {
        std::wstring names;
        for (const std::wstring& file : files) {
            names += file + L'\0';
        }
        names += L'\0';
        const size_t bytes = names.size() * sizeof(wchar_t);
        HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + bytes);
        auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), bytes);
        ::GlobalUnlock(memory);
        ::PostMessageA(Control(list), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    }
    void Drop(const char* list, const std::vector<std::string>& files) const {
        std::vector<std::wstring> wide;
        for (const std::string& file : files) {
            wide.push_back(WideFromSystemText(file));
        }
        Drop(list, wide);
    }
    std::string Avi(const std::string& name) const {
        return tmp.Write("videos/" + name,
                         ReadAll(std::string(MORVEK_TEST_DATA_DIR) + "avi/pal_720x576.avi"));
    }

    TempDir tmp;
    std::string prog = tmp.Path();
    std::string vdub = tmp.MakeDir("vdub") + "\\";
    std::string split = tmp.MakeDir("split") + "\\";
    std::string videos = tmp.MakeDir("videos") + "\\";
    ProgramDesktop desktop{prog};
    SystemDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WindowActions, TwoAviSourcesAndAJobFileMakeTheWholeScript) {
    const std::string one = Avi("one.avi");
    const std::string two = Avi("two.avi");
    const std::string job =
        tmp.Write("job.vcf",
                  "VirtualDub.subset.AddRange(0,1000);\r\n"
                  "VirtualDub.subset.AddRange(2000,500);\r\n"
                  "VirtualDub.video.filters.instance[0].SetClipping(10,8,7,8);\r\n");
    Open();

    // Two files chosen at once in the source dialog, which opens in the remembered folder.
    dialogs.Type("\"one.avi\" \"two.avi\"");
    Click("Button2");
    ASSERT_EQ(dialogs.OpenDialogs.size(), 1u);
    EXPECT_EQ(dialogs.OpenDialogs[0].Owner, window->Handle());
    EXPECT_EQ(Text("Memo1"), one + "\r\n" + two);
    EXPECT_EQ(Text("Edit2"), videos + "one.AVS");

    dialogs.Type(job);
    Click("Button3");
    EXPECT_EQ(Text("Edit1"), job);
    EXPECT_EQ(Text("Edit5"), "10");
    EXPECT_EQ(Text("Edit7"), "700");
    EXPECT_TRUE(::IsWindowEnabled(Control("CheckBox1")));

    ::SendMessageA(Control("ComboBox4"), CB_SETCURSEL, 1, 0);  // FieldDeinterlace
    ::SendMessageA(Control("ComboBox1"), CB_SETCURSEL, 1, 0);  // Low denoise
    Click("CheckBox1");                                        // Use cropping
    Click("CheckBox2");                                        // Fade In+Out
    Click("Button4");
    EXPECT_EQ(ReadAll(videos + "one.AVS"), "AVISource(\"" + one + "\")+AVISource(\"" + two +
                                               "\")\r\n"
                                               "Trim(0,999)+Trim(2000,2499)\r\n"
                                               "LoadPlugin(\"" +
                                               prog +
                                               "Plugins\\Decomb.dll\")\r\n"
                                               "FieldDeinterlace(blend=false)\r\n"
                                               "LoadPlugin(\"" +
                                               prog +
                                               "Plugins\\FluxSmooth.dll\")\r\n"
                                               "FluxSmooth(5,7)\r\n"
                                               "Crop(10,8,700,560)\r\n"
                                               "Reverse.FadeOut(50).Reverse.FadeOut2(50)\r\n");
    EXPECT_TRUE(dialogs.MessageBoxes.empty());
}

TEST_F(WindowActions, AudioBatchRunsTheToolsWhileTheBusyWindowDropsClicks) {
    ToolLog log{tmp / "calls.log"};
    InstallTool("fake_avs2wav", prog + "avs2wav.exe");
    // An encoder that makes nothing: the entry failed and stays on the list.
    InstallTool("writes_nothing", prog + "BeSweet.exe");
    WriteAll(vdub + "VirtualDub.exe", "");
    const std::string talk = Avi("talk.avi");
    Open();
    EXPECT_TRUE(::IsWindowEnabled(Control("Button8")));

    dialogs.Type(talk);
    Click("Button7");
    ASSERT_EQ(dialogs.OpenDialogs.size(), 1u);
    EXPECT_EQ(dialogs.OpenDialogs[0].Caption, "Please select AV file for Audio conversion:");
    EXPECT_EQ(Text("Memo5"), talk);

    // A click on Clear while the first program runs is dropped, not delivered afterwards.
    CaptionLog captions(window->Handle());
    captions.OnCaption = [this](const std::string& caption) {
        if (caption.find("extracting") != std::string::npos) {
            HWND clear = Control("Button6");
            ::PostMessageA(clear, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            ::PostMessageA(clear, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        }
    };
    Click("Button8");
    window->PumpMessages();
    EXPECT_EQ(captions.Captions, (std::vector<std::string>{
                                     "Morvek V4.1 - Audio 1/1: extracting talk.avi",
                                     "Morvek V4.1 - Audio 1/1: encoding talk.avi", "Morvek V4.1"}));
    EXPECT_EQ(Text("Memo5"), talk);
    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Args,
              (std::vector<std::string>{prog + "avs2wav.exe", talk, videos + "talk.WAV"}));
    EXPECT_EQ(calls[1].Args.front(), prog + "BeSweet.exe");
    ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
    EXPECT_NE(dialogs.MessageBoxes[0].Text.find(": 0 done, 1 failed, 0 not run."),
              std::string::npos)
        << dialogs.MessageBoxes[0].Text;

    // Idle again, the same click clears the list.
    HWND clear = Control("Button6");
    ::PostMessageA(clear, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::PostMessageA(clear, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    window->PumpMessages();
    EXPECT_EQ(Text("Memo5"), "");
}

// Esc, or the system menu's item (the frame's, so the busy window does not drop it), while the
// first of three entries is worked on: Yes ends the batch after it, and the window stays.
TEST_F(WindowActions, EscOrTheSystemMenuDuringABatchAsksAndYesEndsItAfterTheEntry) {
    InstallTool("slow_record", prog + "avs2wav.exe");
    WriteAll(vdub + "VirtualDub.exe", "");
    const std::vector<std::string> files = {Avi("a.avi"), Avi("b.avi"), Avi("c.avi")};
    Open();
    const StopItem idle = FindStopItem(window->Handle());
    ASSERT_NE(idle.Command, 0u);
    EXPECT_FALSE(idle.Enabled);
    for (const bool viaMenu : {false, true}) {
        SCOPED_TRACE(viaMenu ? "system menu" : "Esc");
        ToolLog log{tmp / (viaMenu ? "menu.log" : "esc.log")};
        dialogs.MessageBoxes.clear();
        Click("Button6");
        Drop("Memo5", files);
        window->PumpMessages();
        ASSERT_EQ(dialogs.MessageBoxes.size(), 0u);

        bool enabled = false;
        CaptionLog captions(window->Handle());
        captions.OnCaption = [&](const std::string& caption) {
            if (caption.find("1/3: extracting") == std::string::npos) {
                return;
            }
            enabled = FindStopItem(window->Handle()).Enabled;
            dialogs.Press(IDYES);
            if (viaMenu) {
                ::PostMessageA(window->Handle(), WM_SYSCOMMAND, idle.Command, 0);
            } else {
                ::PostMessageA(Control("Edit1"), WM_KEYDOWN, VK_ESCAPE, 1);
            }
            // Other input meanwhile stays dropped.
            ::PostMessageA(Control("Button6"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            ::PostMessageA(Control("Button6"), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        };
        Click("Button8");
        window->PumpMessages();

        EXPECT_TRUE(enabled);
        EXPECT_EQ(log.Calls().size(), 1u);
        ASSERT_FALSE(dialogs.MessageBoxes.empty());
        EXPECT_EQ(dialogs.MessageBoxes[0].Text, "Stop after the current file?");
        EXPECT_NE(window->Handle(), nullptr);
        EXPECT_TRUE(::IsWindowVisible(window->Handle()));
        EXPECT_FALSE(FindStopItem(window->Handle()).Enabled);
        EXPECT_EQ(Text("Memo5"), files[0] + "\r\n" + files[1] + "\r\n" + files[2]);
    }
}

// The system says the button exists only as the second of three entries starts (the caption
// shows it before the button hears of it): nothing is shown before, the button then shows what
// the batch reported so far and follows it, and its bar goes off when the batch ends.
TEST_F(WindowActions, TheTaskbarButtonShowsTheEntriesDoneOnceTheSystemMadeIt) {
    InstallTool("fake_avs2wav", prog + "avs2wav.exe");
    WriteAll(vdub + "VirtualDub.exe", "");
    Open();
    FakeTaskbarList list(window->Handle());
    window->Taskbar().UseListMaker([&list] {
        list.AddRef();
        return &list;
    });
    Drop("Memo5", {Avi("a.avi"), Avi("b.avi"), Avi("c.avi")});
    window->PumpMessages();
    CaptionLog captions(window->Handle());
    captions.OnCaption = [this](const std::string& caption) {
        if (caption.find("2/3: extracting") != std::string::npos) {
            ::SendMessageA(window->Handle(), TaskbarButton::CreatedMessage(), 0, 0);
        }
    };
    Click("Button8");
    EXPECT_EQ(list.Calls, (std::vector<std::string>{"init", "value 0/3", "normal", "value 1/3",
                                                    "normal", "value 2/3", "normal", "off"}));
    window.reset();  // lets go of the list before it goes
}

// What the button shows of entries that failed, and where the system has no task bar list.
TEST(TaskbarButton, FailuresTurnTheBarRedAndWithoutAListNothingHappens) {
    HWND window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
    FakeTaskbarList list(window);
    {
        TaskbarButton button;
        button.UseListMaker([&list] {
            list.AddRef();
            return &list;
        });
        button.Show({true, 1, 3, true});
        button.Created(window);
        button.Show({true, 2, 3, true});
    }
    EXPECT_EQ(list.Calls,
              (std::vector<std::string>{"init", "value 1/3", "error", "value 2/3", "error"}));
    TaskbarButton without;
    without.UseListMaker([] { return nullptr; });
    without.Created(window);
    without.Show({true, 1, 3, false});
    ::DestroyWindow(window);
}

TEST_F(WindowActions, FilesDroppedOnAListAreTakenAsItsBrowseTakesThem) {
    const std::string talk = Avi("talk.avi");
    const std::string notes = tmp.Write("notes.txt", "x");
    Open();
    Drop("Memo5", {talk, notes});
    window->PumpMessages();
    EXPECT_EQ(Text("Memo5"), talk);
    ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
    EXPECT_NE(dialogs.MessageBoxes[0].Text.find(notes), std::string::npos)
        << dialogs.MessageBoxes[0].Text;
}

// Names the code page cannot hold reach the list as short names of the same files, which the
// script, the tools and AviSynth can read; a file with no such name is named in one message and
// left out.
TEST_F(WindowActions, ChosenAndDroppedNamesTheCodePageCannotHoldComeAsShortNames) {
    if (::GetACP() != 1252) {
        GTEST_SKIP() << "the names are chosen for code page 1252; this system's is " << ::GetACP();
    }
    const std::string one = Avi("one.avi");
    const std::wstring wideVideos = WideFromSystemText(videos);
    const std::wstring japanese = wideVideos + L"\u65e5\u672c.avi";
    const std::wstring omega = wideVideos + L"\u03a9\\clip.avi";
    const std::wstring gone = wideVideos + L"\u03a9 gone.avi";
    for (const std::wstring& file : {japanese, omega}) {
        CopyToWide(videos + "one.avi", file);
    }
    Open();

    dialogs.Type(L"\"\u65e5\u672c.avi\" \"one.avi\"");
    Click("Button2");
    ASSERT_EQ(dialogs.OpenDialogs.size(), 1u);
    const std::vector<std::string> chosen = SplitLines(Text("Memo1"));
    ASSERT_EQ(chosen.size(), 2u) << Text("Memo1");
    EXPECT_TRUE(chosen[0].starts_with(videos)) << chosen[0];
    EXPECT_TRUE(OpensSameFile(chosen[0], japanese)) << chosen[0];
    EXPECT_EQ(chosen[1], one);
    EXPECT_TRUE(dialogs.MessageBoxes.empty());

    Drop("Memo1", {omega, gone});
    window->PumpMessages();
    const std::vector<std::string> dropped = SplitLines(Text("Memo1"));
    ASSERT_EQ(dropped.size(), 3u) << Text("Memo1");
    EXPECT_TRUE(dropped[2].ends_with("\\clip.avi")) << dropped[2];
    EXPECT_TRUE(OpensSameFile(dropped[2], omega)) << dropped[2];
    ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
    EXPECT_NE(dialogs.MessageBoxes[0].WideText.find(gone), std::wstring::npos);
    EXPECT_EQ(dialogs.MessageBoxes[0].WideText.find(omega), std::wstring::npos);
}

TEST_F(WindowActions, CtrlRInTheMessageLoopNamesTheScriptAfterTheJobFile) {
    Open();
    ::SetWindowTextA(Control("Edit1"), (tmp / "cut.vcf").c_str());
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    ::PostMessageA(Control("Edit1"), WM_KEYDOWN, 'R', 1);
    window->PumpMessages();
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    EXPECT_EQ(Text("Edit2"), tmp / "cut.AVS");
}

TEST_F(WindowActions, WithoutTheSettingsFileTheWindowWarnsAndTheProgramEnds) {
    std::filesystem::remove(prog + "Morvek.ini");
    Open();
    ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes[0].Caption, "WARNING:");
    EXPECT_EQ(dialogs.MessageBoxes[0].Text, "No Ini-File found !!!!");
    EXPECT_EQ(dialogs.MessageBoxes[0].Owner, window->Handle());
    EXPECT_TRUE(window->TerminateRequested());
    EXPECT_FALSE(::IsWindowVisible(window->Handle()));
    // The message loop ends as soon as it runs.
    EXPECT_EQ(window->RunMessageLoop(), 0);
    window.reset();
    EXPECT_FALSE(Exists(prog + "Morvek.ini"));
}

TEST_F(WindowActions, ClosingTheWindowWritesTheSettings) {
    Open();
    ::SetWindowTextA(Control("Edit9"), "abc");
    ::PostMessageA(window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(window->RunMessageLoop(), 0);
    EXPECT_NE(ReadAll(prog + "Morvek.ini").find("IOFade=abc"), std::string::npos);
}

// The title bar's close button, as the system passes it on, right after an action that opened a
// dialog and one that showed a message: the first request closes the window.
TEST_F(WindowActions, TheFirstCloseAfterADialogAndAMessageClosesTheWindow) {
    const std::string notes = tmp.Write("notes.txt", "x");
    Open();
    Click("Button2");  // the source dialog, cancelled
    ASSERT_EQ(dialogs.OpenDialogs.size(), 1u);
    Drop("Memo5", {notes});
    window->PumpMessages();
    ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
    EXPECT_TRUE(::IsWindowEnabled(window->Handle()));
    ::SetWindowTextA(Control("Edit9"), "77");
    ::PostMessageA(window->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(window->RunMessageLoop(), 0);
    EXPECT_NE(ReadAll(prog + "Morvek.ini").find("IOFade=77"), std::string::npos);
}

}  // namespace
}  // namespace morvek::test
