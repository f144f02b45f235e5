// Native files read through the whole engine: every object comes out with the frame and bounds its
// own data gives, whatever frame the file stored.
#include <gtest/gtest.h>

#include "base/kfile.h"
#include "composition/root.h"
#include "docmodel/native_reader.h"
#include "docmodel/tests/support/native_composer.h"
#include "geometry/pathpoint.h"

using base::KArchive;
using base::KMemoryFile;

namespace {

using native_test::FileComposer;
using native_test::ObjectChunk;

// Handed to the chunks as their stored frame. It lies far outside the rectangles used in the
// tests, so a frame taken over from the file would show at once.
constexpr RECT kStale{-5000, -5000, 777777, 888888};

// An object chunk with a stale frame but a real rectangle, written as four 32-bit values at 64,
// 68, 72 and 76. The casts keep the bits of negative coordinates.
ObjectChunk WithRect(uint16_t kind, RECT r) {
    ObjectChunk c(kind, kStale);
    c.Set32(64, uint32_t(r.left));
    c.Set32(68, uint32_t(r.top));
    c.Set32(72, uint32_t(r.right));
    c.Set32(76, uint32_t(r.bottom));
    return c;
}

// A polyline whose stored rectangle is stale too; its points span (100, 50)..(400, 250).
ObjectChunk Path() {
    ObjectChunk c = WithRect(6, {0, 0, 10, 10});
    const POINT pts[] = {{100, 50}, {400, 120}, {250, 250}};
    const uint16_t flags[] = {geometry::kPathFirst | geometry::kPathLine, geometry::kPathLine,
                              geometry::kPathLine | geometry::kPathEnd};
    // Three points of ten bytes each: x and y in 32 bits, then 16 bits of flags. The last point
    // therefore has its x at 20, its y at 24 and its flags at 28.
    std::vector<uint8_t> data(30, 0);
    for (size_t i = 0; i < 3; ++i) {
        native_test::Put32(data, 10 * i, uint32_t(pts[i].x));
        native_test::Put32(data, 10 * i + 4, uint32_t(pts[i].y));
        native_test::Put16(data, 10 * i + 8, flags[i]);
    }
    c.Set16(80, 3);
    // The chunk stores the number of points at 80 and, right after it, the value Append returns
    // for the point data, which ties the two together.
    c.Set32(82, c.Append(data));
    return c;
}

std::vector<docmodel::ObjectRecord*> ReadObjects(docmodel::CVelmarDoc& doc, uint16_t version,
                                                 std::vector<ObjectChunk> objects) {
    // Builds a file of one slide in memory and reads it into the document. The returned pointers
    // are borrowed from the document and follow the order of the chunks. A failed read is reported
    // without stopping, as gtest's fatal assertions need a void function; callers check the number
    // of objects before using them.
    FileComposer f;
    f.version = version;
    native_test::ComposedPage page;
    page.objects = std::move(objects);
    f.slides = {page};
    KMemoryFile file(f.Build());
    KArchive archive(file, KArchive::load);
    docmodel::NativeFileExtras extras;
    EXPECT_EQ(docmodel::ReadNativeFile(doc, extras, archive, 0), 0);
    std::vector<docmodel::ObjectRecord*> out;
    if (const docmodel::PageRecord* p = doc.slides().at(0))
        for (const auto& o : p->objects) out.push_back(o.get());
    return out;
}

// Widens a rectangle on all four sides: {100, 200, 900, 800} by 1 gives {99, 199, 901, 801}.
RECT Grown(RECT r, int32_t by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

TEST(NativeGeometry, FramesAndBoundsAreRecomputedByKind) {
    composition::Engine root({.screenDpi = 96});
    struct Case {
        const char* what;
        RECT rect, wantRect, wantFrame;
        uint16_t kind;
    };
    // Three cases use the same reversed rectangle to show how the kinds differ: the line orders
    // only its frame, the rectangle orders both, and the picture orders neither.
    const Case cases[] = {
        {"line keeps its end-point order",
         {900, 800, 100, 200},
         {900, 800, 100, 200},
         {100, 200, 900, 800},
         1},
        {"rectangle normalised in place",
         {900, 800, 100, 200},
         {100, 200, 900, 800},
         {100, 200, 900, 800},
         2},
        {"ellipse", {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480}, 3},
        {"picture taken as it stands", {900, 800, 100, 200}, {900, 800, 100, 200}, {900, 800, 100, 200}, 8},
    };
    std::vector<ObjectChunk> chunks;
    for (const Case& c : cases) chunks.push_back(WithRect(c.kind, c.rect));
    ObjectChunk group = native_test::Group(kStale, {WithRect(2, {50, 60, 10, 20})});
    // The group was built with the stale rectangle, so its four values are cleared first; setting
    // right and bottom then leaves {0, 0, 300, 300}.
    for (size_t at = 64; at < 80; at += 4) group.Set32(at, 0);
    group.Set32(72, 300);
    group.Set32(76, 300);
    chunks.push_back(group);
    docmodel::CVelmarDoc doc(root.Docs());
    const auto objs = ReadObjects(doc, 801, std::move(chunks));
    // The extra one is the group, which was added last and is therefore objs.back().
    ASSERT_EQ(objs.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(objs[i]->rect, cases[i].wantRect) << cases[i].what;
        EXPECT_EQ(objs[i]->frame, cases[i].wantFrame) << cases[i].what;
        EXPECT_EQ(objs[i]->bounds, Grown(cases[i].wantFrame, 1)) << cases[i].what;  // no line: one unit
    }
    // A group's frame is its stored rectangle; its members are recomputed as they are read.
    EXPECT_EQ(objs.back()->frame, (RECT{0, 0, 300, 300}));
    const docmodel::ObjectChain* members = docmodel::GroupMembers(*objs.back());
    ASSERT_TRUE(members && !members->empty());
    // The member was written as {50, 60, 10, 20}, so this also shows that members are put in order
    // like rectangles on the page.
    EXPECT_EQ((*members->begin())->frame, (RECT{10, 20, 50, 60}));
}

TEST(NativeGeometry, OldPolylinesGetTheirRectangleFromTheirPoints) {
    composition::Engine root({.screenDpi = 96});
    // One version for each side of the rule. For 779 the points give x from 100 to 400 and y from
    // 50 to 250; for 801 the stored {0, 0, 10, 10} stays, although the points lie outside it.
    for (uint16_t version : {779, 801}) {
        docmodel::CVelmarDoc doc(root.Docs());
        const auto objs = ReadObjects(doc, version, {Path()});
        ASSERT_EQ(objs.size(), 1u) << version;
        // Newer files keep the rectangle they store; the frame follows it either way.
        const RECT want = version <= 779 ? RECT{100, 50, 400, 250} : RECT{0, 0, 10, 10};
        EXPECT_EQ(objs[0]->rect, want) << version;
        EXPECT_EQ(objs[0]->frame, want) << version;
    }
}

}  // namespace
