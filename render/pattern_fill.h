#pragma once
// Motif pattern fills: a lattice of small motifs over an optional background, the motifs built-in
// shapes (kinds 0-8) or vector patterns of the two pattern library files (kinds 200 and up).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "docmodel/records.h"
#include "geometry/fwd.h"
#include "types/wintypes.h"

namespace render {

class KPainter;

struct PaintArea;

enum PatternFlag : int { kPatternClipMotifs = 0x1, kPatternMotifColour = 0x10 };

// The motif fields a pattern fill keeps in its leading bytes.
struct MotifPattern {
    docmodel::ColorRecord motif, background;
    int16_t kind = 0;
    uint16_t noBackground = 0;
    int32_t tileWidth = 0, tileHeight = 0;  // document units
    int16_t offsetX = 0, offsetY = 0;       // 1/10000 of the tile
    int16_t motifWidth = 0, motifHeight = 0;
    int16_t angle = 0;  // tenths of a degree
    uint8_t transparency = 0;
};
MotifPattern ReadMotif(const docmodel::PictureFill& fill);
void WriteMotif(docmodel::PictureFill& fill, const MotifPattern& m);
void CopyMotifAngle(docmodel::PictureFill& to, const docmodel::PictureFill& from);

// Reduces an angle of 900 or more modulo 900 in the record itself.
void DrawPatternFill(KPainter& painter, const geometry::CVelmarDraw& draw, docmodel::PictureFill& fill,
                     const PaintArea& object, const RECT& paint, int flags);

struct VectorElement {
    int16_t pointCount = 0;
    docmodel::ColorRecord fill;
    docmodel::LineRecord line;
    std::vector<docmodel::PathPoint> points;
};
struct VectorPattern {
    bool present = false;  // false for a record of another tag, kept empty at its number
    uint8_t transparency = 0;
    uint16_t fillColourFlag = 0;
    int32_t width = 0, height = 0;
    std::vector<VectorElement> elements;
};

// Outcome of reading one pattern file's bytes.
struct PatternFileRead {
    bool accepted = false;  // magic and count block as expected
    bool damaged = false;   // reading stopped at a damaged record
    int count = 0;          // pattern records read
    std::vector<VectorPattern> patterns;
};
PatternFileRead ReadPatternBytes(std::span<const uint8_t> bytes);

class VptPatternLibrary {
  public:
    static constexpr int kFirstBase = 200, kSecondBase = 5200;

    // "drovo.vpt" from the program folder; "CUSTOM.VPT" only from a custom-pattern folder that is set.
    void Load(const std::filesystem::path& programFolder,
              const std::optional<std::filesystem::path>& customFolder = std::nullopt);
    // Null when the file is missing, unreadable (6501 is shown) or not a pattern file; count stays 0
    // unless patterns were read.
    static std::optional<std::vector<VectorPattern>> ReadFile(const std::filesystem::path& path, int* count);
    const VectorPattern* FindPattern(int kind) const;
    bool GetPatternSize(int kind, int size[2]) const;
    bool DrawPattern(KPainter& painter, int kind, const RECT& motif, POINT frameTopLeft, POINT frameBottomRight,
                     int flags) const;
    void Free();

    int firstCount = 0, secondCount = 0;
    std::vector<VectorPattern> first, second;
    std::filesystem::path libraryPath, customPath;
};

// The one library the program loads at start-up and frees at exit.
VptPatternLibrary& PatternLibrary();

bool DrawVectorPattern(KPainter& painter, const VectorPattern* pattern, const RECT& motif, POINT frameTopLeft,
                       POINT frameBottomRight, int flags);

}  // namespace render
