/*
 * Tests CVelmarDoc as the owner of slides, masters, layers, view state, notes and the picture
 * cache. Reset comes first in nearly every test: with 1 it makes a slide and three masters, with 0
 * only the slide. Many calls then act on the current page, which moves when slides are inserted
 * and becomes null when its page is freed. Steps that need drawing or paper knowledge go through
 * hooks in the context, which a test can replace to see what is handed over.
 */
#include "docmodel/velmar_doc.h"

#include <gtest/gtest.h>

#include "docmodel/doc_hooks.h"
#include "docmodel/object_ops.h"
#include "docmodel/tests/support/test_text_services.h"

using namespace docmodel;

TEST(Document, ResetWithMastersMakesOneBaseSlideAndThreeMasters) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    EXPECT_EQ(doc.Reset(1), 1);
    ASSERT_EQ(doc.slides().count(), 1);
    const PageRecord& slide = *doc.slides().at(0);
    EXPECT_EQ(slide.props.name, "Base page");
    EXPECT_EQ(slide.layerCount, 1);
    EXPECT_EQ(slide.layers[0].name, "Base Layer");
    // The slide's master is a 1-based number, so 1 means masters().at(0). FindMasterPageIndex
    // below gives positions from 0 instead.
    EXPECT_EQ(slide.props.master, 1);
    EXPECT_EQ(slide.props.pageFlags, 7);
    EXPECT_EQ(slide.timing.timingWord, 0x4005);
    ASSERT_EQ(doc.masters().count(), 3);
    const uint16_t kinds[] = {2, 4, 8};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(doc.masters().at(i)->masterKind, kinds[i]);
        EXPECT_EQ(doc.masters().at(i)->props.name, "MasterPage " + std::to_string(i + 1));
        EXPECT_EQ(doc.masters().at(i)->layers[0].name, "Base Layer");
    }
    EXPECT_EQ(doc.currentPage(), doc.slides().at(0));
    EXPECT_EQ(doc.view().zoomPercent, slide.workRect.right / 500);
    EXPECT_EQ(slide.guides.horizontal.count, 1);
    EXPECT_EQ(slide.guides.vertical.positions[0], slide.props.width / 2);
    EXPECT_EQ(doc.FindMasterPageIndex(kNotesMaster, 0), 1);
    EXPECT_EQ(doc.FindMasterPageIndex(kHandoutMaster, 0), 2);
}

TEST(Document, LayerTableIsClamped) {
    struct Case {
        // The count is held within 1 to 30 and the current layer within the count: 3 layers with
        // current 5 give current 2, the last one.
        int count, current, wantCount, wantCurrent;
    } cases[] = {{0, 0, 1, 0}, {31, 0, 30, 0}, {3, 5, 3, 2}, {-4, -1, 1, 0}};
    for (const auto& c : cases) {
        PageRecord page;
        InitLayerTable(page, c.count, c.current, {});
        EXPECT_EQ(page.layerCount, c.wantCount);
        EXPECT_EQ(page.currentLayer, c.wantCurrent);
    }
}

TEST(Document, LayersAreAddedNamedMovedAndLimited) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(0);
    EXPECT_EQ(doc.AddLayer(nullptr, 0, 0), 1);
    PageRecord& page = *doc.currentPage();
    // Without a name, the layer is called after its 1-based position.
    EXPECT_EQ(page.layers[1].name, "2'th Layer");
    EXPECT_EQ(doc.SetLayerName(1, "a name longer than eighteen"), 1);
    // Names are cut to 18 bytes, and "a name longer than" is exactly 18 long.
    EXPECT_EQ(page.layers[1].name, "a name longer than");

    auto obj = CreateDrawObject(1);
    obj->setKind(kLine);
    ObjectRecord* line = obj.get();
    // The object joins the current layer, which is the layer 1 just added. The move below depends
    // on this.
    doc.AppendObject(page, std::move(obj));
    // Before the move the layers are base, the renamed one and top. Moving top to 1 pushes the
    // renamed layer to 2, so objects on it must be renumbered or they would end up in top.
    doc.AddLayer("top", 0, 1);  // new last layer moved to 1
    EXPECT_EQ(page.layers[1].name, "top");
    EXPECT_EQ(page.layers[2].name, "a name longer than");
    EXPECT_EQ(line->layer, 2);  // objects follow their layer
    EXPECT_EQ(page.currentLayer, 1);
    // Bit 0 is clear on the current layer and set on the base layer, which is not current.
    EXPECT_EQ(page.layers[1].flags & 1, 0);
    EXPECT_EQ(page.layers[0].flags & 1, 1);

    while (page.layerCount < kMaxLayers) ASSERT_EQ(doc.AddLayer(nullptr, 0, 0), 1);
    EXPECT_EQ(doc.AddLayer(nullptr, 0, 0), 0);
    EXPECT_EQ(page.layerCount, 30);
    // A layer number outside the table is refused with 0 and leaves layer 0 current.
    EXPECT_EQ(doc.SetCurrentLayer(40, nullptr, true), 0);
    EXPECT_EQ(page.currentLayer, 0);
}

