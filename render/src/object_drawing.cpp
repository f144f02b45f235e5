/*
 * Draws document objects through a painter, dispatching on the object's kind. DrawObject tests
 * visibility, DrawObjectWithShadow lays down the shadow first, and DrawObjectByKind calls the
 * drawing routine for the kind; groups and arrays then re-enter DrawObject for their parts, while
 * a parallel wireframe path draws outlines. One mutable DrawContext travels through the whole
 * recursion, so code that changes its flags, override colour or site setting restores them through
 * scoped savers. Results steer partial drawing: a positive value marks a part as done, and 0 means
 * skipped, stopped or only counted. The rest derives shaded member fills for groups, counts
 * transparent fills, and serves table drawing with fill and line steps.
 */
#include "render/object_drawing.h"

#include <algorithm>
#include <utility>

#include "docmodel/bin_cache.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectmove.h"
#include "geometry/objecttransform.h"
#include "geometry/presetshade.h"
#include "geometry/transform.h"
#include "geometry/velmardraw.h"
#include "render/context.h"
#include "render/src/object_render_impl.h"
#include "render/src/line_drawing.h"
#include "render/painter.h"
#include "render/pattern_fill.h"
#include "render/picture_objects.h"
#include "render/seams.h"
#include "render/table_drawing.h"

