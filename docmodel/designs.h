#pragma once
// A presentation's look: colour schemes of pages, design templates and the basic masters loaded into
// the master list, and page forms applied to slides with their placeholder texts kept.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "docmodel/page_record.h"
#include "docmodel/pairlists.h"
#include "docmodel/velmar_doc.h"
#include "types/wintypes.h"

namespace docmodel {

class ColourPalette;

constexpr int kMaxSchemeColours = 64;
constexpr uint8_t kSchemeMarker = 96;

// Where the program's design data lives; the shell (until then the composition root) sets it.
struct DesignSettings {
    std::filesystem::path basicMasterFile;  // "basic.mas"
    ColourPalette* currentPalette = nullptr;
};
DesignSettings& Designs();

// Colour schemes.
int SetPageColourScheme(std::string_view name, int count, const ColorRecord* colours, PageRecord& page);
int SetCurrentPageColourScheme(CVelmarDoc& doc, std::string_view name, int count, const ColorRecord* colours);
int SetSlideColourScheme(CVelmarDoc& doc, std::string_view name, int count, const ColorRecord* colours, int n);
int ApplyColourScheme(CVelmarDoc& doc, std::string_view name, int count, const ColorRecord* colours, bool all);
int ApplyMasterScheme(CVelmarDoc& doc, bool all);
int ApplyPaletteScheme(CVelmarDoc& doc, std::string_view paletteName, bool all);
// Scheme entry n of the page (null: the current slide in slide mode, else the current page): its 14
// bytes, the two after them zero. 0 when n is out of range.
int GetSchemeColor(CVelmarDoc& doc, int n, ColorRecord& colour, const PageRecord* page = nullptr);
// The scheme a page's marked colours follow when it is drawn: its own, else its master's; null when
// neither has one.
const ColourScheme* PageDrawingScheme(CVelmarDoc& doc, const PageRecord* page);
// The colour's RGB; a colour marked with a scheme entry takes that entry of `scheme` (when it has it).
COLORREF PaletteColorToRef(ColorRecord& colour, const ColourScheme* scheme);

// Designs and masters.
int LoadDesignTemplate(CVelmarDoc& doc, bool all, int slideIndex, std::string_view designName);
int LoadDesignMasters(CVelmarDoc& doc, const std::filesystem::path& path, std::string_view designName);
int AppendMasterPages(CVelmarDoc& doc, const PageRecord& prototype, int count, bool adjustNotes);
int LoadBasicMasters(CVelmarDoc& doc, int first, int end, bool withBackground);
int FindMasterByName(CVelmarDoc& doc, std::string_view name);

// Page forms.
bool IsTitlePageForm(int form);
int ApplyPageform(CVelmarDoc& doc, int form, int n);
int ApplyPageFormLayout(CVelmarDoc& doc, int form, int slideIndex);
int MasterForPageForm(CVelmarDoc& doc, int form);
int CopyPageLayout(CVelmarDoc& doc, PageRecord& dest, const PageRecord& source, IntStrList* textList);
int RemovePageFormObjects(CVelmarDoc& doc, int slideIndex, IntStrList* textList);
int CollectObjectsByFormFlag(const PageRecord& page, std::vector<ObjectRecord*>* out, uint8_t mask);
int FitPlaceholdersToMaster(CVelmarDoc& doc, int slideIndex);

}  // namespace docmodel