TEST(Document, DeletingTheOnlySlideKeepsOneEmptySlide) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(0);
    // The object marks the old slide, so that an emptied or new slide can be told from one left
    // untouched.
    doc.AppendObject(*doc.currentPage(), CreateDrawObject(0));
    doc.DeleteSlide(0);
    ASSERT_EQ(doc.slides().count(), 1);
    EXPECT_TRUE(doc.slides().at(0)->objects.empty());
    EXPECT_EQ(doc.currentPage(), doc.slides().at(0));
}

TEST(Document, NoPageIsReadAfterAllSlidesAreGone) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(1);
    doc.DeleteAllSlides();
    EXPECT_EQ(doc.currentPage(), nullptr);
    // With no slides, turning to slide 0 must fail and leave the current page null.
    EXPECT_EQ(doc.SetCurrentPage(0, kSlidePage), 0);
    EXPECT_EQ(doc.currentPage(), nullptr);
    // With no page to ask, the queries answer with fixed defaults and the changing calls below
    // return 0 without touching anything.
    EXPECT_EQ(doc.GetPageExtent(-1, 0), (SIZE{64504, 64504}));
    EXPECT_EQ(doc.GetPageOrientation(-1, 0), 0);
    EXPECT_EQ(doc.AddLayer(nullptr, 0, 0), 0);
    EXPECT_EQ(doc.EnsureGuides(), 0);
}

TEST(Document, PageArraysGrowByTwelveAndKeepTheirPages) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    EXPECT_EQ(doc.slides().capacity, 0);
    doc.AppendSlide();
    EXPECT_EQ(doc.slides().capacity, 12);
    while (doc.slides().count() < 11) doc.AppendSlide();
    PageRecord* fifth = doc.slides().at(4);
    fifth->props.name = "kept";
    doc.AppendSlide();
    EXPECT_EQ(doc.slides().count(), 12);
    // The array grows with the 12th page already, so capacity stays above the count instead of
    // just meeting it.
    EXPECT_EQ(doc.slides().capacity, 24);
    EXPECT_EQ(doc.slides().at(4), fifth);  // pages stay where they are while the array grows
    EXPECT_EQ(doc.slides().at(4)->props.name, "kept");
    EXPECT_EQ(doc.slides().at(11)->props.name, "12'th page");

    PageSet set;
    EXPECT_EQ(CVelmarDoc::EnsurePageCapacity(set, 30), 1);
    // For 30 pages that means at least 36, the next multiple of 12.
    EXPECT_GT(set.capacity, 30);  // grown to fit, not by one step
    EXPECT_EQ(set.capacity % 12, 0);
    // A request this large is refused with 0.
    EXPECT_EQ(CVelmarDoc::EnsurePageCapacity(set, 40000), 0);
}

TEST(Document, PageMetricsFollowThePageSize) {
    PageRecord page;
    const SIZE small{20000, 30000};
    CVelmarDoc::UpdatePageMetrics(page, &small);
    // The width of 20000 is raised to 25802 while the height of 30000 stays. The centre values are
    // half and twice the work size: 12901 and 51604 across, 15000 and 60000 down. derivedWidth
    // keeps the true 20000.
    EXPECT_EQ(page.workRect, (RECT{0, 0, 25802, 30000}));
    EXPECT_EQ(page.centreScroll, (RECT{12901, 15000, 51604, 60000}));
    EXPECT_EQ(page.props.derivedWidth, 20000);
}

