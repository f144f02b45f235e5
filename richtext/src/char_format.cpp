/*
 * Holds the look of characters as shared formats and measures and draws text with them. A
 * ZCharFormat joins attributes, a colour and a link value, and a sixteen-byte key made from them
 * identifies it in a ZCharFormatPool. Acquire, AcquireCopy and Merge search by that key and adopt
 * a new format only when none is found; each also remembers its last result. The pool owns the
 * formats while their users count references. Widths and descents go through ZTextMetrics, which
 * selects the font for a character with SelectCharFont, on the given painter or on a temporary
 * one.
 */
#include "richtext/char_format.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/font.h"
#include "render/gdipluspainter.h"
#include "render/painter.h"
#include "render/seams.h"

using render::KGdiPlusPainter;
using render::KPainter;

namespace richtext {

// Attributes.

void ZCharAttrib::Reset() {
    faceCode_ = 0;
    resolution_ = static_cast<int16_t>(platform::ScreenLogPixelsY());
    flags_ = 0;
    pointSize_ = 120;
    pixelHeight_ = 0;
    widthRatio_ = 100;
}

bool ZCharAttrib::IsEqual(const ZCharAttrib& o) const {
    if (faceCode_ != o.faceCode_ || resolution_ != o.resolution_) return false;
    // The point size decides when there is one; the pixel height counts only for attributes
    // without a point size.
    if (pointSize_ > 0 ? pointSize_ != o.pointSize_ : pixelHeight_ != o.pixelHeight_) return false;
    return flags_ == o.flags_ && widthRatio_ == o.widthRatio_;
}

void ZCharAttrib::SetPointSizeTenths(int tenths) {
    if (tenths <= 0) return;
    const auto v = static_cast<int16_t>(std::min(tenths, 0x7FFF));
    // An explicit pixel height wins over the point size in GetPixelHeight, so it must go when the
    // size changes or the old height would stay in force.
    if (v != pointSize_) pixelHeight_ = 0;
    pointSize_ = v;
}

void ZCharAttrib::SetPointSize(int points) {
    // Capped at 3276 points because the tenths, 32760, must still fit the 16-bit field.
    if (points > 0) SetPointSizeTenths(std::min(points, 3276) * 10);
}

void ZCharAttrib::SetPointSizeF(float points) {
    // Rounds to the nearest tenth: 10.56 points are stored as 106.
    if (points > 0) SetPointSizeTenths(static_cast<int>(std::min(points, 3276.0f) * 10 + 0.5f));
}

float ZCharAttrib::GetPointSizeF() const {
    if (pointSize_ > 0) return pointSize_ * 0.1f;
    if (pixelHeight_ > 0 && resolution_ > 0) return pixelHeight_ * 72.0f / resolution_;
    return 0;
}

int ZCharAttrib::GetPointSize() const {
    return static_cast<int>(GetPointSizeF());
}

int ZCharAttrib::GetPixelHeight() const {
    if (pixelHeight_ > 0) return pixelHeight_;
    // Tenths of a point to pixels, truncated: 120 at 96 dpi gives 11520 / 72 / 10 = 16, and 100
    // gives 13.
    if (pointSize_ > 0) return resolution_ * pointSize_ / 72 / 10;
    return 0;
}

void ZCharAttrib::SetFlag(uint16_t bit, bool on) {
    if (on) {
        flags_ |= bit;
        // Superscript and subscript exclude each other, so setting one clears the other; clearing
        // one leaves the other alone.
        if (bit == kAttrSuper) flags_ &= ~kAttrSub;
        if (bit == kAttrSub) flags_ &= ~kAttrSuper;
    } else {
        flags_ &= ~bit;
    }
}

// Colours.

bool CompareTextColours(const ZTextColour& a, const ZTextColour& b) {
    // True means the same colour. Different red, green or blue always separates two colours; once
    // these agree, only two colours of the same model, 2 or 8, can still differ, by bytes 8 to 13,
    // and not even those when both name the same palette entry.
    if (a.b[0] != b.b[0] || a.b[1] != b.b[1] || a.b[2] != b.b[2]) return false;
    if (a.marker() == b.marker() && a.IsPaletteRef() && a.index() == b.index()) return true;
    if (a.model() != b.model()) return true;
    if (a.model() != 2 && a.model() != 8) return true;
    return std::memcmp(a.b.data() + 8, b.b.data() + 8, 6) == 0;
}

std::string ColourToText(const ZTextColour& c) {
    std::string out;
    char buf[64];
    // Parts that are zero are left out, so plain black without palette or model gives an empty
    // text. Black with a palette entry starts with a comma, which TextToColour skips as an empty
    // token. Bytes from 8 on are not written.
    if (c.b[0] || c.b[1] || c.b[2]) {
        std::snprintf(buf, sizeof buf, "R=%u,G=%u,B=%u", c.b[0], c.b[1], c.b[2]);
        out += buf;
    }
    if (c.IsPaletteRef()) {
        std::snprintf(buf, sizeof buf, ",PANTON=%u,INDEX=%u", c.marker(), c.index());
        out += buf;
    }
    if (c.model()) {
        std::snprintf(buf, sizeof buf, ",MODEL=%u", c.model());
        out += buf;
    }
    return out;
}

namespace {

// A decimal value cut to the field's width; huge numbers saturate before they are cut.
long long DecimalOf(const std::string& v) {
    errno = 0;
    const long long n = std::strtoll(v.c_str(), nullptr, 10);
    return n;
}

int HexPair(const std::string& s) {
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 16)) & 0xFF;
}

}  // namespace

