#pragma once
// A 32-bit raster surface shared by handle, as a selected bitmap is: copies of a Bitmap name the same
// pixels. Every device context and graphics drawing on it shares one raster painter.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "types/wintypes.h"

namespace platform {

struct SurfaceImpl;

class Bitmap {
  public:
    Bitmap() = default;  // the null bitmap
    // A width x height surface filled with black (transparent black when it has alpha).
    Bitmap(int width, int height, bool withAlpha = false);

    bool IsNull() const { return !impl_; }
    int Width() const;
    int Height() const;
    bool HasAlpha() const;
    bool SameSurface(const Bitmap& other) const { return impl_ == other.impl_; }

    // COLORREF of a pixel; CLR_INVALID outside the surface.
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF c);
    // Pixel as 0xAARRGGBB (premultiplied on surfaces with alpha).
    uint32_t GetArgb(int x, int y) const;
    void Fill(uint32_t argb);

    // Bits as the system keeps a 32-bit bitmap: B, G, R, A bytes, rows top-down (bitmap bits) or
    // bottom-up (device-independent form).
    std::vector<uint8_t> GetBits(bool bottomUp = false) const;
    // Writes as many whole rows as `bits` holds; returns the number of rows written.
    int SetBits(std::span<const uint8_t> bits, bool bottomUp = false);

    SurfaceImpl* Impl() const { return impl_.get(); }

  private:
    std::shared_ptr<SurfaceImpl> impl_;
};

}  // namespace platform
