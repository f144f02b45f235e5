// The font service ends before the run does, so that no fonts are left behind.
#include <gtest/gtest.h>

#include "platform/font.h"

namespace {

class FontServiceEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { platform::ShutdownFontService(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontServiceEnvironment);

}  // namespace
