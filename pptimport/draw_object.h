#pragma once
// The imported shapes: one drawObject per shape record, with its drawing properties as typed fields,
// the raw property table, its text, interactions, picture and vertices. The subclass follows the
// shape code.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pptimport/text_model.h"
#include "types/wintypes.h"

namespace pptimport {

class CPowerPointReader;
class CPptDrawObjectCtrl;
class ObjectItem;

// One property of a shape's property table: id word (low 14 bits the id) and value.
struct OptEntry {
    uint16_t idWord = 0;
    uint32_t value = 0;
    uint16_t Id() const { return idWord & 0x3FFF; }
};

// The raw property table of a shape, replaced whole by each table that arrives.
class CParameterSet {
  public:
    virtual ~CParameterSet() = default;
    void SetTable(std::vector<OptEntry> entries) {
        entries_ = std::move(entries);
        complex_.assign(entries_.size(), {});
    }
    // The complex data that follows the table, handed out to its entries (complex bit 0x8000) in table
    // order; an entry the data does not reach keeps what there is.
    void SetComplexBytes(std::span<const uint8_t> data);
    // The first entry with that id; the fill colour (385) reads as white when absent.
    bool FindValue(uint16_t id, uint32_t& value) const;
    const std::vector<OptEntry>& Entries() const { return entries_; }
    // The complex bytes of entry i (empty for a simple entry).
    std::span<const uint8_t> ComplexBytes(size_t i) const {
        return i < complex_.size() ? std::span<const uint8_t>(complex_[i]) : std::span<const uint8_t>();
    }

  private:
    std::vector<OptEntry> entries_;
    std::vector<std::vector<uint8_t>> complex_;
};

// The property values every shape keeps, by property id. EMU = English metric units; fixed = 16.16.
struct ShapeProperties {
    uint32_t rotation = 0;                                                              // [4] fixed degrees
    uint32_t textId = 0;                                                                // [128]
    uint32_t textLeft = 90000, textTop = 46800, textRight = 90000, textBottom = 46800;  // [129-132] EMU
    uint32_t textWrap = 0;                                                              // [133]
    uint32_t textScale = 0;      // [134], only ever reset
    uint32_t textAnchor = 0;     // [135]
    uint32_t textBoolProps = 0;  // [190] | [191]
    uint32_t adjust[10] = {};    // [327-336]
    uint32_t fillType = 0;       // [384]
    uint32_t fillColor = 0xFFFFFF;
    uint32_t fillTransparency = 0;  // per cent, from the opacity [386]
    uint32_t fillBackColor = 0;     // [387] raw
    // From a fill back colour that names the fill colour: the function and the colour >> 8.
    uint32_t fillBackCrFunction = 0, fillBackCrValue = 0;
    uint32_t fillBackTransparency = 0;  // [388]
    uint32_t fillCrMod = 0, fillBlip = 0, fillBlipFlags = 0;
    uint32_t fillWidth = 0, fillHeight = 0, fillAngle = 0, fillFocus = 0;
    uint32_t fillToLeft = 0, fillToTop = 0, fillToRight = 0, fillToBottom = 0;
    uint32_t fillRectLeft = 0, fillRectTop = 0, fillRectRight = 0, fillRectBottom = 0;
    uint32_t fillDztype = 0, fillShadePreset = 0;
    uint32_t fillOriginX = 0, fillOriginY = 0, fillShapeOriginX = 0, fillShapeOriginY = 0;
    uint32_t fillShadeType = 0;
    uint32_t filled = 0, hitTestFill = 0;                        // [443], [444] as 0 or 1
    uint32_t fillBoolProps = 0x100010;                           // [447]
    uint32_t lineColor = 0;                                      // [448]
    uint32_t lineWidth = 9525;                                   // [459] EMU
    uint32_t lineStyle = 0;                                      // [461] compound style
    uint32_t lineDashing = 0;                                    // [462]
    uint32_t lineStartArrow = 0, lineEndArrow = 0;               // [464], [465]
    uint32_t lineStartArrowWidth = 4, lineStartArrowLength = 4;  // [466], [467]
    uint32_t lineEndArrowWidth = 4, lineEndArrowLength = 4;      // [468], [469]
    uint32_t lineBoolProps = 0x100010;                           // [511]
    uint32_t shadowType = 6;                                     // [512], 6 no shadow
    uint32_t shadowColor = 0x808080;                             // [513]
    uint32_t shadowOffsetX = 0, shadowOffsetY = 0;               // [517], [518]
    uint32_t bwMode = 0;                                         // [772]
    uint32_t background = 0;                                     // [831] not 0
};

// Opacity (16.16, 0x10000 opaque) as transparency in per cent, 0..100.
uint32_t OpacityToTransparency(uint32_t opacity);

// The pieces of a text ruler: (first-line indent, left margin) per level and (position, kind) per tab.
struct RulerPair {
    int32_t a = 0, b = 0;
    friend bool operator==(const RulerPair&, const RulerPair&) = default;
};

// Ruler lengths in master units to the text engine's units.
int32_t RulerUnits(int32_t masterUnits);

class drawObject {
  public:
    virtual ~drawObject();
    virtual int32_t GetShapeKind() const = 0;
    // The picture's file, picture frames only.
    virtual const std::string* GetPictureFileName() const { return nullptr; }
    virtual bool GetCropRect(RECT& r) const;
    virtual void SetComplexData(std::u16string text) { (void)text; }
    virtual const std::u16string* GetPictureName() const { return nullptr; }
    virtual void ResolvePicture(const CPowerPointReader& reader) { (void)reader; }
    // elementSize is the byte size of one vertex: 4 for 16-bit pairs, 8 for 32-bit pairs.
    // The first count vertices of data; the segment information is the given array, or else what follows
    // the vertices in data.
    virtual void SetVertices(uint32_t count, std::span<const uint8_t> data, size_t elementSize = 4,
                             std::optional<std::span<const uint8_t>> segments = std::nullopt);
    virtual void SetMemoString(uint16_t instance, std::u16string s) { (void)instance, (void)s; }
    virtual void SetMemoWords(std::span<const uint8_t> body) { (void)body; }

