#pragma once
// The viewer's about box: the program's name and version (string 129) beside its picture, with an OK
// button.
#include <functional>
#include <string>

#include "platform/about_dialog.h"

namespace shell {

// The version the about box names.
constexpr const char16_t* kVersionText = u"0.1";

class CAboutDlg {
  public:
    // String 129 with the version in place of its "%s".
    static std::u16string Text();
    // Modal; false when there is no screen application to show it in.
    bool DoModal(const std::function<void(platform::AboutDialogDriver&)>& opened = {});
};

}  // namespace shell
