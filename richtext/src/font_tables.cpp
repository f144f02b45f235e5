/*
 * Chooses the face that draws each character. A face code selects a table entry that names a face
 * per language, the character's class picks the language, and the result is tested against the
 * installed fonts and their glyphs before alternates are tried. Answers are cached per table and
 * dropped when the context's generation, the entry count or the default face changes. Entries hold
 * UTF-8 names while the installed list and the alternates use the ANSI code page, so names are
 * converted on the way.
 */
#include "richtext/font_tables.h"

#include <algorithm>

#include "platform/codepage.h"
#include "richtext/context.h"

using render::KPainter;

namespace richtext {

using platform::CodePage;

namespace {

std::string AnsiOf(std::u16string_view text) {
    return platform::FromUtf16(text, CodePage::Ansi);
}
std::string Utf8ToAnsi(const std::string& utf8) {
    return AnsiOf(platform::ToUtf16(utf8, CodePage::Utf8));
}
std::string AnsiToUtf8(const std::string& ansi) {
    return platform::FromUtf16(platform::ToUtf16(ansi, CodePage::Ansi), CodePage::Utf8);
}

// Empty pieces are dropped, so "a,,b," gives "a" and "b", and an empty text gives no names.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(',', start);
        std::string t = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!t.empty()) out.push_back(std::move(t));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace

// Each row ties a Windows charset number to a two-letter code and a bit of its own. Entry text,
// font objects and installed faces all use these bits, so a changed bit must change everywhere the
// literals 0x1, 0x2 and 0x8 appear too.
const std::array<CharsetLanguage, 14>& CharsetLanguageTable() {
    static constexpr std::array<CharsetLanguage, 14> kTable = {{
        {0, "ANSI_CHARSET", "en", 0x1},         {2, "SYMBOL_CHARSET", "sy", 0x2},
        {128, "SHIFTJIS_CHARSET", "jp", 0x4},   {129, "HANGUL_CHARSET", "kr", 0x8},
        {134, "GB2312_CHARSET", "cn", 0x10},    {177, "HEBREW_CHARSET", "hr", 0x100},
        {178, "ARABIC_CHARSET", "ar", 0x200},   {161, "GREEK_CHARSET", "gr", 0x400},
        {162, "TURKISH_CHARSET", "tk", 0x800},  {163, "VIETNAMESE_CHARSET", "vt", 0x1000},
        {222, "THAI_CHARSET", "th", 0x2000},    {238, "EASTEUROPE_CHARSET", "es", 0x4000},
        {204, "RUSSIAN_CHARSET", "rs", 0x8000}, {186, "BALTIC_CHARSET", "bt", 0x20000},
    }};
    return kTable;
}

// Expects a single bit: a combination such as 0x9 matches no row and gives an empty code.
std::string LangCodeForBit(uint32_t bit) {
    for (const auto& row : CharsetLanguageTable())
        if (row.bit == bit) return row.code;
    return {};
}

uint32_t LangBitForCode(const std::string& code) {
    for (const auto& row : CharsetLanguageTable())
        if (code == row.code) return row.bit;
    return 0;
}

// The result is itself a language bit, 1 for en and 8 for kr, which FaceForChar passes on
// unchanged. For example 'A' gives 1, U+2019 gives 1 and U+AC00 gives 8; a symbol code such as
// U+F041 also gives 8.
int CharLanguageClass(uint16_t ch) {
    // Greek, Cyrillic, the extended Latin letters and the general punctuation (quotes, dashes) are drawn
    // in the run's Latin face too: the Korean faces draw them full-width, which spreads such words apart
    // and breaks their lines elsewhere.
    const bool latin = ch <= 0x24F || (ch >= 0x370 && ch <= 0x52F) || (ch >= 0x1E00 && ch <= 0x1EFF) ||
                       (ch >= 0x2000 && ch <= 0x206F);
    return latin ? 1 : 8;
}

// Installed-font list.

uint32_t ZFontList::LanguageBitsOf(const std::vector<int>& charsets, bool hasLatinA) {
    uint32_t bits = 0;
    for (const CharsetLanguage& row : CharsetLanguageTable()) {
        if (std::find(charsets.begin(), charsets.end(), row.charset) == charsets.end()) continue;
        bits |= row.bit;
        // Korean faces that draw a Latin A of their own serve Latin text too.
        if (row.charset == 129 && hasLatinA) bits |= 0x1;
    }
    return bits;
}

// Every face arrives with its charsets already known, so the bits are settled at once. With
// unread_ empty, Describe has nothing to do for these entries, and faces without a known language
// are left out.
void ZFontList::BuildFrom(const std::vector<platform::EnumeratedFace>& faces) {
    Changed();
    entries_.clear();
    unread_.clear();
    describe_ = nullptr;
    for (const auto& f : faces) {
        if (f.faceAnsi.empty() || f.faceAnsi[0] == '@') continue;
        if (const uint32_t bits = LanguageBitsOf(f.charsets, f.hasLatinA)) AddFace(f.faceAnsi, bits);
    }
    built_ = true;
}

// Takes only names and puts off the costly description of a face until it is looked up. entries_
// and unread_ grow together: unread_[i] holds the listed faces still to be described for
// entries_[i].
void ZFontList::BuildFromNames(std::vector<platform::ListedFace> faces,
                               std::function<platform::EnumeratedFace(const platform::ListedFace&)> describe) {
    Changed();
    entries_.clear();
    unread_.clear();
    describe_ = std::move(describe);
    // Sorting puts equal names side by side, which the merge below relies on, and gives the order
    // FindIndex needs for its binary search. Being stable, it lets the first listed spelling of
    // equal names become the entry's name.
    std::stable_sort(faces.begin(), faces.end(), [](const platform::ListedFace& a, const platform::ListedFace& b) {
        return platform::CompareFaceNames(a.faceAnsi, b.faceAnsi) < 0;
    });
    for (auto& f : faces) {
        if (f.faceAnsi.empty() || f.faceAnsi[0] == '@') continue;
        // Names that compare equal are one entry serving the languages of all of them.
        if (entries_.empty() || platform::CompareFaceNames(entries_.back().face, f.faceAnsi) != 0) {
            entries_.push_back(CObjFont{f.faceAnsi, 0});
            unread_.emplace_back();
        }
        unread_.back().push_back(std::move(f));
    }
    built_ = true;
}

// Combines the languages of all faces listed under the entry, then empties its unread list so that
// the work is done once. It is const because lookups trigger it, yet it writes the entry's bits.
void ZFontList::Describe(size_t i) const {
    if (i >= unread_.size() || unread_[i].empty()) return;
    uint32_t bits = 0;
    for (const platform::ListedFace& l : unread_[i]) {
        const platform::EnumeratedFace f = describe_ ? describe_(l) : platform::EnumeratedFace{};
        bits |= LanguageBitsOf(f.charsets, f.hasLatinA);
    }
    unread_[i].clear();
    unread_[i].shrink_to_fit();
    entries_[i].languageBits = bits;
}

const CObjFont& ZFontList::at(int i) const {
    // Reading an entry by index must settle its bits first, or a list built from names would show
    // 0 for them. The index has to be within range.
    Describe(static_cast<size_t>(i));
    return entries_[static_cast<size_t>(i)];
}

void ZFontList::AddFace(const std::string& faceAnsi, uint32_t bit) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), faceAnsi, [](const CObjFont& e, const std::string& f) {
        return platform::CompareFaceNames(e.face, f) < 0;
    });
    // A name already present gains the new languages instead of a second entry, so names stay
    // unique under CompareFaceNames.
    if (it != entries_.end() && platform::CompareFaceNames(it->face, faceAnsi) == 0) {
        it->languageBits |= bit;
        return;
    }
    // After every entry that compares equal or less: insertion before the first greater one.
    entries_.insert(it, CObjFont{faceAnsi, bit});
}