    int32_t Code() const { return code_; }
    ObjectItem* Owner() const { return owner_; }
    void SetOwner(ObjectItem* owner) { owner_ = owner; }
    // Fills the ten adjust values with the defaults of the shape code.
    void SetDefaultAdjustValues();

    void SetParameterTable(std::vector<OptEntry> entries, std::span<const uint8_t> complex = {}) {
        params_.SetTable(std::move(entries));
        params_.SetComplexBytes(complex);
    }
    const CParameterSet& GetParameterSet() const { return params_; }
    // Stores one property table entry in its field; ids without a field are ignored.
    void SetProperty(const OptEntry& e);
    void ResetTextWrap() { props_.textWrap = 0, props_.textScale = 0; }
    void SetShadowType(int32_t t) { props_.shadowType = static_cast<uint32_t>(t); }
    const ShapeProperties& Props() const { return props_; }

    void SetAnchorRect(const RECT& r) { anchor_ = r; }
    const RECT& GetAnchorRect() const { return anchor_; }

    // Walks the atoms of the shape's client text box.
    void SetClientTextbox(std::span<const uint8_t> body, CPptDrawObjectCtrl& page, int32_t persistRef);
    // The text, null while the shape has none.
    const CTextboxStr* GetText() const { return text_.hasText ? &text_ : nullptr; }
    const CTextboxStr& Textbox() const { return text_; }
    const CParaInfo* GetParaInfo() const { return text_.GetParaInfo(); }
    const CCharInfo* GetCharInfo() const { return text_.GetCharInfo(); }
    int32_t GetTextType() const { return text_.textType; }
    int32_t GetPlaceholderType() const { return text_.textKind; }
    bool FindTextRun(int32_t position, int32_t& level, int32_t& count) const {
        return text_.GetBaseTextPropRun(position, level, count);
    }
    // The slide-list text that the text box refers to, -1 when none.
    int32_t OutlineIndex() const { return outlineIndex_; }
    const std::vector<Interaction>& GetTextInteractions() const { return text_.interactions; }
    const std::vector<InteractionRange>& GetTextInteractionRanges() const { return text_.ranges; }
    bool GetIndentLevels(std::vector<RulerPair>& out) const;
    // The flags word of the text ruler: which of its values it gives (0 without a ruler).
    uint32_t RulerFlags() const { return rulerFlags_; }
    // The ruler's default tab size in master units, 0 when it gives none.
    int32_t RulerDefaultTab() const { return rulerDefaultTab_; }
    bool GetTabStops(std::vector<RulerPair>& out) const;

    bool AddShapeInteraction(const Interaction& i);
    const std::vector<Interaction>& ShapeInteractions() const { return interactions_; }
    // The kind of placeholder the shape stands for on its page (0 none; 7 date, 8 slide number,
    // 9 footer, 10 header, 12 notes body, ...).
    void SetPlaceholderId(uint8_t id) { placeholderId_ = id; }
    uint8_t PlaceholderId() const { return placeholderId_; }
    void SetOleObjectId(uint32_t id) { oleObjectId_ = id; }
    uint32_t OleObjectId() const { return oleObjectId_; }
    void SetTextExtensions(TextExtensionList list) { textExtensions_ = std::move(list); }
    const TextExtensionList& TextExtensions() const { return textExtensions_; }

