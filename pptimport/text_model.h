#pragma once
// The imported text model: one text with its paragraph and character runs, the bullet extensions of
// its paragraphs, and the store of the texts that the slide lists carry.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pptimport {

class CPowerPointReader;
class TraceLog;
class CPptDrawObjectCtrl;
class CPptStyleItem;
class CTextboxStr;

// Action bytes of an interaction that the conversion reads.
enum : uint8_t { kActionRunProgram = 2, kActionJump = 3, kActionHyperlink = 4, kActionOleVerb = 5, kActionMedia = 6, kActionCustomShow = 7 };

// One clickable action of a shape or a text range, from an interactive-information atom.
struct Interaction {
    uint32_t soundId = 0;
    uint32_t hyperlinkId = 0;
    uint8_t action = 0;
    uint8_t oleVerb = 0;
    uint8_t jump = 0;
    uint8_t flags = 0;
    uint8_t event = 0;  // 0 a click, 1 the mouse resting on it: the container's instance
    friend bool operator==(const Interaction&, const Interaction&) = default;
};
using InteractionRange = std::pair<int32_t, int32_t>;  // first and last character

// One paragraph's numbering or picture bullet: kind 0 none, 2 numbering (value: the numbering style,
// start: the first number, 0 when not given), 4 picture bullet (value: the picture number).
struct TextExtension {
    uint32_t kind = 0, value = 0, start = 0;
    friend bool operator==(const TextExtension&, const TextExtension&) = default;
};
using TextExtensionList = std::vector<TextExtension>;

// Numbering style of a numbering word (has-number flag low, the file's scheme high); 0 when unknown.
uint32_t MapAutoNumberScheme(uint32_t word);
// Mode 0: the records of a text's paragraphs; mode 1: the levels of a master style.
void ReadPP9Records(std::span<const uint8_t> data, TextExtensionList& list, int mode);

// Paragraph format of one run or master-style level. `setMask` tells which fields were given.
struct CParaInfo {
    enum SetBit : uint32_t {
        kAlign = 0x01,
        kLineSpacing = 0x02,
        kSpaceBefore = 0x04,
        kSpaceAfter = 0x08,
        kDepth = 0x10,
        kBulletOn = 0x20,
        kBulletColor = 0x100,
        kBulletSize = 0x200,
        kBulletFont = 0x400,
        kBulletChar = 0x800,
        kCharAlign = 0x1000,
        kBulletOffset = 0x2000,
        kTextOffset = 0x4000,
        kExtra1 = 0x10000,
        kExtra2 = 0x20000,
        kBulletOff = 0x40000,
        kDefaultTab = 0x80000,
        kTabStops = 0x100000,
    };
    static constexpr size_t kMaxTabStops = 20;

    int32_t length = 0;  // characters
    uint32_t alignment = 0;
    uint32_t bulletFlags = 0;
    uint16_t bulletMask = 0;  // which of the format's bullet mask bits 0-3 were given
    uint16_t bulletChar = 0;
    uint32_t bulletColor = 0;
    uint32_t bulletFont = 0;
    uint32_t bulletSize = 100;
    uint32_t charAlignment = 3;
    int32_t lineSpacing = 100;
    int32_t spaceBefore = 0;
    int32_t spaceAfter = 0;
    int32_t depth = 0;  // indentation level
    int32_t bulletOffset = 0;
    int32_t textOffset = 0;
    int32_t extra1 = 0;
    int32_t extra2 = 0;
    int32_t defaultTab = 576;  // master units
    std::vector<std::pair<uint16_t, uint16_t>> tabStops;  // (position in master units, kind), at most 20
    uint32_t setMask = 0;

    // A run: 32-bit length and 16-bit depth, then the master level of that depth as the start, then
    // the run's own fields. False when the bytes run out.
    bool ParseRun(std::span<const uint8_t> data, size_t& pos, const CPptStyleItem* master, TraceLog* trace = nullptr);
    // A 32-bit format mask and the fields it names, in the order files store them: the margins (0x0100
    // before 0x0400), the default tab (2 bytes), the tab-stop list, then the remaining words.
    bool ParseMasks(std::span<const uint8_t> data, size_t& pos, TraceLog* trace = nullptr);
    // The format of a master level: everything but length, depth, offsets and extra values.
    void CopyFrom(const CParaInfo& o);
    void Clear() { setMask = 0; }
    void Merge(const CParaInfo& src);

