#include "shell/about_dialog.h"

#include "platform/strings.h"

namespace shell {

std::u16string CAboutDlg::Text() {
    std::u16string text(platform::LoadString(129));
    if (const size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, kVersionText);
    return text;
}

bool CAboutDlg::DoModal(const std::function<void(platform::AboutDialogDriver&)>& opened) {
    return platform::ShowAboutDialog(Text(), opened);
}

}  // namespace shell
