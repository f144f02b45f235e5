/*
 * Moves print choices between the dialog's controls and the document's stored options. Opening
 * fills the lists, loads the stored options into the controls, picks the preview picture and
 * copies the controls into the dialog's own fields; a change event refreshes enabled states,
 * picture and fields. Accepting reads the controls once more, then stores the range and the
 * options from the fields. Without a document the controls keep their defaults and nothing is
 * stored.
 */
#include "shell/print_dialog.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/strings.h"

namespace shell {

void CPmPrintDialog::OnInit(platform::PrintDialogControls& c) {
    for (uint32_t id : {41525u, 41526u, 41527u, 41456u}) c.whatItems.emplace_back(platform::LoadString(id));
    for (uint32_t id : {41528u, 41529u, 41530u}) c.colourItems.emplace_back(platform::LoadString(id));
    c.perSheetItems = {u"1", u"2", u"3", u"4", u"6", u"9"};
    // Set before the load, because LoadOptions leaves perSheet alone unless handouts are stored,
    // and the preview picture is computed from it in any case.
    c.what = c.colour = c.perSheet = 0;
    LoadOptions(c);
    UpdatePreviewIcon(c);
    ReadControls(c);
}

void CPmPrintDialog::LoadOptions(platform::PrintDialogControls& c) {
    if (!doc_) return;
    // One stored number feeds two controls: 0, 7 and 8 pick an entry of the first list alone, 1 to
    // 6 pick handouts and the count at k - 1. A stored 5 gives what = 1 and perSheet = 4, the item
    // "6".
    const int k = doc_->GetPrintOption(kOptionWhat);
    c.handoutsEnabled = k >= 1 && k <= 6;
    c.orderEnabled = true;
    if (k == 0) {
        c.what = 0;
    } else if (k >= 1 && k <= 6) {
        c.what = 1;
        c.perSheet = k - 1;
        // Up to three slides a sheet there is no order to choose; OnChanged keeps the same limit
        // as perSheet <= 2.
        if (k < 4) c.orderEnabled = false;
    } else if (k == 7) {
        c.what = 2;
    } else if (k == 8) {
        c.what = 3;
    }
    const int colourOption = doc_->GetPrintOption(kOptionColour);
    // List positions 1 and 2 stand for the stored values 2 and 1. ReadControls swaps them back, so
    // the two places must change together.
    c.colour = colourOption == 1 ? 2 : colourOption == 2 ? 1 : 0;
    c.hidden = doc_->GetPrintOption(kOptionHidden) != 0;
    c.scale = doc_->GetPrintOption(kOptionScale) != 0;
    c.frame = doc_->GetPrintOption(kOptionFrame) != 0;
    c.across = doc_->GetPrintOption(kOptionOrder) != 2;
    int from = 0, to = 0, mode = 0;
    if (doc_->GetPrintRange(from, to, mode) && mode == 0) {
        const std::string list = doc_->GetPrintRangeList();
        // The two number fields are used only when the stored text is exactly "from-to". "2-5"
        // fills them, whereas "1,3-5" reads as 1 and 5, does not match "1-5" and goes to the page
        // list as it stands.
        if (list == std::to_string(from) + "-" + std::to_string(to)) {
            if (from > 0 && to > 0) {
                c.rangeSlides = true;
                c.from = from;
                c.to = to;
            }
        } else if (!list.empty()) {
            c.pageList = platform::ToUtf16(list, platform::CodePage::Utf8);
        }
    }
}

void CPmPrintDialog::ReadControls(const platform::PrintDialogControls& c) {
    what = c.what == 0 ? 0 : c.what == 1 ? c.perSheet + 1 : c.what == 2 ? 7 : 8;
    order = c.across ? 1 : 2;
    colour = c.colour == 0 ? 0 : c.colour == 1 ? 2 : 1;
    hidden = c.hidden;
    scale = c.scale;
    frame = c.frame;
}

void CPmPrintDialog::UpdatePreviewIcon(platform::PrintDialogControls& c) {
    const int a = doc_ && doc_->IsHandoutMasterLandscape() ? 1 : 0;
    const int n = c.perSheet;
    const int h = c.across ? 1 : 0;
    // Each orientation has nine pictures: 0 to 2 for the first three counts, then a pair for each
    // later count, picked by whether a and h differ. With a = 1, n = 4 and h = 0 this is 9 + 8 - 3
    // + 1 = 15.
    c.picture = n < 3 ? a * 9 + n : a * 9 + 2 * n - 3 + (a != h ? 1 : 0);
}

void CPmPrintDialog::OnChanged(int id, platform::PrintDialogControls& c) {
    switch (id) {
        case 1140:
            c.handoutsEnabled = c.what == 1;
            c.orderEnabled = !(c.what == 1 && c.perSheet <= 2);
            break;
        case 1409:
            c.orderEnabled = c.perSheet >= 3;
            UpdatePreviewIcon(c);
            break;
        case 1414:
        case 1415:
            UpdatePreviewIcon(c);
            break;
        default:
            break;
    }
    ReadControls(c);
}

void CPmPrintDialog::StoreRange(const platform::PrintDialogControls& c) {
    if (!doc_) return;
    // A page list wins over the number fields. With neither, 0 and 0 in mode 0 ask for the whole
    // document.
    if (!c.pageList.empty())
        doc_->SetPrintRangeList(platform::FromUtf16(c.pageList, platform::CodePage::Utf8));
    else
        doc_->SetPrintRange(c.rangeSlides ? c.from : 0, c.rangeSlides ? c.to : 0, 0);
}

bool CPmPrintDialog::OnOk(platform::PrintDialogControls& c) {
    StoreRange(c);
    if (c.printerName.empty()) return true;  // a file takes any number of copies
    // A printer without a known maximum lets any number pass. Otherwise an excess puts the limit
    // into the message, lowers the control to it and returns false: 50 copies with a limit of 20
    // leave 20 in the control.
    const std::optional<int> maximum = services_.Printers().CopiesMaximum(c.printerName);
    if (!maximum || *maximum >= c.copies) return true;
    std::u16string text(platform::LoadString(7248));
    const size_t at = text.find(u"%d");
    if (at != std::u16string::npos) text.replace(at, 2, platform::ToUtf16(std::to_string(*maximum)));
    services_.Messages().ShowText(std::move(text), 7248);
    c.copies = *maximum;
    return false;
}

void CPmPrintDialog::OnAccept(platform::PrintDialogControls& c) {
    // Has to come first, since StoreOptions writes the dialog's fields and not the controls.
    ReadControls(c);
    StoreRange(c);
    StoreOptions(c);
}

void CPmPrintDialog::StoreOptions(platform::PrintDialogControls& c) {
    if (!doc_) return;
    doc_->SetPrintOption(kOptionWhat, what);
    doc_->SetPrintOption(kOptionOrder, order);
    c.monochrome = colour == 1;
    doc_->SetPrintOption(kOptionColour, colour);
    doc_->SetOptionsChanged(2);
    doc_->SetPrintOption(kOptionHidden, hidden);
    doc_->SetPrintOption(kOptionScale, scale);
    doc_->SetPrintOption(kOptionFrame, frame);
}

std::optional<platform::PrinterOptions> CPmPrintDialog::DoModal(
    bool landscape, const std::function<void(platform::PrintDialogDriver&)>& opened) {
    const bool monochrome = doc_ && doc_->GetPrintOption(kOptionColour) == 1;
    return platform::ShowPrintDialog(*this, landscape, monochrome, opened);
}

}  // namespace shell
