#pragma once
// The about box: the program's picture, its name and version text, and an OK button, modal over the
// active window. The picture is drawn here (a slide with a title bar and three text lines).
#include <functional>
#include <string>
#include <string_view>

#include "platform/bitmap.h"

namespace platform {

// Drives an open about box (for tests).
class AboutDialogDriver {
  public:
    virtual ~AboutDialogDriver() = default;
    virtual std::u16string Text() const = 0;        // the text control (1000)
    virtual Bitmap Picture() const = 0;             // the picture control (213) as shown
    virtual std::u16string OkButton() const = 0;    // the OK button's (1) text
    virtual void ClickOk() = 0;
};

// The program's picture in the box.
Bitmap AboutPicture();

// Shows the box; false when there is no widget application to show it in. `opened` runs once the box
// is up.
bool ShowAboutDialog(std::u16string_view text, const std::function<void(AboutDialogDriver&)>& opened = {});

}  // namespace platform