    // The bullet mask when a bullet is given (0 otherwise), with its font, character, colour, size.
    uint16_t GetBullet(uint32_t& font, uint16_t& ch, uint32_t& color, uint32_t& size) const;
    uint16_t GetIndents(int32_t& bullet, int32_t& text, int32_t& e1, int32_t& e2) const;
    // These store their repaired value: a negative line spacing becomes 30, the others 0.
    int32_t GetLineSpacing();
    int32_t GetSpaceBefore();
    int32_t GetSpaceAfter();
    int32_t GetDepth();
};

// Character format of one run or master-style level.
struct CCharInfo {
    // Set-mask bits above the style bits (0x0000FFFF, the same numbers as the style word).
    enum SetBit : uint32_t {
        kStyleBits = 0xFFFF,
        kColor = 0x10000,
        kSize = 0x20000,
        kKorFont = 0x40000,
        kEngFont = 0x80000,
        kSymbolFont = 0x100000,
        kEtcFont = 0x200000,
        kEscapement = 0x400000,
    };

    int32_t length = 0;
    uint16_t style = 0;      // bit 0 bold, 1 italic, 2 underline, 4 shadow, 9 emboss
    int16_t escapement = 0;  // superscript above 0, subscript below
    uint16_t size = 24;      // points
    uint16_t korFontNo = 0;  // East Asian font index
    uint16_t engFontNo = 0;  // Latin font index
    uint16_t symbolFontNo = 0;
    uint16_t etcFontNo = 0;
    // Red, green, blue and an index byte: 0xFE an explicit colour, 0..7 a scheme colour.
    uint32_t color = 0x1000000;
    uint32_t setMask = 0;

    // A run: 32-bit length, then the master level of the paragraph holding `position` as the start,
    // then the run's fields; `position` moves past the run.
    bool ParseRun(std::span<const uint8_t> data, size_t& pos, int32_t& position, const CTextboxStr& text,
                  TraceLog* trace = nullptr);
    bool ParseMasks(std::span<const uint8_t> data, size_t& pos, TraceLog* trace = nullptr);
    void CopyFrom(const CCharInfo& o);
    void Clear() { setMask = 0; }
    void Merge(const CCharInfo& src);

    bool IsBold() const { return style & 0x1; }
    bool IsItalic() const { return style & 0x2; }
    bool IsUnderline() const { return style & 0x4; }
    bool IsShadow() const { return style & 0x10; }
    bool IsEmboss() const { return style & 0x200; }
    int16_t GetEscapement() const { return escapement; }
    uint16_t GetSize() const { return size; }
    uint16_t GetKorFontNo() const { return korFontNo; }
    uint16_t GetEngFontNo() const { return engFontNo; }
    uint16_t GetSymbolFontNo() const { return symbolFontNo; }
};

// One text of a slide list or of a shape's own text box. Runs are kept in text order.
class CTextboxStr {
  public:
    std::u16string text;
    bool hasText = false;  // a second text atom for the same text is ignored
    int32_t index = -1;
    int32_t persistRef = -1;
    std::vector<CParaInfo> paraRuns;
    std::vector<CCharInfo> charRuns;
    const CPptStyleItem* masterStyle = nullptr;
    // 0 title, 1 body, 2 notes, 4 other, 5 centred body, 6 centred title, 7 half body, 8 quarter body.
    int32_t textType = -1;
    std::vector<uint8_t> styleTextProp;  // kept unparsed until the text is copied to its shape
    // 1 title, 2 body, 3 centred title, 4 centred body, 9 notes; a shape sets 5-8 for its fields.
    int32_t textKind = 0;
    std::vector<uint8_t> baseTextProp;
    std::vector<Interaction> interactions;
    std::vector<InteractionRange> ranges;