namespace render {

using docmodel::ObjectChain;

namespace {

// Restores the fields a nested drawing changes.
struct SavedFlags {
    // Held by reference, so the context must outlive the saver. Only flags and overrideColour are
    // put back; counters such as arrayCellsDrawn and the stop request carry on past the nested
    // drawing.
    DrawContext& ctx;
    uint32_t flags;
    docmodel::ColorRecord colour;
    explicit SavedFlags(DrawContext& c) : ctx(c), flags(c.flags), colour(c.overrideColour) {}
    ~SavedFlags() {
        ctx.flags = flags;
        ctx.overrideColour = colour;
    }
};

// Switches connection sites off while the parts of a group or array are drawn. The old value is
// back by the time DrawObjectByKind tests showSites, so the container can still show its own
// sites.
struct SavedSites {
    DrawContext& ctx;
    int16_t value;
    explicit SavedSites(DrawContext& c) : ctx(c), value(c.showSites) { c.showSites = 0; }
    ~SavedSites() { ctx.showSites = value; }
};

// The interruption probe: this system never interrupts a drawing.
bool InterruptionRequested() {
    // Since this is false, stopRequested is not raised by the loops below; they still obey it when
    // it is already set in the context.
    return false;
}

// Kinds whose fill is examined in a counting pass. Pictures are counted through their item number
// instead, and the remaining kinds add nothing.
bool CountsFill(int kind) {
    switch (kind) {
        case docmodel::kRectangle:
        case docmodel::kEllipse:
        case docmodel::kPie:
        case docmodel::kShape:
        case docmodel::kPolygon:
        case docmodel::kText:
        case docmodel::kTextBox: return true;
        default: return false;
    }
}

// Draws the members in stored order, so later ones cover earlier ones. Returns the last member's
// result, -1 when no member was handled, and 0 when a stop left members undrawn. In a partial pass
// a member with pendingPaint 0 is skipped, and a positive result clears pendingPaint so that the
// next partial pass skips it too.
int DrawGroup(KPainter& p, ObjectRecord& group, DrawContext& ctx, int32_t dx, int32_t dy, bool wireframe) {
    auto* g = group.as<docmodel::GroupData>();
    if (!g) return 1;
    SavedSites sites(ctx);
    std::vector<std::optional<FillRecord>> derived;
    // When no fills can be derived the vector stays empty, and the size test in the loop then
    // leaves every member with its own fill.
    if (!wireframe && (g->flagWord & 1) && ctx.draw) DeriveGroupFills(group, (g->flagWord & 2) != 0, *ctx.draw, derived);
    int result = -1;
    const size_t n = g->members.size();
    for (size_t i = 0; i < n; ++i) {
        ObjectRecord* member = g->members[i].get();
        if (!member) continue;
        if ((ctx.flags & kDrawPartial) && member->pendingPaint == 0) {
            result = 0;
        } else {
            // A derived fill is drawn in place of the member's own and the stored fill put back after.
            FillRecord* own = i < derived.size() && derived[i] ? docmodel::ObjectFill(*member) : nullptr;
            // The swap changes the stored document object, so the second swap must follow the draw
            // on every path that reaches it; otherwise the member would keep the derived fill.
            if (own) std::swap(*own, *derived[i]);
            result = wireframe ? DrawObjectWireframe(p, member, ctx, dx, dy) : DrawObject(p, member, ctx, dx, dy);
            if (own) std::swap(*own, *derived[i]);
            if (result > 0) member->pendingPaint = 0;
        }
        if ((ctx.flags & kDrawInterruptible) && result > 0 && !ctx.stopRequested && InterruptionRequested())
            ctx.stopRequested = 1;
        if (ctx.stopRequested) {
            // A stop noticed after the last member leaves nothing undone, so the real result is
            // returned instead of 0.
            if (i + 1 == n) break;
            return wireframe ? 0 : 0;
        }
    }
    return result;
}

// Draws the one template object at every cell origin; no cell has an object of its own. For
// partial passes cellsLeft records how many cells remain after the last one finished, which lets a
// later pass resume behind it.
int DrawArray(KPainter& p, ObjectRecord& array, DrawContext& ctx, int32_t dx, int32_t dy, bool wireframe) {
    auto* a = array.as<docmodel::ArrayData>();
    if (!a || !a->templ) return 1;
    ObjectRecord& member = *a->templ;
    const RECT b = member.bounds;
    // Bounds include their right and bottom edges, so full drawing adds 1: edges 10 and 19 give a
    // width of 10. The wireframe uses the plain difference, 9. The 64-bit subtraction keeps
    // extreme coordinates from overflowing before the clamp.
    const int64_t w = int64_t{b.right} - b.left + (wireframe ? 0 : 1);
    const int64_t h = int64_t{b.bottom} - b.top + (wireframe ? 0 : 1);
    const SIZE cell{static_cast<int32_t>(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX)),
                    static_cast<int32_t>(std::clamp<int64_t>(h, INT32_MIN, INT32_MAX))};
    int columns = 0, rows = 0;
    geometry::ArrayWalkExtent(a->grid, columns, rows);
    SavedSites sites(ctx);
    const int total = columns * rows;
    int result = 1;
    const auto drawCell = [&](int column, int row) {
        const POINT o = geometry::GetGridCellOrigin(column, row, a->grid, cell);
        const auto cx = static_cast<int32_t>(std::clamp<int64_t>(int64_t{dx} + o.x, INT32_MIN, INT32_MAX));
        const auto cy = static_cast<int32_t>(std::clamp<int64_t>(int64_t{dy} + o.y, INT32_MIN, INT32_MAX));
        // The count lives in the context, so nested arrays share one limit of kMaxArrayCells. It
        // rises before the cell is drawn, so an outer cell is counted ahead of the cells inside
        // it.
        ++ctx.arrayCellsDrawn;
        return wireframe ? DrawObjectWireframe(p, &member, ctx, cx, cy) : DrawObject(p, &member, ctx, cx, cy);
    };
    if (wireframe) {
        for (int j = 0; j < columns; ++j)
            for (int i = 0; i < rows; ++i) {
                if (ctx.arrayCellsDrawn >= geometry::kMaxArrayCells) return result;
                result = drawCell(j, i);
            }
        return result;
    }
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            if (ctx.arrayCellsDrawn >= geometry::kMaxArrayCells) return result;
            // Cells still to come after this one. With 3 columns and 2 rows, row 1 column 0 gives
            // 6 - 1 - 3 = 2. Once it is drawn cellsLeft is 2, so the next partial pass skips
            // countdowns 5 to 2 and draws only the last two cells.
            const int countdown = total - 1 - (i * columns + j);
            if (ctx.flags & kDrawPartial) {
                if (countdown >= a->cellsLeft) {
                    result = 0;
                    continue;
                }
                geometry::UpdateArrayCellCounts(member);
            }
            result = drawCell(j, i);
            if (result > 0) a->cellsLeft = countdown;
            if (ctx.flags & kDrawInterruptible) {
                // A 0 with a stop pending means the cell itself was cut short; cellsLeft was not
                // lowered for it, so a later partial pass draws this cell again.
                if (result == 0 && ctx.stopRequested) return 0;
                if (!ctx.stopRequested && InterruptionRequested()) ctx.stopRequested = 1;
            }
            if (ctx.stopRequested && !(i == rows - 1 && j == columns - 1)) return 0;
        }
    // Reached only when the loops run to their end; returns at the cell limit or on a stop keep
    // the countdown of the last finished cell.
    a->cellsLeft = 0;
    return result;
}

