// The document's PowerPoint import reaches the converter once the engine is bound.
#include <gtest/gtest.h>

#include "composition/root.h"
#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/services.h"

namespace {

TEST(PptImportBinding, AFileThatCannotBeReadShowsTheConvertersMessage) {
    platform::RecordingMessageSink sink;
    platform::ScopedServices scope;
    scope.Messages(sink);
    composition::EngineRoot root({.screenDpi = 96});
    docmodel::CVelmarDoc doc;
    EXPECT_EQ(doc.ImportPowerPoint(u"/nowhere/gone.ppt", 0, nullptr), 0);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, u"파일 '/nowhere/gone.ppt' 을(를) 읽을 수 없습니다.");
    // The document keeps the one empty slide it was prepared with.
    EXPECT_EQ(doc.slides().count(), 1);
}

}  // namespace
