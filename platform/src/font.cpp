/*
 * Turns Windows font descriptions into Qt fonts and measures them as Windows text would.
 * FromLogFont resolves the face to a family, turns the height into an em size, fills a TEXTMETRICA
 * and stores the finished record in a mutex-guarded cache, so that equal descriptions share one
 * record. The metric getters then only read that record, and give zero for a font without one.
 * Font database and metric calls need a Qt application, so the entry points that use them make one
 * first; ShutdownFontService drops the cached fonts before that application.
 */
#include "platform/font.h"

#include <QCoreApplication>
#include <QVariant>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QApplication>
#include <QGuiApplication>
#include <QRawFont>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/codepage.h"
#include "platform/src/font_substitutes.h"
#include "platform/src/qtbridge.h"

namespace platform {

namespace {

// QApplication keeps a reference to argc and the argv pointer, so these must live as long as it
// does and cannot be locals.
int g_argc = 1;
char g_arg0[] = "pemora";
char* g_argv[] = {g_arg0, nullptr};
std::unique_ptr<QGuiApplication> g_app;

}  // namespace

void EnsureGuiApplication() {
    // Qt allows one application object at a time: a host program's own is used when it exists, and
    // g_app then stays empty.
    if (QCoreApplication::instance()) return;
    // A widget application, so that page windows can be made in programs and tests alike.
    g_app = std::make_unique<QApplication>(g_argc, g_argv);
    LoadToolkitTranslations();
}

// True for the application made by EnsureGuiApplication and for one that carries the
// kHarnessApplication property; an application the host made itself gives false.
bool IsImplicitApplication() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && ((g_app && app == g_app.get()) || app->property(kHarnessApplication).toBool());
}

namespace {

int g_fixedDpi = 0;

std::string FaceUtf8(std::string_view faceAnsi) {
    const std::u16string wide = ToUtf16(faceAnsi, CodePage::Ansi);
    return QString::fromStdU16String(wide).toStdString();
}

// Folds the case of ASCII letters only; the bytes of other UTF-8 characters must match exactly.
bool SameFace(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return low(x) == low(y);
           });
}

const char* Substitute(std::string_view utf8) {
    for (const FaceSubstitute& s : FaceSubstitutes())
        if (SameFace(utf8, s.face)) return s.family;
    return nullptr;
}

struct Measures {
    QFontMetricsF fm;
    TEXTMETRICA tm;
    int upem = 0, designAscent = 0, designDescent = 0;
    float ascent = 0, descent = 0;  // the cell's, in pixels
};

// A face's cell as Windows text reckons it: the OS/2 table's Windows ascent and descent, in design
// units. Qt reads those too, except for faces whose table asks for the typographic ones (Caladea,
// standing in for Cambria), whose baselines and cells would then sit higher than their authors saw
// them; only those faces get a cell here.
struct Cell {
    int upem = 0, ascent = 0, descent = 0;
};

std::optional<Cell> WindowsCell(const QRawFont& raw) {
    if (!raw.isValid()) return std::nullopt;
    const QByteArray head = raw.fontTable("head"), os2 = raw.fontTable("OS/2");
    // Font tables are big-endian: the bytes 08 00 read as 2048. A read past the end, or from a
    // table the font lacks, gives 0.
    auto u16 = [](const QByteArray& t, int at) {
        return at + 2 <= t.size() ? int(uint8_t(t[at])) << 8 | uint8_t(t[at + 1]) : 0;
    };
    constexpr int kUseTypoMetrics = 0x80;  // fsSelection bit 7
    // A missing OS/2 table reads as 0 here, so such a face also takes the road without a cell and
    // keeps Qt's own metrics.
    if (!(u16(os2, 62) & kUseTypoMetrics)) return std::nullopt;
    // Offset 18 of head is unitsPerEm; 74 and 76 of OS/2 are usWinAscent and usWinDescent.
    // WindowsCell's callers divide by upem, hence the check that follows.
    const Cell c{u16(head, 18), u16(os2, 74), u16(os2, 76)};
    if (c.upem <= 0 || c.ascent + c.descent <= 0) return std::nullopt;
    return c;
}

// Per-font measures, kept beside the immutable font record.
struct FontRecord : FontImpl {
    std::optional<Measures> m;
};

// The downcast holds because FromLogFont makes its records as FontRecord and fills `m` before it
// hands them out. A record made as a plain FontImpl must not come here.
const Measures& MeasuresOf(const FontImpl& f) {
    return *static_cast<const FontRecord&>(f).m;
}

}  // namespace

