#pragma once
// The print options a presentation keeps (flag bits, handouts per sheet, range text) and the
// interface through which the print dialog reads and writes them.
#include <cstdint>
#include <string>
#include <string_view>

#include "docmodel/velmar_doc.h"

namespace shell {

// Option flag bits of the document's print settings.
enum PrintFlag : uint32_t {
    kPrintOutline = 0x80,
    kPrintHidden = 0x200,
    kPrintFrame = 0x400,
    kPrintThreePerSheet = 0x800,
    kPrintSlides = 0x1000,
    kPrintHandouts = 0x2000,
    kPrintNotes = 0x4000,
    kPrintBlackWhite = 0x8000,
    kRangeAll = 0x10000,
    kRangeCurrent = 0x20000,
    kRangeText = 0x40000,
    kRangeCustomShow = 0x80000,
    kOrderAcross = 0x1000000,
    kOrderDown = 0x2000000,
    kPrintGrey = 0x4000000,
    kPrintScaleToFit = 0x10000000,
    kRangeFromCurrent = 0x20000000,
    kRangeToCurrent = 0x40000000,
};
constexpr uint32_t kRangeBits =
    kRangeAll | kRangeCurrent | kRangeText | kRangeCustomShow | kRangeFromCurrent | kRangeToCurrent;

// Option types of Set/GetPrintOption.
enum PrintOptionType { kOptionWhat = 1, kOptionFrame = 3, kOptionHidden = 4, kOptionScale = 5,
                       kOptionOrder = 6, kOptionColour = 7 };

class IPmPrintDialogDocument {
  public:
    virtual ~IPmPrintDialogDocument() = default;
    virtual bool SetPrintOption(int type, int value) = 0;
    virtual int GetPrintOption(int type) = 0;
    virtual bool SetPrintRange(int from, int to, int mode) = 0;
    // True when a range other than all slides is stored; from and to only for mode 0.
    virtual bool GetPrintRange(int& from, int& to, int& mode) = 0;
    // A list of slide numbers and spans ("1,4,6-8") as the range; the stored list, empty when none.
    virtual bool SetPrintRangeList(std::string_view list) = 0;
    virtual std::string GetPrintRangeList() = 0;
    virtual void SetOptionsChanged(int value) = 0;
    virtual int GetOptionsChanged() const = 0;
    virtual bool IsHandoutMasterLandscape() = 0;
};

// The interface over one drawing document's print settings.
class DocumentPrintOptions : public IPmPrintDialogDocument {
  public:
    explicit DocumentPrintOptions(docmodel::CVelmarDoc& doc) : doc_(doc) {}
    bool SetPrintOption(int type, int value) override;
    int GetPrintOption(int type) override;
    bool SetPrintRange(int from, int to, int mode) override;
    bool GetPrintRange(int& from, int& to, int& mode) override;
    bool SetPrintRangeList(std::string_view list) override;
    std::string GetPrintRangeList() override;
    void SetOptionsChanged(int value) override { changed_ = value; }
    int GetOptionsChanged() const override { return changed_; }
    bool IsHandoutMasterLandscape() override;

  private:
    docmodel::CVelmarDoc& doc_;
    int changed_ = 0;
};

}  // namespace shell
