#pragma once
// What the driver, the shape conversion and the text conversion share inside the import.
#include <array>
#include <map>
#include <vector>

#include "docmodel/records.h"
#include "pptimport/ppt_convert.h"

namespace pptimport {

class ObjectItem;
struct SoundRecord;

// A sound of the file's sound collection as a binary item of the document (0 when none is made).
uint16_t AddSoundItem(docmodel::CVelmarDoc& doc, const SoundRecord& sound);

// The state of one conversion run.
struct ConvertRun {
    docmodel::CVelmarDoc& doc;
    const CPowerPointReader& reader;
    std::string path;  // the presentation file, for media paths rebuilt beside it
    int groupDepth = 0;
    // Per page: which object each shape id became, and the connectors' adjust values by rule.
    std::map<uint32_t, docmodel::ObjectRecord*> shapeIds;
    std::map<size_t, std::vector<int32_t>> ruleAdjust;
    // The vertical anchor of every converted text box, for the slides' placeholders that follow
    // their master's (a text box keeps its anchor only in its stored text).
    std::map<const docmodel::ObjectRecord*, uint16_t> textAnchors;
    // The crop margins (left, top, right, bottom) each picture item was first used with, and the items
    // made for the same picture under other margins: an item holds one crop for every frame it shows.
    std::map<uint16_t, std::array<int, 4>> itemCrops;
    std::map<std::pair<uint16_t, std::array<int, 4>>, uint16_t> recropped;
};

// The item a picture shown under the given crop margins (left, top, right, bottom) draws from: the
// picture's item when no frame showed it under other margins, else an item of its own with the same bytes.
uint16_t ItemForCrop(ConvertRun& run, uint16_t id, const std::array<int, 4>& margins);

// Master units to document units.
int32_t PptToModel(int32_t v);
RECT PptRectToModel(const RECT& r);

// Colours.
docmodel::ColorEntry ConvertPptColorIndex(uint32_t c);
docmodel::ColorEntry ConvertPptColorValue(uint32_t c);
docmodel::ColorEntry ConvertPptColor(const CPptDrawObjectCtrl* page, const drawObject* shape, uint32_t c);
uint32_t ResolvePptSchemeColor(const CPptDrawObjectCtrl* page, uint32_t c, const CPptDrawObjectCtrl* other);
// The page whose scheme a page shows: its master's when it follows the master's scheme or has none of
// its own, else its own; null when neither has one.
const CPptDrawObjectCtrl* PptShownSchemePage(const CPptDrawObjectCtrl& page, const CPptDrawObjectCtrl* master);

// One shape item into at most one object (null when none).
docmodel::ObjectPtr ConvertPptShape(ConvertRun& run, const CPptDrawObjectCtrl& page, const ObjectItem& item,
                                    bool master, bool useStyle);
void ConvertPptBackground(docmodel::PageRecord& record, const CPptDrawObjectCtrl& page, docmodel::CVelmarDoc& doc,
                          const CPowerPointReader* reader);

// Text of a shape into the object (through the current text sink).
void ConvertPptText(ConvertRun& run, const CPptDrawObjectCtrl& page, const drawObject& shape,
                    int placeholderType, docmodel::ObjectRecord& obj, const std::u16string& text, bool useStyle);
// The object's default character format from a character run.
void ConvertPptCharFormat(ConvertRun& run, docmodel::TextAttribute& out, const CCharInfo& info);

}  // namespace pptimport
