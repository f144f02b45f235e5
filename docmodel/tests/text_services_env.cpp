// Every document the model's tests make gets the plain font-table service.
#include <gtest/gtest.h>

#include "docmodel/tests/support/test_text_services.h"

namespace {

class TextServicesEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        docmodel::TextServicesMaker() = [] { return std::make_unique<docmodel::testing::TestTextServices>(); };
    }
    void TearDown() override { docmodel::TextServicesMaker() = nullptr; }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TextServicesEnvironment);

}  // namespace