// A drawing object as the object transforms see it; members and the array's child come along.
class TransformTarget : public geometry::TransformableObject {
  public:
    // Wraps the whole tree below the object at once. The wrappers hold references into that tree,
    // so it must outlive them and its members must not be replaced meanwhile. Null members are
    // left out, so positions here can differ from those in the group.
    explicit TransformTarget(ObjectRecord& obj) : obj_(obj) {
        if (ObjectChain* members = docmodel::GroupMembers(obj))
            for (auto& m : *members)
                if (m) members_.push_back(std::make_unique<TransformTarget>(*m));
        if (auto* a = obj.as<docmodel::ArrayData>(); a && a->templ) child_ = std::make_unique<TransformTarget>(*a->templ);
    }
    int Kind() const override { return obj_.kind; }
    RECT GetObjectRectEx() const override { return geometry::GetObjectRectEx(obj_, false); }
    POINT GetObjectCenter() const override { return geometry::GetObjectCenter(obj_); }
    RECT Frame() const override { return obj_.frame; }
    std::optional<geometry::ObjectTransform>& Transform() override { return obj_.transform; }
    void OffsetObject(int32_t dx, int32_t dy) override {
        POINT d{dx, dy};
        geometry::OffsetObject(obj_, d);
    }
    void UpdateObjectGeometry() override { geometry::UpdateObjectGeometry(obj_, false, true); }
    // The pointers are borrowed from members_ and stay valid only as long as this target.
    std::vector<geometry::TransformableObject*> Members() override {
        std::vector<geometry::TransformableObject*> out;
        for (auto& m : members_) out.push_back(m.get());
        return out;
    }
    geometry::TransformableObject* ArrayChild() override { return child_.get(); }

  private:
    ObjectRecord& obj_;
    std::vector<std::unique_ptr<TransformTarget>> members_;
    std::unique_ptr<TransformTarget> child_;
};

// A turned or flipped group is drawn as a copy whose members carry the group's transform.
int DrawTransformedGroup(KPainter& p, ObjectRecord& group, DrawContext& ctx, int32_t dx, int32_t dy, int argument) {
    std::optional<geometry::ObjectTransform> transform = std::move(group.transform);
    // The transform is taken off before copying so that the copy starts without one.
    // DrawObjectByKind sends a transformed group back here, so a copy that kept it would recurse.
    // The group gets its transform back before the copy result is tested, so a failed copy leaves
    // it unchanged.
    group.transform.reset();
    ObjectRecord copy;
    const int copied = docmodel::CopyDrawObject(copy, group);
    group.transform = std::move(transform);
    if (!copied) return 1;
    TransformTarget target(copy);
    geometry::ApplyObjectTransform(target, &*group.transform, geometry::kTransformMembers, nullptr);
    // Attached text and connection sites are handled by this nested call for the copy, because the
    // outer DrawObjectByKind returns straight after this function.
    DrawObjectByKind(p, copy, ctx, dx, dy, argument);
    return 1;
}

// A layout with empty text counts as no text, which spares the caller the frame computation and
// the text hook.
bool HasDrawableText(const ObjectRecord& obj) {
    if (!obj.textLayout) return false;
    const auto& t = obj.textLayout->text;
    return !t.empty();
}

// Leaves pass unset; DrawTable fills it in, and without it the table steps fall back to a context
// of their own.
TableDrawContext TableContextOf(const DrawContext& ctx) {
    TableDrawContext t;
    t.flags = ctx.flags;
    t.shadowColour = ColorRefOf(ctx.overrideColour);
    t.pageFields = ctx.pageFields;
    t.scheme = ctx.scheme;
    // Called for its effect, with the result dropped; it has to come before render is copied on
    // the next line.
    ctx.Render();
    t.render = ctx.render;
    return t;
}

