// Fonts go before the font service does, so that the run ends without fonts left behind.
#include <gtest/gtest.h>

#include "platform/font.h"
#include "render/seams.h"

namespace {

class FontServiceEnvironment : public ::testing::Environment {
  public:
    // Layout pixels are screen pixels: the screen is fixed at 96 dpi so that breaks are reproducible.
    void SetUp() override {
        platform::SetFixedScreenDpi(96);
        GetScreenLogPixelsY(TRUE, nullptr);
    }
    void TearDown() override {
        platform::ShutdownFontService();
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontServiceEnvironment);

}  // namespace
