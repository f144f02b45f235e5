// Fonts and font lists go before the font service does, so that the run ends without fonts left behind.
#include <gtest/gtest.h>

#include "platform/font.h"
#include "render/seams.h"
#include "richtext/font_tables.h"
#include "richtext/text_container.h"

namespace {

class FontServiceEnvironment : public ::testing::Environment {
  public:
    // Layout pixels are screen pixels: the screen is fixed at 96 dpi so that breaks are reproducible.
    void SetUp() override {
        platform::SetFixedScreenDpi(96);
        GetScreenLogPixelsY(TRUE, nullptr);
    }
    void TearDown() override {
        richtext::FreeSharedTextContainer();
        richtext::FreeFontGlobals();
        platform::ShutdownFontService();
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontServiceEnvironment);

}  // namespace