// Binary search over the sorted names; an empty list leaves hi at -1 and returns -1 straight away.
// Only the entry that matches is described, not those passed on the way. The pointer in out refers
// into the list and lasts only until the list changes.
int ZFontList::FindIndex(const std::string& faceAnsi, const CObjFont** out) const {
    int lo = 0, hi = count() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = platform::CompareFaceNames(entries_[static_cast<size_t>(mid)].face, faceAnsi);
        if (c == 0) {
            Describe(static_cast<size_t>(mid));
            // A face that serves no language is not one of the installed ones.
            if (entries_[static_cast<size_t>(mid)].languageBits == 0) return -1;
            if (out) *out = &entries_[static_cast<size_t>(mid)];
            return mid;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

const CObjFont* ZFontList::Find(const std::string& faceAnsi) const {
    const CObjFont* f = nullptr;
    return FindIndex(faceAnsi, &f) >= 0 ? f : nullptr;
}

uint32_t ZFontList::GetLanguageBits(const std::string& faceAnsi) const {
    const CObjFont* f = Find(faceAnsi);
    // A face that is not installed counts as Korean and Latin, 0x8 | 0x1 = 9, so its name is still
    // kept for both.
    return f ? f->languageBits : 9;
}

// Face set.

void ZFontFaceSet::SetFaceAuto(const ZFontList* installed, const std::string& faceAnsi) {
    const uint32_t bits = installed ? installed->GetLanguageBits(faceAnsi) : 9;
    // Slots whose language the face lacks keep their old text, and only validMask tells that they
    // no longer count. With bits 9, face1 and face2 are set and face3 is not valid.
    validMask = 0;
    if (bits & 0x8) face1 = faceAnsi, validMask |= kFsFace1;
    if (bits & 0x1) face2 = faceAnsi, validMask |= kFsFace2;
    if (bits & 0x2) face3 = faceAnsi, validMask |= kFsFace3;
}

std::string ZFontFaceSet::GetFace() const {
    // A slot marked mixed holds just the first of several differing faces, so it is treated as
    // having no single answer.
    auto usable = [&](uint32_t bit) { return (validMask & bit) && !(mixedMask & bit); };
    if (scriptMask == 0) {
        if (usable(kFsFace1)) return face1;
        if (usable(kFsFace2)) return face2;
        if (usable(kFsFace3)) return face3;
        return {};
    }
    // Tested in the order Korean, Latin, symbol, and the first script present decides alone: a
    // mask of 0x9 gives face1 or an empty name, never face2.
    if (scriptMask & 0x8) return usable(kFsFace1) ? face1 : std::string();
    if (scriptMask & 0x1) return usable(kFsFace2) ? face2 : std::string();
    if (scriptMask & 0x2) return usable(kFsFace3) ? face3 : std::string();
    return {};
}

void ZFontFaceSet::ToUtf8() {
    face1 = AnsiToUtf8(face1);
    face2 = AnsiToUtf8(face2);
    face3 = AnsiToUtf8(face3);
}

// Language font objects.

bool ZLanguageFtObj::Equals(const ZLanguageFtObj& o) const {
    if (mask_ != o.mask_ || items_.size() != o.items_.size()) return false;
    for (const auto& item : items_) {
        const ZLanguageFontItem* other = o.FindItem(item.bit);
        if (!other || other->face != item.face) return false;
    }
    return true;
}

const ZLanguageFontItem* ZLanguageFtObj::FindItem(uint32_t bit) const {
    for (const auto& item : items_)
        if (item.bit == bit) return &item;
    return nullptr;
}

int ZLanguageFtObj::RemoveItem(uint32_t bit) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& i) { return i.bit == bit; });
    if (it == items_.end()) return 0;
    items_.erase(it);
    return 1;
}

