#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/common/preview_controller.h"

namespace morvek {

// The preview of a script's frames in native Windows controls: a top-level window of its own,
// owned by the main window (it stays in front of it and goes with it), with the picture, a
// trackbar over the frames and a line of what is shown. The controller decides what it shows;
// this window draws it and hands the user's keys and trackbar moves to it.
//
// Marks on the trackbar show the job's cuts: its ticks, and over it a strip of the frames the job
// kept and those it dropped. The cut view shows several frames side by side in place of the
// picture, each with its label under it.
//
// The picture is drawn 1:1 in the monitor's pixels while it fits the work area, else scaled down
// with its aspect kept; the controls follow the monitor's scale. The window's place goes to the
// model's PreviewPlace whenever it moves, and it opens there again while that place is on a
// monitor.
class PreviewWindow : private PreviewView {
  public:
    // `pumpEvents` handles the thread's waiting messages, as the main window's loop would.
    PreviewWindow(HWND owner, PreviewStarter starter, int limitSeconds, PreviewPlace& place,
                  std::function<void()> pumpEvents);
    ~PreviewWindow() override;
    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    // Opens the window on `path` (made anew when it was closed), or brings it forward and shows
    // the script anew.
    void Open(const std::string& path);
    // A script was written: shown anew when it is the one shown.
    void ScriptWritten(const std::string& path);

    // Null once the window was closed.
    HWND Handle() const { return window_; }
    HWND Slider() const { return slider_; }
    HWND InfoLine() const { return info_; }
    const PreviewPlace& Place() const { return place_; }
    const PreviewController& Controller() const { return controller_; }
    // The picture's place in the window's client area: its size as drawn.
    RECT PictureRect() const;
    // The text shown in place of the picture, if one is.
    bool TextShown() const { return textShown_; }
    const std::string& Text() const { return text_; }
    // The cut view's frames as drawn, in the client area, and what each is; empty when it is not
    // shown.
    std::vector<RECT> CutFrameRects() const;
    const std::vector<LabelledFrame>& CutFrames() const { return cutFrames_; }
    // The strip over the trackbar that shows the kept frames, in the client area.
    RECT KeptStripRect() const;
    // The view the controller draws through, for drawing without a script.
    PreviewView& View() { return *this; }

  private:
    static constexpr const char* kClassName = "MorvekPreviewWindow";
    static constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    static constexpr DWORD kExStyle = 0;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SliderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Create();
    // A key of the preview's: true when it was one.
    bool Key(WPARAM key);
    void Slid();
    void Paint(HDC dc);
    static void DrawImage(HDC dc, const RECT& place, const FrameImage& image);
    // The ticks at the cuts, in the trackbar's positions.
    void PlaceTicks();
    // The x of the start of `frame` in the strip, in the client area.
    LONG StripX(int64_t frame) const;
    void PaintKeptStrip(HDC dc);
    // Places the cut view's frames and labels for a room of `room`: the size of them all.
    SIZE LayoutCutView(SIZE room);
    void PaintCutView(HDC dc);
    // Sizes the window to the picture (or the text) and the controls at the window's DPI, and
    // keeps it inside its monitor's work area.
    void Layout();
    void PlaceFirst();
    HFONT Font();

    // PreviewView
    void SetTitle(const std::string& title) override;
    void SetSlider(int64_t frames, int64_t position) override;
    void ShowFrame(const FrameImage& image) override;
    void ShowText(const std::string& text) override;
    void SetInfo(const std::string& text) override;
    void HandleEvents() override;
    void SetMarks(const std::vector<int64_t>& cuts, const std::vector<KeptRange>& kept) override;
    void ShowFrames(const std::vector<LabelledFrame>& frames) override;

    HWND owner_;
    PreviewPlace& place_;
    std::function<void()> pumpEvents_;
    PreviewController controller_;
    HWND window_ = nullptr;
    HWND slider_ = nullptr;
    HWND info_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = USER_DEFAULT_SCREEN_DPI;
    FrameImage image_;
    std::string text_;
    bool textShown_ = false;
    SIZE picture_{0, 0};         // the picture as drawn, or the text's room
    int64_t frames_ = 0;         // the slider's clip
    int64_t step_ = 1;           // frames a slider position stands for
    bool tracking_ = false;      // moves are the user's, to be remembered
    std::vector<int64_t> cuts_;  // the slider's frames where ticks go
    std::vector<KeptRange> kept_;
    // The cut view, while it is shown: its frames, and where each and its label are drawn from
    // the picture's top left.
    bool cutView_ = false;
    std::vector<LabelledFrame> cutFrames_;
    std::vector<RECT> cutRects_;
    std::vector<RECT> labelRects_;
};

}  // namespace morvek
