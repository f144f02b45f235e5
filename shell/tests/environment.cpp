// Fonts go before the font service does, so that the run ends without fonts left behind.
#include <gtest/gtest.h>

#include "platform/font.h"

namespace {

class FontServiceEnvironment : public ::testing::Environment {
  public:
    void TearDown() override {
        platform::ShutdownFontService();
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontServiceEnvironment);

}  // namespace