void ZLanguageFtObj::SetFace(uint32_t bit, const std::string& faceUtf8) {
    // An empty name means the language has no face, so both the item and its mask bit go.
    if (faceUtf8.empty()) {
        if (RemoveItem(bit)) mask_ &= ~bit;
        return;
    }
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& i) { return i.bit == bit; });
    if (it != items_.end()) {
        it->face = faceUtf8;
        // The ANSI form belongs to the old name; clearing it makes GetFaceForLang convert the new
        // one.
        it->ansi.clear();
    } else {
        items_.push_back({bit, faceUtf8, {}});
    }
    mask_ |= bit;
}

// Reads text such as "kr=A,en=B", which stores A under 0x8 and B under 0x1. A code without '='
// yields an empty face and so removes that language. Entries are added to what the object already
// holds, and a repeated code keeps its last face.
void ZLanguageFtObj::Parse(const std::u16string& entry) {
    size_t start = 0;
    for (;;) {
        const size_t end = entry.find(u',', start);
        const std::u16string token = entry.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        const size_t eq = token.find(u'=');
        const std::u16string code = token.substr(0, eq);
        const std::u16string face = eq == std::u16string::npos ? std::u16string() : token.substr(eq + 1);
        SetFace(LangBitForCode(platform::FromUtf16(code, CodePage::Utf8)), platform::FromUtf16(face, CodePage::Utf8));
        if (end == std::u16string::npos) break;
        start = end + 1;
    }
}