    int32_t GetLineWidth() const { return static_cast<int32_t>(props_.lineWidth); }
    uint32_t GetLineDashing() const { return props_.lineDashing; }
    uint32_t GetLineStyle() const { return props_.lineStyle; }
    uint32_t GetLineStartArrow(uint32_t& width, uint32_t& length) const;
    uint32_t GetLineEndArrow(uint32_t& width, uint32_t& length) const;
    uint32_t GetLineBoolProps() const { return props_.lineBoolProps; }
    uint32_t GetBlackWhiteMode() const { return props_.bwMode; }
    uint32_t GetFillColor() const { return props_.fillColor; }
    uint32_t GetFillBackColor() const { return props_.fillBackColor; }
    uint32_t GetFillAngle() const { return props_.fillAngle; }
    uint32_t GetFillBoolProps() const { return props_.fillBoolProps; }
    uint32_t GetFillTransparency() const { return props_.fillTransparency; }
    uint32_t GetFillBackTransparency() const { return props_.fillBackTransparency; }
    uint32_t GetFillFocus() const { return props_.fillFocus; }
    uint32_t GetFillToLeft() const { return props_.fillToLeft; }
    uint32_t GetFillToTop() const { return props_.fillToTop; }
    uint32_t GetFillToRight() const { return props_.fillToRight; }
    uint32_t GetFillToBottom() const { return props_.fillToBottom; }
    uint32_t GetFillCrMod() const { return props_.fillCrMod; }
    uint32_t GetFillBlipIndex() const { return props_.fillBlip; }
    int32_t GetShadowType() const { return static_cast<int32_t>(props_.shadowType); }
    uint32_t GetShadowColor() const { return props_.shadowColor; }
    uint32_t HasShapeBoolProps() const { return props_.background; }
    // The owner's flags word: bit 6 flip horizontal, bit 7 flip vertical.
    uint32_t GetShapeFlags() const;
    // The flips as bits 0 (horizontal) and 1 (vertical).
    uint32_t GetFlip() const { return (GetShapeFlags() >> 6) & 3; }
    // Whole degrees; a negative angle keeps its sign.
    int32_t GetRotation() const { return static_cast<int32_t>(props_.rotation) >> 16; }
    int32_t GetAdjustValue(int n) const {
        return n >= 0 && n < 10 ? static_cast<int32_t>(props_.adjust[n]) : 0;
    }
    void GetAdjustValues(int32_t out[8]) const;
    const std::vector<POINT>& Vertices() const { return vertices_; }
    const std::vector<uint8_t>& SegmentInfo() const { return segmentInfo_; }

  protected:
    explicit drawObject(int32_t code) : code_(code) {}
    // A subclass's own properties; true when the id was its own.
    virtual bool SetOwnProperty(uint16_t id, uint32_t value) {
        (void)id, (void)value;
        return false;
    }

    std::vector<POINT> vertices_;
    std::vector<uint8_t> segmentInfo_;

  private:
    void ReadTextRuler(std::span<const uint8_t> body);
    void WalkTextbox(std::span<const uint8_t> body, CPptDrawObjectCtrl& page, int32_t persistRef, int depth);

    int32_t code_;
    ObjectItem* owner_ = nullptr;
    ShapeProperties props_;
    CParameterSet params_;
    RECT anchor_{};
    CTextboxStr text_;
    int32_t outlineIndex_ = -1;
    std::vector<Interaction> interactions_;  // at most two
    uint32_t oleObjectId_ = 0;
    uint8_t placeholderId_ = 0;
    std::vector<RulerPair> indents_;  // at most 5 (first-line indent, left margin)
    uint32_t rulerFlags_ = 0;
    int32_t rulerDefaultTab_ = 0;
    std::vector<RulerPair> tabs_;     // at most 20 (position, kind)
    TextExtensionList textExtensions_;
};

class drawObjGroup : public drawObject {
  public:
    explicit drawObjGroup(int32_t code) : drawObject(code) {}
    int32_t GetShapeKind() const override { return 0; }
};

class drawObjLine : public drawObject {
  public:
    explicit drawObjLine(int32_t code) : drawObject(code) {}
    int32_t GetShapeKind() const override { return 1; }
    uint32_t ShapePath() const { return shapePath_; }
    uint32_t GeometryFlag() const { return geometryFlag_; }

