#pragma once
// Font service: LOGFONT requests to installed fonts through one substitution table, so that measuring
// and drawing resolve a face the same way. Face names the system passes are code-page bytes (CP949).
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/gdi.h"
#include "types/wintypes.h"

namespace platform {

struct FontImpl;

// Hinted fonts advance by whole pixels as the device context's text does; smooth fonts keep
// fractional advances for the anti-aliased graphics.
enum class FontRendering { Hinted, Smooth };

class Font {
  public:
    Font() = default;  // the null font: a device context then uses its default font
    static Font FromLogFont(const LOGFONTA& lf, FontRendering rendering = FontRendering::Hinted);

    bool IsNull() const { return !impl_; }
    const LOGFONTA& LogFont() const;
    std::string Family() const;  // the installed family drawn (UTF-8)

    TEXTMETRICA Metrics() const;
    // Advance width of the text and the font's cell height, in whole pixels.
    SIZE Extent(std::u16string_view text) const;
    float ExtentF(std::u16string_view text) const;  // fractional advance width
    float EmPixels() const;
    float AscentF() const;
    float DescentF() const;
    float LineSpacingF() const;  // ascent + descent + line gap
    // Design metrics of the family: units per em, cell ascent and descent in those units.
    int DesignUnitsPerEm() const;
    int DesignAscent() const;
    int DesignDescent() const;
    // The characters this font draws with those glyph numbers of its own; a glyph that no character
    // reaches becomes a space.
    std::u16string CharactersOfGlyphs(std::span<const uint16_t> glyphs) const;

    const FontImpl* Impl() const { return impl_.get(); }

  private:
    std::shared_ptr<const FontImpl> impl_;
};

// The installed family (UTF-8) a face name (code-page bytes) is drawn with: its entry in the
// substitution table, else the face itself when it is installed, else the default Korean face. The
// table comes first so that a face draws the same on every machine.
std::string ResolveFaceName(std::string_view faceAnsi);
// True when the face is installed or has a substitute.
bool IsFaceAvailable(std::string_view faceAnsi);

// Makes the font service ready. Programs make their application object first; tests and tools get
// one here. Objects that keep fonts for the whole run call it before they keep any, so that they
// are gone before the service is.
void InitFontService();
// Ends what InitFontService made (tests and tools, before they exit); fonts still held must not be
// used afterwards.
void ShutdownFontService();

// Logical resolution of the screen; a fixed value (tests use 96) replaces the screen's when set.
int ScreenLogPixelsY();
void SetFixedScreenDpi(int dpi);  // 0 clears

}  // namespace platform