std::string ZLanguageFtObj::ToText() const {
    std::string out;
    for (const auto& item : items_) {
        if (!out.empty()) out += ',';
        out += LangCodeForBit(item.bit) + "=" + item.face;
    }
    return out;
}

// The mask decides whether the language is served; when its bit is set but no item carries it, the
// Korean item stands in. The ANSI name is converted on first request and kept in the item. On
// failure utf8 is empty, but ansi keeps what the caller had in it.
bool ZLanguageFtObj::GetFaceForLang(uint32_t bit, std::string& utf8, std::string& ansi) const {
    utf8.clear();
    if ((bit & mask_) == 0) return false;
    const ZLanguageFontItem* item = FindItem(bit);
    if (!item) item = FindItem(0x8);
    if (!item) return false;
    utf8 = item->face;
    if (item->ansi.empty()) item->ansi = Utf8ToAnsi(item->face);
    ansi = item->ansi;
    return true;
}

// Meant to be called for one object after another on the same set. The first face seen for a slot
// is stored and a later, different one marks it mixed: A then B leaves A stored with the mixed bit
// on, and GetFace then gives nothing for that slot. An object without the language leaves the slot
// alone.
void ZLanguageFtObj::ToFaceSet(ZFontFaceSet& set) const {
    static constexpr std::pair<uint32_t, uint32_t> kFaces[] = {{0x8, kFsFace1}, {0x1, kFsFace2}, {0x2, kFsFace3}};
    std::string* faces[] = {&set.face1, &set.face2, &set.face3};
    for (size_t i = 0; i < 3; ++i) {
        std::string utf8, ansi;
        if (!GetFaceForLang(kFaces[i].first, utf8, ansi)) continue;
        if (!(set.validMask & kFaces[i].second)) {
            *faces[i] = utf8;
            set.validMask |= kFaces[i].second;
        } else if (*faces[i] != utf8) {
            set.mixedMask |= kFaces[i].second;
        }
    }
}

// Language font tables.

ZLanguageFontTable::ZLanguageFontTable() : ZLanguageFontTable(std::make_shared<TextContext>()) {}

ZLanguageFontTable::ZLanguageFontTable(std::shared_ptr<TextContext> context) : context_(std::move(context)) {}

void ZLanguageFontTable::Assign(const ZLanguageFontTable& o) {
    if (&o == this) return;
    // The entries are replaced but the table keeps its own context and default face. Clearing
    // first would empty the source too if it were this table, hence the check above.
    objects_.clear();
    for (const auto& obj : o.objects_) FindOrAdd(obj);
}

// Equal entries share one index, so adding the same faces twice gives the same number. New entries
// go to the end, which leaves the indices already handed out unchanged.
uint16_t ZLanguageFontTable::FindOrAdd(const ZLanguageFtObj& entry) {
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i].Equals(entry)) return static_cast<uint16_t>(i);
    objects_.push_back(entry);
    objects_.back().position = static_cast<uint32_t>(objects_.size() - 1);
    return static_cast<uint16_t>(objects_.size() - 1);
}

const ZLanguageFtObj* ZLanguageFontTable::At(uint16_t index) const {
    return index < objects_.size() ? &objects_[index] : nullptr;
}

bool ZLanguageFontTable::CopyEntry(int index, ZLanguageFtObj& out) const {
    if (index < 0 || index > 0xFFFF) return false;
    const ZLanguageFtObj* obj = At(static_cast<uint16_t>(index));
    if (!obj) return false;
    out.Assign(*obj);
    return true;
}

std::string ZLanguageFontTable::GetText(int index) const {
    if (index < 0 || index >= count()) return {};
    return objects_[static_cast<size_t>(index)].ToText();
}

