/*
 * Caches the screen's vertical dots per inch, asking again on refresh or while no positive value
 * is held.
 */
#include "render/seams.h"

#include "platform/dc.h"
#include "platform/font.h"

namespace {
int g_screenLogPixelsY = 0;
}

int GetScreenLogPixelsY(BOOL refresh, platform::DeviceContext* dc) {
    if (!refresh && g_screenLogPixelsY > 0) return g_screenLogPixelsY;
    g_screenLogPixelsY = dc ? dc->GetDeviceCaps(platform::LOGPIXELSY) : platform::ScreenLogPixelsY();
    return g_screenLogPixelsY;
}
