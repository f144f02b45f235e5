#pragma once
// Fonts by language: the language table, the installed-font list, face sets, language font objects
// and tables, the alternate faces and the resolver that picks one installed face for a character.
// Face names are code-page bytes (ANSI) where GDI takes them, UTF-8 inside language font objects.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/font_list.h"
#include "render/fwd.h"
#include "richtext/fwd.h"

namespace richtext {

struct CharsetLanguage {
    int charset;
    const char* name;
    const char* code;
    uint32_t bit;
};
const std::array<CharsetLanguage, 14>& CharsetLanguageTable();
std::string LangCodeForBit(uint32_t bit);
uint32_t LangBitForCode(const std::string& code);
// 1 Latin (to U+024F, Greek, Cyrillic, U+1E00-1EFF, general punctuation), else 8
int CharLanguageClass(uint16_t ch);

struct CObjFont {
    std::string face;  // ANSI
    uint32_t languageBits = 0;
};

class ZFontList {
  public:
    ZFontList() = default;
    // A list whose rebuilding bumps `generation` (its context's, which resolved faces are kept by).
    explicit ZFontList(uint32_t* generation) : generation_(generation) {}
    // A list over given faces (tests, or a caller with its own enumeration).
    void BuildFrom(const std::vector<platform::EnumeratedFace>& faces);
    // A list over named faces, each described by `describe` when first looked up (FindIndex and the
    // lookups built on it).
    void BuildFromNames(std::vector<platform::ListedFace> faces,
                        std::function<platform::EnumeratedFace(const platform::ListedFace&)> describe);

    int FindIndex(const std::string& faceAnsi, const CObjFont** out = nullptr) const;
    const CObjFont* Find(const std::string& faceAnsi) const;
    uint32_t GetLanguageBits(const std::string& faceAnsi) const;  // 9 when not installed
    // Entries by name; in a list built from names, one not looked up yet reads its tables here, and one
    // that serves no language has no bits (FindIndex does not find it).
    int count() const { return static_cast<int>(entries_.size()); }
    const CObjFont& at(int i) const;
    bool built() const { return built_; }

    // The language bits enumerating a face with these character sets gives (0: it is not listed).
    static uint32_t LanguageBitsOf(const std::vector<int>& charsets, bool hasLatinA);

  private:
    void AddFace(const std::string& faceAnsi, uint32_t bit);
    void Describe(size_t i) const;
    void Changed() {
        if (generation_) ++*generation_;
    }
    uint32_t* generation_ = nullptr;
    mutable std::vector<CObjFont> entries_;  // sorted by CompareFaceNames
    // Per entry of a list built from names: the listings not read yet.
    mutable std::vector<std::vector<platform::ListedFace>> unread_;
    std::function<platform::EnumeratedFace(const platform::ListedFace&)> describe_;
    bool built_ = false;
};

// The bits of the valid and mixed masks.
enum : uint32_t {
    kFsSize = 0x4000,
    kFsBold = 0x8000,
    kFsUnderline = 0x10000,
    kFsItalic = 0x20000,
    kFsShadow = 0x80000,
    kFsSuper = 0x100000,
    kFsSub = 0x200000,
    kFsEmboss = 0x400000,
    kFsFace1 = 0x1000000,
    kFsFace2 = 0x2000000,
    kFsFace3 = 0x4000000,
    kFsAllFaces = 0x8000000,
};

struct ZFontFaceSet {
    std::string face1, face2, face3;  // Korean, Latin, symbol script
    int16_t size = 0;                 // tenths of a point
    int32_t widthRatio = 0;
    uint16_t style = 0;
    int16_t spare1 = 0, spare2 = 0;
    uint32_t validMask = 0, mixedMask = 0, scriptMask = 0;

    void Assign(const ZFontFaceSet& o) { *this = o; }
    void SetFace1(const std::string& f) { face1 = f, validMask |= kFsFace1; }
    void SetFace2(const std::string& f) { face2 = f, validMask |= kFsFace2; }
    // The face for each language the installed face serves (all three when it is not installed).
    void SetFaceAuto(const ZFontList* installed, const std::string& faceAnsi);
    std::string GetFace() const;
    void ToUtf8();
};

struct ZLanguageFontItem {
    uint32_t bit = 0;
    std::string face;          // UTF-8
    mutable std::string ansi;  // converted on first use
};

class ZLanguageFtObj {
  public:
    void Assign(const ZLanguageFtObj& o) { *this = o; }
    bool Equals(const ZLanguageFtObj& o) const;
    const ZLanguageFontItem* FindItem(uint32_t bit) const;
    int RemoveItem(uint32_t bit);
    void SetFace(uint32_t bit, const std::string& faceUtf8);
    void Parse(const std::u16string& entry);
    std::string ToText() const;
    bool GetFaceForLang(uint32_t bit, std::string& utf8, std::string& ansi) const;
    void ToFaceSet(ZFontFaceSet& set) const;
    uint32_t mask() const { return mask_; }
    const std::vector<ZLanguageFontItem>& items() const { return items_; }
    uint32_t position = 0;

