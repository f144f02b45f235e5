/*
 * Draws hand-built object records onto small in-memory canvases, mostly through
 * render::DrawObject, and checks the result by reading single pixels back. A scene ties a canvas,
 * a unit mapping with its clip rectangle and a draw context together; the context only points at
 * the mapping, so both have to live through the drawing. Where pixels cannot tell enough, a
 * recorder takes the place of the text drawing or of the picture call and keeps the rectangles it
 * was handed. A few tests skip the dispatcher and call the fill, table line, point run and tiling
 * routines directly. Pictures go into a document's item cache first, and objects refer to them by
 * the number the cache returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/environment.h"
#include "docmodel/native_reader.h"
#include "docmodel/object_create.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "fill_support.h"
#include "geometry/objectgeometry.h"
#include "geometry/pathpoint.h"
#include "geometry/presetshade.h"
#include "platform/services.h"
#include "platform/tests/picture_fixtures.h"
#include "platform/tests/support/metafile_writer.h"
#include "render/context.h"
#include "render/picture_objects.h"
#include "render/object_drawing.h"
#include "render/seams.h"
#include "render/table_drawing.h"

using render::KGdiPlusPainter;
using render::KPainter;

using docmodel::KWString;
using docmodel::kBinKindMetafile;

namespace {

using docmodel::ObjectPtr;
using docmodel::ObjectRecord;
using render::DrawContext;

// One document unit is one pixel (UnitDraw).
ObjectPtr Rect(RECT r, COLORREF fill) {
    // The record gets no geometry update, so all three rectangles are set here to the same value.
    // No line is set either, so the fill alone decides what the tests see.
    auto obj = std::make_unique<ObjectRecord>();
    obj->setKind(docmodel::kRectangle);
    obj->rect = obj->bounds = obj->frame = r;
    docmodel::InitSolidFill(obj->as<docmodel::RectData>()->fill, fill, 0);
    return obj;
}

// The text's length is stored beside its bytes, so both are set and have to agree. One character
// is enough, as the tests only count how often a text is handed on.
void AddText(ObjectRecord& obj) {
    docmodel::InitTextLayout(obj, docmodel::DocEnvironment{});
    obj.textLayout->text.bytes = {'x'};
    obj.textLayout->text.length = 1;
}

// The context holds a pointer to the draw member of the same scene, so a scene must not be copied
// or moved once built. Code that has to hand one on keeps it behind a unique_ptr.
struct Scene {
    Surface s{false, 60, 60};
    UnitDraw draw;
    DrawContext ctx;
    Scene() {
        // The clip rectangle covers exactly the 60 by 60 surface, so by default no object inside
        // the surface is left out by the clip test.
        draw.SetClipRect(0, 0, 60, 60);
        ctx.draw = &draw;
    }
};

// Records where attached texts are handed to the text drawing of a draw context.
struct TextRecorder {
    // One frame is added per text drawn, in drawing order. Nothing empties the list between draws;
    // a test that draws twice either clears it or counts on the sum.
    std::vector<RECT> frames;
    // The callback captures this recorder by address, so the recorder has to stay in place for as
    // long as the context draws. It replaces the real text drawing, which means texts leave no
    // pixels behind.
    explicit TextRecorder(DrawContext& ctx) {
        ctx.Render().text.drawAttachedText = [this](KPainter&, ObjectRecord&, const RECT& f, DrawContext&) {
            frames.push_back(f);
        };
    }
};

// The single recorded frame shows that dispatch reached the text step, and the white centre that
// no shape was painted on the way. The result still has to be positive, so a kind without a
// renderer does not count as a failure.
TEST(ObjectDispatch, KindsWithoutRendererDrawNothingButTheirText) {
    for (uint16_t kind : {5, 11, 14, 19, 23}) {
        Scene sc;
        TextRecorder texts(sc.ctx);
        ObjectRecord obj;
        obj.setKind(kind);
        obj.rect = obj.bounds = obj.frame = {10, 10, 30, 30};
        AddText(obj);
        EXPECT_GT(render::DrawObject(sc.s.p(), &obj, sc.ctx, 0, 0), 0) << kind;
        EXPECT_EQ(texts.frames.size(), 1u) << kind;
        EXPECT_EQ(sc.s.At(20, 20), RGB(255, 255, 255)) << kind;
    }
}

TEST(ObjectDispatch, TextUnderEditIsLeftOutExceptOnPageBitmaps) {
    Scene sc;
    TextRecorder texts(sc.ctx);
    auto obj = Rect({10, 10, 30, 30}, RGB(255, 0, 0));
    AddText(*obj);
    // State 2 marks the object as the one whose text is being edited. It stays set for both draws,
    // so the added flag alone brings the text back, and the one frame at the end comes from the
    // second draw.
    sc.ctx.objectState = 2;
    render::DrawObject(sc.s.p(), obj.get(), sc.ctx, 0, 0);
    EXPECT_TRUE(texts.frames.empty());
    sc.ctx.flags |= render::kDrawPageBitmapText;
    render::DrawObject(sc.s.p(), obj.get(), sc.ctx, 0, 0);
    EXPECT_EQ(texts.frames.size(), 1u);
}

TEST(ObjectDispatch, ClipTestUsesTheRectangleGrownByOnePixel) {
    Scene sc;
    sc.draw.SetClipRect(20, 0, 60, 60);
    auto touching = Rect({5, 5, 19, 19}, RGB(255, 0, 0));  // grown to 20: meets the clip's edge
    auto outside = Rect({5, 30, 15, 40}, RGB(0, 0, 255));
    // Grown by a pixel, the first rectangle ends at x = 20, the clip's left edge, and counts as
    // visible. The second ends at 16 and starts at y = 29, below the clip's bottom of 25, and is
    // skipped.
    sc.draw.SetClipRect(20, 0, 60, 25);
    render::DrawObject(sc.s.p(), touching.get(), sc.ctx, 0, 0);
    render::DrawObject(sc.s.p(), outside.get(), sc.ctx, 0, 0);
    // This pixel lies left of the clip, which starts at x = 20, and is red all the same: the
    // rectangle decides whether an object is drawn, but does not cut the pixels it paints.
    EXPECT_EQ(sc.s.At(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(sc.s.At(10, 35), RGB(255, 255, 255));
}

// emplace puts a fresh transform in place of an existing one, so a rotation set earlier would be
// lost; call this first. The colour is kept as single bytes in red, green, blue order at the start
// of plain12.
void GiveShadow(ObjectRecord& obj, int32_t x, int32_t y, COLORREF colour) {
    obj.transform.emplace();
    auto& sh = obj.transform->shadow.emplace();
    sh.xOffset = x;
    sh.yOffset = y;
    sh.plain12[0] = GetRValue(colour);
    sh.plain12[1] = GetGValue(colour);
    sh.plain12[2] = GetBValue(colour);
    sh.plain12[4] = 1;
}

TEST(ObjectDispatch, WireframeDrawsBlackOutlinesOnly) {
    for (uint16_t kind : {docmodel::kRectangle, docmodel::kEllipse, docmodel::kTextBox, docmodel::kPicture}) {
        Scene sc;
        sc.ctx.displayFlags = 1;
        ObjectRecord obj;
        obj.setKind(kind);
        obj.rect = obj.bounds = obj.frame = {10, 10, 40, 40};
        // Some of these kinds may have no fill record, hence the null test. Where there is one it
        // is made red, so a fill painted in spite of the wireframe flag would show at the centre.
        if (auto* fill = docmodel::ObjectFill(obj)) docmodel::InitSolidFill(*fill, RGB(255, 0, 0), 0);
        render::DrawObject(sc.s.p(), &obj, sc.ctx, 0, 0);
        EXPECT_EQ(sc.s.At(25, 25), RGB(255, 255, 255)) << kind;
        // An ellipse does not touch the corner of its bounds, so it is probed at the top of its
        // curve, (25, 10); the other kinds are probed at their corner (10, 10).
        EXPECT_EQ(sc.s.At(kind == docmodel::kEllipse ? 25 : 10, 10), RGB(0, 0, 0)) << kind;
    }
}

// A text box's first fill record is its text colour (here black, as an import leaves it); the box
// is filled from its second record, else from its placeholder kind's level-0 text style.
TEST(ObjectDispatch, TextBoxFillsFromItsSecondRecordNotItsTextColour) {
    // kNone leaves the second record out altogether, while kEmpty stores one of type 0. The
    // difference matters: an empty record counts as an answer and leaves the box white even where
    // a style exists, and only a missing one falls back to the style.
    enum Second { kNone, kEmpty, kRed };
    struct Case {
        Second second;
        uint8_t placeholder;
        bool styled;  // the document holds a green level-0 style for kind 1
        COLORREF centre;
    } cases[] = {
        {kNone, 0, false, RGB(255, 255, 255)}, {kEmpty, 0, false, RGB(255, 255, 255)},
        {kRed, 0, false, RGB(255, 0, 0)},      {kEmpty, 1, true, RGB(255, 255, 255)},
        {kNone, 1, true, RGB(0, 255, 0)},      {kNone, 1, false, RGB(255, 255, 255)},
        {kNone, 2, true, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        Scene sc;
        docmodel::CVelmarDoc doc;
        sc.ctx.document = &doc;
        // The style is entered for placeholder kind 1, level 0. The last case asks with kind 2 and
        // so finds nothing, and the box stays white.
        if (c.styled) {
            docmodel::TextStyleRecord style;
            docmodel::InitSolidFill(style.fillA, RGB(0, 255, 0), 0);
            doc.AddDefaultStyleEntry(1, 0, &style);
        }
        ObjectRecord obj;
        obj.setKind(docmodel::kTextBox);
        obj.rect = obj.bounds = obj.frame = {10, 10, 40, 40};
        obj.placeholderKind = c.placeholder;
        auto* box = obj.as<docmodel::TextBoxData>();
        // None of the cases expects black, so a box wrongly filled from this first record fails in
        // each of them.
        box->fill = docmodel::FillRecord::OfType(1);
        std::get<docmodel::SolidFill>(box->fill.body).color.entry.kind = 128;
        if (c.second == kEmpty) box->secondFill = docmodel::FillRecord::OfType(0);
        if (c.second == kRed) docmodel::InitSolidFill(box->secondFill.emplace(), RGB(255, 0, 0), 0);
        render::DrawObject(sc.s.p(), &obj, sc.ctx, 0, 0);
        EXPECT_EQ(sc.s.At(25, 25), c.centre) << c.second << " " << int(c.placeholder) << " " << c.styled;
    }
}

TEST(ObjectDispatch, ConnectionSitesAreMarkedOnlyWhenAsked) {
    for (int16_t show : {0, 1}) {
        Scene sc;
        sc.ctx.showSites = show;
        // The rectangle is filled white on a white canvas, so the site mark is the only thing that
        // can colour the probed pixel.
        auto obj = Rect({10, 10, 40, 40}, RGB(255, 255, 255));
        obj->link.emplace();
        // The site (0, 0) is marked at the rectangle's centre, (25, 25), so sites are offsets from
        // the centre and not from a corner. The probe at (27, 27) lies on an arm of the cross, 2
        // pixels out on each axis.
        obj->link->sites = {POINT{0, 0}};
        obj->link->siteCount = 1;
        render::DrawObject(sc.s.p(), obj.get(), sc.ctx, 0, 0);
        // A cross at the centre, in not-xor blue over white.
        EXPECT_EQ(sc.s.At(27, 27) != RGB(255, 255, 255), show != 0);
    }
}

TEST(ObjectShadow, DrawnFirstAtItsOffsetInItsColourAndNotForZeroOffset) {
    struct Case {
        int32_t x, y;
        COLORREF beyond;  // at (32, 32), past the object's corner
    };
    // Moved by 6, the shadow covers 16 to 36 and reaches (32, 32), which the object, ending at 30,
    // does not. With offset 0 the same record must draw no shadow at all.
    for (const Case c : {Case{6, 6, RGB(0, 0, 255)}, Case{0, 0, RGB(255, 255, 255)}}) {
        Scene sc;
        auto obj = Rect({10, 10, 30, 30}, RGB(255, 0, 0));
        GiveShadow(*obj, c.x, c.y, RGB(0, 0, 255));
        render::DrawObject(sc.s.p(), obj.get(), sc.ctx, 0, 0);
        EXPECT_EQ(sc.s.At(32, 32), c.beyond);
        EXPECT_EQ(sc.s.At(20, 20), RGB(255, 0, 0));  // the object over its shadow
    }
}

// Moved by 10 to the right, the group's copy shows member a at x 15 to 25 and member b at x 30 to
// 40. The shadow of b inside that copy would reach (43, 33), so (41, 32) tells whether it was
// drawn; the shadow beside b itself covers 23 to 33 and blackens (32, 32).
TEST(ObjectShadow, AShadowedGroupCastsOneCopyInWhichMembersKeepOwnShadowColours) {
    Scene sc;
    ObjectRecord group;
    group.setKind(docmodel::kGroup);
    group.rect = group.bounds = group.frame = {5, 5, 30, 30};
    auto a = Rect({5, 5, 15, 15}, RGB(255, 0, 0));
    auto b = Rect({20, 20, 30, 30}, RGB(0, 255, 0));
    // The member's shadow is set before the move below, after which the group owns the record and
    // b is null.
    GiveShadow(*b, 3, 3, RGB(0, 0, 0));
    auto* members = docmodel::GroupMembers(group);
    members->push_back(std::move(a));
    members->push_back(std::move(b));
    GiveShadow(group, 10, 0, RGB(0, 0, 255));
    render::DrawObject(sc.s.p(), &group, sc.ctx, 0, 0);
    EXPECT_EQ(sc.s.At(24, 10), RGB(0, 0, 255));  // member a's copy in the group's colour
    EXPECT_EQ(sc.s.At(39, 25), RGB(0, 0, 0));    // member b's copy in its own colour
    EXPECT_EQ(sc.s.At(41, 32), RGB(255, 255, 255));  // b's own shadow is not drawn inside the copy
    EXPECT_EQ(sc.s.At(32, 32), RGB(0, 0, 0));        // but is drawn beside b itself
}

// A shadow in a palette colour stores white beside its index; the shadow pass must draw the palette's
// colour, both for an object's own shadow and for the copy a shadowed group casts.
TEST(ObjectShadow, APaletteColourShadowTakesThePalettesColour) {
    // The palette has one entry, blue. It is declared ahead of both scenes because their mappings
    // are given it as context and use it while drawing.
    const docmodel::ColorRecord palette[1] = {[] {
        docmodel::ColorRecord c;
        c.entry.blue = 255;
        c.entry.kind = 1;
        return c;
    }()};
    const auto paletteShadow = [](ObjectRecord& obj, int32_t x) {
        // The stored colour is white on a white canvas. A shadow pass that ignored the palette
        // marker would therefore leave no trace, and the probe at (33, 33) would stay white
        // instead of turning blue.
        GiveShadow(obj, x, x, RGB(255, 255, 255));
        obj.transform->shadow->plain12[5] = docmodel::kPaletteMarker;
        obj.transform->shadow->plain12[6] = 0;
        obj.transform->shadow->plain12[7] = 0;
    };
    {
        Scene sc;
        sc.draw.SetContext(palette);
        auto obj = Rect({10, 10, 30, 30}, RGB(255, 0, 0));
        paletteShadow(*obj, 6);
        render::DrawObject(sc.s.p(), obj.get(), sc.ctx, 0, 0);
        EXPECT_EQ(sc.s.At(33, 33), RGB(0, 0, 255));
    }
    {
        // Here the member has no shadow of its own, so the blue at (33, 33) can only come from the
        // copy cast by the group, which covers 16 to 36.
        Scene sc;
        sc.draw.SetContext(palette);
        ObjectRecord group;
        group.setKind(docmodel::kGroup);
        group.rect = group.bounds = group.frame = {10, 10, 30, 30};
        docmodel::GroupMembers(group)->push_back(Rect({10, 10, 30, 30}, RGB(255, 0, 0)));
        paletteShadow(group, 6);
        render::DrawObject(sc.s.p(), &group, sc.ctx, 0, 0);
        EXPECT_EQ(sc.s.At(33, 33), RGB(0, 0, 255));
    }
}

TEST(ObjectDispatch, ATurnedGroupDrawsItsMembersTurnedAndKeepsItsRecord) {
    Scene sc;
    ObjectRecord group;
    group.setKind(docmodel::kGroup);
    group.rect = group.bounds = group.frame = {10, 25, 50, 35};
    docmodel::GroupMembers(group)->push_back(Rect({10, 25, 50, 35}, RGB(255, 0, 0)));
    // Rotation is counted in tenths of a degree, so 900 is a quarter turn. The bar of 40 by 10
    // turns about its centre (30, 30) and then covers x 25 to 35 and y 10 to 50, which takes in
    // (30, 12) and gives up (15, 30).
    group.transform.emplace().rotation = 900;
    render::DrawObject(sc.s.p(), &group, sc.ctx, 0, 0);
    EXPECT_EQ(sc.s.At(30, 12), RGB(255, 0, 0));  // the wide bar now stands upright
    EXPECT_EQ(sc.s.At(15, 30), RGB(255, 255, 255));
    // The turn must be worked out for the drawing alone. If it were written back into the group or
    // its member, the next draw would turn the object a second time.
    EXPECT_EQ(group.transform->rotation, 900);
    EXPECT_FALSE((*docmodel::GroupMembers(group))[0]->transform.has_value());
}

TEST(ObjectDispatch, ATurnedPresetShapeDrawsTurned) {
    for (int16_t rotation : {0, 900}) {
        Scene sc;
        ObjectRecord shape;
        shape.setKind(docmodel::kPreset);
        shape.rect = shape.bounds = shape.frame = {10, 25, 50, 35};
        auto* d = shape.as<docmodel::PresetData>();
        d->shapeType = 5;  // with its apex adjust at 0: a right triangle, its right angle bottom left
        // The preset keeps a rectangle of its own beside the three of the object record, and it is
        // set to the same box here.
        d->shapeRect = shape.rect;
        docmodel::InitSolidFill(d->fill, RGB(255, 0, 0), 0);
        // The upright case gets no transform at all, so the loop compares a plain shape with a
        // turned one.
        if (rotation) shape.transform.emplace().rotation = rotation;
        render::DrawObject(sc.s.p(), &shape, sc.ctx, 0, 0);
        // Turned about (30, 30), the box covers x 25 to 35 and y 10 to 50. The point (32, 24) lies
        // above the old box, which starts at y = 25, and can be red only after the turn; (12, 32)
        // lies outside the new box and can be red only without it.
        EXPECT_EQ(sc.s.At(32, 24) == RGB(255, 0, 0), rotation != 0) << rotation;  // above the wide box
        EXPECT_EQ(sc.s.At(12, 32) == RGB(255, 0, 0), rotation == 0) << rotation;  // by the right angle
    }
}

TEST(GroupFills, MembersDeriveFromTheKeyAndKeepTheirStoredFills) {
    Scene sc;
    ObjectRecord group;
    group.setKind(docmodel::kGroup);
    group.rect = group.bounds = group.frame = {0, 0, 50, 20};
    auto& g = *group.as<docmodel::GroupData>();
    // Flag word 1 together with main part 0 makes the first member the key, from whose fill the
    // other members take theirs.
    g.flagWord = 1;
    g.mainPart = 0;
    struct Part {
        int16_t level;
        COLORREF drawn;
    };
    // Level 128 is neutral and gives the key's colour unchanged. Level 255 goes about half way to
    // white: red climbs from 200 to 227, green and blue from 0 to 127. Level 10000 takes over the
    // key's fill as it stands.
    const std::vector<Part> parts = {{0, RGB(200, 0, 0)},  // the key keeps its own fill
                                     {128, RGB(200, 0, 0)},
                                     {255, RGB(227, 127, 127)},
                                     {10000, RGB(200, 0, 0)}};
    for (size_t i = 0; i < parts.size(); ++i) {
        // The parts are 9 wide and stand 12 apart, so the starts are 0, 12, 24 and 36 with a gap
        // between neighbours, and a probe 4 pixels into a part cannot hit the next one.
        const int32_t x = static_cast<int32_t>(i) * 12;
        // Members other than the key store blue, a colour that must never be drawn, so a part that
        // skips the derivation shows at once.
        auto m = Rect({x, 0, x + 9, 9}, i == 0 ? RGB(200, 0, 0) : RGB(0, 0, 200));
        geometry::SetFillShadeWord(m->as<docmodel::RectData>()->fill, parts[i].level);
        g.members.push_back(std::move(m));
    }
    // The second pass starts from the members as the first one left them. The loop after it then
    // shows that level and stored blue are both unchanged, so the derived fill is used for drawing
    // and not kept in the record.
    for (int pass = 0; pass < 2; ++pass) {
        render::DrawObject(sc.s.p(), &group, sc.ctx, 0, 0);
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(sc.s.At(static_cast<int>(i) * 12 + 4, 4), parts[i].drawn) << "pass " << pass << " part " << i;
            sc.s.painter = std::make_unique<KPainter>(&sc.s.canvas.dc, FALSE);
        }
    }
    for (size_t i = 1; i < parts.size(); ++i) {
        const auto& fill = g.members[i]->as<docmodel::RectData>()->fill;
        EXPECT_EQ(geometry::GetFillShadeWord(fill), parts[i].level);
        EXPECT_EQ(render::ColorRefOf(std::get<docmodel::SolidFill>(fill.body).color), RGB(0, 0, 200));
    }
}

TEST(ActionButtons, ABuiltButtonShowsItsPictureAndTurnsItsBevelOverWhileHeld) {
    // A forward button without a button catalogue: face, right-pointing picture, bevel.
    docmodel::CVelmarDoc doc;
    const RECT r{0, 0, 60, 60};
    ObjectPtr button = docmodel::CreateActionButton(doc, 14, &r);
    // The button wraps an inner group whose first member is the face. At least one more member has
    // to follow it, or there would be no picture or bevel to look at.
    auto* members = docmodel::GroupMembers(*button->as<docmodel::ActionButtonData>()->inner);
    ASSERT_TRUE(members && members->size() >= 2);
    // The face gets a known colour before the geometry update, so the probes below can compare the
    // picture and the bevel with an exact value.
    docmodel::InitSolidFill(*docmodel::ObjectFill(*members->front()), RGB(60, 120, 200), 0);
    geometry::UpdateObjectGeometry(*button, true, true);
    const auto draw = [&](bool pressed) {
        render::SetActionButtonState(*button, pressed);
        // Each state is drawn on a fresh scene, so nothing of the state at rest can show through
        // the held one. The pressed state, by contrast, is set on the one shared button.
        auto sc = std::make_unique<Scene>();
        render::DrawObject(sc->s.p(), button.get(), sc->ctx, 0, 0);
        return sc;
    };
    // The plain sum of the channels, from 0 to 765, is good enough here because it is only used to
    // tell which of two colours is lighter.
    const auto brightness = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "held" : "at rest");
        auto sc = draw(pressed);
        // All samples but one lie on the middle row: x = 2 and x = 57 fall on the bevel's left and
        // right edges, x = 14 on the face beside the arrow and x = 30 on the arrow itself.
        const COLORREF face = sc->s.At(14, 30), picture = sc->s.At(30, 30);
        const COLORREF left = sc->s.At(2, 30), right = sc->s.At(57, 30);
        EXPECT_EQ(face, RGB(60, 120, 200));
        EXPECT_LT(brightness(picture), brightness(face));  // the arrow, in a darker shade of the face
        EXPECT_EQ(sc->s.At(30, 12), face);                 // beside the arrow's point: the face
        // The light edge is on the left at rest and on the right while held.
        EXPECT_EQ(brightness(left) > brightness(right), !pressed);
    }
    // Pressing and releasing must leave the inner group's flag word at 1, the value under which
    // members take their colours from the face.
    EXPECT_EQ(button->as<docmodel::ActionButtonData>()->inner->as<docmodel::GroupData>()->flagWord, 1);
}

TEST(GroupFills, KeysOfOtherTypesTurnSolid) {
    auto gradient = docmodel::FillRecord::OfType(3);
    auto& gr = std::get<docmodel::GradientFill>(gradient.body);
    // Two clearly different colours show which one the solid fill keeps. At the neutral level 128
    // the member becomes solid in the second colour, green, while level 10000 hands the gradient
    // on whole, so the type stays 3.
    gr.first = Colour(255, 0, 0);
    gr.second = Colour(0, 255, 0);
    auto member = docmodel::FillRecord::OfType(1);
    geometry::SetFillShadeWord(member, 128);
    const auto derived = render::DeriveMemberFill(gradient, member, false);
    ASSERT_EQ(derived.type(), 1);
    EXPECT_EQ(render::ColorRefOf(std::get<docmodel::SolidFill>(derived.body).color), RGB(0, 255, 0));
    geometry::SetFillShadeWord(member, 10000);
    EXPECT_EQ(render::DeriveMemberFill(gradient, member, false).type(), 3);
}

TEST(Arrays, CellsAreDrawnRowByRowAndNestedArraysShareOneBudget) {
    Scene sc;
    TextRecorder texts(sc.ctx);
    ObjectRecord array;
    array.setKind(docmodel::kArray);
    array.rect = array.bounds = array.frame = {0, 0, 60, 60};
    auto& a = *array.as<docmodel::ArrayData>();
    a.templ = std::make_unique<ObjectRecord>();
    // A template that draws nothing but its text makes one recorded frame per cell, so the
    // recorder counts the cells and shows their order.
    a.templ->setKind(docmodel::kChord);  // draws only its text
    a.templ->rect = a.templ->bounds = a.templ->frame = {0, 0, 9, 9};
    AddText(*a.templ);
    a.grid.columns = 2;
    a.grid.rows = 3;
    a.grid.columnStep = 20;
    a.grid.rowStep = 15;
    render::DrawObject(sc.s.p(), &array, sc.ctx, 0, 0);
    ASSERT_EQ(texts.frames.size(), 6u);
    // Columns run fastest: both cells of a row come 20 apart before the next row starts 15 lower.
    // The frames are compared with the first one, so the check does not rest on where the text
    // sits inside a cell.
    const POINT order[6] = {{0, 0}, {20, 0}, {0, 15}, {20, 15}, {0, 30}, {20, 30}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(texts.frames[i].left - texts.frames[0].left, order[i].x) << i;
        EXPECT_EQ(texts.frames[i].top - texts.frames[0].top, order[i].y) << i;
    }
    // The array's own count of cells still to draw has to end at 0 after a complete pass.
    EXPECT_EQ(a.cellsLeft, 0);

    // A 200 x 200 grid of 200 x 200 grids: one pass draws at most the cell budget.
    ObjectRecord outer;
    outer.setKind(docmodel::kArray);
    outer.bounds = {0, 0, 1, 1};
    auto& o = *outer.as<docmodel::ArrayData>();
    o.templ = std::make_unique<ObjectRecord>(array);
    o.templ->bounds = {0, 0, 1, 1};
    auto& inner = *o.templ->as<docmodel::ArrayData>();
    // Each grid has 40,000 cells, so the nest would come to 1.6 billion. The drawing has to stop
    // by the shared count in the context; a limit kept per array would start anew in each outer
    // cell.
    inner.grid.columns = inner.grid.rows = o.grid.columns = o.grid.rows = 200;
    // With steps of 0 the inner cells lie on top of one another, so none of them moves out of the
    // clip and escapes the budget that way.
    inner.grid.columnStep = inner.grid.rowStep = 0;
    texts.frames.clear();
    render::DrawObject(sc.s.p(), &outer, sc.ctx, 0, 0);
    EXPECT_LE(sc.ctx.arrayCellsDrawn, geometry::kMaxArrayCells);
    // Strictly fewer texts than the budget, as the outer cells use up part of it without having a
    // text of their own.
    EXPECT_LT(texts.frames.size(), size_t{geometry::kMaxArrayCells});
}

TEST(ShapeRenderers, BlackAndWhiteFillsShapesWhiteAndDrawsLinesBlack) {
    for (uint16_t kind : {docmodel::kRectangle, docmodel::kEllipse}) {
        Scene sc;
        sc.ctx.flags |= render::kDrawNonColour;
        ObjectRecord obj;
        obj.setKind(kind);
        obj.rect = obj.bounds = obj.frame = {10, 10, 40, 40};
        auto* fill = docmodel::ObjectFill(obj);
        *fill = docmodel::FillRecord::OfType(3);
        auto& g = std::get<docmodel::GradientFill>(fill->body);
        // Red and blue in both the gradient and the line make a leftover colour visible: in this
        // mode the inside must come out white and the line black, whatever the record says.
        g.first = Colour(255, 0, 0);
        g.second = Colour(0, 0, 255);
        auto* line = docmodel::ObjectLine(obj);
        line->style = 1;
        line->width = 2;
        line->color = Colour(255, 0, 0);
        // Black paper shows whether the inside was painted white.
        sc.s.canvas.bmp.Fill(0xFF808080);
        render::DrawObject(sc.s.p(), &obj, sc.ctx, 0, 0);
        // White cannot be left over from the canvas here, which was filled with 0x80 in each
        // channel. The point (25, 10) below is the middle of the top edge and lies on the outline
        // of both kinds.
        EXPECT_EQ(sc.s.At(25, 25), RGB(255, 255, 255)) << kind;
        EXPECT_EQ(sc.s.At(25, 10), RGB(0, 0, 0)) << kind;
    }
}

// A GDI canvas where an inch (16384 units) is 96 pixels.
struct InchScene {
    // The canvas stands before the painter because members are built in this order and the painter
    // needs the canvas's DC. The context points at the draw member, so this scene must stay where
    // it was built too.
    Canvas canvas;
    KPainter painter;
    geometry::CVelmarDraw draw;
    DrawContext ctx;
    InchScene(int w, int h) : canvas(w, h), painter(&canvas.dc, FALSE) {
        draw.SetResolution(96);
        draw.SetClipRect(0, 0, w, h);
        ctx.draw = &draw;
    }
};

TEST(ShapeRenderers, AWideRectangleBorderAtShowSizeStaysOnItsOutline) {
    // 192 dpi puts a ten-inch slide at 1920 pixels; the 10 pt line is 26.7 pixels wide there.
    // A square of 2 inches (384 pixels) at (192, 192), for a rectangle and a text box.
    for (const auto kind : {docmodel::kRectangle, docmodel::kTextBox}) {
        InchScene sc(1000, 800);
        auto& [canvas, painter, draw, ctx] = sc;
        // The resolution is raised from the scene's 96 after construction, so 16384 units now make
        // 192 pixels. The clip rectangle was given in pixels and still fits the canvas.
        draw.SetResolution(192);
        ObjectRecord obj;
        obj.setKind(kind);
        obj.rect = obj.bounds = obj.frame = {16384, 16384, 3 * 16384, 3 * 16384};
        auto* line = docmodel::ObjectLine(obj);
        line->style = 1;
        // Ten points are 10 * 16384 / 72 = 2275 units, or 26.7 pixels at 192 dpi. The line reaches
        // about 13 pixels to either side of the outline, so points 12 off it, such as (204, 384),
        // are inked and points 28 off, such as (164, 384), are not.
        line->width = 10 * 16384 / 72;
        render::DrawObject(painter, &obj, ctx, 0, 0);
        // Every side and corner carries the line, at most half its width off the outline.
        for (const POINT on : {POINT{384, 192}, POINT{576, 384}, POINT{384, 576}, POINT{192, 384}, POINT{192, 192},
                               POINT{186, 186}, POINT{576, 576}, POINT{204, 384}, POINT{384, 180}})
            EXPECT_TRUE(canvas.Inked(on.x, on.y)) << kind << " " << on.x << "," << on.y;
        for (const POINT off : {POINT{384, 384}, POINT{384, 220}, POINT{164, 384}, POINT{384, 610}, POINT{610, 384},
                                POINT{700, 700}, POINT{990, 790}, POINT{50, 50}, POINT{990, 10}, POINT{10, 790}})
            EXPECT_FALSE(canvas.Inked(off.x, off.y)) << kind << " " << off.x << "," << off.y;
    }
}

TEST(ShapeRenderers, AWideTableLineTakesItsWidthFromDocumentUnits) {
    // Device points, a 10 pt width: 13 pixels at 96 dpi, solid and dashed.
    for (const int style : {1, 2}) {
        Canvas canvas(300, 200);
        KPainter painter(&canvas.dc, FALSE);
        docmodel::LineRecord line;
        line.style = static_cast<uint8_t>(style);
        // The end points are given in pixels but the width in document units: 2275 units make 13.3
        // pixels at 96 dpi. Around y = 100 the line reaches 6 to 7 pixels each way, which takes in
        // y = 105 and leaves out y = 112.
        line.width = 10 * 16384 / 72;
        line.color = Colour(0, 0, 255);
        render::StrokeTableLine(painter, {20, 100}, {280, 100}, line, render::TableDrawContext{});
        // The probes for ink stand near the line's start, inside the first dash, so that one pair
        // of points serves both the solid and the dashed style.
        EXPECT_TRUE(canvas.Inked(24, 100)) << style;
        EXPECT_TRUE(canvas.Inked(24, 105)) << style;
        EXPECT_FALSE(canvas.Inked(150, 112)) << style;
        EXPECT_FALSE(canvas.Inked(150, 30)) << style;
    }
}

TEST(ShapeRenderers, ConnectedPointRunsJoinWhereTheTrailLastEnded) {
    // Two calls, one open run each (moved by (-10, -10)): with connect and one trail the second run
    // starts with a line from where the first ended; a fresh trail, or no connect, leaves the gap.
    geometry::PointRunSet first, second;
    // After the shift the first run goes from (10, 10) to (100, 10) and the second from (100, 70)
    // to (190, 70). A joining line would run down x = 100, which is why (100, 40) is the telling
    // point.
    first.runs.push_back({{{20, 20}, {110, 20}}, false});
    second.runs.push_back({{{110, 80}, {200, 80}}, false});
    const struct {
        bool connect, sameTrail, joined;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        Canvas canvas(220, 120);
        KPainter painter(&canvas.dc, FALSE);
        // The trail carries the end of the last run from one call to the next. Both trails are new
        // for each case, so no case can join onto the one before it.
        render::PointRunTrail trail, fresh;
        render::DrawPointRuns(painter, first, 10, 10, c.connect, trail);
        render::DrawPointRuns(painter, second, 10, 10, c.connect, c.sameTrail ? trail : fresh);
        EXPECT_TRUE(canvas.Inked(50, 10)) << c.connect << c.sameTrail;
        EXPECT_TRUE(canvas.Inked(150, 70)) << c.connect << c.sameTrail;
        EXPECT_EQ(canvas.Inked(100, 40), c.joined) << c.connect << c.sameTrail;
    }
}

TEST(ShapeRenderers, DimensionLineTicksLeanAt45DegreesFromBothEnds) {
    // Four inches at 96 dpi; the ticks are 3225 units, 18 pixels, long.
    InchScene sc(520, 200);
    auto& [canvas, painter, draw, ctx] = sc;
    ObjectRecord obj;
    obj.setKind(docmodel::kDimension);
    auto& d = *obj.as<docmodel::DimensionData>();
    // In pixels the line runs from (96, 96) to (480, 96).
    d.start = {16384, 16384};
    d.end = {5 * 16384, 16384};
    d.line.style = 1;
    // The bounds reach 4000 units, about 23 pixels, above and below the line, which leaves room
    // for ticks of 18 pixels.
    obj.rect = obj.bounds = obj.frame = {16384, 16384 - 4000, 5 * 16384, 16384 + 4000};
    render::DrawObject(painter, &obj, ctx, 0, 0);
    struct Probe {
        int x, y;
        bool inked;
    };
    // Points 9 pixels along and 9 across from an end lie about 12.7 pixels out on a 45 degree
    // stroke, well within its 18. Both ends have a tick above and below the line leaning inwards;
    // the points on the outer sides, x = 87 and x = 489, stay empty.
    for (const Probe p : {Probe{105, 105, true}, Probe{105, 87, true}, Probe{471, 87, true}, Probe{471, 105, true},
                          Probe{87, 105, false}, Probe{489, 87, false}, Probe{300, 96, true}})
        EXPECT_EQ(canvas.Inked(p.x, p.y), p.inked) << p.x << "," << p.y;
}

TEST(ShapeRenderers, AnEllipseWithADoubleLineKeepsItsCurve) {
    // A circle of radius 1.5 inches (144 pixels) about (192, 192), its double line 8 pixels wide.
    InchScene sc(400, 400);
    auto& [canvas, painter, draw, ctx] = sc;
    ObjectRecord obj;
    obj.setKind(docmodel::kEllipse);
    obj.rect = obj.bounds = obj.frame = {8192, 8192, 57344, 57344};
    auto* line = docmodel::ObjectLine(obj);
    line->style = 1;
    line->typeCode = 9;
    // 1365 units are 8 pixels at 96 dpi, so the double line's outer edges should lie near radius
    // 140 and 148 around the circle's 144.
    line->width = 1365;
    render::DrawObject(painter, &obj, ctx, 0, 0);
    // The two bands lie 4 pixels either side of the circle all round; a coarse polygon of the curve
    // falls up to 5 pixels inside it between its corners.
    for (int degrees = 0; degrees < 360; degrees += 3) {
        const double a = degrees * 3.14159265358979 / 180;
        double inner = 0, outer = 0;
        // Walking outwards along a ray, the first inked radius is the inner edge of the inner band
        // and the last one the outer edge of the outer band. The walk starts at 120, so 0 can
        // stand for nothing found, and a ray without ink fails both checks.
        for (double r = 120; r <= 170; r += 0.5) {
            const int x = static_cast<int>(192 + r * std::cos(a) + 0.5), y = static_cast<int>(192 + r * std::sin(a) + 0.5);
            if (!canvas.Inked(x, y)) continue;
            if (inner == 0) inner = r;
            outer = r;
        }
        // The tolerance of 2.5 allows for rounding to pixels but is half of the 5 pixels by which
        // a coarse polygon would miss the curve.
        EXPECT_NEAR(inner, 139.5, 2.5) << degrees;
        EXPECT_NEAR(outer, 148.5, 2.5) << degrees;
    }
}

TEST(ShapeRenderers, SolidRectangleWithoutLineGetsABorderInItsFillColour) {
    Scene sc;
    auto obj = Rect({10, 10, 30, 30}, RGB(0, 128, 0));
    render::DrawObject(sc.s.p(), obj.get(), sc.ctx, 0, 0);
    // Column 30 is the rectangle's right edge itself, covered by the border in the fill colour.
    // Column 31 must stay white, so the border adds no more than that.
    EXPECT_EQ(sc.s.At(30, 20), RGB(0, 128, 0));
    EXPECT_EQ(sc.s.At(31, 20), RGB(255, 255, 255));
}

TEST(ShapeRenderers, ShadowOfAnEmptyShapeIsItsOutlineOnly) {
    Scene sc;
    ObjectRecord obj;
    obj.setKind(docmodel::kEllipse);
    obj.rect = obj.bounds = obj.frame = {5, 5, 25, 25};
    // The ellipse has a line but no fill, so its shadow, moved by 25 to cover 30 to 50, must be
    // hollow as well.
    obj.as<docmodel::EllipseData>()->line.style = 1;
    GiveShadow(obj, 25, 25, RGB(0, 0, 255));
    sc.s.painter = std::make_unique<KGdiPlusPainter>(&sc.s.canvas.bmp);
    render::DrawObject(sc.s.p(), &obj, sc.ctx, 0, 0);
    EXPECT_EQ(sc.s.At(40, 40), RGB(255, 255, 255));  // the shadow's inside stays empty
    // The rim is tested with limits and not for an exact blue, since a smoothed curve one pixel
    // wide may mix with the white around it.
    const COLORREF rim = sc.s.At(50, 40);
    EXPECT_GT(GetBValue(rim), 200);
    EXPECT_LT(GetRValue(rim), 128);
    EXPECT_EQ(sc.s.At(52, 40), RGB(255, 255, 255));  // 1 pixel wide
}

// Pictures of the document's item cache.
struct PictureScene {
    // The document is declared ahead of the scene whose context points at it, and so is destroyed
    // after it.
    docmodel::CVelmarDoc doc;
    Scene sc;
    PictureScene() { sc.ctx.document = &doc; }
    // Returns the number under which the cache keeps the picture. Objects carry this number only,
    // so it has meaning just for drawing with a context that points at this document.
    int Add(const std::vector<uint8_t>& bytes, uint16_t kind) {
        return doc.GetBinCache().AddItem(bytes, kind, 1, KWString(), 0);
    }
};

ObjectPtr PictureObject(RECT r, int item) {
    auto obj = std::make_unique<ObjectRecord>();
    obj->setKind(docmodel::kPicture);
    obj->rect = obj->bounds = obj->frame = r;
    obj->as<docmodel::PictureData>()->itemNumber = item;
    return obj;
}

// The count has to match the picture it is used for, width times height: 16 for 4 by 4, 5000 for
// 100 by 50.
std::vector<uint32_t> Pixels(int n, uint32_t argb) {
    return std::vector<uint32_t>(static_cast<size_t>(n), argb);
}

TEST(Pictures, CountingPassCountsPicturesWithTransparencyAndDrawsNothing) {
    PictureScene ps;
    // The first picture has an alpha of 0x80 throughout and is the one to be counted; the second
    // is opaque and must not add to the count, hence the 1 below.
    const int clear = ps.Add(fixtures::Png(4, 4, Pixels(16, 0x80FF0000), true), 12);
    const int opaque = ps.Add(fixtures::Png(4, 4, Pixels(16, 0xFF00FF00), false), 12);
    ps.sc.ctx.flags |= render::kDrawCounting;
    auto a = PictureObject({0, 0, 20, 20}, clear), b = PictureObject({30, 30, 50, 50}, opaque);
    EXPECT_EQ(render::DrawObject(ps.sc.s.p(), a.get(), ps.sc.ctx, 0, 0), 0);
    render::DrawObject(ps.sc.s.p(), b.get(), ps.sc.ctx, 0, 0);
    EXPECT_EQ(ps.sc.ctx.transparentCount, 1);
    // The first picture covers this point, so white shows that the counting pass painted nothing
    // there.
    EXPECT_EQ(ps.sc.s.At(10, 10), RGB(255, 255, 255));
}

TEST(Pictures, OpaquePictureCastsARectangleTransparentOneASilhouette) {
    for (bool alpha : {false, true}) {
        PictureScene ps;
        // Left half opaque red; the right half clear where the picture has alpha.
        std::vector<uint32_t> px;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) px.push_back(x < 2 ? 0xFFFF0000 : (alpha ? 0x00000000 : 0xFFFF0000));
        // Stretched to 20 pixels, each half of the picture is 10 wide, so its shadow covers x 30
        // to 40 on the left and 40 to 50 on the right. (46, 40) falls in the right half: blue
        // under an opaque picture, white where the picture is clear.
        const int id = ps.Add(fixtures::Png(4, 4, px, alpha), 12);
        ps.sc.s.painter = std::make_unique<KGdiPlusPainter>(&ps.sc.s.canvas.bmp);
        auto obj = PictureObject({0, 0, 20, 20}, id);
        GiveShadow(*obj, 30, 30, RGB(0, 0, 255));
        render::DrawObject(ps.sc.s.p(), obj.get(), ps.sc.ctx, 0, 0);
        EXPECT_EQ(ps.sc.s.At(35, 40), RGB(0, 0, 255)) << alpha;  // under the picture's left half
        EXPECT_EQ(ps.sc.s.At(46, 40), alpha ? RGB(255, 255, 255) : RGB(0, 0, 255)) << alpha;
        EXPECT_EQ(ps.sc.s.At(5, 10), RGB(255, 0, 0)) << alpha;
    }
}

TEST(Pictures, APictureIsDrawnWithItsOwnColourModeBrightnessAndContrast) {
    struct Case {
        int8_t mode, brightness, contrast;
        COLORREF want;
    };
    // A dark red picture (0x40, 0, 0); brightness 50 adds 127 to each channel, contrast 100 makes each 0 or 255.
    for (const Case c : {Case{0, 0, 0, RGB(0x40, 0, 0)}, Case{0, 50, 0, RGB(0xBF, 0x7F, 0x7F)},
                         Case{0, 0, 100, RGB(0, 0, 0)}, Case{1, 0, 0, RGB(19, 19, 19)}}) {
        PictureScene ps;
        const int id = ps.Add(fixtures::Png(4, 4, Pixels(16, 0xFF400000), false), 12);
        ps.sc.s.painter = std::make_unique<KGdiPlusPainter>(&ps.sc.s.canvas.bmp);
        auto obj = PictureObject({0, 0, 20, 20}, id);
        // The indexes are written as record offsets less 80, where areaPlain begins, which gives
        // 52, 53 and 54. The settings are signed and are stored as plain bytes, hence the casts.
        obj->areaPlain[132 - 80] = static_cast<uint8_t>(c.mode);
        obj->areaPlain[133 - 80] = static_cast<uint8_t>(c.brightness);
        obj->areaPlain[134 - 80] = static_cast<uint8_t>(c.contrast);
        render::DrawObject(ps.sc.s.p(), obj.get(), ps.sc.ctx, 0, 0);
        EXPECT_EQ(ps.sc.s.At(10, 10), c.want) << int{c.mode} << " " << int{c.brightness} << " " << int{c.contrast};
    }
}

// A rectangle a pixel off the picture's own size (the frame's edges rounded to pixels) still shows
// the picture pixel for pixel, on screen and on the printing road alike: a one-pixel checker with
// every pixel's place in its colour, which any resampling by a fraction blends with its neighbours.
// Further off, or on a small picture, the picture fills the rectangle asked for.
TEST(Pictures, APictureWithinAPixelOfItsOwnSizeIsCopiedPixelForPixel) {
    // A side of 20 may be one pixel off in either or both directions and is still copied; two
    // pixels off in one direction is enough to stretch it. For a side of 8 one pixel is already
    // too large a share, so 9 by 9 is stretched.
    struct Case {
        int pictureSide, width, height;
        bool ownSize;
    };
    auto colourAt = [](int x, int y) {
        // With sides of at most 20 the largest values are 19 * 9 = 171 and 19 * 11 = 209, so the
        // place fits into the red and green bytes without overflow. Blue flips between 0 and 255
        // from pixel to pixel, which makes blending show most.
        return 0xFF000000u | (uint32_t(x) * 9u << 16) | (uint32_t(y) * 11u << 8) | ((x + y) % 2 ? 0xFFu : 0u);
    };
    // Both roads run through the same cases: flag 0 for the screen, and the printer flag for
    // printing.
    for (const uint32_t road : {0u, uint32_t{render::kDrawPrinterRelease}})
        for (const Case c : {Case{20, 20, 20, true}, Case{20, 19, 20, true}, Case{20, 21, 20, true},
                             Case{20, 20, 19, true}, Case{20, 21, 19, true}, Case{20, 19, 21, true},
                             Case{20, 22, 20, false}, Case{20, 20, 18, false}, Case{8, 9, 9, false}}) {
            const int n = c.pictureSide;
            std::vector<uint32_t> px;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) px.push_back(colourAt(x, y));
            PictureScene ps;
            const int id = ps.Add(fixtures::Png(n, n, px, false), 12);
            ps.sc.s.painter = std::make_unique<KGdiPlusPainter>(&ps.sc.s.canvas.bmp);
            ps.sc.ctx.flags |= road;
            auto obj = PictureObject({5, 5, 5 + c.width, 5 + c.height}, id);
            render::DrawObject(ps.sc.s.p(), obj.get(), ps.sc.ctx, 0, 0);
            ps.sc.s.painter.reset();  // the pixels are read below
            const platform::Bitmap& out = ps.sc.s.canvas.bmp;
            const std::string where = std::to_string(n) + " in " + std::to_string(c.width) + "x" +
                                      std::to_string(c.height) + (road ? " printing" : " screen");
            if (c.ownSize) {
                // Pixels that differ are counted and reported once per case, not in up to 400
                // separate failures. The alpha byte is forced on before comparing, so only the
                // colours are judged.
                int wrong = 0;
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x)
                        wrong += (out.GetArgb(5 + x, 5 + y) | 0xFF000000u) != colourAt(x, y);
                EXPECT_EQ(wrong, 0) << where;
                // The column and row just past the picture must be white even where the frame is
                // wider: in a frame of 21 the last column, x = 25, stays empty.
                EXPECT_EQ(out.GetPixel(5 + n, 5 + n / 2), RGB(255, 255, 255)) << where;
                EXPECT_EQ(out.GetPixel(5 + n / 2, 5 + n), RGB(255, 255, 255)) << where;
            } else {
                // A stretched picture has to fill the frame up to its last pixel and stop there:
                // at a width of 22 the column x = 26 is painted and x = 27 is not.
                EXPECT_NE(out.GetPixel(4 + c.width, 4 + c.height), RGB(255, 255, 255)) << where;
                EXPECT_EQ(out.GetPixel(5 + c.width, 4 + c.height), RGB(255, 255, 255)) << where;
                EXPECT_EQ(out.GetPixel(4 + c.width, 5 + c.height), RGB(255, 255, 255)) << where;
            }
        }
}

// Records the pictures drawn and lets the device capabilities be chosen.
struct PictureRecorder : KGdiPlusPainter {
    // The source pointer may be null, which stands for the whole picture. As the rectangle then
    // holds zeros, whole has to be checked before src is read.
    struct Call {
        RECT dst, src;
        bool whole;
    };
    std::vector<Call> calls;
    int level = 3;
    int dpi = 0;  // 0: the device reports no size or resolution
    using KGdiPlusPainter::KGdiPlusPainter;
    int GetLevel() override { return level; }
    int GetDeviceCaps(int index) override {
        // Zero is returned for all indexes here, so code that works out a resolution has to cope
        // with a size of 0 instead of dividing by it.
        if (dpi == 0) return 0;
        // The device claims 254 millimetres, which are ten inches, and ten times dpi pixels, so
        // pixels per inch come out as exactly dpi.
        if (index == platform::HORZSIZE || index == platform::VERTSIZE) return 254;
        if (index == platform::HORZRES || index == platform::VERTRES) return dpi * 10;
        return KGdiPlusPainter::GetDeviceCaps(index);
    }
    BOOL DrawPictureWithAttributes(const platform::Picture*, const RECT* dst, const RECT* src, DWORD, int, int, int,
                                   int, int) override {
        // Both rectangles are copied, since the pointers belong to the caller. Nothing is painted,
        // and TRUE tells the caller that the picture has been drawn.
        calls.push_back({*dst, src ? *src : RECT{}, src == nullptr});
        return TRUE;
    }
};

TEST(Pictures, AspectCutKeepsTheTopLeftOfTheSource) {
    PictureScene ps;
    // The picture is twice as wide as high and the target is square, so only a 50 by 50 part of
    // the source keeps the proportions: the full height and the left half of the width.
    const int id = ps.Add(fixtures::Png(100, 50, Pixels(5000, 0xFF00FF00), false), 12);
    PictureRecorder rec(&ps.sc.s.canvas.bmp);
    render::DrawCacheItemPicture(rec, 0, id, {0, 0, 100, 100}, ps.sc.ctx, 0, render::kPictureAspectCut, 0, 0, 0,
                                 nullptr, 0);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_FALSE(rec.calls[0].whole);
    EXPECT_EQ(rec.calls[0].src.right, 50);
    EXPECT_EQ(rec.calls[0].src.bottom, 50);
}

TEST(Pictures, ATiledPictureRepeatsAtItsOwnSize) {
    // An 8 by 8 motif, red left half and blue right half, over 32 by 16: x = 12 falls in the second
    // tile's blue half; one picture stretched over the rectangle would show red there.
    std::vector<uint32_t> motif(64);
    for (size_t i = 0; i < motif.size(); ++i) motif[i] = i % 8 < 4 ? 0xFFFF0000 : 0xFF0000FF;
    PictureScene ps;
    // The zoom is set to 100 percent so that a tile comes out at 8 pixels, the picture's own size,
    // as the probes assume.
    ps.doc.view().zoomPercent = 100;
    const int id = ps.Add(fixtures::Png(8, 8, motif, false), 12);
    Canvas canvas(64, 64);
    PictureRecorder rec(&canvas.bmp);
    render::DrawCacheItemPicture(rec, 0, id, {0, 0, 32, 16}, ps.sc.ctx, 0, render::kPictureTile, 0, 0, 0, nullptr, 0);
    // The recorder's picture call paints nothing, so colours on this canvas show that the tiles
    // arrive by another call at the default level. At x = 26, y = 10 the probe sits 2 pixels into
    // the fourth tile of the second row, in its red half.
    EXPECT_EQ(canvas.bmp.GetArgb(2, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvas.bmp.GetArgb(12, 2) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(canvas.bmp.GetArgb(26, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvas.bmp.GetArgb(40, 2) & 0xFFFFFF, 0xFFFFFFu) << "nothing outside the rectangle";
}

TEST(Pictures, TilesAreCutAtTheRectangleAndKeep96DpiOnADeviceWithoutSize) {
    struct Case {
        int dpi;
        size_t tiles;
        int lastWidth, lastHeight;
    };
    const platform::Picture tile(64, 64);
    // At 96 dpi a tile is 64 pixels: 150 = 64 + 64 + 22 and 100 = 64 + 36 give 3 by 2 tiles, the
    // last of them 22 by 36. At 192 dpi a tile is 128, so two tiles cut to a height of 100 are
    // enough. A device that reports 0 must match the 96 dpi row.
    for (const Case c : {Case{0, 6, 22, 36}, Case{96, 6, 22, 36}, Case{192, 2, 22, 100}}) {
        Canvas canvas(200, 200);
        PictureRecorder rec(&canvas.bmp);
        // Level 0 sends the tiles through the picture call that the recorder overrides; the count
        // and the sizes are read from there.
        rec.level = 0;
        rec.dpi = c.dpi;
        render::DrawPictureTiled(rec, 0, {0, 0, 150, 100}, tile, render::kDrawPrinterRelease, 100, nullptr);
        ASSERT_EQ(rec.calls.size(), c.tiles) << c.dpi;
        const auto& last = rec.calls.back();
        EXPECT_EQ(last.dst.right - last.dst.left, c.lastWidth) << c.dpi;
        EXPECT_EQ(last.dst.bottom - last.dst.top, c.lastHeight) << c.dpi;
        // A tile cut at the rectangle's edge must come with a source rectangle; the whole picture
        // squeezed into the smaller space would be distorted.
        EXPECT_FALSE(last.whole);
    }
}

TEST(Pictures, PictureFillsPaintInsideTheShape) {
    // Rectangles take the fast road, ellipses the path.
    for (uint16_t kind : {docmodel::kEllipse, docmodel::kRectangle}) {
        PictureScene ps;
        const int id = ps.Add(fixtures::Png(4, 4, Pixels(16, 0xFF00C000), false), 12);
        ps.sc.s.painter = std::make_unique<KGdiPlusPainter>(&ps.sc.s.canvas.bmp);
        ObjectRecord obj;
        obj.setKind(kind);
        obj.rect = obj.bounds = obj.frame = {0, 0, 50, 50};
        auto& fill = *docmodel::ObjectFill(obj);
        fill = docmodel::FillRecord::OfType(4);
        // A picture fill stores only the cache number, so the context has to point at the document
        // holding that item.
        std::get<docmodel::PatternFill>(fill.body).itemNumber = static_cast<uint32_t>(id);
        render::DrawObject(ps.sc.s.p(), &obj, ps.sc.ctx, 0, 0);
        EXPECT_EQ(ps.sc.s.At(25, 25), RGB(0, 192, 0)) << kind;
        // The corner point (2, 2) lies inside the rectangle but about 32 pixels from the centre of
        // an ellipse with a radius of 25, so it must stay white there.
        EXPECT_EQ(ps.sc.s.At(2, 2) == RGB(255, 255, 255), kind == docmodel::kEllipse) << kind;
    }
}

// A 10 x 10 metafile filled red.
std::vector<uint8_t> RedMetafile() {
    // The picture is 10 by 10 and the last record's shape spans (0, 0) to (10, 10), so red covers
    // the whole picture and a probe anywhere in the target will do.
    mftest::EmfWriter e(10, 10);
    e.Rec(39, {1, 0, int32_t(RGB(255, 0, 0)), 0});
    e.Rec(37, {1});
    e.Rec(43, {0, 0, 10, 10});
    return e.Finish();
}

TEST(Pictures, MetafilePictureIsPlayedIntoItsRectangle) {
    PictureScene ps;
    const int id = ps.Add(RedMetafile(), kBinKindMetafile);
    // On a painter over a DC and on one over an image alike.
    for (bool onImage : {false, true}) {
        Canvas canvas(60, 60);
        auto painter = onImage ? std::make_unique<KGdiPlusPainter>(&canvas.bmp)
                               : std::make_unique<KGdiPlusPainter>(&canvas.dc, TRUE);
        auto obj = PictureObject({10, 10, 30, 30}, id);
        render::DrawObject(*painter, obj.get(), ps.sc.ctx, 0, 0);
        // The painter is destroyed before the bitmap is read, so nothing it may still hold back is
        // missing from the pixels.
        painter.reset();
        EXPECT_EQ(canvas.bmp.GetPixel(20, 20), RGB(255, 0, 0)) << onImage;
        EXPECT_EQ(canvas.bmp.GetPixel(40, 40), RGB(255, 255, 255)) << onImage;
    }
}

TEST(Pictures, ACroppedMetafileShowsOnlyThePartItsCropKeeps) {
    // A plain metafile, red on its left half and blue on its right, with the left half cropped off: the
    // blue half fills the rectangle and nothing is drawn beyond it.
    mftest::WmfWriter w;
    w.Rec(0x20B, {0, 0});
    w.Rec(0x20C, {100, 100});
    w.Rec(0x2FA, {5, 0, 0, 0, 0});
    w.Rec(0x2FC, {0, 0x00FF, 0, 0});
    w.Rec(0x2FC, {0, 0, 0x00FF, 0});
    w.Rec(0x12D, {0});
    w.Rec(0x12D, {1});
    // This format writes its coordinates in reverse order: bottom, right, top, left. The red
    // rectangle thus covers x 0 to 50 and the blue one below x 50 to 100 of a picture 100 wide.
    w.Rec(0x41B, {100, 50, 0, 0});
    w.Rec(0x12D, {2});
    w.Rec(0x41B, {100, 100, 0, 50});
    PictureScene ps;
    const int id = ps.Add(w.Finish(), kBinKindMetafile);
    Canvas canvas(60, 60);
    auto painter = std::make_unique<KGdiPlusPainter>(&canvas.dc, TRUE);
    auto obj = PictureObject({10, 10, 30, 30}, id);
    // The margins stand in the object, as a native file keeps them; drawing hands them to its item.
    docmodel::SetPictureCropMargins(*obj, {50, 0, 0, 0});
    render::DrawObject(*painter, obj.get(), ps.sc.ctx, 0, 0);
    painter.reset();
    // Without the crop this point would be red. With it, the blue half is stretched to the frame's
    // 20 pixels, and the red half would land at x -10 to 10, which is why (5, 20) is tested for
    // white.
    EXPECT_EQ(canvas.bmp.GetPixel(12, 20), RGB(0, 0, 255));
    EXPECT_EQ(canvas.bmp.GetPixel(28, 20), RGB(0, 0, 255));
    EXPECT_EQ(canvas.bmp.GetPixel(5, 20), RGB(255, 255, 255)) << "the cropped part is not drawn";
}

TEST(Pictures, ANegativeCropMarginLeavesThatSideOfTheFrameEmpty) {
    // A 4 x 4 blue picture whose bottom margin is minus its height: the frame spans twice the picture,
    // which keeps its proportions in the top half instead of stretching over the whole frame. The same
    // on the left: the picture takes the right half.
    const struct Case {
        // With a margin of -4 the frame of 20 pixels stands for 8 picture pixels, so the picture's
        // 4 take up 10. At the bottom that leaves y 20 to 30 empty, on the left x 10 to 20, and
        // the probes lie well inside each half.
        int left, bottom;
        POINT blue, empty;
    } cases[] = {{0, -4, {20, 14}, {20, 26}}, {-4, 0, {26, 20}, {14, 20}}};
    for (const Case& c : cases) {
        PictureScene ps;
        const int id = ps.Add(fixtures::Png(4, 4, Pixels(16, 0xFF0000FF), false), 12);
        Canvas canvas(60, 60);
        auto painter = std::make_unique<KGdiPlusPainter>(&canvas.bmp);
        auto obj = PictureObject({10, 10, 30, 30}, id);
        docmodel::SetPictureCropMargins(*obj, {c.left, 0, 0, c.bottom});
        render::DrawObject(*painter, obj.get(), ps.sc.ctx, 0, 0);
        painter.reset();
        EXPECT_EQ(canvas.bmp.GetPixel(c.blue.x, c.blue.y), RGB(0, 0, 255)) << c.left << " " << c.bottom;
        EXPECT_EQ(canvas.bmp.GetPixel(c.empty.x, c.empty.y), RGB(255, 255, 255)) << c.left << " " << c.bottom;
    }
}

TEST(Pictures, OleObjectsDrawTheirStoredPreview) {
    PictureScene ps;
    // The preview is a metafile or a raster picture; without one nothing is drawn.
    const struct Case {
        // Item number 0 stands for an object without a preview. It must leave the canvas white and
        // not fall back on another item.
        int item;
        COLORREF inside;
    } cases[] = {{ps.Add(RedMetafile(), kBinKindMetafile), RGB(255, 0, 0)},
                 {ps.Add(fixtures::Png(4, 4, Pixels(16, 0xFF0000FF), false), 12), RGB(0, 0, 255)},
                 {0, RGB(255, 255, 255)}};
    for (const Case& c : cases) {
        Canvas canvas(60, 60);
        auto painter = std::make_unique<KGdiPlusPainter>(&canvas.bmp);
        ObjectRecord obj;
        obj.setKind(docmodel::kOle);
        obj.rect = obj.bounds = obj.frame = {10, 10, 30, 30};
        docmodel::SetOleItemId(obj, c.item);
        render::DrawObject(*painter, &obj, ps.sc.ctx, 0, 0);
        painter.reset();
        EXPECT_EQ(canvas.bmp.GetPixel(20, 20), c.inside) << c.item;
        EXPECT_EQ(canvas.bmp.GetPixel(40, 40), RGB(255, 255, 255)) << c.item;
    }
}

TEST(Icons, ClipArtIsHiddenInShowAndPrinterOutputSoundIsNot) {
    // The services are replaced for this scope only and have to outlive the draws below, since the
    // icons are looked up in the program folder of the source tree.
    platform::ScopedServices services;
    services.ProgramFolder(std::filesystem::path(PEMORA_SOURCE_DIR) / "data" / "program");
    struct Case {
        uint16_t kind;
        uint32_t flags;
        bool drawn;
    };
    // Clip art is drawn only in the case without flags. The sound case uses the same show flag
    // that hides clip art, so hiding has to depend on the kind and not on the flag alone.
    for (const Case c : {Case{docmodel::kClipArt, 0, true}, Case{docmodel::kClipArt, render::kDrawShow, false},
                         Case{docmodel::kClipArt, render::kDrawPrinter, false},
                         Case{docmodel::kSound, render::kDrawShow, true}}) {
        Scene sc;
        sc.s.painter = std::make_unique<KGdiPlusPainter>(&sc.s.canvas.bmp);
        sc.ctx.flags |= c.flags;
        ObjectRecord obj;
        obj.setKind(c.kind);
        obj.rect = obj.bounds = obj.frame = {0, 0, 32, 32};
        render::DrawObject(sc.s.p(), &obj, sc.ctx, 0, 0);
        // The point is half way down the icon's left edge. The check is only whether anything was
        // painted there, so it does not depend on the frame's colour.
        EXPECT_EQ(sc.s.At(0, 16) != RGB(255, 255, 255), c.drawn) << c.kind << " " << c.flags;  // the icon's frame
    }
}

}  // namespace
