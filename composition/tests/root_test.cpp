#include "composition/root.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineRoot, BindsEverySeamWhoseImplementationExists) {
    composition::EngineRoot root({.screenDpi = 96});
    for (const auto& seam : composition::SeamReport()) EXPECT_TRUE(seam.bound) << seam.name;
}

}  // namespace