// The in-table flag is set before the table context is built, because that context takes a copy of
// the flags. Setting pass to this context lets FillTableRect and StrokeTableLine draw with the
// same flags and override colour as the table. Callers have already checked that ctx.draw is set.
void DrawTable(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    SavedFlags saved(ctx);
    ctx.flags |= kDrawInTable;
    TableDrawContext t = TableContextOf(ctx);
    t.pass = &ctx;
    DrawTableObject(p, *ctx.draw, &obj, t, dx, dy);
}

// A fill or line step of a table: in the table's pass, or outside one in colour output at 100 %
// with no clip.
template <typename Step>
void InTablePass(const TableDrawContext& table, Step step) {
    if (table.pass && table.pass->draw) {
        step(*table.pass);
        return;
    }
    geometry::CVelmarDraw draw;
    // Halved limits keep the width and height of the clip within 32 bits: 1073741823 + 1073741824
    // is exactly INT32_MAX. The context and its draw are locals, so a step must not keep a pointer
    // to either.
    draw.SetClipRect(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2);
    DrawContext fallback;
    fallback.draw = &draw;
    fallback.render = table.render;
    step(fallback);
}

}  // namespace

// Device bounds with exclusive right and bottom edges, as used by the visibility tests.
// Normalising comes first, so the extra pixel goes on the far side even if the conversion swapped
// the edges. A horizontal line with top and bottom at 50 becomes 50 to 51 and is not empty.
RECT ObjectDeviceRect(const ObjectRecord& object, const geometry::CVelmarDraw& draw, int32_t dx, int32_t dy) {
    RECT r = MovedRect(object.bounds, dx, dy);
    draw.DocToDeviceRect(r);
    geometry::NormalizeRect(r);
    r.right += 1;
    r.bottom += 1;
    return r;
}

// A null object, a missing draw or an object outside the visible area returns 1, so a partial pass
// treats it as done and does not come back to it.
int DrawObject(KPainter& p, ObjectRecord* object, DrawContext& ctx, int32_t dx, int32_t dy) {
    if (!object) return 1;
    if (ctx.displayFlags & 1) return DrawObjectWireframe(p, object, ctx, dx, dy);
    if (!ctx.draw) return 1;
    if (!ctx.draw->IsAreaVisible(ObjectDeviceRect(*object, *ctx.draw, dx, dy))) return 1;
    return DrawObjectWithShadow(p, *object, ctx, dx, dy);
}

// The shadow is the object itself, drawn first at the shadow offset in one override colour, with
// the object then drawn over it. With dx 100 and an x offset of 20 the shadow is drawn at 120. The
// shadow goes back through DrawObject and so gets its own visibility test; the shadow-pass flag
// stops it, and the parts inside it, from casting further shadows.
int DrawObjectWithShadow(KPainter& p, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy) {
    docmodel::ShadowRecord* shadow =
        object.transform && object.transform->shadow ? &*object.transform->shadow : nullptr;
    if (!(ctx.flags & (kDrawShadowPass | kDrawCounting)) && shadow && geometry::ShadowHasOffset(*shadow)) {
        SavedFlags saved(ctx);
        // An override colour already in force is kept for the shadow too; only without one is the
        // shadow's own colour worked out, and turned grey for non-colour output.
        if (!(ctx.flags & kDrawOverride)) {
            ctx.overrideColour = ShadowColour(*shadow, ctx);
            if (ctx.flags & kDrawNonColour) MakeGreyColour(ctx.overrideColour, !(ctx.flags & kDrawGreyscale));
        }
        ctx.flags |= kDrawShadowPass | kDrawOverride;
        const auto sx = static_cast<int32_t>(std::clamp<int64_t>(int64_t{dx} + shadow->xOffset, INT32_MIN, INT32_MAX));
        const auto sy = static_cast<int32_t>(std::clamp<int64_t>(int64_t{dy} + shadow->yOffset, INT32_MIN, INT32_MAX));
        DrawObject(p, &object, ctx, sx, sy);
    }
    return DrawObjectByKind(p, object, ctx, dx, dy, 0);
}

