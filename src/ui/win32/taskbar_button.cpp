#include "ui/win32/taskbar_button.h"

namespace morvek {

namespace {

ITaskbarList3* SystemTaskbarList() {
    ITaskbarList3* list = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_ITaskbarList3, reinterpret_cast<void**>(&list)))) {
        return nullptr;
    }
    return list;
}

}  // namespace

TaskbarButton::TaskbarButton() : maker_(SystemTaskbarList) {}

TaskbarButton::~TaskbarButton() {
    Release();
    if (comStarted_) {
        ::CoUninitialize();
    }
}

UINT TaskbarButton::CreatedMessage() {
    static const UINT message = ::RegisterWindowMessageA("TaskbarButtonCreated");
    return message;
}

void TaskbarButton::Release() {
    if (list_ != nullptr) {
        list_->Release();
        list_ = nullptr;
    }
}

void TaskbarButton::Created(HWND window) {
    window_ = window;
    if (!comStarted_) {
        // S_FALSE too when this thread had it already: each start is ended once.
        comStarted_ = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }
    Release();
    list_ = maker_();
    if (list_ != nullptr && FAILED(list_->HrInit())) {
        Release();
    }
    Apply();
}

void TaskbarButton::Show(const TaskProgress& progress) {
    if (progress == shown_) {
        return;
    }
    shown_ = progress;
    Apply();
}

void TaskbarButton::Apply() {
    if (list_ == nullptr) {
        return;
    }
    if (!shown_.Shown) {
        list_->SetProgressState(window_, TBPF_NOPROGRESS);
        return;
    }
    // The value first: it turns a bar that was off into a normal one, which the state then sets.
    list_->SetProgressValue(window_, shown_.Done, shown_.Total);
    list_->SetProgressState(window_, shown_.Failing ? TBPF_ERROR : TBPF_NORMAL);
}

}  // namespace morvek
