// The PowerPoint reader that the root hands down, as the document's import uses it.
#include <gtest/gtest.h>

#include "composition/readers.h"
#include "composition/root.h"
#include "docmodel/velmar_doc.h"

namespace {

TEST(PptImportBinding, AFileThatCannotBeReadLeavesTheConvertersMessage) {
    composition::Engine root({.screenDpi = 96});
    docmodel::CVelmarDoc doc(root.Docs());
    docmodel::ReadMessage message;
    // No file could be opened: the reader says so in its own words, and nothing is shown yet.
    EXPECT_EQ(doc.ImportPowerPoint(composition::FileReaders(root).powerPoint, {}, "/nowhere/gone.ppt", 0, message), 0);
    EXPECT_EQ(message.text, "파일 '/nowhere/gone.ppt' 을(를) 읽을 수 없습니다.");
    EXPECT_NE(message.id, 0u);
    // The document keeps the one empty slide it was prepared with.
    EXPECT_EQ(doc.slides().count(), 1);
}

}  // namespace