uint16_t ZLanguageFontTable::AddEntryText(const std::u16string& entry) {
    ZLanguageFtObj obj;
    // Empty entry text still yields a usable entry, holding just the context's default Korean
    // face.
    if (entry.empty())
        obj.SetFace(0x8, context_->DefaultKoreanFaceUtf8());
    else
        obj.Parse(entry);
    return FindOrAdd(obj);
}

std::string ZLanguageFontTable::FaceForLang(int faceCode, uint32_t bit, bool ansi) const {
    ZLanguageFtObj obj;
    // Only the low 16 bits of a face code select the entry: 0x10003 reads entry 3. An index past
    // the end gives an empty name.
    if (!CopyEntry(faceCode & 0xFFFF, obj)) return {};
    std::string utf8, a;
    if (!obj.GetFaceForLang(bit, utf8, a)) return {};
    return ansi ? a : utf8;
}

std::string ZLanguageFontTable::FaceForChar(int faceCode, uint16_t ch, bool ansi) const {
    return FaceForLang(faceCode, static_cast<uint32_t>(CharLanguageClass(ch)), ansi);
}

// keptIndex lets the caller remember the installed index, so the name search is skipped once it
// has been found. A face not found stays at -1 and is searched again next time. Without a painter
// no face counts as usable, because the glyph test needs one.
bool IsUsableFace(TextContext& fonts, KPainter* painter, const std::string& faceAnsi, uint16_t ch, int& keptIndex) {
    if (keptIndex < 0) {
        const ZFontList* list = fonts.fontList();
        keptIndex = list ? list->FindIndex(faceAnsi) : -1;
    }
    return keptIndex >= 0 && painter && FontHasGlyph(fonts.coverage, painter, faceAnsi, keptIndex, ch);
}

// Tries the entry's own face for the character, then the symbol face for symbol codes, then the
// alternates of the character's class in list order. For U+AC00 that means the kr face, then
// koreanAlternates. The index given back belongs to the face that passed the glyph test; otherwise
// it is defaultFontIndex.
std::string ZLanguageFontTable::ResolveFace(KPainter* painter, int faceCode, uint16_t ch, int* fontIndex) const {
    auto give = [&](std::string face, int index) {
        if (fontIndex) *fontIndex = index;
        return face;
    };
    // Control characters have no glyph to test, so they take the default face directly.
    if (ch < 32) return give(defaultFace, defaultFontIndex);
    const std::string candidate = FaceForChar(faceCode, ch, true);
    int index = -1;
    TextContext& fonts = *context_;
    if (!candidate.empty() && IsUsableFace(fonts, painter, candidate, ch, index)) return give(candidate, index);
    // A symbol code its face lacks is drawn in the symbol face the text names, before any alternate.
    if (ch >= 0xF000 && ch <= 0xF0FF) {
        const std::string symbol = FaceForLang(faceCode, 0x2, true);
        // Reset because it may still hold the first candidate's index, which would make
        // IsUsableFace test the symbol name with the wrong font.
        index = -1;
        if (!symbol.empty() && IsUsableFace(fonts, painter, symbol, ch, index)) return give(symbol, index);
    }
    // The alternate's own fontIndex is passed by reference, so its position in the installed list
    // is remembered for later characters.
    for (const ZAlterFtObj& alt : CharLanguageClass(ch) == 8 ? fonts.koreanAlternates : fonts.latinAlternates)
        if (IsUsableFace(fonts, painter, alt.face, ch, alt.fontIndex)) return give(alt.face, alt.fontIndex);
    if (ch >= 0xF000 && ch <= 0xF0FF) return give("Symbol", defaultFontIndex);
    // With no usable face, the name the text asked for still takes precedence over the default.
    return give(candidate.empty() ? defaultFace : candidate, defaultFontIndex);
}

// Returns true when the kept answers were thrown away. References handed out earlier by the cached
// lookups are then dead.
bool ZLanguageFontTable::KeepResolvedFresh() const {
    const uint32_t generation = context_->generation();
    if (resolvedGeneration_ == generation && resolvedCount_ == objects_.size() &&
        resolvedDefault_ == defaultFace)
        return false;
    resolved_.clear();
    // The recent slots point into resolved_, so the two must be emptied together.
    recent_.Clear();
    resolvedGeneration_ = generation;
    resolvedCount_ = objects_.size();
    resolvedDefault_ = defaultFace;
    return true;
}

