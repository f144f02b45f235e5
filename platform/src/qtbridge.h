#pragma once
// Private: the Qt objects behind the platform's drawing handles, and the conversions at the boundary.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <array>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/symbol_fonts.h"

namespace platform {

// One raster painter per surface: begun on first drawing, ended before the pixels are read or written
// directly, so that every user of the surface sees the same pixels.
//
// A printer's sheet is a vector surface: `vector` is the printer's own painter and takes every drawing
// that a painter can do; `image` is then a transparent band that takes only what is done pixel by
// pixel (raster operations), placed on the sheet before the next vector drawing and when the sheet ends.
// The band stands for the paper: it is white, and what is still white when it is placed lets the sheet
// show through, so that masks and inversions work as on paper. It is made at the first raster
// operation of a sheet: a sheet without one has no raster at all.
struct SurfaceImpl {
    QImage image;
    std::unique_ptr<QPainter> painter;
    const void* stateOwner = nullptr;  // the client whose clip and hints the painter holds, if any
    QPainter* vector = nullptr;
    QSize sheet;  // a vector surface's size, which its band takes when it is made
    bool bandDirty = false;
    // Where the band may differ from the paper since it was last placed: only that part is looked at
    // when it is placed, so that a sheet of many small raster drawings is not searched whole for each.
    QRect bandTouched;
    // The pictures a print job has placed, so that one drawn on many sheets is stored once.
    std::unordered_map<size_t, std::vector<QImage>>* jobPictures = nullptr;
    // The characters a print job's text map would give wrongly, each with the one drawn: a glyph that
    // several characters share is mapped back to the lowest of them by the PDF writer.
    std::map<char16_t, char32_t>* jobText = nullptr;
    // A print job's band of an earlier sheet, all paper again: taken instead of a fresh one, so that
    // each sheet does not fault in and fill megabytes of new memory.
    QImage* jobBand = nullptr;

    QPainter& Painter() {
        stateOwner = nullptr;
        if (vector) return VectorPainter();
        if (!painter) painter = std::make_unique<QPainter>(&image);
        return *painter;
    }
    // The painter for a client that sets the painter's state itself; `kept` tells that no one else
    // used the painter since that client did, so the state it set still holds.
    QPainter& PainterFor(const void* client, bool& kept) {
        if (vector) {
            kept = stateOwner == client;
            stateOwner = client;
            return VectorPainter();
        }
        kept = painter && stateOwner == client;
        if (!painter) painter = std::make_unique<QPainter>(&image);
        stateOwner = client;
        return *painter;
    }
    // A painter that may use raster operations: on a vector surface, one on the band.
    QPainter& RasterPainter() {
        if (!vector) return Painter();
        stateOwner = nullptr;
        bandDirty = true;
        bandTouched = QRect(QPoint(0, 0), sheet);
        MakeBand();
        if (!painter) painter = std::make_unique<QPainter>(&image);
        return *painter;
    }
    QImage& Pixels() { return PixelsIn(QRect(QPoint(0, 0), Size())); }
    // The pixels, for a change that stays inside `area` (device pixels).
    QImage& PixelsIn(const QRect& area) {
        painter.reset();
        if (vector) {
            bandDirty = true;
            bandTouched |= area;
            MakeBand();
            return image;
        }
        stateOwner = nullptr;
        return image;
    }
    QSize Size() const { return vector && image.isNull() ? sheet : image.size(); }
    bool IsVector() const { return vector != nullptr; }
    // The job's own copy of a picture with these pixels, or the picture itself outside a job.
    QImage Shared(const QImage& picture);
    // Places what the band holds on the sheet and clears it.
    void FlushBand();
    ~SurfaceImpl() { painter.reset(); }

  private:
    void MakeBand() {
        if (!image.isNull() || sheet.isEmpty()) return;
        if (jobBand && jobBand->size() == sheet && jobBand->format() == QImage::Format_ARGB32_Premultiplied) {
            image = std::exchange(*jobBand, QImage());
            return;
        }
        image = QImage(sheet, QImage::Format_ARGB32_Premultiplied);
        image.fill(0xFFFFFFFFu);  // the paper
    }
    QPainter& VectorPainter() {
        if (bandDirty) FlushBand();
        return *vector;
    }
};

struct RegionImpl {
    QRegion region;
};

struct FontImpl {
    LOGFONTA lf;
    FontRendering rendering = FontRendering::Hinted;
    QFont font;
    std::string family;
    float em = 0;
    SymbolFace symbol = SymbolFace::None;  // codes of a symbol face are mapped before drawing
    // Shaped advances of single characters, and whether two characters side by side shape as the
    // sum of their advances (no ligature or other joining between them); filled as texts are measured.
    // Advances are kept by pages of 256 codes (NaN where not measured yet); the pairs found last
    // are kept by a few bits of the pair (pair << 2 | 2 | additive; 0 for none) before the map of all.
    mutable std::array<std::unique_ptr<std::array<double, 256>>, 256> advancePages;
    mutable std::unordered_map<uint32_t, bool> additivePairs;
    mutable std::array<uint64_t, 1024> recentPairs{};
    // Sizes of short unwrapped texts as measured (bullets, numbers: measured again at every layout),
    // keyed by the text after a character of the measure's flags.
    mutable std::unordered_map<std::u16string, std::pair<float, float>> measuredLines;
    // The shaped glyphs of single characters as drawn on screen, keyed by the character and the
    // device's resolution, placed with the baseline at the origin.
    mutable std::unordered_map<uint64_t, QList<QGlyphRun>> glyphRuns;
};

// The text a font draws: a symbol face's codes become their Unicode pictures (an unmapped code is a
// space); other faces draw the text as it is.
QString FontText(const Font& font, std::u16string_view text);

struct GBrushImpl {
    QBrush brush;
    uint32_t solid = 0;
};

struct GPathImpl {
    QPainterPath path;
};

struct GClipImpl {
    bool infinite = true;
    QPainterPath path;  // device space
};

inline QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline QColor ArgbToQColor(uint32_t argb) {
    return QColor::fromRgba(argb);
}
inline COLORREF FromQRgb(QRgb p) {
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Fonts need a GUI application object; programs and harnesses make one in main, a program that has
// none (the fuzz targets) gets one here.
void EnsureGuiApplication();
// Marks the application a harness's ToolkitApplication made.
inline constexpr const char* kHarnessApplication = "pemoraHarness";
// True when the application is one EnsureGuiApplication or a harness made, not the viewer's: message
// boxes then go to standard error as they do without a display.
bool IsImplicitApplication();
// Installs the toolkit's Korean texts (its dialogs' labels and buttons); false when they are missing.
bool LoadToolkitTranslations();
void ReleaseDefaultFont();  // the device contexts' default font, before the service ends
const QFont& FontFor(const Font& f);

}  // namespace platform