TEST(Document, ZoomToRectFitsCentresAndClamps) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(0);
    // The zoom depends on the resolution, so it is fixed here to make the percentages below exact.
    doc.view().dpi = 96;
    const RECT window{0, 0, 400, 400};
    // A target four times wider than tall fits its width: 400 px at 96 dpi over 4 inches.
    EXPECT_EQ(doc.ZoomToRect({0, 0, 4 * 16384, 16384}, window, 0), 0);
    // 400 / 96 is 4.17 inches of window for a 4-inch target, which makes 104 percent.
    EXPECT_EQ(doc.view().zoomPercent, 104);
    EXPECT_EQ(doc.view().halfZoom, 52);

    struct Case {
        // The second number is an explicit zoom, where 0 means fit the target. The result is -1
        // when the zoom was raised to the limit, 1 when it was cut and 0 otherwise. One inch in
        // 400 pixels at 96 dpi is 416.67 percent; fitting the width gives 417, fitting the height
        // 416. The cases run on one document in order, so the empty target keeps the 416 of the
        // case before it.
        RECT target;
        int zoom, result, want;
    } cases[] = {
        {{0, 0, 1 << 30, 1 << 30}, 0, -1, 3},  // raised to the smallest zoom
        {{0, 0, 1, 1}, 0, 1, 16384},           // cut to the largest
        {{0, 0, 16384, 0}, 0, 0, 417},         // no height: the width decides
        {{0, 0, 0, 16384}, 0, 0, 416},         // no width: the height decides
        {{5, 5, 5, 5}, 0, 0, 416},             // an empty target keeps the zoom
        {{0, 0, 16384, 16384}, 50, 0, 50},     // an explicit zoom wins
    };
    for (const auto& c : cases) {
        EXPECT_EQ(doc.ZoomToRect(c.target, window, c.zoom), c.result);
        EXPECT_EQ(doc.view().zoomPercent, c.want);
    }
    // At 50% a 400-pixel window shows 400 / 96 / 0.5 inches; a 1-inch target is centred in it.
    const int32_t extent = (400 * 1638400 + 96 * 25) / (96 * 50);
    EXPECT_EQ(doc.view().windowWidth, extent);
    // The origin is negative because the target starts at 0 and half of the spare width, 60074
    // units, lies to its left.
    EXPECT_EQ(doc.view().scrollOriginX, -((extent - 16384) / 2));

    // Seven pushes: the history restarts at its first entry.
    EXPECT_EQ(doc.zoomHistory().length, 1);
    // The one entry left holds the zoom that the last call replaced, so 50 goes back to 416.
    doc.PopZoom();
    EXPECT_EQ(doc.view().zoomPercent, 416);
}

TEST(Document, PathNameAndSimpleProperties) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.SetPathName(u"C:\\dir\\" + std::u16string(300, u'x') + u".pmx");
    // The full string has 311 characters and is cut to 254.
    EXPECT_EQ(doc.view().path.size(), 254u);
    doc.SetPathName(u"C:\\slides\\talk.pmx");
    EXPECT_EQ(doc.view().fileName, u"talk.pmx");
    EXPECT_EQ(doc.SetModifiedFlag(1), 1u);
    EXPECT_TRUE(doc.IsModified());
}

TEST(Document, FillAndBackgroundColours) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(1);
    FillRecord two = FillRecord::OfType(2);
    // Only the first colour is set. The result is the mean of both, rounded down, and fits a white
    // second colour: (0 + 255) / 2 is 127 and (100 + 255) / 2 is 177.
    std::get<TwoColorFill>(two.body).first.entry = {0, 100, 255, 0, 1, 0, 0};
    const ColorRecord c = doc.GetFillColour(two);
    EXPECT_EQ(c.entry.red, 127);
    EXPECT_EQ(c.entry.green, 177);
    EXPECT_EQ(c.entry.blue, 255);

    InitSolidFill(doc.masters().at(0)->props.background, RGB(1, 2, 3), 0);
    EXPECT_EQ(doc.GetPageBackgroundColour(0, kSlidePage).entry.blue, 3);  // taken from master 1
    // Without its page flags the slide no longer looks to the master and shows its own white
    // background.
    doc.slides().at(0)->props.pageFlags = 0;
    EXPECT_EQ(doc.GetPageBackgroundColour(0, kSlidePage).entry.blue, 255);
}

