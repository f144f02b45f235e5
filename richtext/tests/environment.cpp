// Fonts and font lists go before the font service does, so that the run ends without fonts left behind.
#include <gtest/gtest.h>

#include "platform/font.h"
#include "render/gdiplusfontcache.h"
#include "richtext/font_tables.h"

namespace {

class FontServiceEnvironment : public ::testing::Environment {
  public:
    void TearDown() override {
        richtext::FreeFontGlobals();
        ZGdiplusFontCache::Instance().Clear();
        platform::ShutdownFontService();
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontServiceEnvironment);

}  // namespace
