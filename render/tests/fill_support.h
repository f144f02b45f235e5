#pragma once
// Both painters over small white images, and a drawing base where one document unit is one pixel.
#include <memory>

#include "geometry/velmardraw.h"
#include "render/gdipluspainter.h"
#include "render/painter.h"
#include "testsupport.h"

struct Surface {
    Canvas canvas;
    std::unique_ptr<render::KPainter> painter;
    Surface(bool antiAliased, int w = 100, int h = 100) : canvas(w, h) {
        if (antiAliased)
            painter = std::make_unique<render::KGdiPlusPainter>(&canvas.bmp);
        else
            painter = std::make_unique<render::KPainter>(&canvas.dc, FALSE);
    }
    render::KPainter& p() { return *painter; }
    COLORREF At(int x, int y) {
        painter.reset();  // flush before reading pixels
        return canvas.bmp.GetPixel(x, y);
    }
};

struct UnitDraw : geometry::CVelmarDraw {
    UnitDraw() { SetResolution(16384); }
};

// Channels within tol of each other.
inline bool Near(COLORREF a, COLORREF b, int tol) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tol && std::abs(GetGValue(a) - GetGValue(b)) <= tol &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tol;
}

inline docmodel::ColorRecord Colour(uint8_t r, uint8_t g, uint8_t b) {
    docmodel::ColorRecord c;
    c.entry.red = r;
    c.entry.green = g;
    c.entry.blue = b;
    c.entry.kind = 1;
    return c;
}