const ZLanguageFontTable::Resolved& ZLanguageFontTable::ResolveKept(KPainter* painter, uint32_t faceCode, char16_t ch,
                                                                    bool* fresh) const {
    // The face code sits above the 16 bits of the character, so no two pairs share a key: code 2
    // with 'A' gives 0x20041.
    const uint64_t key = uint64_t(faceCode) << 16 | ch;
    // A small direct-mapped cache in front of the map. Code 2 with 'A' gives 65 ^ 74 = 11, taken
    // modulo the slot count. Pairs may land in the same slot, so the stored key is compared and
    // the newer pair replaces the older.
    auto& slot = recent_.slots[(ch ^ faceCode * 37u) % recent_.slots.size()];
    if (slot.second && slot.first == key) return *slot.second;
    auto it = resolved_.find(key);
    if (it == resolved_.end()) {
        Resolved r;
        r.face = ResolveFace(painter, static_cast<int>(faceCode), ch, &r.index);
        it = resolved_.emplace(key, std::move(r)).first;
        if (fresh) *fresh = true;
    }
    slot = {key, &it->second};
    return it->second;
}

const ZLanguageFontTable::Resolved& ZLanguageFontTable::ResolveCached(KPainter* painter, uint32_t faceCode,
                                                                      char16_t ch) const {
    // Must come before the lookup, or an answer from older font lists could be returned.
    KeepResolvedFresh();
    return ResolveKept(painter, faceCode, ch, nullptr);
}

// Fills out with pointers into the cache, valid until it is next emptied. Freshness is checked
// once up front and again only after a face was newly resolved, which keeps long runs of known
// characters cheap.
void ZLanguageFontTable::ResolveCachedAll(KPainter* painter, const uint32_t* faceCodes, const char16_t* chars,
                                          int count, const Resolved** out) const {
    KeepResolvedFresh();
    for (int i = 0; i < count; ++i) {
        bool fresh = false;
        out[i] = &ResolveKept(painter, faceCodes[i], chars[i], &fresh);
        // Should resolving have changed the font lists, the answers so far are stale: all again.
        if (fresh && KeepResolvedFresh()) i = -1;
    }
}

int ZLanguageFontTable::ResolveFontIndex(KPainter* painter, int faceCode, uint16_t ch) const {
    int index = -1;
    ResolveFace(painter, faceCode, ch, &index);
    return index;
}

// Alternate faces.

int ZAlterFtObj::BuildDefaults(ZLanguageFontTable& table, const std::string& koreanList, const std::string& latinList) {
    TextContext& fonts = table.context();
    auto& korean = fonts.koreanAlternates;
    // The alternates belong to the context, so they are filled only once for all tables sharing
    // it, and the lists passed on later calls are ignored until FreeFonts clears them.
    if (korean.empty()) {
        fonts.ListsChanged();
        auto& latin = fonts.latinAlternates;
        for (auto& t : Tokens(koreanList)) korean.push_back({t});
        for (auto& t : Tokens(latinList)) latin.push_back({t});
        const std::string batang = AnsiOf(u"바탕");
        // Appended only if the name occurs nowhere in the list, so there is a Korean alternate
        // even when the list is empty.
        if (koreanList.find(batang) == std::string::npos) korean.push_back({batang});
        if (latinList.find("Arial") == std::string::npos) latin.push_back({"Arial"});
    }
    // Every document's table gets the default, not only the first one's.
    if (!korean.empty()) {
        // The last Korean alternate becomes the table's default face. With the list the context
        // starts with, that is its third name, 토브렐돋움. Its index is looked up while still negative
        // and then shared through the alternate.
        int& index = korean.back().fontIndex;
        if (index < 0 && fonts.fontList()) index = fonts.fontList()->FindIndex(korean.back().face);
        table.defaultFace = korean.back().face;
        table.defaultFontIndex = index;
    }
    return 1;
}

int ZAlterFtObj::BuildDefaults(ZLanguageFontTable& table) {
    const TextContext& fonts = table.context();
    return BuildDefaults(table, fonts.alterFontList, fonts.alterFontListEng);
}

}  // namespace richtext