  private:
    std::vector<ZLanguageFontItem> items_;
    uint32_t mask_ = 0;
};

class ZLanguageFontTable {
  public:
    // A table over the context's installed fonts and alternates; without one, over a bare context of
    // its own (no installed fonts).
    ZLanguageFontTable();
    explicit ZLanguageFontTable(std::shared_ptr<TextContext> context);
    TextContext& context() const { return *context_; }
    const std::shared_ptr<TextContext>& sharedContext() const { return context_; }
    void Assign(const ZLanguageFontTable& o);
    uint16_t FindOrAdd(const ZLanguageFtObj& entry);
    const ZLanguageFtObj* At(uint16_t index) const;
    bool CopyEntry(int index, ZLanguageFtObj& out) const;
    std::string GetText(int index) const;
    uint16_t AddEntryText(const std::u16string& entry);
    std::string FaceForLang(int faceCode, uint32_t bit, bool ansi) const;
    std::string FaceForChar(int faceCode, uint16_t ch, bool ansi) const;
    // The installed face (ANSI) that draws the character, with its installed-font index.
    std::string ResolveFace(render::KPainter* painter, int faceCode, uint16_t ch, int* fontIndex) const;
    int ResolveFontIndex(render::KPainter* painter, int faceCode, uint16_t ch) const;
    // ResolveFace kept per face code and character until the table, its default face or the font
    // lists change: layout and painting ask for every character.
    struct Resolved {
        int index = -1;
        std::string face;  // ANSI
    };
    const Resolved& ResolveCached(render::KPainter* painter, uint32_t faceCode, char16_t ch) const;
    // ResolveCached of count characters with their face codes into out: the table's state is
    // checked once, and again after each face resolved afresh.
    void ResolveCachedAll(render::KPainter* painter, const uint32_t* faceCodes, const char16_t* chars, int count,
                          const Resolved** out) const;
    int count() const { return static_cast<int>(objects_.size()); }

    std::string defaultFace;  // ANSI
    int defaultFontIndex = -1;

  private:
    std::shared_ptr<TextContext> context_;
    std::vector<ZLanguageFtObj> objects_;
    mutable std::unordered_map<uint64_t, Resolved> resolved_;
    mutable uint32_t resolvedGeneration_ = 0;
    mutable size_t resolvedCount_ = 0;
    mutable std::string resolvedDefault_;
    // The entries found last, by a few bits of their key: most lookups end here without hashing. It
    // names entries of this table's own map, so a copy starts it empty.
    struct RecentResolved {
        std::array<std::pair<uint64_t, const Resolved*>, 512> slots{};
        RecentResolved() = default;
        RecentResolved(const RecentResolved&) {}
        RecentResolved& operator=(const RecentResolved&) {
            Clear();
            return *this;
        }
        void Clear() { slots.fill({0, nullptr}); }
    };
    mutable RecentResolved recent_;
    bool KeepResolvedFresh() const;  // true when the kept faces were dropped
    const Resolved& ResolveKept(render::KPainter* painter, uint32_t faceCode, char16_t ch, bool* fresh) const;
};

// Whether a face may draw a character: installed (its index kept) and holding the glyph.
bool IsUsableFace(TextContext& fonts, render::KPainter* painter, const std::string& faceAnsi, uint16_t ch,
                  int& keptIndex);

struct ZAlterFtObj {
    std::string face;  // ANSI
    mutable int fontIndex = -1;
    // Fills the table's context's alternate lists on the first call; every table takes the last
    // Korean alternate as its default face.
    static int BuildDefaults(ZLanguageFontTable& table, const std::string& koreanList, const std::string& latinList);
    // The same with the lists the context's settings name.
    static int BuildDefaults(ZLanguageFontTable& table);
};

}  // namespace richtext
