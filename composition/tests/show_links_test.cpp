// Where a slide's objects and their linked text runs answer clicks, as the show asks the root.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "base/karchive.h"
#include "base/kfile.h"
#include "composition/root.h"
#include "docmodel/native_reader.h"
#include "docmodel/tests/support/native_composer.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "richtext/hyperlink_map.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "richtext/object_text.h"
#include "slideshow/page_drawer.h"
#include "slideshow/show_seams.h"

using base::KArchive;
using base::KMemoryFile;

namespace {

// "cel" of the text becomes a link to a web address.
void LinkFirstChars(docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& obj, int count) {
    std::unique_ptr<richtext::ZObjectText> text = richtext::LoadObjectText(&doc, obj);
    ASSERT_TRUE(text);
    auto data = std::make_unique<richtext::CZtextActionData>();
    docmodel::ActionEntry web;
    web.event = 2;
    web.kind = 3;
    web.target = u"http://example.com";
    data->actions.entries.push_back(web);
    const int32_t id = text->doc().links().Add(std::move(data));
    text->doc().first()->SetLinkId(0, count, id, &text->cache(), &text->view());
    docmodel::TextBody* body = richtext::ObjectTextBody(obj);
    body->live = std::move(text);
    body->length = -1;
}

void ReadSample(docmodel::CVelmarDoc& doc) {
    docmodel::NativeFileExtras extras;
    const auto bytes = native_test::SampleFile().Build();
    KMemoryFile file(bytes);
    KArchive archive(file, KArchive::load);
    ASSERT_EQ(docmodel::ReadNativeFile(doc, extras, archive, 0, nullptr), 0);
}

TEST(ShowLinks, ObjectRegionsAndLinkedRunsLieWhereTheSlideDrawsThem) {
    composition::Engine root({.screenDpi = 96});
    docmodel::CVelmarDoc doc(root.Docs());
    ASSERT_NO_FATAL_FAILURE(ReadSample(doc));
    slideshow::ShowPageDrawer show(root.Render());
    slideshow::PageDrawer* drawer = &show;
    docmodel::ObjectRecord& box = *doc.slides().at(0)->objects.front();  // "Pemora", 1 to 4 inches across
    const RECT client{0, 0, 960, 672};
    const RECT area = drawer->ObjectRegion(doc, 0, client, box).Box();
    EXPECT_NEAR(area.left, 96, 2);
    EXPECT_NEAR(area.right, 384, 2);
    EXPECT_NEAR(area.top, 96, 2);

    std::vector<slideshow::PageDrawer::TextLink> links;
    drawer->CollectTextLinkRegions(doc, 0, client, box, links);
    EXPECT_TRUE(links.empty());  // no linked run yet

    // "Pem" becomes a link to a web address.
    LinkFirstChars(doc, box, 3);
    drawer->CollectTextLinkRegions(doc, 0, client, box, links);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].action.target, u"http://example.com");
    const RECT& r = links[0].box;
    EXPECT_GE(r.left, area.left);
    EXPECT_LT(r.right, area.right);
    EXPECT_GT(r.right, r.left);
    EXPECT_GE(r.top, area.top);
    EXPECT_GT(r.bottom, r.top);

    // A table's cells: their text boxes, once the slide has been drawn.
    docmodel::ObjectRecord* table = nullptr;
    for (auto& o : doc.slides().at(1)->objects)
        if (o->kind == docmodel::kTable) table = o.get();
    ASSERT_NE(table, nullptr);
    platform::Bitmap slide(960, 672);
    platform::DeviceContext dc(slide);
    drawer->DrawPageToDC(doc, 1, dc, client, 0x401, {});
    auto& cells = table->as<docmodel::TableData>()->cells;
    ASSERT_EQ(cells.size(), 4u);
    LinkFirstChars(doc, *cells[3].content, 3);
    links.clear();
    drawer->CollectTextLinkRegions(doc, 1, client, *table, links);
    // The composed cells have no size: the linked run wraps, one box a line, all within the table.
    ASSERT_FALSE(links.empty());
    const RECT tableArea = drawer->ObjectRegion(doc, 1, client, *table).Box();
    for (const auto& link : links) {
        EXPECT_EQ(link.action.target, u"http://example.com");
        EXPECT_GE(link.box.left, tableArea.left);
        EXPECT_GE(link.box.top, tableArea.top);
        EXPECT_LE(link.box.right, tableArea.right);
    }
}

TEST(ShowLinks, LinkedRunsPreparedAheadAnswerAsFoundAtTheChange) {
    composition::Engine root({.screenDpi = 96});
    docmodel::CVelmarDoc doc(root.Docs());
    ASSERT_NO_FATAL_FAILURE(ReadSample(doc));
    slideshow::ShowPageDrawer show(root.Render());
    slideshow::PageDrawer* drawer = &show;
    docmodel::ObjectRecord& box = *doc.slides().at(0)->objects.front();
    LinkFirstChars(doc, box, 3);
    const RECT small{0, 0, 480, 336}, large{0, 0, 960, 672};
    const auto found = [&](const RECT& client) {
        std::vector<slideshow::PageDrawer::TextLink> links;
        drawer->CollectTextLinkRegions(doc, 0, client, box, links);
        return links;
    };
    const auto same = [](const std::vector<slideshow::PageDrawer::TextLink>& a,
                         const std::vector<slideshow::PageDrawer::TextLink>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::memcmp(&a[i].box, &b[i].box, sizeof(RECT)) != 0 || a[i].action.target != b[i].action.target)
                return false;
        return true;
    };
    const auto atSmall = found(small), atLarge = found(large);
    ASSERT_EQ(atLarge.size(), 1u);
    ASSERT_NE(atSmall[0].box.right, atLarge[0].box.right);
    // Prepared at one size, the boxes at that size are the ones found then; another size, another
    // slide or another document is found afresh.
    drawer->PrepareTextLinkRegions(doc, 0, large);
    EXPECT_TRUE(same(found(small), atSmall));
    EXPECT_TRUE(same(found(large), atLarge));
    drawer->PrepareTextLinkRegions(doc, 0, small);
    drawer->DropPreparedTextLinks();
    EXPECT_TRUE(same(found(small), atSmall));
}

