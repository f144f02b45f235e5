#include "slideshow/show_seams.h"

namespace slideshow {
namespace {
PageDrawer* g_drawer = nullptr;
ShowHost* g_host = nullptr;
std::vector<docmodel::ColorEntry>& Palette() {
    static std::vector<docmodel::ColorEntry> palette;
    return palette;
}
}  // namespace

void SetPageDrawer(PageDrawer* drawer) { g_drawer = drawer; }
PageDrawer* GetPageDrawer() { return g_drawer; }
void SetShowHost(ShowHost* host) { g_host = host; }
ShowHost* GetShowHost() { return g_host; }
void SetPenPalette(std::vector<docmodel::ColorEntry> entries) { Palette() = std::move(entries); }
const std::vector<docmodel::ColorEntry>& GetPenPalette() { return Palette(); }

}  // namespace slideshow