TEST(Document, InsertedSlidesAreNamedAndBackgroundsAreNeverShared) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(0);
    FillRecord& bg = doc.slides().at(0)->props.background;
    bg = FillRecord::OfType(5);
    // Picture data sits in a buffer of its own, which makes it the kind of background where a
    // shallow copy would show.
    std::get<PictureFill>(bg.body).data = std::vector<uint8_t>(4, 1);
    std::get<PictureFill>(bg.body).length = 4;
    ASSERT_EQ(doc.InsertSlide(1, 0), 1);
    ASSERT_EQ(doc.slides().count(), 2);
    EXPECT_EQ(doc.slides().at(1)->props.name, "2'th page");
    auto* copied = std::get_if<PictureFill>(&doc.slides().at(1)->props.background.body);
    ASSERT_TRUE(copied && copied->data);
    // Different addresses mean that each slide owns its bytes, so changing or freeing one
    // background cannot reach the other.
    EXPECT_NE(copied->data->data(),
              std::get<PictureFill>(doc.slides().at(0)->props.background.body).data->data());
    EXPECT_EQ(doc.currentPage(), doc.slides().at(1));
}

TEST(Document, BackgroundsGoToAllSlidesAllMastersTheListedSlidesOrTheCurrentPage) {
    // Every target gets the page flags and a copy of its own; notes and handout masters keep theirs.
    FillRecord fill;
    InitSolidFill(fill, RGB(5, 6, 7), 0);
    const auto colour = [](const PageRecord* p) {
        const auto* s = std::get_if<SolidFill>(&p->props.background.body);
        // The fallback has its top byte set, which RGB() never gives, so a background that is not
        // solid cannot match by accident.
        return s ? RGB(s->color.entry.red, s->color.entry.green, s->color.entry.blue) : COLORREF(0xFFFFFFFF);
    };
    const int listed[] = {2};
    const struct {
        bool all;
        bool masterMode;
        const int* list;
        std::vector<bool> slides, masters;  // which got the fill
    } cases[] = {
        {true, false, nullptr, {true, true, true}, {false, false, false}},
        {true, true, nullptr, {false, false, false}, {true, false, false}},
        {false, false, listed, {false, false, true}, {false, false, false}},
        {false, false, nullptr, {true, false, false}, {false, false, false}},
    };
    for (const auto& c : cases) {
        CVelmarDoc doc{docmodel::testing::TestContext()};
        doc.Reset(1);
        doc.InsertSlide(1, 0);
        doc.InsertSlide(2, 0);
        if (c.masterMode) {
            doc.SetCurrentPage(0, kTitleOrSlideMaster);
        } else {
            // InsertSlide made the last new slide current. Turning back to slide 0 tells the
            // current page apart from the listed slide 2.
            doc.SetCurrentPage(0, kSlidePage);
        }
        // The 3 is the page flags value that the targets receive, checked below. The list counts
        // only when all is false; without a list the current page is the target.
        doc.ApplyBackground(c.all, 3, fill, c.list, c.list ? 1 : 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(colour(doc.slides().at(i)) == RGB(5, 6, 7), c.slides[size_t(i)]) << i;
            if (c.slides[size_t(i)]) EXPECT_EQ(doc.slides().at(i)->props.pageFlags, 3);
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(colour(doc.masters().at(i)) == RGB(5, 6, 7), c.masters[size_t(i)]) << "master " << i;
    }
}

TEST(Document, NotesAndPageSetupQueries) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(1);
    std::u16string note = u"발표 메모";
    // With true the text is stored and with false it is fetched. Slide -1 stands for the current
    // slide, here slide 0, from which it is read back below.
    doc.SlideNoteText(note, true, -1);
    std::string bytes;
    doc.SlideNoteBytes(bytes, false, 0);
    // The stored note comes back as UTF-8: four syllables of 3 bytes each and a space.
    EXPECT_EQ(bytes, "\xEB\xB0\x9C\xED\x91\x9C \xEB\xA9\x94\xEB\xAA\xA8");
    std::u16string back;
    doc.SlideNoteText(back, false, 0);
    EXPECT_EQ(back, note);
    std::u16string empty;
    doc.SlideNoteText(empty, true, 0);
    // Storing an empty text removes the note altogether instead of keeping an empty one.
    EXPECT_FALSE(doc.slides().at(0)->note);

    doc.masters().at(1)->props.orientation = 1;  // the notes master
    PageProperties setup;
    ASSERT_EQ(doc.GetSlidePageSetup(0, setup), 1);
    EXPECT_EQ(setup.firstNumber, 1);
    // This value comes from the notes master changed above, not from the slide itself.
    EXPECT_EQ(setup.notesOrientation, 1);
    EXPECT_EQ(doc.GetSlidePageSetup(5, setup), 0);
    EXPECT_EQ(doc.GetMasterOrdinal(0), 0);
    // Position 1 is the notes master, which has no place in this count.
    EXPECT_EQ(doc.GetMasterOrdinal(1), -1);
}

