/*
 * Gives a painter test an opaque white bitmap with a device context on it, and reads the drawing
 * back as ink, meaning whatever differs from white.
 */
#pragma once
// Small surfaces for painter tests, at a fixed 96 dpi.
#include <string>

#include "platform/dc.h"
#include "platform/font.h"

struct Canvas {
    // Must stay declared before dc: members are built in this order, and dc is constructed from
    // bmp.
    platform::Bitmap bmp;
    platform::DeviceContext dc;
    Canvas(int w, int h) : bmp(Fixed96(w, h)), dc(bmp) {}
    static platform::Bitmap Fixed96(int w, int h) {
        platform::SetFixedScreenDpi(96);
        platform::Bitmap b(w, h);
        b.Fill(0xFFFFFFFF);
        return b;
    }
    static platform::Bitmap Transparent(int w, int h) {
        platform::SetFixedScreenDpi(96);
        return platform::Bitmap(w, h, true);
    }
    bool Inked(int x, int y) const { return bmp.GetPixel(x, y) != RGB(255, 255, 255); }
    // Leftmost and rightmost inked columns, -1 when none.
    std::pair<int, int> InkColumns() const {
        int lo = -1, hi = -1;
        for (int x = 0; x < bmp.Width(); ++x)
            for (int y = 0; y < bmp.Height(); ++y)
                if (Inked(x, y)) {
                    if (lo < 0) lo = x;
                    hi = x;
                    // Leaves only the inner loop, so later columns still move hi.
                    break;
                }
        return {lo, hi};
    }
};