namespace {

// A face no table knows and the machine lacks: a Latin face for a plain Latin name, unless the font
// is a Korean one (by its character set) under such a name.
std::string ResolveFace(std::string_view faceAnsi, bool koreanFont) {
    const std::string utf8 = FaceUtf8(faceAnsi);
    if (const char* sub = Substitute(utf8)) return sub;
    EnsureGuiApplication();
    if (!utf8.empty() && QFontDatabase::hasFamily(QString::fromStdString(utf8))) return utf8;
    const bool latinName = !utf8.empty() && std::all_of(utf8.begin(), utf8.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
    });
    return latinName && !koreanFont ? kLatinDefaultFamily : kDefaultFamily;
}

}  // namespace

std::string ResolveFaceName(std::string_view faceAnsi) {
    return ResolveFace(faceAnsi, false);
}

bool IsFaceAvailable(std::string_view faceAnsi) {
    const std::string utf8 = FaceUtf8(faceAnsi);
    if (Substitute(utf8)) return true;
    EnsureGuiApplication();
    return !utf8.empty() && QFontDatabase::hasFamily(QString::fromStdString(utf8));
}

void InitFontService() {
    EnsureGuiApplication();
}

namespace {

// Fonts made from the same description are the same font: made once, they are shared. A font's
// record only ever gains measures of its own characters, which are the same whoever asks.
class MadeFonts {
  public:
    using Key = std::string;
    static Key KeyOf(const LOGFONTA& lf, FontRendering rendering) {
        const auto bytes = LogFontBytes(lf);
        Key key(bytes.begin(), bytes.end());
        key.push_back(char(rendering));
        // The record stores the screen's DPI in tmDigitizedAspectX and Y, so the DPI belongs to
        // the key: one description at 96 and at 120 DPI makes two records.
        key += std::to_string(ScreenLogPixelsY());
        return key;
    }
    std::shared_ptr<const FontImpl> Find(const Key& key) {
        std::lock_guard lock(mutex_);
        const auto it = fonts_.find(key);
        return it == fonts_.end() ? nullptr : it->second;
    }
    void Keep(Key key, std::shared_ptr<const FontImpl> font) {
        std::lock_guard lock(mutex_);
        // A full cache is emptied whole instead of aged entry by entry. Fonts still in use live on
        // through their own shared pointers; they are merely made again at the next request.
        if (fonts_.size() >= kMost) fonts_.clear();
        // Find and Keep lock separately, so two threads may both make the same font. emplace keeps
        // the first, and the second caller goes on with its own equal record.
        fonts_.emplace(std::move(key), std::move(font));
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        fonts_.clear();
    }

  private:
    static constexpr size_t kMost = 1024;
    std::mutex mutex_;
    std::map<Key, std::shared_ptr<const FontImpl>> fonts_;
};

// Left to the end of the process: its fonts go with the toolkit, in ShutdownFontService.
MadeFonts& Made() {
    static auto* made = new MadeFonts;
    return *made;
}

}  // namespace

// The order matters: the fonts hold Qt objects and must go while the application still exists. An
// application made by the host is not in g_app and stays.
void ShutdownFontService() {
    Made().Clear();
    ReleaseDefaultFont();
    g_app.reset();
}

// A fixed value wins over the screen. 96 is the answer without a GUI application or a primary
// screen.
int ScreenLogPixelsY() {
    if (g_fixedDpi > 0) return g_fixedDpi;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen()) return int(std::lround(s->logicalDotsPerInchY()));
    return 96;
}

// Zero or a negative value goes back to the screen's own DPI. Fonts made earlier keep the metrics
// they were made with.
void SetFixedScreenDpi(int dpi) {
    g_fixedDpi = dpi > 0 ? dpi : 0;
}