TEST(Document, MastersAreAssignedAndDeleted) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(1);
    doc.AppendSlide();
    doc.AppendSlide();
    doc.AddMasterPage(2, 0);  // a second slide master, index 3
    // The range 1 to 99 is cut to the slides there are, 1 and 2, and -1 picks the last slide
    // master. Slide 0 lies outside the range and keeps its master 1.
    doc.AssignSlideMasters(1, 99, -1);
    EXPECT_EQ(doc.GetSlideMaster(0), 1);
    EXPECT_EQ(doc.GetSlideMaster(1), 4);  // the last slide master, 1-based
    EXPECT_EQ(doc.GetSlideMaster(2), 4);
    doc.AssignSlideMasters(0, 1, 2);
    EXPECT_EQ(doc.GetSlideMaster(0), 2);
    doc.AssignSlideMasters(5, 9, 3);  // a range past the slides does nothing

    doc.SetCurrentPage(0, kTitleOrSlideMaster);
    // With true the slide masters at positions 0 and 3 go and the notes and handout masters stay.
    // With false, further down, the rest goes as well.
    doc.DeleteMasterPages(true);
    ASSERT_EQ(doc.masters().count(), 2);
    EXPECT_EQ(doc.masters().at(0)->masterKind, 4);
    EXPECT_EQ(doc.masters().at(1)->masterKind, 8);
    EXPECT_EQ(doc.currentPage(), nullptr);  // the current master was freed
    // A master number of 0 means none. Old numbers would now point at the notes or handout master.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(doc.GetSlideMaster(i), 0);
    doc.DeleteMasterPages(false);
    EXPECT_EQ(doc.masters().count(), 0);
}

TEST(Document, ResizingAPageHandsEachObjectItsEdgeChanges) {
    std::vector<RECT> changes;
    auto context = docmodel::testing::TestContext();
    context->hooks.moveResizeObject = [&](ObjectRecord&, const RECT& change) { changes.push_back(change); };
    // Only paper code 9 is known to this hook, and orientation 1 gives the wide form, 2000 by 500.
    context->hooks.paperSize = [](int code, int orientation, int32_t& w, int32_t& h) {
        if (code != 9) return false;
        w = orientation == 1 ? 2000 : 500;
        h = orientation == 1 ? 500 : 2000;
        return true;
    };
    CVelmarDoc doc{context};
    doc.Reset(1);
    PageRecord& master = *doc.masters().at(0);
    master.props.width = master.props.height = 1000;
    auto obj = CreateDrawObject(0);
    obj->frame = {100, 100, 200, 200};
    doc.AppendObject(master, std::move(obj));
    doc.slides().at(0)->props.paperCode = 9;
    doc.slides().at(0)->props.orientation = 1;
    doc.ApplyPaperToMasterPages(0, 3, 1);

    ASSERT_EQ(changes.size(), 1u);
    // Each edge is scaled with its page side and the difference is handed over. The width doubles,
    // so left 100 moves by 100 and right 200 by 200; the height halves, so top 100 moves by -50
    // and bottom 200 by -100.
    EXPECT_EQ(changes[0], (RECT{100, -50, 200, -100}));
    EXPECT_EQ(master.props.width, 2000);
    EXPECT_EQ(master.props.height, 500);
    EXPECT_EQ(master.workRect.right, 25802);               // metrics follow the new size
    EXPECT_EQ(doc.masters().at(1)->props.orientation, 0);  // notes: the given orientation - 1
    // Orientation 0 makes the hook return the narrow form, so the notes master is 500 wide where
    // the slide master is 2000.
    EXPECT_EQ(doc.masters().at(1)->props.width, 500);
}

