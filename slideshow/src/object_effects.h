#pragma once
// Geometry and records of the object builds: the fields of an effect entry, the variant each
// category uses, the spiral order of the cells effect, fly-out targets and zoom rectangles.
#include <cstdint>
#include <vector>

#include "docmodel/records.h"
#include "types/wintypes.h"

namespace slideshow {

enum : uint16_t { kHasBuildIn = 0x1, kHasBuildOut = 0x2 };
enum : int {
    kEffectFly = 1,
    kEffectGrow = 2,
    kEffectSplitBox = 3,
    kEffectBlinds = 4,
    kEffectCrawl = 5,
    kEffectStrips = 6,
    kEffectChecker = 7,
    kEffectCells = 8,
    kEffectFlash = 9,
    kEffectZoom = 10,
};

// The fields of one 46-byte entry the show reads.
struct BuildEntry {
    int speed = 0;       // 0 slow, 1 medium, 2 fast
    int category = 0;    // 1..10, 0 none
    int variant = 0;
    bool autoStart = false;
    int64_t delaySeconds = 0;  // clamped to 0..86400

    static BuildEntry Of(const docmodel::EffectEntry& e);
};

// Build-in (0) or build-out (1) entry of a record.
inline const docmodel::EffectEntry& EntryOf(const docmodel::ObjectEffectRecord& r, int which) {
    return which == 0 ? r.a : r.b;
}
// Writes the variant the show uses into a stored entry (category table).
void NormaliseVariant(docmodel::EffectEntry& e);
void SetEntryVariant(docmodel::EffectEntry& e, int variant);
// A copy of the record with the variants of its present entries normalised.
docmodel::ObjectEffectRecord NewEffectRecord(const docmodel::ObjectEffectRecord& source);

// Cell indexes (row * n + column) clockwise along the border from the top-left cell inwards.
std::vector<int> MakeSpiralOrder(int n);
// Where a fly build-out leaves to, for variant 1..8; the origin for another variant.
POINT FlyOutTargetPoint(POINT origin, SIZE object, SIZE client, int variant);

class ZoomEffectIntf {
  public:
    virtual ~ZoomEffectIntf() = default;
    virtual void ComputeZoomRect(RECT* start, const RECT& object, SIZE client, int variant) = 0;
    virtual void DrawZoomStep(RECT* current, const RECT& start, const RECT& object, int step, int total) = 0;
};

class CSlideShowZoomEffect final : public ZoomEffectIntf {
  public:
    // An unknown variant leaves `start` as the object's rectangle.
    void ComputeZoomRect(RECT* start, const RECT& object, SIZE client, int variant) override;
    void DrawZoomStep(RECT* current, const RECT& start, const RECT& object, int step, int total) override;
};

}  // namespace slideshow
