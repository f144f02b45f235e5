#pragma once
// The print dialog: the system's printer dialog with the program's own controls on an options tab
// ("인쇄 대상", colour, handouts per sheet and their order with the layout picture, scale to fit,
// hidden slides, slide frame) and its page range given as slides. The program's logic behind the
// controls is handed in.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <optional>

#include "platform/printer.h"

namespace platform {

// The added controls' state, named by the template's control numbers.
struct PrintDialogControls {
    std::vector<std::u16string> whatItems, colourItems, perSheetItems;  // 1140, 1141, 1409
    int what = 0, colour = 0, perSheet = 0;                             // selected indexes
    bool across = true;                                                 // 1414 checked, else 1415
    bool hidden = false, scale = false, frame = false;                  // 1042, 1043, 1044
    bool handoutsEnabled = true;                                        // 1408, 1416, 1409
    bool orderEnabled = true;                                           // 1417, 1414, 1415
    int picture = 0;                                                    // layout picture of 1412
    bool rangeSlides = false;                                           // 1058, else 1056 "모두"
    int from = 0, to = 0;                                               // 1152, 1153
    // The page field's list of slide numbers and spans ("1,4", "2-3"), when it is the range chosen.
    std::u16string pageList;
    // The queue chosen (empty when printing to a file) and the copies typed (1154).
    std::string printerName;
    int copies = 1;
    bool monochrome = false;  // the printer's colour setting, written on accept
};

class PrintDialogLogic {
  public:
    virtual ~PrintDialogLogic() = default;
    virtual void OnInit(PrintDialogControls& controls) = 0;
    // Control `id` changed by the user; the logic updates the rest.
    virtual void OnChanged(int id, PrintDialogControls& controls) = 0;
    virtual void OnAccept(PrintDialogControls& controls) = 0;
    // OK pressed: false keeps the dialog open, with the copies the logic put in `controls` selected.
    virtual bool OnOk(PrintDialogControls& controls) {
        (void)controls;
        return true;
    }
};

// One of the 18 layout pictures (57 pixels wide): for each master orientation, 1, 2 and 3 per sheet,
// then 4, 6 and 9 each across and down. As PNG bytes, for tests.
std::vector<uint8_t> LayoutPicturePng(int index);

// Drives an open dialog as a user would, by control number (for tests).
class PrintDialogDriver {
  public:
    virtual ~PrintDialogDriver() = default;
    virtual bool HasOptionsTab() const = 0;
    virtual std::vector<std::u16string> Items(int id) const = 0;  // of a combo box
    virtual int Selected(int id) const = 0;                       // combo index
    virtual bool Checked(int id) const = 0;
    virtual bool Enabled(int id) const = 0;
    virtual void Select(int id, int index) = 0;
    virtual void Click(int id) = 0;
    virtual void SetSlideRange(int from, int to) = 0;  // 0, 0: all slides
    // The page field with a list of numbers and spans.
    virtual void SetPageList(const std::u16string& list) = 0;
    // The printer list's entry of that queue; false when the list has none.
    virtual bool SelectPrinter(const std::string& name) = 0;
    virtual void SetCopies(int copies, bool collate) = 0;
    virtual int Copies() const = 0;
    // Whether the page-set control (odd or even pages only) can be seen.
    virtual bool PageSetShown() const = 0;
    // Still open (an OK the logic refused leaves it open).
    virtual bool IsOpen() const = 0;
    // Every label, button and group title the dialog holds.
    virtual std::vector<std::u16string> Texts() const = 0;
    virtual void Accept() = 0;
    virtual void Cancel() = 0;
};

// Shows the dialog, modal, over the active window, with the paper's orientation and colour set
// before it opens. On OK the printer's options (a file when "print to file" was chosen, else the
// system's printer), nothing when cancelled. `opened` runs once the dialog is up (tests drive it).
std::optional<PrinterOptions> ShowPrintDialog(PrintDialogLogic& logic, bool landscape, bool monochrome,
                                               const std::function<void(PrintDialogDriver&)>& opened = {});

}  // namespace platform
