#pragma once
// The print dialog's logic over a document's print options: what the options tab shows, how its
// controls answer each other, the layout picture, and what OK stores.
#include <functional>
#include <memory>
#include <optional>

#include "platform/fwd.h"
#include "platform/print_dialog.h"
#include "shell/print_options.h"

namespace shell {

class CPmPrintDialog final : public platform::PrintDialogLogic {
  public:
    // OK asks the printers of `services` how many copies a queue takes and tells too many in its messages.
    CPmPrintDialog(IPmPrintDialogDocument* doc, platform::Services& services)
        : doc_(doc), services_(services) {}

    void OnInit(platform::PrintDialogControls& c) override;
    void OnChanged(int id, platform::PrintDialogControls& c) override;
    // The range and then the options go to the document: only an accepted dialog changes them.
    void OnAccept(platform::PrintDialogControls& c) override;
    // The range goes to the document; more copies than the chosen queue takes keep the dialog open
    // with its maximum.
    bool OnOk(platform::PrintDialogControls& c) override;

    void LoadOptions(platform::PrintDialogControls& c);
    void ReadControls(const platform::PrintDialogControls& c);
    void UpdatePreviewIcon(platform::PrintDialogControls& c);
    void StoreOptions(platform::PrintDialogControls& c);

    // The modal dialog; the chosen printer, or nothing when cancelled.
    std::optional<platform::PrinterOptions> DoModal(
        bool landscape, const std::function<void(platform::PrintDialogDriver&)>& opened = {});

    // Values read back from the controls.
    int what = 0, order = 1, colour = 0;
    bool hidden = false, scale = false, frame = false;

  private:
    void StoreRange(const platform::PrintDialogControls& c);
    IPmPrintDialogDocument* doc_;
    platform::Services& services_;
};

}  // namespace shell