ZTextColour TextToColour(const std::string& text) {
    ZTextColour c;
    if (text.empty()) return c;
    if (text[0] == '#') {
        // Pairs are read from the left and missing ones stay 0: #FF8000 gives 255, 128, 0, while
        // #FF80 leaves blue at 0. A single digit left over after the first pair is ignored.
        std::string rest = text.substr(1);
        c.b[0] = static_cast<uint8_t>(HexPair(rest.substr(0, 2)));
        rest = rest.size() > 2 ? rest.substr(2) : std::string();
        if (rest.size() >= 2) {
            c.b[1] = static_cast<uint8_t>(HexPair(rest.substr(0, 2)));
            rest = rest.substr(2);
            if (rest.size() >= 2) c.b[2] = static_cast<uint8_t>(HexPair(rest.substr(0, 2)));
        }
        return c;
    }
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(',', start);
        const std::string token = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t eq = token.find('=');
        // Tokens without an equals sign and unknown names are passed over; a name given twice
        // keeps its last value.
        if (!token.empty() && eq != std::string::npos) {
            const std::string name = token.substr(0, eq);
            const auto v = static_cast<unsigned long long>(DecimalOf(token.substr(eq + 1)));
            if (name == "R") c.b[0] = static_cast<uint8_t>(v);
            else if (name == "G") c.b[1] = static_cast<uint8_t>(v);
            else if (name == "B") c.b[2] = static_cast<uint8_t>(v);
            else if (name == "PANTON") c.b[5] = static_cast<uint8_t>(v);
            else if (name == "MODEL") c.b[4] = static_cast<uint8_t>(v);
            else if (name == "INDEX") {
                // The index is stored low byte first: 300 is 0x012C, so byte 6 gets 0x2C and byte
                // 7 gets 1.
                c.b[6] = static_cast<uint8_t>(v);
                c.b[7] = static_cast<uint8_t>(v >> 8);
            }
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return c;
}

CharFormatKey MakeCharFormatKey(const ZCharAttrib& a, const ZTextColour& c, uint32_t link) {
    CharFormatKey k{};
    // The size in tenths: 10 pt and 10.5 pt are different looks.
    const int size = a.pointSizeTenths() > 0 ? a.pointSizeTenths() : a.GetPointSize() * 10;
    // Flags take the top 8 bits, face code and size 12 bits each: flags 1, face 3 and 12 pt (120
    // tenths, 0x78) make 0x01003078.
    k[0] = uint32_t(a.GetFlags() & 0xFF) << 24 | (a.faceCode() & 0xFFF) << 12 | (uint32_t(size) & 0xFFF);
    k[1] = uint32_t(c.b[0]) << 16 | uint32_t(c.b[1]) << 8 | c.b[2];
    k[2] = (c.IsPaletteRef() ? uint32_t(c.marker()) << 24 | uint32_t(c.index()) << 8 : 0) | c.model();
    // Only the lowest bit of the link value enters the key. It takes bit 31, which a positive
    // 16-bit resolution leaves free.
    k[3] = static_cast<uint32_t>(static_cast<int32_t>(a.resolution())) | (link & 1) << 31;
    return k;
}

namespace {

int Bucket(const CharFormatKey& k) {
    // The low byte of the sum, so 0 to 255; it mixes the low bits of the size with blue. Adopt and
    // Find must both use it, or a stored key is sought in the wrong bucket.
    return static_cast<int>((k[0] + k[1]) & 0xFF);
}

// Keys compare as their sixteen bytes in memory order.
int CompareKeys(const CharFormatKey& a, const CharFormatKey& b) {
    return std::memcmp(a.data(), b.data(), sizeof a);
}

}  // namespace

// Formats.

ZCharFormat::ZCharFormat(const ZCharAttrib& a, const ZTextColour& c, uint32_t link) : attr_(a), colour_(c), link_(link) {
    Rekey();
}

ZCharFormat::ZCharFormat(const ZCharFormat& o) : attr_(o.attr_), colour_(o.colour_), link_(o.link_) {
    Rekey();
}

void ZCharFormat::Release() {
    // Only lowers the count and deletes nothing: the object stays in the pool's list. A format
    // outside a pool is not counted.
    if (pool_ && refs_ > 0) --refs_;
}

const CharFormatKey& ZCharFormat::GetKey() {
    return key_;
}

void ZCharFormat::SetAttrib(const ZCharAttrib& a) {
    if (attr_.IsEqual(a)) return;
    attr_ = a;
    // Cached heights were measured with the old attributes. SetColour keeps them, since colour has
    // no part in them.
    heights_.clear();
    Rekey();
}

void ZCharFormat::SetColour(const ZTextColour& c) {
    if (CompareTextColours(colour_, c)) return;
    colour_ = c;
    Rekey();
}

int ZCharFormat::GetCharWidth(KPainter* painter, char16_t ch) {
    // A tab is not measured; it has a fixed width.
    if (ch == u'\t') return 83;
    return ZTextMetrics(painter, attr_, pool_ ? pool_->fontTable() : nullptr).CharWidth(ch);
}

int ZCharFormat::GetLineHeight(KPainter* painter, char16_t ch) {
    return ZTextMetrics(painter, attr_, pool_ ? pool_->fontTable() : nullptr).LineHeight(ch);
}

// Measures once per language class, not per character: the first character of a class seen with a
// painter kind and resolution sets the height for the rest of that class. The reference points
// into heights_, which a later call may grow and move, so callers copy the number out at once.
const ZCharFormat::Height& ZCharFormat::HeightFor(KPainter* painter, char16_t ch) {
    // Keyed by painter class and resolution too: a printer's metrics are not the screen's.
    const int cls = CharLanguageClass(ch);
    const int kind = painter ? painter->GetPainterKind() : -1;
    const int dpi = painter ? painter->GetDpi() : 0;
    for (const Height& h : heights_)
        if (h.cls == cls && h.painterKind == kind && h.dpi == dpi) return h;
    const ZTextMetrics m(painter, attr_, pool_ ? pool_->fontTable() : nullptr);
    heights_.push_back({cls, kind, dpi, m.GetLineExtent(ch), m.GetBaseline(ch)});
    return heights_.back();
}

int ZCharFormat::GetLineExtent(KPainter* painter, char16_t ch) {
    return HeightFor(painter, ch).lineExtent;
}

int ZCharFormat::GetBaseline(KPainter* painter, char16_t ch) {
    return HeightFor(painter, ch).baseline;
}

// Pool.

ZCharFormatPool::ZCharFormatPool() {
    auto f = std::make_unique<ZCharFormat>(ZCharAttrib(), ZTextColour(), 0);
    // Copied before the move: inside the call, f could already be empty when its key is read.
    const CharFormatKey key = f->key_;
    default_ = Adopt(std::move(f), key);
}

// Takes ownership of the format and files it under the given key, without adding a reference. Each
// index entry stores a position in formats_, so removing or reordering elements there would make
// entries point at other formats.
ZCharFormat* ZCharFormatPool::Adopt(std::unique_ptr<ZCharFormat> f, const CharFormatKey& key) {
    f->pool_ = this;
    ZCharFormat* raw = f.get();
    formats_.push_back(std::move(f));
    auto& bucket = buckets_[static_cast<size_t>(Bucket(key))];
    // Keeps the bucket sorted by CompareKeys, which the binary search in Find depends on.
    auto it = std::upper_bound(bucket.begin(), bucket.end(), key,
                               [](const CharFormatKey& k, const Entry& e) { return CompareKeys(k, e.key) < 0; });
    bucket.insert(it, Entry{static_cast<uint32_t>(formats_.size() - 1), key});
    return raw;
}

// Binary search within one bucket; null when the key is absent. The caller adds the reference.
ZCharFormat* ZCharFormatPool::Find(const CharFormatKey& key) const {
    const auto& bucket = buckets_[static_cast<size_t>(Bucket(key))];
    int lo = 0, hi = static_cast<int>(bucket.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareKeys(bucket[static_cast<size_t>(mid)].key, key);
        if (c == 0) return formats_[bucket[static_cast<size_t>(mid)].position].get();
        if (c > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return nullptr;
}

bool ZCharFormatPool::Insert(const CharFormatKey& key, ZCharFormat* format) {
    // With the key already present the given format is not taken over and stays the caller's.
    if (Find(key)) return true;
    if (!format) return false;
    // Takes the format over: the pool frees it.
    Adopt(std::unique_ptr<ZCharFormat>(format), key);
    return true;
}

ZCharFormat* ZCharFormatPool::Acquire(const ZCharAttrib& a, const ZTextColour& c, uint32_t link) {
    // A repeat of the last request skips building and searching the key.
    if (haveAcquire_ && lastAcquire_ && acqAttr_.IsEqual(a) && CompareTextColours(acqColour_, c) && acqLink_ == link) {
        lastAcquire_->AddRef();
        return lastAcquire_;
    }
    const CharFormatKey key = MakeCharFormatKey(a, c, link);
    ZCharFormat* found = Find(key);
    haveAcquire_ = true;
    acqAttr_ = a;
    acqColour_ = c;
    acqLink_ = link;
    lastAcquire_ = found;
    if (found) {
        found->AddRef();
        return found;
    }
    ZCharFormat* made = Adopt(std::make_unique<ZCharFormat>(a, c, link), key);
    // The index keeps the key of the attributes asked for, so an equal request finds this format
    // again whatever face code this step gives it.
    ApplyLanguageFaces(made, a);
    lastAcquire_ = made;
    return made;
}

ZCharFormat* ZCharFormatPool::AcquireCopy(ZCharFormat* format) {
    // Without a format the last copied one is handed out again, or null when there has been none.
    if (!format) {
        if (lastCopy_) lastCopy_->AddRef();
        return lastCopy_;
    }
    // A format of this pool is shared as it is; only one from elsewhere is matched by key and,
    // failing that, copied.
    if (format->pool_ == this) {
        lastCopy_ = format;
        format->AddRef();
        return format;
    }
    if (lastCopy_ && (lastCopy_ == format || lastCopy_->GetKey() == format->GetKey())) {
        lastCopy_->AddRef();
        return lastCopy_;
    }
    if (ZCharFormat* found = Find(format->GetKey())) {
        lastCopy_ = found;
        found->AddRef();
        return found;
    }
    auto copy = std::make_unique<ZCharFormat>(*format);
    const CharFormatKey key = copy->key_;
    lastCopy_ = Adopt(std::move(copy), key);
    ApplyLanguageFaces(lastCopy_, lastCopy_->attr_);
    return lastCopy_;
}

// Gives base the properties of other that flags select, as a pooled format: with base 12 pt
// regular, other 18 pt bold and flags 0x01, the result is 12 pt bold, with 0x101 it is 18 pt bold.
// The work is done on a private copy, so neither input changes. Null when either input is missing.
ZCharFormat* ZCharFormatPool::Merge(ZCharFormat* base, ZCharFormat* other, uint32_t flags) {
    if (!base || !other) return nullptr;
    if (lastMerge_ && base->GetKey() == mergeBase_ && other->GetKey() == mergeOther_ && flags == mergeFlags_) {
        lastMerge_->AddRef();
        return lastMerge_;
    }
    auto copy = std::make_unique<ZCharFormat>(*base);
    copy->pool_ = this;
    mergeBase_ = base->GetKey();
    mergeOther_ = other->GetKey();
    mergeFlags_ = flags;
    ZCharAttrib a = copy->attr_;
    const ZCharAttrib& o = other->attr_;
    static constexpr std::pair<uint32_t, uint16_t> kBits[] = {
        {0x01, kAttrBold},   {0x02, kAttrItalic}, {0x04, kAttrUnderline}, {0x08, kAttrShadow},
        {0x10, kAttrSuper},  {0x20, kAttrSub},    {0x40, kAttrEmboss},
    };
    // Selected bits are copied whether on or off, so a merge can also remove bold. When both 0x10
    // and 0x20 are selected, the result has the super- or subscript state of other.
    for (const auto& [flag, bit] : kBits)
        if (flags & flag) a.SetFlag(bit, o.IsFlag(bit));
    if (flags & 0x100) a.SetPointSize(o.GetPointSize());
    copy->attr_ = a;
    if (flags & 0x400) copy->colour_ = other->colour_;
    // Must come before Rekey, so that the new face code enters the key that is searched for.
    if (flags & 0x80) ApplyLanguageFaces(copy.get(), o);
    copy->heights_.clear();
    copy->Rekey();
    if (ZCharFormat* found = Find(copy->key_)) {
        found->AddRef();
        lastMerge_ = found;
        return found;
    }
    const CharFormatKey key = copy->key_;
    lastMerge_ = Adopt(std::move(copy), key);
    return lastMerge_;
}

bool ZCharFormatPool::ApplyLanguageFaces(ZCharFormat* format, const ZCharAttrib& source) {
    if (!format) return false;
    if (!fonts_) return true;
    ZLanguageFtObj src, own;
    fonts_->CopyEntry(static_cast<int>(source.faceCode() & 0xFFFF), src);
    fonts_->CopyEntry(static_cast<int>(format->attr_.faceCode() & 0xFFFF), own);
    // Lays the source's faces over the format's own, one language bit at a time; where the source
    // has no face, the format keeps its own. The combination then gets its code from the font
    // table.
    for (uint32_t bit : {0x8u, 0x1u, 0x2u}) {
        std::string utf8, ansi;
        if (src.GetFaceForLang(bit, utf8, ansi)) own.SetFace(bit, utf8);
    }
    format->attr_.SetFaceCode(fonts_->FindOrAdd(own));
    return true;
}

// Metrics.

int ZTextMetrics::LineHeight(char16_t) const {
    // Computed from the pixel height alone, without selecting a font: 16 pixels give 19.58,
    // rounded to 20.
    return static_cast<int>(attr_.GetPixelHeight() * 1.2236328125 + 0.5);
}

template <class F>
int ZTextMetrics::WithFont(char16_t ch, F&& measure) const {
    KPainter* p = painter_;
    // Declared before the painter that uses it, so that it is destroyed after it.
    std::unique_ptr<platform::DeviceContext> dc;
    std::unique_ptr<KGdiPlusPainter> own;
    if (!p) {
        // No painter given: a graphics painter on a screen-resolution memory surface.
        dc = std::make_unique<platform::DeviceContext>();
        own = std::make_unique<KGdiPlusPainter>(dc.get(), TRUE);
        p = own.get();
    }
    SelectCharFont(p, attr_, ch, fonts_, 100);
    const int v = measure(*p);
    // Every selection is paired with a release, so a caller's painter is not left holding the
    // measuring font; only the temporary painter also gives up its output.
    p->ReleaseFont();
    if (own) own->ReleaseOutput();
    return v;
}

int ZTextMetrics::GetDescent(char16_t ch) const {
    return WithFont(ch, [](KPainter& p) { return p.GetTextDescent(); });
}

int ZTextMetrics::StringWidth(const docmodel::KWString* text, int count) const {
    if (!text) return 0;
    // A negative count means the whole text, and a larger one is cut to its length.
    if (count < 0) count = text->GetLength();
    count = std::min(count, text->GetLength());
    if (count <= 0) return 0;
    // The first character chooses the face for the whole string, so a text whose characters need
    // different faces has to be measured in separate pieces.
    return WithFont(text->GetBuffer()[0], [&](KPainter& p) {
        SIZE s{};
        p.GetTextExtent(text->GetBuffer(), count, &s);
        return static_cast<int>(s.cx);
    });
}

int ZTextMetrics::CharWidth(char16_t ch) const {
    const docmodel::KWString one(ch, 1);
    return StringWidth(&one, 1);
}

void SelectCharFont(KPainter* painter, const ZCharAttrib& a, char16_t ch, const ZLanguageFontTable* fonts,
                    int zoomPercent) {
    if (!painter) return;
    // The face the layout chose for the character, looked up once per face code and character.
    const std::string face = fonts ? fonts->ResolveCached(painter, a.faceCode(), ch).face : std::string();
    const int style = (a.IsFlag(kAttrBold) ? 8 : 0) | (a.IsFlag(kAttrItalic) ? 1 : 0);
    // Texts are laid out at the screen's resolution; the zoom alone carries them to the device, so a
    // printer's resolution must not scale the font a second time.
    painter->SelectFont(face.c_str(), a.GetPointSize(), style, zoomPercent, 100, 0, GetScreenLogPixelsY(FALSE, nullptr));
}

void DrawShiftedTextRun(KPainter* painter, int x, int y, const RECT* clip, int firstIndex, const std::u16string* text,
                        int count, const KCharPositions* positions, int zoomPercent, int offset, bool plain) {
    if (!painter || !text) return;
    // Cut to the text's length, so no character past its end is read; zero or a negative count
    // draws nothing.
    count = std::min(count, static_cast<int>(text->size()));
    if (count <= 0) return;
    // The offset moves the run equally right and down, while clip, first index and positions stay
    // those of the unshifted run.
    painter->DrawTextWithPositions(text->data(), count, x + offset, y + offset, clip, firstIndex, positions, zoomPercent,
                                   plain ? TRUE : FALSE);
}

}  // namespace richtext
