// The test harness's main: the toolkit's application lives here, around every test, and ends before
// the program's static objects do.
#include <gtest/gtest.h>

#include "platform/application.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    platform::ToolkitApplication toolkit;
    return RUN_ALL_TESTS();
}
