// The desktop shell refuses what it must never hand on; nothing here reaches a desktop handler.
#include "platform/shell.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopShell, RefusesSchemesOtherThanWebAndMail) {
    platform::DesktopShellService shell;
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "ftp://example.com/x", "http://",
                            "https:///path", "mailto:", "smb://server/share", "not a url"})
        EXPECT_FALSE(shell.OpenAddress(url)) << url;
}

}  // namespace
