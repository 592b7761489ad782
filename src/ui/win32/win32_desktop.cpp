#include "ui/win32/win32_desktop.h"

#include <windows.h>

#include <commdlg.h>

#include <stdexcept>

#include "base/wide_text.h"
#include "ui/common/open_file_dialog.h"
#include "ui/common/task_progress.h"
#include "ui/win32/ansi_file_names.h"
#include "ui/win32/main_window.h"

namespace morvek {

namespace {

// Room for the names of a few thousand files chosen at once.
constexpr size_t kSelectionBufferSize = 1 << 18;

}  // namespace

Win32Desktop::Win32Desktop() = default;
Win32Desktop::~Win32Desktop() = default;

std::optional<std::vector<std::string>> Win32Desktop::ShowOpenDialog(const OpenDialog& dialog) {
    // The W dialog gives every name as it is, also one that the code page cannot hold, which
    // TakeFileNames then turns into a name the program can pass on.
    const std::wstring filter = WideFromSystemText(DialogFilter(dialog.Filter));
    const std::wstring initialDir = WideFromSystemText(dialog.InitialDir);
    const std::wstring title = WideFromSystemText(dialog.Title);
    std::wstring buffer(kSelectionBufferSize, L'\0');
    HWND owner = owner_ != nullptr ? owner_->Handle() : nullptr;
    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = buffer.data();
    request.nMaxFile = static_cast<DWORD>(buffer.size());
    request.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    request.lpstrTitle = title.empty() ? nullptr : title.c_str();
    request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                    (dialog.MultiSelect ? OFN_ALLOWMULTISELECT : 0) |
                    (dialog.Resizable ? OFN_ENABLESIZING : 0);
    if (!::GetOpenFileNameW(&request)) {
        if (::CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
            throw std::runtime_error("Too many files selected at once");
        }
        return std::nullopt;
    }
    std::vector<std::string> files = TakeFileNames(owner, SelectedFiles(buffer));
    // None of the chosen files could be taken: as if none was chosen.
    if (files.empty()) {
        return std::nullopt;
    }
    return files;
}

void Win32Desktop::ShowMessage(const std::string& caption, const std::string& text) {
    ::MessageBoxA(owner_ != nullptr ? owner_->Handle() : nullptr, text.c_str(), caption.c_str(),
                  MB_OK);
}

bool Win32Desktop::AskYesNo(const std::string& caption, const std::string& question) {
    return ::MessageBoxA(owner_ != nullptr ? owner_->Handle() : nullptr, question.c_str(),
                         caption.c_str(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

void Win32Desktop::RequestAttention() {
    if (owner_ == nullptr || ::GetActiveWindow() == owner_->Handle()) {
        return;
    }
    FLASHWINFO flash{};
    flash.cbSize = sizeof flash;
    flash.hwnd = owner_->Handle();
    flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
    ::FlashWindowEx(&flash);
}

void Win32Desktop::Terminate() {
    // Ends the message loop as soon as it runs, not before.
    ::PostQuitMessage(0);
}

void Win32Desktop::HandleEvents() {
    if (owner_ != nullptr) {
        owner_->PumpMessages();
    }
}

bool Win32Desktop::HasAvisynth() {
    return AvisynthInstalled();
}

ScriptOpening Win32Desktop::OpenScript(const std::string& path) {
    return OpenScriptInChild(opener_, path, limitSeconds_, [this] { HandleEvents(); });
}

std::vector<ScriptOpening> Win32Desktop::OpenScripts(
    const std::vector<std::string>& paths,
    const std::function<void(size_t, const ScriptOpening&)>& answered) {
    return OpenScriptsInChild(
        opener_, paths, limitSeconds_, [this] { HandleEvents(); }, answered);
}

std::string Win32Desktop::AvisynthMissingText() {
    return morvek::AvisynthMissingText(opener_);
}

void Win32Desktop::ShowPreview(const std::string& path, PreviewPlace& place) {
    // A preview that was closed starts afresh, for the model that asks now; one still waiting
    // for its child (closed from the events handled meanwhile) is kept until the wait ends.
    if (preview_ != nullptr && preview_->Handle() == nullptr && !preview_->Controller().Working()) {
        preview_.reset();
    }
    if (preview_ == nullptr) {
        PreviewStarter starter = [this](const std::string& script, PreviewOf what,
                                        const std::function<bool()>& whileWaiting,
                                        ScriptOpening& opening) {
            return PreviewChild::Start(opener_, script, limitSeconds_, whileWaiting, opening, what);
        };
        preview_ = std::make_unique<PreviewWindow>(owner_ != nullptr ? owner_->Handle() : nullptr,
                                                   std::move(starter), limitSeconds_, place,
                                                   [this] { HandleEvents(); });
    }
    preview_->Open(path);
}

void Win32Desktop::ReportProgress(const Progress& progress) {
    if (owner_ != nullptr) {
        owner_->Taskbar().Show(TaskProgressOf(progress));
    }
}

void Win32Desktop::ReportIdle() {
    if (owner_ != nullptr) {
        owner_->Taskbar().Show({});
    }
}

void Win32Desktop::ScriptWritten(const std::string& path) {
    if (preview_ != nullptr) {
        preview_->ScriptWritten(path);
    }
}

}  // namespace morvek
