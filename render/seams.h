#pragma once
// What the painters need of neighbouring parts of the system, in the narrowest form: the screen's
// resolution as the shell keeps it, the picture objects that draw themselves, and the per-character
// position records of laid-out text.
#include "base/wintypes.h"

namespace platform {
class DeviceContext;
}

class KPainter;

// LOGPIXELSY of the given DC, or of the screen when none is given. The value is remembered: without
// refresh a remembered value is returned without asking; every query stores its answer.
int GetScreenLogPixelsY(BOOL refresh, platform::DeviceContext* dc);

// A bitmap of the system that draws itself into a painter by its own kind.
class KBitmap {
  public:
    virtual ~KBitmap() = default;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual BOOL DrawTo(KPainter& painter, const RECT& dst, const RECT* src, DWORD rop, int transparency) = 0;
};

// Character positions of laid-out text keyed by character index; null when a key has no record.
class KCharPositions {
  public:
    virtual ~KCharPositions() = default;
    virtual const int* PositionOf(int key) const = 0;
};

// Pictures replayed by the metafile player; painters report them as not drawn until it exists.
struct EnhMetafile;
struct WinMetafile;
