#pragma once
// Players of Windows metafiles (plain and placeable) and enhanced metafiles on a device context. A
// damaged metafile draws what it can and stops; records that do not draw are passed over by size.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/bitmap.h"
#include "types/wintypes.h"

namespace platform {

class DeviceContext;

enum class MetafileKind { None, Windows, Placeable, Enhanced };

struct MetafileInfo {
    MetafileKind kind = MetafileKind::None;
    // Enhanced: the frame in 0.01 mm. Placeable: the bounds in metafile units. Plain: the window the
    // records set (empty when they set none).
    RECT bounds{};
    int unitsPerInch = 0;  // placeable only
    // The picture's size in 0.01 mm (0 when the metafile does not say).
    SIZE sizeHimetric{};
};

struct MetafileStats {
    int records = 0;       // records played
    int skipped = 0;       // records passed over as not drawn
    bool damaged = false;  // a record ran past the end or broke the layout; playing stopped there
};

// What kind of metafile the bytes hold and its bounds; kind None for anything else.
MetafileInfo QueryMetafile(std::span<const uint8_t> bytes);

// Plays an enhanced metafile with its frame fitted to `dst` (logical coordinates of the DC).
MetafileStats PlayEnhMetafile(DeviceContext& dc, std::span<const uint8_t> bytes, const RECT& dst);
// Plays a Windows metafile (the records, or a placeable file) on the DC's current mapping, as the
// records set the window; callers put the viewport where the picture goes.
MetafileStats PlayWinMetafile(DeviceContext& dc, std::span<const uint8_t> bytes);
// Plays any kind into `dst`: a Windows metafile gets the anisotropic mapping onto the rectangle from
// its placeable bounds or its own window.
MetafileStats PlayMetafileInto(DeviceContext& dc, std::span<const uint8_t> bytes, const RECT& dst);

// Writes the surface as a PNG file.
bool SavePng(const Bitmap& bitmap, const std::string& path);

}  // namespace platform