// Looks the description up in the cache first. On a miss it settles the family, then the em size,
// then the stretch, and only then measures, since each step changes what the next one sees.
Font Font::FromLogFont(const LOGFONTA& lf, FontRendering rendering) {
    EnsureGuiApplication();
    MadeFonts::Key key = MadeFonts::KeyOf(lf, rendering);
    if (std::shared_ptr<const FontImpl> made = Made().Find(key)) {
        Font out;
        out.impl_ = std::move(made);
        return out;
    }
    auto rec = std::make_shared<FontRecord>();
    rec->lf = lf;
    rec->rendering = rendering;
    // A face name may fill the whole array without a terminating NUL; the search then ends at the
    // array's end.
    const auto faceEnd = std::find(lf.lfFaceName.begin(), lf.lfFaceName.end(), '\0');
    const std::string_view faceAnsi(lf.lfFaceName.data(), size_t(faceEnd - lf.lfFaceName.begin()));
    constexpr BYTE kHangulCharset = 129;
    rec->family = ResolveFace(faceAnsi, lf.lfCharSet == kHangulCharset);
    rec->symbol = SymbolFaceOf(FaceUtf8(faceAnsi), lf.lfCharSet);
    if (rec->symbol != SymbolFace::None) rec->family = SymbolFallbackFamily();

    QFont f(QString::fromStdString(rec->family));
    // MeasurePrefixes adds up single advances, which holds only while kerning is off.
    f.setKerning(false);
    f.setHintingPreference(rendering == FontRendering::Hinted ? QFont::PreferFullHinting
                                                              : QFont::PreferNoHinting);
    // Zero means "don't care" in a LOGFONT and becomes 400; the clamp keeps to the 1 to 1000 that
    // Qt takes.
    f.setWeight(QFont::Weight(lf.lfWeight <= 0 ? 400 : std::clamp<int>(lf.lfWeight, 1, 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);

    // Negative heights are em heights; positive ones cell heights (ascent + descent).
    double em = 16;
    if (lf.lfHeight < 0) {
        em = -double(lf.lfHeight);
    } else {
        // A height of zero is taken as a cell of 16 pixels.
        const int cell = lf.lfHeight > 0 ? lf.lfHeight : 16;
        QFont ref = f;
        // Measured at 1000 pixels without hinting, so that rounding hardly touches the ratio of
        // cell to em. With ascent 905 and descent 212 the ratio is 1.117, and a cell of 20 gives
        // an em of 17.9, set as 18 pixels.
        ref.setPixelSize(1000);
        ref.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF rm(ref);
        const std::optional<Cell> c = WindowsCell(QRawFont::fromFont(ref));
        const double ratio =
            c ? double(c->ascent + c->descent) / c->upem : (rm.ascent() + rm.descent()) / 1000.0;
        em = ratio > 0 ? cell / ratio : cell;
    }
    // Qt needs a pixel size above zero, and tiny cells could round down to it.
    const int px = std::max(1, int(std::lround(em)));
    f.setPixelSize(px);
    rec->em = float(px);
    if (lf.lfWidth > 0) {
        const double natural = QFontMetricsF(f).averageCharWidth();
        // The stretch is a percentage of the face's natural average width: a wanted width of 10
        // where the face has 8 gives 125. The bounds are those of QFont.
        if (natural > 0) f.setStretch(std::clamp(int(std::lround(lf.lfWidth * 100.0 / natural)), 1, 4000));
    }
    rec->font = f;

    QFontMetricsF fm(f);
    const QRawFont raw = QRawFont::fromFont(f);
    Measures m{fm, TEXTMETRICA{}, 0, 0, 0, float(fm.ascent()), float(fm.descent())};
    if (raw.isValid() && raw.pixelSize() > 0) {
        m.upem = int(raw.unitsPerEm());
        // Turns pixels back into design units: an ascent of 14.48 at 16 pixels and 2048 units per
        // em gives 1853.
        m.designAscent = int(std::lround(raw.ascent() * raw.unitsPerEm() / raw.pixelSize()));
        m.designDescent = int(std::lround(raw.descent() * raw.unitsPerEm() / raw.pixelSize()));
    }
    // Overrides both the design values and the pixel cell, so that ascent, descent and the
    // TEXTMETRICA below agree on one source.
    if (const std::optional<Cell> c = WindowsCell(raw)) {
        m.upem = c->upem;
        m.designAscent = c->ascent;
        m.designDescent = c->descent;
        m.ascent = float(double(c->ascent) * px / c->upem);
        m.descent = float(double(c->descent) * px / c->upem);
    }
    TEXTMETRICA& tm = m.tm;
    tm.tmAscent = LONG(std::lround(m.ascent));
    tm.tmDescent = LONG(std::lround(m.descent));
    // The sum of the rounded parts, not the rounded sum, keeps height equal to ascent plus
    // descent: 14.4 and 3.4 give 14 + 3 = 17, where rounding 17.8 would give 18.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - px);
    tm.tmExternalLeading = LONG(std::lround(std::max<qreal>(0, fm.leading())));
    tm.tmAveCharWidth = LONG(std::lround(fm.averageCharWidth()));
    tm.tmMaxCharWidth = LONG(std::lround(fm.maxWidth()));
    tm.tmWeight = lf.lfWeight <= 0 ? 400 : lf.lfWeight;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    tm.tmCharSet = lf.lfCharSet;
    // Scalable outline font; the low bit marks a proportional face.
    tm.tmPitchAndFamily = BYTE(0x06 | (QFontInfo(f).fixedPitch() ? 0 : 1));
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = ScreenLogPixelsY();
    rec->m.emplace(m);
    Font out;
    out.impl_ = std::move(rec);
    // Stored only once the measures are in place, because other threads read a found record
    // without a lock.
    Made().Keep(std::move(key), out.impl_);
    return out;
}

// LogFont returns a reference, so a null font needs an object that outlives the call.
static const LOGFONTA kNoLogFont{};

const LOGFONTA& Font::LogFont() const {
    return impl_ ? impl_->lf : kNoLogFont;
}
std::string Font::Family() const {
    return impl_ ? impl_->family : std::string();
}
TEXTMETRICA Font::Metrics() const {
    return impl_ ? MeasuresOf(*impl_).tm : TEXTMETRICA{};
}

// For symbol faces the characters are replaced by the Unicode pictures they stand for. A picture
// above U+FFFF takes two QChars, so the result can be longer than the text and its indexes need
// not match.
QString FontText(const Font& font, std::u16string_view text) {
    const FontImpl* f = font.Impl();
    if (!f || f->symbol == SymbolFace::None) return QString::fromStdU16String(std::u16string(text));
    QString out;
    out.reserve(int(text.size()));
    for (char16_t c : text) {
        // Symbol text comes either as plain bytes or shifted into the private use area: 0x4A and
        // 0xF04A are both symbol codes.
        const bool symbolCode = (c >= 0x20 && c <= 0xFF) || (c >= 0xF020 && c <= 0xF0FF);
        if (!symbolCode) {
            out.append(QChar(c));
            continue;
        }
        const char32_t u = MapSymbolChar(f->symbol, c);
        // A code without a picture becomes a space, so it still takes up room.
        if (u == 0) {
            out.append(QChar(u' '));
        } else {
            const char32_t one[1] = {u};
            out.append(QString::fromUcs4(one, 1));
        }
    }
    return out;
}

// The height is one line's tmHeight whatever the text holds; empty text has width 0 but still that
// height.
SIZE Font::Extent(std::u16string_view text) const {
    if (!impl_) return {};
    const Measures& m = MeasuresOf(*impl_);
    const double w = m.fm.horizontalAdvance(FontText(*this, text));
    return {LONG(std::lround(w)), m.tm.tmHeight};
}

float Font::ExtentF(std::u16string_view text) const {
    if (!impl_) return 0;
    return float(MeasuresOf(*impl_).fm.horizontalAdvance(FontText(*this, text)));
}

float Font::EmPixels() const {
    return impl_ ? impl_->em : 0;
}
float Font::AscentF() const {
    return impl_ ? MeasuresOf(*impl_).ascent : 0;
}
float Font::DescentF() const {
    return impl_ ? MeasuresOf(*impl_).descent : 0;
}
float Font::LineSpacingF() const {
    return impl_ ? float(MeasuresOf(*impl_).fm.lineSpacing()) : 0;
}
int Font::DesignUnitsPerEm() const {
    return impl_ ? MeasuresOf(*impl_).upem : 0;
}
int Font::DesignAscent() const {
    return impl_ ? MeasuresOf(*impl_).designAscent : 0;
}
int Font::DesignDescent() const {
    return impl_ ? MeasuresOf(*impl_).designDescent : 0;
}

// Runs the character map backwards: it asks the face for the glyph of each basic plane character
// and turns the answers into a table by glyph. Glyphs no character leads to come back as spaces.
std::u16string Font::CharactersOfGlyphs(std::span<const uint16_t> glyphs) const {
    std::u16string out(glyphs.size(), u' ');
    if (!impl_) return out;
    const QRawFont raw = QRawFont::fromFont(impl_->font);
    if (!raw.isValid()) return out;
    // Each face's glyphs back to their first character, made once by asking for every character of
    // the basic plane.
    static std::mutex lock;
    static std::map<QString, std::vector<char16_t>> faces;
    const std::lock_guard<std::mutex> hold(lock);
    // Size is left out of the key, since glyph numbers do not depend on it.
    const QString key = raw.familyName() + u'\n' + raw.styleName();
    auto it = faces.find(key);
    if (it == faces.end()) {
        QString all;
        // Surrogates are skipped so that each QChar is one character and the glyph list lines up
        // index by index with `all`.
        for (char32_t ch = 0x20; ch < 0xFFFE; ++ch)
            if (ch < 0xD800 || ch >= 0xE000) all.append(QChar(char16_t(ch)));
        const QList<quint32> indexes = raw.glyphIndexesForString(all);
        std::vector<char16_t> chars;
        for (qsizetype i = 0; i < indexes.size() && i < all.size(); ++i) {
            const quint32 g = indexes[i];
            // Glyph 0 is the missing-glyph box, which stands for no character in particular.
            if (g == 0 || g > 0xFFFF) continue;
            if (g >= chars.size()) chars.resize(g + 1, 0);
            // Characters come in ascending order and the first one wins: if U+0020 and U+00A0
            // share a glyph, it reads back as U+0020.
            if (chars[g] == 0) chars[g] = all[i].unicode();
        }
        it = faces.emplace(key, std::move(chars)).first;
    }
    for (size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i] < it->second.size() && it->second[glyphs[i]] != 0) out[i] = it->second[glyphs[i]];
    return out;
}

const QFont& FontFor(const Font& f) {
    static const QFont fallback;
    return f.Impl() ? f.Impl()->font : fallback;
}

}  // namespace platform
