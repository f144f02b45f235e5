// The font service ends before the run does: pictures with text start it.
#include <gtest/gtest.h>

#include "platform/font.h"

namespace {

class FontServiceEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { platform::ShutdownFontService(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontServiceEnvironment);

}  // namespace
