/*
 * Keeps a document's print choices as bits in one flags word, with a per-sheet count and a range
 * text beside it. Callers' small option numbers are translated to those bits on the way in and
 * back on the way out, so each setter and its getter must agree on the mapping. Bits that exclude
 * one another are cleared as a group before one of them is set.
 */
#include "shell/print_options.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace shell {
namespace {

// The bits that together say what is printed. They are cleared as one group, so an earlier choice
// leaves nothing beside the new one.
constexpr uint32_t kKindBits = kPrintOutline | kPrintThreePerSheet | kPrintSlides | kPrintHandouts | kPrintNotes;
// Indexed by the option value minus one: option 5 stores kPerSheet[4], which is 6, and
// GetPrintOption turns a count of 6 back into 5.
constexpr uint16_t kPerSheet[] = {1, 2, 3, 4, 6, 9};

// Sets or clears `bit`; true when it changed.
bool SetBit(uint32_t& flags, uint32_t bit, bool on) {
    const uint32_t before = flags;
    flags = on ? flags | bit : flags & ~bit;
    return flags != before;
}

}  // namespace

bool DocumentPrintOptions::SetPrintOption(int type, int value) {
    docmodel::PrintSettings& print = doc_.printSettings();
    switch (type) {
        case kOptionWhat: {
            // The old flags and count are kept for the comparison below, because the bits are
            // cleared and set anew even when the same choice comes in again.
            const uint32_t flags = print.flags;
            const uint16_t perSheet = print.printKind;
            print.flags &= ~kKindBits;
            if (value == 0) {
                print.flags |= kPrintSlides;
                print.printKind = 1;
            } else if (value >= 1 && value <= 6) {
                print.flags |= kPrintHandouts | (value == 3 ? kPrintThreePerSheet : 0u);
                print.printKind = kPerSheet[value - 1];
            } else if (value == 7) {
                print.flags |= kPrintNotes;
                print.printKind = 1;
            } else if (value == 8) {
                // The count is left alone here: going from six a sheet to the outline keeps
                // printKind at 6, and the getter does not look at it for this kind.
                print.flags |= kPrintOutline;
            }
            const bool changed = print.flags != flags || print.printKind != perSheet;
            changed_ = changed ? 1 : 0;
            return changed;
        }
        case kOptionFrame:
        case kOptionHidden:
            if (!SetBit(print.flags, type == kOptionFrame ? kPrintFrame : kPrintHidden, value != 0)) return false;
            changed_ = 1;
            return true;
        case kOptionScale:
            SetBit(print.flags, kPrintScaleToFit, value != 0);
            return true;
        case kOptionOrder: {
            // A value other than 1 or 2 clears both order bits, which makes the next read of this
            // option call UpdateOrientationFlags.
            const uint32_t order = value == 1 ? kOrderAcross : value == 2 ? kOrderDown : 0u;
            if (order == (print.flags & (kOrderAcross | kOrderDown))) return false;
            print.flags = (print.flags & ~(kOrderAcross | kOrderDown)) | order;
            changed_ = 1;
            return true;
        }
        case kOptionColour: {
            const uint32_t want = value == 1 ? kPrintBlackWhite : value == 2 ? kPrintGrey : 0u;
            if (value < 0 || value > 2) return false;
            const uint32_t before = print.flags;
            // Both colour bits go before the wanted one is set, so black-and-white and grey are
            // not left on together.
            print.flags = (print.flags & ~(kPrintBlackWhite | kPrintGrey)) | want;
            return print.flags != before;
        }
        default:
            return false;
    }
}

