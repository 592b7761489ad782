#include "ui/win32/win32_desktop.h"

#include <windows.h>

#include <commdlg.h>

#include <stdexcept>

#include "ui/common/open_file_dialog.h"
#include "ui/win32/main_window.h"

namespace morvek {

namespace {

// Room for the names of a few thousand files chosen at once.
constexpr size_t kSelectionBufferSize = 1 << 18;

}  // namespace

Win32Desktop::Win32Desktop() = default;
Win32Desktop::~Win32Desktop() = default;

std::optional<std::vector<std::string>> Win32Desktop::ShowOpenDialog(const OpenDialog& dialog) {
    const std::string filter = DialogFilter(dialog.Filter);
    std::string buffer(kSelectionBufferSize, '\0');
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner_ != nullptr ? owner_->Handle() : nullptr;
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = buffer.data();
    request.nMaxFile = static_cast<DWORD>(buffer.size());
    request.lpstrInitialDir = dialog.InitialDir.empty() ? nullptr : dialog.InitialDir.c_str();
    request.lpstrTitle = dialog.Title.empty() ? nullptr : dialog.Title.c_str();
    request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                    (dialog.MultiSelect ? OFN_ALLOWMULTISELECT : 0) |
                    (dialog.Resizable ? OFN_ENABLESIZING : 0);
    if (!::GetOpenFileNameA(&request)) {
        if (::CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
            throw std::runtime_error("Too many files selected at once");
        }
        return std::nullopt;
    }
    return SelectedFiles(buffer);
}

void Win32Desktop::ShowMessage(const std::string& caption, const std::string& text) {
    ::MessageBoxA(owner_ != nullptr ? owner_->Handle() : nullptr, text.c_str(), caption.c_str(),
                  MB_OK);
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
        PreviewStarter starter = [this](const std::string& script,
                                        const std::function<bool()>& whileWaiting,
                                        ScriptOpening& opening) {
            return PreviewChild::Start(opener_, script, limitSeconds_, whileWaiting, opening);
        };
        preview_ = std::make_unique<PreviewWindow>(owner_ != nullptr ? owner_->Handle() : nullptr,
                                                   std::move(starter), limitSeconds_, place,
                                                   [this] { HandleEvents(); });
    }
    preview_->Open(path);
}

void Win32Desktop::ScriptWritten(const std::string& path) {
    if (preview_ != nullptr) {
        preview_->ScriptWritten(path);
    }
}

}  // namespace morvek