  protected:
    bool SetOwnProperty(uint16_t id, uint32_t value) override;

  private:
    uint32_t shapePath_ = 0;     // [324]
    uint32_t geometryFlag_ = 1;  // [383] as 0 or 1
};

// Rectangles, ellipses and the text frame: the kind follows the code.
class drawObjStandard_Support : public drawObject {
  public:
    explicit drawObjStandard_Support(int32_t code) : drawObject(code) {}
    int32_t GetShapeKind() const override;
};

struct PictureProperties {
    uint32_t cropTop = 0, cropBottom = 0, cropLeft = 0, cropRight = 0;  // [256-259] fixed fractions
    uint32_t pictureIndex = 0;                                          // [260], 1-based
    uint32_t pictureFlags = 0;                                          // [262]
    uint32_t transparentColor = 0;                                      // [263]
    uint32_t contrast = 0x10000;                                        // [264] fixed
    uint32_t brightness = 0, gamma = 0, pictureId = 0;                  // [265-267]
    uint32_t dblCrMod = 0, fillCrMod = 0, lineCrMod = 0;                // [268-270]
    uint32_t noHitTest = 0, grey = 0, biLevel = 0, active = 0;          // [316-319]
};

class drawObjPictureFrame : public drawObject {
  public:
    explicit drawObjPictureFrame(int32_t code) : drawObject(code) {}
    int32_t GetShapeKind() const override { return 6; }
    const std::string* GetPictureFileName() const override { return path_ ? &*path_ : nullptr; }
    bool GetCropRect(RECT& r) const override;
    void SetComplexData(std::u16string text) override { name_ = std::move(text); }
    const std::u16string* GetPictureName() const override { return name_ ? &*name_ : nullptr; }
    void ResolvePicture(const CPowerPointReader& reader) override;
    const PictureProperties& Picture() const { return pic_; }

  protected:
    bool SetOwnProperty(uint16_t id, uint32_t value) override;

  private:
    std::optional<std::string> path_;
    std::optional<std::u16string> name_;
    PictureProperties pic_;
};

class drawObjTextBox : public drawObject {
  public:
    explicit drawObjTextBox(int32_t code) : drawObject(code) {}
    int32_t GetShapeKind() const override { return 7; }
};

// Free-form drawings with their vertices and segment information.
class drawObjectPolyLine : public drawObject {
  public:
    explicit drawObjectPolyLine(int32_t code) : drawObject(code) {}
    int32_t GetShapeKind() const override { return 9; }
    void SetVertices(uint32_t count, std::span<const uint8_t> data, size_t elementSize = 4,
                     std::optional<std::span<const uint8_t>> segments = std::nullopt) override;
};

class drawObjConnector : public drawObject {
  public:
    explicit drawObjConnector(int32_t code) : drawObject(code) {}
    int32_t GetShapeKind() const override { return 13; }
    // 0 straight, 1 bent, 2 curved.
    int32_t ConnectorStyle() const { return Code() == 32 ? 0 : Code() <= 36 ? 1 : 2; }
};

class drawObjActionButton : public drawObject {
  public:
    explicit drawObjActionButton(int32_t code) : drawObject(code) {}
    int32_t GetShapeKind() const override { return 16; }
    // The button's picture kind: its shape code 189..200.
    int32_t ButtonKind() const { return Code(); }
};

class drawObjectShape : public drawObject {
  public:
    explicit drawObjectShape(int32_t code) : drawObject(code) {}
    int32_t GetShapeKind() const override { return 18; }
    int32_t GetPresetShapeType() const;
};

// A comment: index, date, position, and its author, text and initials.
class drawObjMemo : public drawObject {
  public:
    explicit drawObjMemo(int32_t code) : drawObject(code) {}
    int32_t GetShapeKind() const override { return 19; }
    void SetMemoString(uint16_t instance, std::u16string s) override;
    void SetMemoWords(std::span<const uint8_t> body) override;
    // 0 author, 1 text, 2 initials.
    const std::u16string& MemoString(int n) const { return strings_[static_cast<size_t>(n) % 3]; }
    uint32_t index = 0;
    uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
    int32_t x = 0, y = 0;

  private:
    std::u16string strings_[3];
};

class drawObjCommon : public drawObject {
  public:
    explicit drawObjCommon(int32_t code) : drawObject(code) {}
    int32_t GetShapeKind() const override { return 41; }
};

// The shape class of a shape code, with its default adjust values.
std::unique_ptr<drawObject> CreateShapeObject(int32_t code);

}  // namespace pptimport
