// Fonts go before the font service does, so that the run ends without fonts left behind.
#include <gtest/gtest.h>

#include "platform/font.h"
#include "render/gdiplusfontcache.h"

namespace {

class FontServiceEnvironment : public ::testing::Environment {
  public:
    void TearDown() override {
        render::ZGdiplusFontCache::Instance().Clear();
        platform::ShutdownFontService();
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontServiceEnvironment);

}  // namespace