TEST(Document, PlaceholderTextsComeBackFromTheSavedList) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(0);
    // The old text and font set 9 are there to be replaced, so a step that is left out shows up as
    // "old" or 9.
    auto make = [](uint8_t placeholder) {
        auto obj = CreateDrawObject(0);
        obj->setKind(kTextBox);
        obj->placeholderKind = placeholder;
        obj->as<TextBoxData>()->text.bytes = {'o', 'l', 'd'};
        obj->as<TextBoxData>()->text.length = 3;
        obj->as<TextBoxData>()->attr.emplace();
        obj->as<TextBoxData>()->attr->fontSet = 9;
        return obj;
    };
    auto title = make(1), body = make(2), other = make(0);
    docmodel::IntStrList saved;
    saved.SetAt(30, base::KString("Title"));
    saved.SetAt(41, base::KString("Body"));
    doc.RestorePlaceholderTexts({title.get(), body.get(), other.get()}, &saved);
    auto text = [](const ObjectRecord& o) {
        const auto& b = o.as<TextBoxData>()->text.bytes;
        return std::string(b.begin(), b.end());
    };
    EXPECT_EQ(text(*title), "Title");
    EXPECT_EQ(text(*body), "Body");
    EXPECT_EQ(text(*other), "");  // no key left for it
    // A text that has been used is taken out of the list, so it cannot go to a second box.
    EXPECT_EQ(saved.GetCount(), 0);
    EXPECT_EQ(title->as<TextBoxData>()->attr->fontSet, 0);  // the document's default font set

    auto kept = make(2);
    doc.RestorePlaceholderText(*kept, nullptr);
    // A null list is allowed and means that there is nothing to restore; the old text goes all the
    // same.
    EXPECT_EQ(kept->as<TextBoxData>()->text.length, 0);  // placeholders lose their own text
}

TEST(Document, ObjectColourFallsBackToThePageBackground) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(0);
    InitSolidFill(doc.currentPage()->props.background, RGB(9, 8, 7), 0);
    auto line = CreateDrawObject(0);
    line->setKind(kLine);
    // A line brings no fill here, so the page background decides.
    EXPECT_EQ(doc.ResolveObjectColour(*line, nullptr).entry.red, 9);
    auto box = CreateDrawObject(0);
    box->setKind(kTextBox);
    InitSolidFill(box->as<TextBoxData>()->fill, RGB(1, 0, 0), 0);
    box->as<TextBoxData>()->secondFill.emplace();
    InitSolidFill(*box->as<TextBoxData>()->secondFill, RGB(2, 0, 0), 0);
    // With both fills set, the second one wins over the box's first fill.
    EXPECT_EQ(doc.ResolveObjectColour(*box, nullptr).entry.red, 2);
    FillRecord given;
    InitSolidFill(given, RGB(3, 0, 0), 0);
    // A fill passed by the caller comes before the object's own fills.
    EXPECT_EQ(doc.ResolveObjectColour(*box, &given).entry.red, 3);
}

TEST(Document, ClearingAndDeletingAllSlidesEmptyTheItemCache) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(1);
    // The byte makes the data of the two calls differ. AddItem returns the new item's id, and 0
    // means that nothing was added.
    auto add = [&](uint8_t b) { return doc.GetBinCache().AddItem({b, 2, 3}, 12, 0, docmodel::KWString("a.png"), 0); };
    ASSERT_NE(add(1), 0);
    EXPECT_EQ(doc.GetBinCache().GetCount(), 1);
    doc.Clear();
    EXPECT_EQ(doc.GetBinCache().GetCount(), 0);
    // Clear has emptied the document, so slides are needed again before DeleteAllSlides can be
    // tried on a filled cache.
    doc.Reset(1);
    ASSERT_NE(add(2), 0);
    doc.DeleteAllSlides();
    EXPECT_EQ(doc.GetBinCache().GetCount(), 0);
}