TEST(ShowLinks, OnlyTextsThatMayHoldLinksOrAwaitTheirFitAreLaidOutForTheirRegions) {
    composition::Engine root({.screenDpi = 96});
    // The text as stored: its live form written back to bytes, its first run marked as the link's
    // (the link set is written; the run's mark only with a link format, which LinkFirstChars leaves out).
    const auto store = [](docmodel::ObjectRecord& obj) {
        docmodel::TextBody* body = richtext::ObjectTextBody(obj);
        std::string xml;
        ASSERT_TRUE(body->live->SaveXml(xml));
        ASSERT_EQ(xml.find(" HL=\""), std::string::npos);
        const size_t run = xml.find("<TEXT ");
        ASSERT_NE(run, std::string::npos);
        xml.insert(run + 5, " HL=\"0\"");
        body->live.reset();
        body->bytes.assign(xml.begin(), xml.end());
        body->length = static_cast<int32_t>(xml.size());
    };
    const auto pendingFit = [](docmodel::ObjectRecord& obj) -> uint16_t* {
        auto* data = obj.as<docmodel::TextBoxData>();
        return data && data->frame ? &data->frame->insets.flags : nullptr;
    };
    const struct {
        const char* name;
        std::function<void(docmodel::CVelmarDoc&, docmodel::ObjectRecord&)> make;
        bool laidOut, linked;
    } cases[] = {
        {"stored, no link", [](docmodel::CVelmarDoc&, docmodel::ObjectRecord&) {}, false, false},
        {"live, no link",
         [](docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& obj) {
             docmodel::TextBody* body = richtext::ObjectTextBody(obj);
             body->live = richtext::LoadObjectText(&doc, obj);
             body->length = -1;
         },
         false, false},
        {"live, linked", [](docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& obj) { LinkFirstChars(doc, obj, 3); },
         true, true},
        {"stored, linked",
         [&](docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& obj) {
             LinkFirstChars(doc, obj, 3);
             store(obj);
         },
         true, true},
        {"stored, no link, awaiting its fit",
         [&](docmodel::CVelmarDoc&, docmodel::ObjectRecord& obj) {
             auto* data = obj.as<docmodel::TextBoxData>();
             ASSERT_TRUE(data);
             if (!data->frame) data->frame.emplace();
             data->frame->insets.flags |= 0x10;
         },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        docmodel::CVelmarDoc doc(root.Docs());
        ASSERT_NO_FATAL_FAILURE(ReadSample(doc));
        docmodel::ObjectRecord& box = *doc.slides().at(0)->objects.front();
        ASSERT_NO_FATAL_FAILURE(c.make(doc, box));
        EXPECT_EQ(richtext::TextLinksNeedLayout(box), c.laidOut);
        slideshow::ShowPageDrawer show(root.Render());
        std::vector<slideshow::PageDrawer::TextLink> links;
        show.CollectTextLinkRegions(doc, 0, RECT{0, 0, 960, 672}, box, links);
        EXPECT_EQ(!links.empty(), c.linked);
        // A fit waiting for the layout is applied by it, as when the links were looked for in every text.
        if (uint16_t* flags = pendingFit(box)) EXPECT_EQ(*flags & 0x10, 0);
    }
}

// The show's drawer draws texts with the render context it is given; one given none has no text
// drawing, and the rest of the slide is the same.
TEST(ShowLinks, TheShowDrawsTextsWithTheEnginesRenderContextOnly) {
    composition::Engine root({.screenDpi = 96});
    docmodel::CVelmarDoc doc(root.Docs());
    ASSERT_NO_FATAL_FAILURE(ReadSample(doc));
    const RECT client{0, 0, 960, 672};
    auto draw = [&](slideshow::ShowPageDrawer& drawer) {
        platform::Bitmap slide(960, 672);
        platform::DeviceContext dc(slide);
        drawer.DrawPageToDC(doc, 0, dc, client, 0x401, {});
        return slide;
    };
    slideshow::ShowPageDrawer engines(root.Render()), bare;
    const platform::Bitmap withText = draw(engines), without = draw(bare);
    docmodel::ObjectRecord& box = *doc.slides().at(0)->objects.front();
    const RECT area = engines.ObjectRegion(doc, 0, client, box).Box();
    int inBox = 0, outside = 0;
    for (int y = 0; y < 672; ++y)
        for (int x = 0; x < 960; ++x)
            if (withText.GetPixel(x, y) != without.GetPixel(x, y))
                ++(x >= area.left && x < area.right && y >= area.top && y < area.bottom ? inBox : outside);
    EXPECT_GT(inBox, 0);
    EXPECT_EQ(outside, 0);
}

}  // namespace