// A counting pass only updates transparentCount and returns 0 without painting. Otherwise the body
// comes first, then attached text, then site marks, so each lies over the one before. Only groups
// and arrays report their own result; the other kinds return 1. The argument matters only to text
// boxes and is handed on through transformed groups.
int DrawObjectByKind(KPainter& p, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy, int argument) {
    if (!ctx.draw) return 1;
    if (ctx.flags & kDrawCounting) {
        if (CountsFill(object.kind))
            CountTransparentFill(docmodel::ObjectFill(object), ctx);
        else if (const auto* pic = object.as<docmodel::PictureData>())
            CountTransparentPicture(pic->itemNumber, ctx);
        return 0;
    }
    if (object.kind == docmodel::kGroup && geometry::HasTransform(geometry::Get(object.transform)))
        return DrawTransformedGroup(p, object, ctx, dx, dy, argument);
    int result = 1;
    auto& text = ctx.Render().text;
    switch (object.kind) {
        case docmodel::kLine: DrawLineObject(p, object, ctx, dx, dy); break;
        case docmodel::kRectangle: DrawRectangleObject(p, object, ctx, dx, dy); break;
        case docmodel::kEllipse:
        case docmodel::kPie: DrawEllipseObject(p, object, ctx, dx, dy); break;
        case docmodel::kShape: DrawFreeformObject(p, object, ctx, dx, dy); break;
        case docmodel::kPolygon: DrawPolygonObject(p, object, ctx, dx, dy); break;
        case docmodel::kPicture: DrawPictureObject(p, object, ctx, dx, dy); break;
        case docmodel::kText:
            if (text.drawTextObject) text.drawTextObject(p, object, ctx, dx, dy);
            break;
        case docmodel::kGroup: result = DrawGroup(p, object, ctx, dx, dy, false); break;
        case docmodel::kArray: result = DrawArray(p, object, ctx, dx, dy, false); break;
        case docmodel::kClipArt:
        case docmodel::kSound: DrawObjectIcon(p, object, ctx, dx, dy); break;
        case docmodel::kTextBox:
            // The text hooks may be unset. A text box then still gets its frame, while a text
            // object draws nothing.
            if (text.drawTextBoxObject)
                text.drawTextBoxObject(p, object, ctx, dx, dy, argument, -1);
            else
                DrawTextBoxFrame(p, object, ctx, dx, dy);
            break;
        case docmodel::kDimension: DrawDimensionLine(p, object, ctx, dx, dy); break;
        case docmodel::kConnector: DrawConnectorObject(p, object, ctx, dx, dy); break;
        case docmodel::kTable: DrawTable(p, object, ctx, dx, dy); break;
        case docmodel::kActionButton: DrawActionButton(p, object, ctx, dx, dy); break;
        case docmodel::kMovie: DrawMovieObject(p, object, ctx, dx, dy); break;
        case docmodel::kPreset: DrawPresetShape(p, object, ctx, dx, dy); break;
        case docmodel::kOle: DrawOleObject(p, object, ctx, dx, dy); break;
        default: break;  // chords, blends, external objects, charts and word art draw nothing
    }
    if (HasDrawableText(object) && (!(ctx.objectState & 2) || (ctx.flags & kDrawPageBitmapText)) &&
        text.drawAttachedText) {
        const RECT frame = MovedRect(geometry::GetTextFrameRect(object), dx, dy);
        SavedFlags saved(ctx);
        ctx.flags |= kDrawInTable;
        text.drawAttachedText(p, object, frame, ctx);
    }
    if (ctx.showSites && (ctx.flags & kDrawSites)) DrawConnectionSites(p, object, ctx, dx, dy);
    return result;
}

// Unlike DrawObjectByKind, this path draws no shadow, attached text or site marks, and it ignores
// group transforms. Tables and action buttons use the same routines as in full drawing.
int DrawObjectWireframe(KPainter& p, ObjectRecord* object, DrawContext& ctx, int32_t dx, int32_t dy) {
    if (!object || !ctx.draw) return 1;
    if (!ctx.draw->IsAreaVisible(ObjectDeviceRect(*object, *ctx.draw, dx, dy))) return 1;
    auto& text = ctx.Render().text;
    switch (object->kind) {
        case docmodel::kGroup: {
            const int r = DrawGroup(p, *object, ctx, dx, dy, true);
            // Only a 0 from the group is passed on; the -1 of a group without members becomes 1.
            return r == 0 ? 0 : 1;
        }
        case docmodel::kArray: DrawArray(p, *object, ctx, dx, dy, true); return 1;
        case docmodel::kText:
            if (text.drawSimpleText) text.drawSimpleText(p, *object, ctx, dx, dy);
            return 1;
        case docmodel::kTextBox:
            if (text.drawTextFrameObject)
                text.drawTextFrameObject(p, *object, ctx, dx, dy);
            else
                DrawTextBoxFrame(p, *object, ctx, dx, dy);
            return 1;
        case docmodel::kClipArt:
        case docmodel::kMovie:
        case docmodel::kSound: DrawIconOf(p, *object, ctx, dx, dy); return 1;
        case docmodel::kActionButton: DrawActionButton(p, *object, ctx, dx, dy); return 1;
        case docmodel::kTable: DrawTable(p, *object, ctx, dx, dy); return 1;
        default: DrawOutlineWireframe(p, *object, ctx, dx, dy); return 1;
    }
}