int DocumentPrintOptions::GetPrintOption(int type) {
    const docmodel::PrintSettings& print = doc_.printSettings();
    switch (type) {
        case kOptionWhat:
            // The kinds are tested in a fixed order, slides first. With none of the bits set the
            // answer is 0, the same as for slides.
            if (print.flags & kPrintSlides) return 0;
            if (print.flags & kPrintHandouts) {
                switch (print.printKind) {
                    case 2: return 2;
                    case 3: return 3;
                    case 4: return 4;
                    case 6: return 5;
                    case 9: return 6;
                    // A count that is not in the table reads as one slide a sheet.
                    default: return 1;
                }
            }
            if (print.flags & kPrintNotes) return 7;
            return print.flags & kPrintOutline ? 8 : 0;
        case kOptionFrame: return print.flags & kPrintFrame ? 1 : 0;
        case kOptionHidden: return print.flags & kPrintHidden ? 1 : 0;
        case kOptionScale: return print.flags & kPrintScaleToFit ? 1 : 0;
        case kOptionOrder:
            // With neither order bit set, the document is asked to update its flags first, and the
            // next line reads them again after that call. Across gives 1, everything else 2.
            if (!(print.flags & (kOrderAcross | kOrderDown))) doc_.UpdateOrientationFlags();
            return doc_.printSettings().flags & kOrderAcross ? 1 : 2;
        case kOptionColour:
            if (print.flags & kPrintBlackWhite) return 1;
            return print.flags & kPrintGrey ? 2 : 0;
        default:
            return 0;
    }
}

bool DocumentPrintOptions::SetPrintRange(int from, int to, int mode) {
    docmodel::PrintSettings& print = doc_.printSettings();
    // The old kind of range goes first, so at most one is set afterwards. An unknown mode sets
    // none, and GetPrintRange then returns false.
    print.flags &= ~kRangeBits;
    switch (mode) {
        case 0:
            // A last page below 1 stands for the whole document, whatever from holds. Otherwise
            // the numbers are kept as text: 2 and 5 become "2-5".
            if (to < 1) {
                print.flags |= kRangeAll;
            } else {
                print.flags |= kRangeText;
                char text[32];
                std::snprintf(text, sizeof text, "%d-%d", from, to);
                print.rangeText = std::string(text);
            }
            break;
        case 1: print.flags |= kRangeCurrent; break;
        case 2: print.flags |= kRangeFromCurrent; break;
        case 3: print.flags |= kRangeToCurrent; break;
        default: break;
    }
    return true;
}

bool DocumentPrintOptions::GetPrintRange(int& from, int& to, int& mode) {
    const docmodel::PrintSettings& print = doc_.printSettings();
    if (print.flags & kRangeText) {
        const std::string text = print.rangeText.value_or(std::string());
        // Only the first dash counts, and atoi stops at the first sign that is no digit. "2-5"
        // gives 2 and 5, "7" gives 7 and 0, "1,3-5" gives 1 and 5, so a caller that must tell a
        // list from a plain range also needs GetPrintRangeList.
        const size_t dash = text.find('-');
        from = std::atoi(text.substr(0, dash).c_str());
        to = dash == std::string::npos ? 0 : std::atoi(text.c_str() + dash + 1);
        mode = 0;
        return true;
    }
    // In these three modes from and to stay as the caller had them.
    if (print.flags & kRangeCurrent) return mode = 1, true;
    if (print.flags & kRangeFromCurrent) return mode = 2, true;
    if (print.flags & kRangeToCurrent) return mode = 3, true;
    // Also reached when the whole document is to be printed, so false means there is no narrower
    // range rather than a failure.
    return false;
}

bool DocumentPrintOptions::SetPrintRangeList(std::string_view list) {
    docmodel::PrintSettings& print = doc_.printSettings();
    print.flags &= ~kRangeBits;
    // The document keeps the range in 256 bytes with its terminator.
    print.rangeText = std::string(list.substr(0, 255));
    print.flags |= kRangeText;
    return true;
}

std::string DocumentPrintOptions::GetPrintRangeList() {
    const docmodel::PrintSettings& print = doc_.printSettings();
    return print.flags & kRangeText ? print.rangeText.value_or(std::string()) : std::string();
}

bool DocumentPrintOptions::IsHandoutMasterLandscape() {
    // The count is tested first, so the orientation is not asked of a document without slides.
    return doc_.slides().count() > 0 && doc_.GetPageOrientation(0, docmodel::kHandoutMaster) == 1;
}

}  // namespace shell
