// Property records applied to the selection, and cropping pictures.
#include <algorithm>
#include <cstdio>

#include "docmodel/attrib_blocks.h"
#include "docmodel/bin_cache.h"
#include "docmodel/native_reader.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/properties.h"
#include "geometry/objectgeometry.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/strings.h"

namespace editing {

namespace {

constexpr uint32_t kMessageLayerLockedProperties = 6961;
constexpr uint32_t kMessageProtectedCount = 6962;
constexpr uint16_t kProtectProperties = 2048;

void ApplyLine(docmodel::ObjectRecord& o, const docmodel::LineRecord& line, int depth) {
    if (depth > 64) return;
    if (auto* g = o.as<docmodel::GroupData>()) {
        for (auto& m : g->members) {
            ApplyLine(*m, line, depth + 1);
            if (g->flagWord & 1) break;
        }
        return;
    }
    if (auto* a = o.as<docmodel::ArrayData>()) {
        if (a->templ) ApplyLine(*a->templ, line, depth + 1);
        return;
    }
    if (auto* t = o.as<docmodel::TableData>()) {
        for (auto& cell : t->cells)
            for (auto& l : cell.lines) l = line;
        return;
    }
    std::visit(
        [&](auto& d) {
            if constexpr (requires { d.line; }) d.line = line;
        },
        o.data);
}

}  // namespace

void ClampCropMargins(int width, int height, const std::array<bool, 4>& given, std::array<int32_t, 4>& m) {
    // Order: left, right, top, bottom. At least 5 pixels stay between the opposite margins.
    const int32_t w = std::max(width, 0), h = std::max(height, 0);
    auto limit = [](int32_t v, int32_t high) { return std::clamp(v, 0, std::max(high, 0)); };
    if (given[0]) m[0] = limit(m[0], w - 5);
    if (given[1]) m[1] = limit(m[1], w - 5);
    if (given[2]) m[2] = limit(m[2], h - 5);
    if (given[3]) m[3] = limit(m[3], h - 5);
    if (given[1]) m[1] = limit(m[1], w - m[0] - 5);
    if (given[0]) m[0] = limit(m[0], w - m[1] - 5);
    if (given[3]) m[3] = limit(m[3], h - m[2] - 5);
    if (given[2]) m[2] = limit(m[2], h - m[3] - 5);
}

int EditingLayer::CropPicture(docmodel::ObjectRecord& object, const std::array<bool, 4>& given,
                              std::array<int32_t, 4> margins) {
    docmodel::CVelmarDoc* doc = document();
    const auto* picture = object.as<docmodel::PictureData>();
    if (!doc || object.kind != docmodel::kPicture || !picture) return 0;
    CVelmarCacheItem* item = doc->GetBinCache().FindItem(picture->itemNumber);
    BinPictureInfo info;
    if (!item || !item->GetPictureInfo(info) || info.width == 0 || info.height == 0) return 0;
    const int w = static_cast<int>(std::min<uint32_t>(info.width, INT32_MAX));
    const int h = static_cast<int>(std::min<uint32_t>(info.height, INT32_MAX));
    RECT old{};
    item->GetCropRect(old);
    // The margins now in force fill what is not given.
    std::array<int32_t, 4> m = {old.left, w - 1 - old.right, old.top, h - 1 - old.bottom};
    for (size_t i = 0; i < 4; ++i)
        if (given[i]) m[i] = margins[i];
    ClampCropMargins(w, h, {true, true, true, true}, m);
    item->SetCropMargins(m[0], m[1], m[2], m[3]);
    docmodel::SetPictureCropMargins(object, m);
    RECT now{};
    item->GetCropRect(now);
    if (now.left == old.left && now.right == old.right && now.top == old.top && now.bottom == old.bottom) return 0;
    RECT r = object.rect;
    geometry::NormalizeRect(r);
    const double oldW = double(old.right) - old.left + 1, oldH = double(old.bottom) - old.top + 1;
    const double sx = (double(r.right) - r.left) / oldW, sy = (double(r.bottom) - r.top) / oldH;
    const RECT before = r;
    const double left = r.left + (now.left - old.left) * sx, top = r.top + (now.top - old.top) * sy;
    r.left = static_cast<int32_t>(left);
    r.top = static_cast<int32_t>(top);
    r.right = static_cast<int32_t>(left + (double(now.right) - now.left + 1) * sx);
    r.bottom = static_cast<int32_t>(top + (double(now.bottom) - now.top + 1) * sy);
    object.rect = object.frame = r;
    geometry::UpdateObjectGeometry(object, true, true);
    InvalidateObjectArea(before);
    InvalidateObjectArea(object.bounds);
    return 1;
}

int EditingLayer::ApplyObjectProperties(const PropertyRecord& record) {
    const int n = CollectChangeableSelection(0);
    if (n < 0) platform::Services::Current().Messages().ShowString(kMessageLayerLockedProperties);
    if (n <= 0) return 0;
    const std::vector<docmodel::ObjectRecord*> objects(workArray_.begin(), workArray_.begin() + n);
    BeginUndoBatch(n, kUndoSnapshots);
    int changed = 0;
    for (docmodel::ObjectRecord* o : objects) {
        AddToUndoBatch(*o);
        if (o->protection & kProtectProperties) continue;
        const RECT before = o->bounds;
        const bool sameKind = record.kind == o->kind || (record.kind & 0x7FFF) == o->kind;
        if (sameKind) {
            if (auto* c = o->as<docmodel::ConnectorData>(); c && (record.kind & 0x8000)) c->style = record.connectorKind;
            if (auto* p = o->as<docmodel::PolygonData>(); p && o->kind == docmodel::kPolygon) {
                p->corners = record.polygonCorners;
                p->mode = record.polygonMode;
            }
            if (auto* e = o->as<docmodel::EllipseData>()) {
                e->startAngle = record.startAngle;
                e->endAngle = record.endAngle;
                e->arcStyle = record.arcStyle;
                o->kind = record.startAngle > 0 || record.endAngle < 3600 ? docmodel::kPie : docmodel::kEllipse;
            }
            if (auto* a = o->as<docmodel::ArrayData>()) {
                a->grid.rows = record.arrayRows;
                a->grid.columns = record.arrayColumns;
                a->grid.columnStep = record.arraySpacingX;
                a->grid.rowStep = record.arraySpacingY;
            }
        }
        if (record.mask & kPropLineAndFill) {
            if (record.fill) docmodel::SetObjectFill(*o, *record.fill, docmodel::kFillOwn, false);
            ApplyLine(*o, record.line, 0);
        }
        if (record.mask & kPropLine) ApplyLine(*o, record.line, 0);
        if (record.mask & kPropSize) view_.ResizeObject(*o, record.size);
        if (record.mask & kPropTransform) view_.ApplyAtCentre(*o, record.rotation);
        if (record.mask & kPropPosition) view_.MoveObject(*o, record.position);
        if (record.mask & kPropStyle) docmodel::SetObjectShadow(*o, record.shadow ? &*record.shadow : nullptr);
        if ((record.mask & kPropCrop) && o->kind == docmodel::kPicture) CropPicture(*o, record.cropGiven, record.crop);
        geometry::UpdateObjectGeometry(*o, true, true);
        InvalidateObjectArea(before);
        InvalidateObjectArea(o->bounds);
        ++changed;
    }
    CommitUndoBatch();
    RecalcSelectionFrame();
    UpdateSelectionInfo();
    if (changed < n) {
        std::u16string text(platform::LoadString(kMessageProtectedCount));
        if (const size_t at = text.find(u"%d"); at != std::u16string::npos) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", n - changed);
            std::u16string number;
            for (const char* c = digits; *c; ++c) number += static_cast<char16_t>(*c);
            text.replace(at, 2, number);
        }
        platform::Services::Current().Messages().ShowText(text, kMessageProtectedCount);
    }
    return changed;
}

}  // namespace editing