void DrawSiteMark(KPainter& p, const geometry::CVelmarDraw& draw, POINT point) {
    p.PushPen(platform::PS_SOLID, 1, 0xFF0000, 0);
    p.PushNullBrush();
    // With this raster mode, drawing the same mark a second time brings the old pixels back. The
    // centre pixel lies on both diagonals, is inverted twice and so keeps its background colour.
    const int previous = p.SetROP2(platform::R2_NOTXORPEN);
    POINT d = point;
    draw.DocToDevicePoints({&d, 1});
    p.MoveTo(d.x - 4, d.y - 4);
    // LineTo leaves out its end point, so ending at +5 paints up to +4 and the cross is symmetric:
    // 9 pixels on each diagonal, from -4 to +4.
    p.LineTo(d.x + 5, d.y + 5);
    p.MoveTo(d.x + 4, d.y - 4);
    p.LineTo(d.x - 5, d.y + 5);
    p.PopPen();
    p.PopBrush();
    p.SetROP2(previous);
}

// Sites and offsets are added in document units; DrawSiteMark converts the sum to device pixels,
// which keeps the mark the same size at any zoom.
void DrawConnectionSites(KPainter& p, ObjectRecord& object, const DrawContext& ctx, int32_t dx, int32_t dy) {
    if (!ctx.draw) return;
    for (POINT s : geometry::GetConnectionSites(object)) DrawSiteMark(p, *ctx.draw, {s.x + dx, s.y + dy});
}

int CountTransparentPicture(int itemId, DrawContext& ctx) {
    const int answer = GetPictureItemTransparency(itemId, ctx, 0, 0);
    if (answer) ++ctx.transparentCount;
    return answer;
}

// Only a pattern fill, type 4, refers to a picture item. The low 16 bits are the item number, and
// 0 means no item: 0x10005 is looked up as item 5, while 0x10000 counts nothing.
int CountTransparentFill(const FillRecord* fill, DrawContext& ctx) {
    if (!fill || fill->type() != 4) return 0;
    const int id = static_cast<int>(std::get<docmodel::PatternFill>(fill->body).itemNumber & 0xFFFF);
    return id ? CountTransparentPicture(id, ctx) : 0;
}

namespace {

// The mark word: the 16-bit word after the level, at the fill's 18th byte.
int16_t FillMarkWord(const FillRecord& fill) {
    // Each fill kind keeps these bytes in a different field. For the two-colour kinds they are the
    // blue and fourth bytes of the second colour, low byte first: blue 9 with fourth 0 gives 9,
    // the value DeriveMemberFill tests for.
    if (const auto* s = std::get_if<docmodel::SolidFill>(&fill.body)) return s->value18;
    const auto second = [](const docmodel::ColorRecord& c) {
        return static_cast<int16_t>(c.entry.blue | (c.entry.fourth << 8));
    };
    if (const auto* t = std::get_if<docmodel::TwoColorFill>(&fill.body)) return second(t->second);
    if (const auto* g = std::get_if<docmodel::GradientFill>(&fill.body)) return second(g->second);
    if (const auto* p = std::get_if<docmodel::PatternFill>(&fill.body)) return second(p->background);
    return 0;
}

}  // namespace

