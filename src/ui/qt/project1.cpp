/*
 * Hands the new form to the desktop as dialog owner before Create runs.
 */
#include "ui/qt/project1.h"

namespace morvek {

std::unique_ptr<TForm1> CreateForm1(QtDesktop& desktop) {
    auto form = std::make_unique<TForm1>(desktop);
    desktop.SetOwner(form.get());
    form->Create();
    return form;
}

}  // namespace morvek
