/*
 * Keeps one process-wide show host, as a plain pointer it does not own, and one pen palette,
 * replaced whole and read by reference.
 */
#include "slideshow/show_seams.h"

namespace slideshow {
namespace {
ShowHost* g_host = nullptr;
std::vector<docmodel::ColorEntry>& Palette() {
    static std::vector<docmodel::ColorEntry> palette;
    return palette;
}
}  // namespace

void SetShowHost(ShowHost* host) { g_host = host; }
ShowHost* GetShowHost() { return g_host; }
void SetPenPalette(std::vector<docmodel::ColorEntry> entries) { Palette() = std::move(entries); }
const std::vector<docmodel::ColorEntry>& GetPenPalette() { return Palette(); }

}  // namespace slideshow