// Shades the group's key fill by the level stored in the member's fill. 128 is neutral: level 160
// gives an amount of 32, and with inversion on and a mark of 9 it gives -32. Level 10000 takes the
// key fill unshaded, as does a key type outside 1 to 5.
FillRecord DeriveMemberFill(const FillRecord& key, const FillRecord& member, bool invertMarked) {
    const int level = geometry::GetFillShadeWord(member);
    if (level == 10000) return key;
    const int mark = FillMarkWord(member);
    const int amount = invertMarked && mark == 9 ? 128 - level : level - 128;
    FillRecord out;
    docmodel::ColorRecord first;
    uint8_t alpha = docmodel::GetFillAlpha(&key);
    switch (key.type()) {
        case 1: out = key; break;
        case 2: first = std::get<docmodel::TwoColorFill>(key.body).first; break;
        case 3: first = std::get<docmodel::GradientFill>(key.body).second; break;
        case 4: {
            first = std::get<docmodel::PatternFill>(key.body).foreground;
            std::swap(first.entry.red, first.entry.blue);
            break;
        }
        case 5: first = ReadMotif(std::get<docmodel::PictureFill>(key.body)).motif; break;
        default: return key;
    }
    if (key.type() == 2) {
        out = key;  // a hatch keeps its two colours
    } else if (key.type() != 1) {
        // Gradient, pattern and picture keys are reduced to a fill built from one representative
        // colour, carrying the key's alpha, before the shading is applied.
        docmodel::InitFillFromColor(out, first, 0, alpha);
    }
    LightenFillColours(out, amount);
    return out;
}

// Fills out with one entry per member, at the same index. The entry is empty for the key member
// itself, for null members and for members without a fill. Returns false with out empty when
// mainPart is not a valid index or the key member has no fill.
bool DeriveGroupFills(ObjectRecord& group, bool invertMarked, const geometry::CVelmarDraw& draw,
                      std::vector<std::optional<FillRecord>>& out) {
    out.clear();
    auto* g = group.as<docmodel::GroupData>();
    if (!g || g->mainPart < 0 || static_cast<size_t>(g->mainPart) >= g->members.size()) return false;
    ObjectRecord* keyObject = g->members[static_cast<size_t>(g->mainPart)].get();
    const FillRecord* keyFill = keyObject ? docmodel::ObjectFill(*keyObject) : nullptr;
    if (!keyFill) return false;
    // Colours are resolved on a copy, so the key member's stored fill keeps its original colour
    // references.
    FillRecord key = *keyFill;
    ResolveFillColours(draw, key);
    out.resize(g->members.size());
    for (size_t i = 0; i < g->members.size(); ++i) {
        if (i == static_cast<size_t>(g->mainPart) || !g->members[i]) continue;
        if (const FillRecord* own = docmodel::ObjectFill(*g->members[i]))
            out[i] = DeriveMemberFill(key, *own, invertMarked);
    }
    return true;
}

// The incoming rectangle has exclusive right and bottom edges while DrawRectShape is given
// inclusive ones, hence the subtraction: 10 to 20 is passed as 10 to 19. The fill is copied
// because the table's own record is const, and the default line record stands for no outline.
void FillTableRect(KPainter& p, const RECT& device, const FillRecord& fill, const TableDrawContext& table) {
    InTablePass(table, [&](DrawContext& ctx) {
        FillRecord copy = fill;
        LineRecord none;
        DrawRectShape(p, {device.left, device.top, device.right - 1, device.bottom - 1}, &copy, none, ctx);
    });
}

// The end points are already in device pixels, but the line width is still in document units, so
// only the width flag is passed. The line is copied because the stroke takes a modifiable record.
void StrokeTableLine(KPainter& p, POINT from, POINT to, const LineRecord& line, const TableDrawContext& table) {
    InTablePass(table, [&](DrawContext& ctx) {
        LineRecord copy = line;
        const POINT pts[2] = {from, to};
        DrawStyledPolyline(p, *ctx.draw, 2, pts, copy, kStrokeWidthInDocUnits, false, &ctx);
    });
}

// Changes only bit 2 of the state, so state 3 becomes 1 on release. Objects of another kind and
// buttons without an inner object are left alone. Nothing is repainted here; the caller has to
// redraw the button.
void SetActionButtonState(ObjectRecord& object, bool pressed) {
    if (object.kind != docmodel::kActionButton) return;
    auto* b = object.as<docmodel::ActionButtonData>();
    if (!b || !b->inner) return;
    if (pressed)
        b->state |= 2;
    else
        b->state &= static_cast<uint8_t>(~2u);
}

}  // namespace render
