#pragma once
// Life cycle of drawing-object records: allocation, running numbers, usability, deep copy and free,
// and the small operations on fills, colours, styles, shadows, points, text and actions.
#include <cstdint>
#include <string>
#include <string_view>

#include "docmodel/fwd.h"
#include "docmodel/records.h"

namespace docmodel {

// Kinds.
enum ObjectKind : uint16_t {
    kLine = 1,
    kRectangle,
    kEllipse,
    kPie,
    kChord,
    kShape,
    kPolygon,
    kPicture,
    kText,
    kGroup,
    kBlend,
    kArray,
    kClipArt,
    kExternal,
    kTextBox,
    kDimension,
    kConnector,
    kTable,
    kChart,
    kActionButton,
    kMovie,
    kSound,
    kWordArt,
    kPreset,
    kOle,
    kUnits
};
constexpr int kKindNameBase = 6030;  // string number of a kind's display name is this + kind
// False for kinds outside 1..26 and the kinds that are never usable (5, 11, 14, 19, 23).
bool IsKindKnown(int kind);
// The display name of a kind (string kKindNameBase + kind); "없음" for 0; empty for 26 and unknowns.
std::u16string_view KindDisplayName(int kind);

// Allocation and numbering.
ObjectPtr CreateDrawObject(uint16_t layer);
ObjectPtr CreateDrawObject240();
void NumberObjects(ObjectRecord& obj);
void AppendGroupChild(ObjectRecord& group, ObjectPtr obj);

// Tests.
bool IsObjectUsable(const ObjectRecord& obj);
bool IsGroupObject(const ObjectRecord* obj);
bool IsGroupMember(const ObjectRecord* group, const ObjectRecord* obj);
int ObjectTreeContains(const ObjectRecord& obj, int mode);
bool IsFillEmpty(const FillRecord* fill);

// Deep copy and free. The copy never shares an owned block with its source.
enum ExtrasMask : uint32_t {
    kCopyTransform = 0x01,
    kCopyLink = 0x02,
    kCopyTextLayout = 0x04,
    kCopyEffect = 0x08,
    kCopyActions = 0x10,
    kCopyBounds = 0x20,
    kCopyAttributes = 0x40,
    kCopyAllExtras = 0xFFFF
};
int CopyDrawObject(ObjectRecord& dst, const ObjectRecord& src);
ObjectPtr CloneDrawObject(const ObjectRecord& src, uint16_t layer);
void CopyObjectExtras(ObjectRecord& dst, const ObjectRecord& src, uint32_t mask);
int CopyPolylineObject(ObjectRecord& dst, const ObjectRecord& src);
int FreeDrawObjectData(ObjectRecord& obj);
void FreeObjectExtras(ObjectRecord& obj);
int FreeObjectConnections(ObjectRecord& obj);

// Fills and colours.
void FreeFillData(FillRecord& fill);
int CopyFillData(FillRecord& dst, const FillRecord& src);       // gradient stops clamped into margins
int CopyFillWithStops(FillRecord& dst, const FillRecord* src);  // stops as they are
void ReplaceFillData(FillRecord& dst, const FillRecord& src, bool replaceAll);
void ClearFillRecord(FillRecord& fill);
void InitSolidFill(FillRecord& fill, COLORREF rgb, uint8_t alpha);
void InitFillFromColor(FillRecord& fill, const ColorRecord& color, int16_t value16, uint8_t alpha);
void InitIndexedFill(FillRecord& fill, int index, uint8_t alpha);
uint8_t GetFillAlpha(const FillRecord* fill);
void SetFillAlpha(FillRecord* fill, uint8_t alpha);
void SetGradientEndAlpha(FillRecord& fill, uint8_t alpha);
void MakeRgbColorEntry(ColorEntry& entry, COLORREF rgb);
void MakeIndexedColorEntry(ColorEntry& entry, int index);
void ClearLineRecord(LineRecord& line);

// Styles and text attributes.
void InitTextStyleRecord(TextStyleRecord& style, uint16_t v148, uint16_t v140, uint16_t v146, int colorIndex,
                         COLORREF rgb);
void CopyStyleFields(TextAttribute& dst, const TextAttribute& src, uint32_t mask);
void ApplyInsetChange(InsetBlock& block, const InsetBlock& change, const RECT& rect);

void SetTextStyleParagraph(TextStyleRecord& style, uint16_t w232, uint16_t w244, uint16_t w242, uint16_t w226,
                           uint16_t w236, uint16_t w238, uint16_t w240, int32_t v228);
void SetTextStylePlain(TextStyleRecord& style, uint16_t value);
void SetTextStyleColourRecord(TextStyleRecord& style, const ColorRecord& color);

// Shadows. The colour is a colour record in the shadow's plain bytes from 12 on.
bool ShadowHasOffset(ShadowRecord* shadow);
ColorRecord GetShadowColour(const ShadowRecord& shadow);
void SetShadowColour(ShadowRecord& shadow, const ColorRecord& colour);
int SetObjectShadow(ObjectRecord& obj, const ShadowRecord* shadow);

// Points.
void CopyPointList(PointList& dst, const PointList& src);
void FreePointList(PointList& list);
RECT GetPointListBounds(const PointList& list);
void ScalePointList(PointList& list, int width, int height);

// Text.
void InitTextLayout(ObjectRecord& obj, const DocEnvironment& env);
void FreeTextLayout(ObjectRecord& obj);
bool GetTextStorageXml(const ZTextContainer* container, std::string& out);
// The live container when the text is held as one, else null with the stored bytes in `out`.
// Reading never changes the object.
const ZTextContainer* GetTextLayoutString(std::string& out, bool fromLayout, const ObjectRecord& obj);

// Effects and pictures.
void ResetEffectEntry(EffectEntry& entry);
void FreeEffectRecord(ObjectEffectRecord& effect);
void FreePictureData(PictureData& picture);

// The editing layer's drag scratch record: it owns a text, a point list and a shadow-form record.
struct EditScratchRecord {
    std::optional<std::u16string> text;
    PointList points;
    std::optional<ShadowRecord> shadowForm;
};
void FreeEditScratchRecord(EditScratchRecord& record);

// Actions and media.
int64_t MediaRecordStoredSize(const MediaReference& media);
void SetObjectAction(ObjectActionTable& table, uint16_t event, uint16_t kind, uint16_t parameter,
                     std::u16string_view target, uint16_t value1, uint16_t value2,
                     std::u16string_view soundPath);
void SetObjectActions(ObjectRecord& obj, const ObjectActionTable& table);
// Cuts a path to what a 512-byte path buffer holds (255 units before its zero).
std::u16string FitPathBuffer(std::u16string_view path);

}  // namespace docmodel
