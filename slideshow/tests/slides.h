/*
 * Each generated pixel carries its own coordinates in red and green and its slide in blue, so a
 * composed pixel can be checked for both its source and its displacement. FakeSite supplies such
 * slides to a transition, which draws into the compose bitmap, and tests then read that bitmap and
 * the recorded rectangles. The compose bitmap starts at RGB(9, 9, 9), whose blue matches neither
 * coded slide, so untouched pixels stay recognisable.
 */
#pragma once
// Small slide bitmaps whose pixels tell where they came from, and a site that records what a transition
// asks of the show.
#include <vector>

#include "platform/bitmap.h"
#include "platform/image.h"
#include "platform/picture_bitmap.h"
#include "slideshow/site.h"

// New slide: R = x, G = y, B = 200. Old slide: R = x, G = y, B = 50 (or solid when asked).
inline COLORREF NewAt(int x, int y) {
    // Coordinates wrap at 256: x = 1020 is stored as 252, so a shift by a multiple of 256 goes
    // unnoticed.
    return RGB(x & 0xFF, y & 0xFF, 200);
}
inline COLORREF OldAt(int x, int y) {
    return RGB(x & 0xFF, y & 0xFF, 50);
}
constexpr COLORREF kOldSolid = RGB(250, 250, 250);

inline platform::Bitmap CodedSlide(int w, int h, BYTE blue) {
    platform::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, RGB(x & 0xFF, y & 0xFF, blue));
    return b;
}
inline platform::Bitmap NewSlide(int w, int h) {
    return CodedSlide(w, h, 200);
}
inline platform::Bitmap OldSlide(int w, int h) {
    return CodedSlide(w, h, 50);
}
inline platform::Bitmap Solid(int w, int h, COLORREF c) {
    platform::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, c);
    return b;
}
// The match is exact, so a blended or displaced new pixel counts as not shown.
inline bool ShowsNew(const platform::Bitmap& b, int x, int y) {
    return b.GetPixel(x, y) == NewAt(x, y);
}

struct FakeSite : slideshow::ITransitionEngineSite {
    platform::Bitmap compose, oldSlide, newSlide;
    // No edge of a real update is expected to be -1 throughout, so a rectangle that was not set
    // differs from an empty one.
    RECT update{-1, -1, -1, -1};
    std::vector<RECT> invalidated;

    FakeSite(int w, int h)
        : compose(Solid(w, h, RGB(9, 9, 9))), oldSlide(OldSlide(w, h)), newSlide(NewSlide(w, h)) {}
    platform::Bitmap* GetComposeBitmap() override { return &compose; }
    platform::Bitmap* GetOldSlideBitmap() override { return &oldSlide; }
    platform::Bitmap* GetNewSlideBitmap() override { return &newSlide; }
    void SetUpdateRect(const RECT* r) override { update = *r; }
    // Follows newSlide, so a replacement slide of another size changes the reported size too.
    SIZE GetSize() override { return SIZE{newSlide.Width(), newSlide.Height()}; }
    void InvalidateRect(const RECT* r) override { invalidated.push_back(*r); }
    platform::Window* GetWindow() override { return nullptr; }
};

#include <ostream>
// GoogleTest finds PrintTo by argument-dependent lookup, so it stays in the global namespace
// beside RECT.
inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const POINT& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