    bool Start(int32_t ref, int32_t idx, int32_t type);
    void UpdateTextKind();
    bool SetText(std::span<const uint8_t> utf16le);
    bool SetText8(std::span<const uint8_t> bytes);
    void SetStyleTextPropData(std::span<const uint8_t> body) {
        styleTextProp.assign(body.begin(), body.end());
    }
    // Paragraph runs, then character runs; true only when they use up the body exactly.
    bool ParseStyleTextProp(std::span<const uint8_t> body, TraceLog* trace = nullptr);
    // Gives the target this text's type, the document's master style of that type, the characters
    // and the parsed runs. False when this text has no characters.
    bool CopyTo(CTextboxStr& target, const CPowerPointReader& reader) const;
    void SetBaseTextProp(std::span<const uint8_t> body);
    // The indentation level and count of the base run holding `position`; -1 and false without runs.
    bool GetBaseTextPropRun(int32_t position, int32_t& level, int32_t& count) const;
    const CParaInfo* GetParaInfo() const;
    const CCharInfo* GetCharInfo() const;
    // The character format of the master level of the paragraph holding `position`.
    const CCharInfo* FindStyleCharInfo(int32_t position) const;
    void AddInteraction(const Interaction& i) { interactions.push_back(i); }
    // Pairs the range with the latest interaction; returns the range count before.
    int32_t AddInteractionRange(int32_t first, int32_t last);

  private:
    // Where each paragraph run starts, for the lookups while character runs are read; a negative run
    // length counts as 0 so that the starts never go back.
    std::vector<int64_t> paraStarts_;
};

// The texts of the document's slide lists, keyed by slide persist reference and text index.
class CTextboxStringCtrl {
  public:
    void Reset();
    // Room for n more texts (counted from the texts held). Always succeeds.
    bool Reserve(int32_t n);
    // Starts the next text; false when the announced count is used up, and then the atoms that
    // follow, up to the next text header, have no text to go to.
    bool NewText(int32_t ref, int32_t index, int32_t type);
    // The text that atoms of the list now go to, or null (before the first header, after a refused one).
    CTextboxStr* Current();
    // The atoms that follow, up to the next text header, belong to no text.
    void CloseText() { current_ = false; }
    void SetText(std::span<const uint8_t> utf16le);
    void SetText8(std::span<const uint8_t> bytes);
    bool SetStyleTextProp(std::span<const uint8_t> body);
    void AddInteraction(const Interaction& i);
    void AddInteractionRange(int32_t first, int32_t last);

    const CTextboxStr* Find(int32_t ref, int32_t index) const;
    // Copies the first text with the two keys into the target (`CTextboxStr::CopyTo`).
    bool FindText(int32_t ref, int32_t index, CTextboxStr& target, const CPowerPointReader& reader) const;
    void GetInteractions(int32_t ref, int32_t index, std::vector<Interaction>& out) const;
    void GetInteractionRanges(int32_t ref, int32_t index, std::vector<InteractionRange>& out) const;
    int32_t GetInteractionCount(int32_t ref, int32_t index) const;
    int32_t GetInteractionRangeCount(int32_t ref, int32_t index) const;
    size_t Count() const { return texts_.size(); }
    const CTextboxStr* At(size_t n) const { return n < texts_.size() ? texts_[n].get() : nullptr; }
    // The texts of one page, in list order.
    std::vector<const CTextboxStr*> TextsOf(int32_t ref) const;

  private:
    static uint64_t Key(int32_t ref, int32_t index) {
        return uint64_t(uint32_t(ref)) << 32 | uint32_t(index);
    }

    int64_t capacity_ = 0;
    bool current_ = false;  // the last text still takes atoms
    std::vector<std::unique_ptr<CTextboxStr>> texts_;
    // Lookups by key and by page, so that many shapes and texts cost no more than their number.
    std::unordered_map<uint64_t, size_t> byKey_;  // the first text with the key
    std::unordered_map<int32_t, std::vector<size_t>> byRef_;
};

// The page's slide-list texts that no shape of the page refers to, in list order.
std::vector<const CTextboxStr*> UnplacedOutlineTexts(const CPptDrawObjectCtrl& page);

}  // namespace pptimport
