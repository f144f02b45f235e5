#pragma once
// Preset shapes: a shape-type number, two defining points and up to eight adjust values, turned into
// the parts (paths, rectangles, ellipses) that stand in for the shape whenever it is drawn, measured
// or hit. Outlines are relative to the first defining point, in document units.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "docmodel/fwd.h"
#include "geometry/pathpoint.h"
#include "types/wintypes.h"

namespace geometry {

using PresetAdjusts = std::array<int32_t, 8>;

// Writes the type's default adjust values into a zeroed block; returns how many the type has.
int GetPresetShapeDefaultAdjusts(int type, PresetAdjusts& block);

// What BuildOutline made of a part.
enum PresetPartCode : int {
    kPartNone = 0,       // the part list has ended (or the type has no outline)
    kPartPath = 1,       // the points
    kPartEllipse = 2,    // the rectangle, full turn
    kPartRectangle = 3,  // the rectangle, square corners
    kPartRoundRect = 4,  // the rectangle, corners rounded from adjust 0
};

struct PresetOutline {
    int code = kPartNone;
    RECT rect{};                    // left, top, right, bottom for codes 2-4
    std::vector<PathPoint> points;  // code 1
};

// The geometry of one preset shape. The three classes differ only in their answers below.
class CBasicShapeObj {
  public:
    CBasicShapeObj(int type, const std::array<int32_t, 4>& points, const int32_t* adjusts);
    virtual ~CBasicShapeObj() = default;

    virtual bool HasShadedParts() const { return false; }
    virtual bool PartHasLine(int /*part*/) const { return true; }
    virtual int GetPartCount() const { return 1; }
    // Part code with the rectangle or points filled in; kPartNone past the last part.
    virtual int BuildOutline(int part, PresetOutline& out) const;
    // 128 + k lightens by k/255, 128 - k darkens; stored as a signed 16-bit word.
    virtual int16_t GetPartShade(int /*part*/) const { return 128; }
    virtual bool UsesAlternateFill() const { return false; }

    int type() const { return type_; }
    int32_t x1() const { return x1_; }
    int32_t y1() const { return y1_; }
    int32_t x2() const { return x2_; }
    int32_t y2() const { return y2_; }
    const PresetAdjusts& adjusts() const { return adjust_; }
    // Copies of the anchor angle and length the record carries.
    int32_t angle = 0;
    int32_t length = 0;

  protected:
    int type_;
    int32_t x1_, y1_, x2_, y2_;
    PresetAdjusts adjust_{};
};

class CBasicGroupShapeObj : public CBasicShapeObj {
  public:
    using CBasicShapeObj::CBasicShapeObj;
    bool HasShadedParts() const override;
    int GetPartCount() const override;
    int BuildOutline(int part, PresetOutline& out) const override;
    int16_t GetPartShade(int part) const override;
    bool UsesAlternateFill() const override;
};

class CBasicCalloutShapeObj : public CBasicShapeObj {
  public:
    CBasicCalloutShapeObj(int type, const std::array<int32_t, 4>& points, const int32_t* adjusts);
    bool PartHasLine(int part) const override;
    int GetPartCount() const override;
    int BuildOutline(int part, PresetOutline& out) const override;
};

enum class PresetClass { kNone, kBasic, kGroup, kCallout };
PresetClass PresetShapeClass(int type);

// What a build takes of a kind-24 record besides its line, fill, type and defining points: the anchor
// and the adjust block. A caller may pass other values than the record's (a drag in progress).
struct PresetShapeParams {
    int32_t anchorAngle = 0;
    int32_t anchorLength = 0;
    PresetAdjusts adjust{};
};
PresetShapeParams PresetShapeParamsOf(const docmodel::PresetData& preset);

// The preset-shape catalogue. It holds no state.
class CVelmarBasicShape {
  public:
    virtual ~CVelmarBasicShape() = default;
    // Null for a type without geometry. points are x1, y1, x2, y2; adjusts null gives zeroes.
    static std::unique_ptr<CBasicShapeObj> CreateGeometry(int type, const std::array<int32_t, 4>& points,
                                                          const int32_t* adjusts);
    // The drawing object of a kind-24 record, or null (not a preset, no geometry, nothing built). The
    // source record is never changed. withoutText leaves the text layout out of the copied extras.
    static docmodel::ObjectPtr CreateShapeObject(const docmodel::ObjectRecord* record,
                                                 const PresetShapeParams& params, bool withoutText);
    // The same with the anchor and adjusts the record itself carries.
    static docmodel::ObjectPtr CreateShapeObject(const docmodel::ObjectRecord* record, bool withoutText);
    // One part made from a part code; null for a code that makes nothing (or a path of fewer than two
    // points). origin is the first defining point.
    static docmodel::ObjectPtr MakePartObject(const CBasicShapeObj& shape, POINT origin,
                                              PresetOutline&& outline, bool withLine,
                                              const docmodel::LineRecord& line,
                                              const docmodel::FillRecord& fill);
};

// Every part of the shape, in order, until the first kPartNone.
std::vector<PresetOutline> BuildPresetOutlines(const CBasicShapeObj& shape);

// Shading of a group part: the main part keeps the preset's fill; the others take a shade word by
// their fill type. 10000 keeps the main part's fill unchanged.
inline constexpr int16_t kShadeUnchanged = 10000;
// The part whose fill stays as it is.
int PresetMainPart(int type);
// The shade word of a non-main part whose fill is of fillType: `shade` (GetPartShade) for solid,
// gradient and picture fills, the pattern column for fillType 4 (or `shade` when the pattern's flag
// word has 0x4 but not 0x2); `current` for other fill types.
int16_t PresetPartShadeWord(int type, int part, int16_t shade, uint16_t fillType, uint16_t patternFlags,
                            int16_t current);

// Corner rounding of a code-4 rectangle (per-mille diameters of the height and the width).
struct CornerRounding {
    int16_t vertical = 0;
    int16_t horizontal = 0;
};
CornerRounding PresetCornerRounding(int32_t adjust0, const RECT& box);

// The direction of (dx, dy) with y upward, tenths of a degree 0..3599; (0, 0) gives -1.
int32_t GetVectorAngle(double dx, double dy);

}  // namespace geometry
