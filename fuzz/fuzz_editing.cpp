// Event sequences on the editing layer of a page view over a small page: any sequence of codes,
// flags and points (deletes, nudges, clicks, bands, table cells, rotation, point editing, text
// editing and its commands, property records, snapshots, drawing on a given device context, the grid
// on and off) must leave the layer and its page sound.
#include <cstddef>
#include <cstdint>

#include "docmodel/context.h"
#include "docmodel/default_properties.h"
#include "docmodel/object_create.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "geometry/objectgeometry.h"
#include "geometry/tabletool.h"
#include "platform/dc.h"
#include "platform/bitmap.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "base/kstring.h"
#include "editing/properties.h"
#include "editing/text_commands.h"
#include "richtext/char_format.h"
#include "richtext/context.h"
#include "richtext/font_tables.h"
#include "richtext/text_container.h"
#include "fuzz/engine_root.h"

namespace {

// The record a text-edit command takes while a text is open, made from the input's bytes; null for
// the commands that take none.
struct EditRecords {
    richtext::ZFontFaceSet font;
    richtext::ZTextColour colour;
    editing::TextFormatChange paragraph;
    docmodel::InsetBlock frame;
    base::KString text;

    void* For(uint16_t code, const uint8_t* b, POINT& p) {
        switch (code) {
            case editing::kEvFont:
                font = {};
                font.size = static_cast<int16_t>(b[0] * 8 - 40);
                font.style = b[1];
                font.face1 = b[2] & 1 ? "NanumGothic" : "";
                return &font;
            case editing::kEvColour:
                colour = richtext::ZTextColour::FromRgb(b[0], b[1], b[2]);
                return &colour;
            case editing::kEvApplyAttribute:
            case editing::kEvCellFormat8:
                paragraph = {static_cast<uint32_t>(b[0] | b[1] << 8), b[2], std::nullopt};
                if (b[3] & 1) {
                    paragraph.paragraph.emplace();
                    paragraph.paragraph->lineGap = static_cast<int16_t>(b[3] * 300 - 30000);
                    paragraph.paragraph->bulletType = b[2] % 8;
                }
                return &paragraph;
            case editing::kEvTextFormat:
                frame = {static_cast<uint16_t>(b[0] | b[1] << 8), b[2] * 100, b[3] * -50, b[2], b[3]};
                return &frame;
            case editing::kEvInsertString:
                text = base::KString(std::string(reinterpret_cast<const char*>(b), 4));
                return &text;
            default:
                return &p;
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EngineRoot();
    platform::RecordingMessageSink messages;
    platform::ScopedServices services;
    services.Messages(messages);
    // Each input starts from a fresh tool state and leaves no shared text container to the next.
    fuzz::EngineRoot().Docs()->tools = docmodel::DrawToolState{};
    {
        docmodel::CVelmarDoc doc(fuzz::EngineRoot().Docs());
        doc.Reset(0);
        doc.SetCurrentPage(0, docmodel::kSlidePage);
        doc.view().zoomPercent = 100;
        doc.view().halfZoom = 50;
        render::CVelmarView view(true);
        view.SetRenderContext(fuzz::EngineRoot().Render());
        view.SetDocument(&doc);
        const uint16_t kinds[] = {docmodel::kRectangle, docmodel::kTextBox, docmodel::kLine, docmodel::kPie,
                                  docmodel::kGroup,     docmodel::kTable,   docmodel::kPicture};
        for (int i = 0; i < 7; ++i) {
            docmodel::ObjectPtr o = docmodel::CreateDrawObject(0);
            o->setKind(kinds[i]);
            o->rect = o->frame = o->bounds = {i * 3000, i * 2000, i * 3000 + 5000, i * 2000 + 4000};
            if (auto* t = o->as<docmodel::TableData>()) {
                t->columns = 2;
                t->rows = 2;
                t->cells.resize(4);
            }
            docmodel::ObjectRecord* raw = o.get();
            doc.AppendObject(*doc.currentPage(), std::move(o));
            geometry::UpdateObjectGeometry(*raw, true, true);
        }
        // A path for point editing and a laid-out 3 x 3 table for cell ranges and border drags.
        {
            docmodel::ObjectPtr path = docmodel::CreateDrawObject(0);
            path->setKind(docmodel::kShape);
            path->rect = path->frame = path->bounds = {2000, 9000, 12000, 16000};
            if (auto* d = path->as<docmodel::PathData>())
                d->points = {{2000, 9000, 0}, {12000, 9000, 0}, {12000, 16000, 0}, {2000, 16000, 0}};
            docmodel::ObjectRecord* raw = path.get();
            doc.AppendObject(*doc.currentPage(), std::move(path));
            geometry::UpdateObjectGeometry(*raw, true, true);
            if (docmodel::ObjectPtr table = docmodel::CreateTableObject(doc, {6000, 1000, 24000, 10000}, 0, 3, 3)) {
                docmodel::ObjectRecord* t = table.get();
                if (t->rect.right == 0) t->rect = t->frame;
                doc.AppendObject(*doc.currentPage(), std::move(table));
                geometry::UpdateObjectGeometry(*t, true, true);
            }
        }
        editing::EditingLayer& layer = editing::Layer(view, fuzz::EngineRoot().Services(), fuzz::EngineRoot().Editing());
        EditRecords records;
        platform::DeviceContext dc(platform::Bitmap(64, 64));
        // Each step: a code (from 1325 on), flags, a point, and a tool mode now and then.
        for (size_t at = 0; at + 6 <= size; at += 6) {
            const uint16_t code = static_cast<uint16_t>(1325 + data[at] % 120);
            const uint32_t flags = static_cast<uint32_t>(data[at + 1]) << 16;
            POINT p{data[at + 2] * 4, data[at + 3] * 4};
            if (data[at + 4] == 0xFF) doc.context().tools.toolMode = data[at + 5] % 25;
            const bool record = code == editing::kEvReflow || code == editing::kEvApplyAttribute ||
                                code == editing::kEvReadFormat || code == editing::kEvReadLayoutWord ||
                                code == editing::kEvInsertString || code == editing::kEvFont ||
                                code == editing::kEvColour || code == editing::kEvDrawOverlay || code == editing::kEvCreate ||
                                code == editing::kEvEraseFeedbackDC || code == editing::kEvDrawFeedbackDC ||
                                code == editing::kEvObjectChanged || code == geometry::kEventTextStyle ||
                                code == geometry::kEventFill || code == 1412 || code == 1416 || code == 1417;
            if (layer.IsEditingText() && (code == editing::kEvFont || code == editing::kEvColour ||
                                          code == editing::kEvApplyAttribute || code == editing::kEvTextFormat ||
                                          code == editing::kEvInsertString)) {
                // An open text takes each command's own record.
                layer.DispatchToolEvent(code, flags, records.For(code, data + at + 2, p));
            } else if (code == editing::kEvDrawOverlay || code == editing::kEvEraseFeedbackDC ||
                       code == editing::kEvDrawFeedbackDC) {
                // Drawing on a given device context gets one now and then.
                layer.DispatchToolEvent(code, flags, data[at + 4] & 1 ? &dc : nullptr);
            } else {
                // Commands that take a record get none.
                layer.DispatchToolEvent(code, flags, record ? nullptr : &p);
            }
            if (data[at + 4] == 0xFA) {
                // The grid on (a step from the byte) or off.
                editing::EditingLayer::Grid grid;
                grid.stepX = grid.stepY = data[at + 5] * 40;
                layer.SetGrid(grid);
            }
            if (data[at + 4] == 0xFB && data[at + 5] < 16 && !layer.IsEditingText()) {
                // A property record of the byte's masks on the selection.
                editing::PropertyRecord r;
                r.mask = 1u << data[at + 5];
                r.kind = static_cast<uint16_t>(data[at + 2] % 26);
                r.textChanges = static_cast<uint32_t>(data[at + 3]) << 14;
                r.textAttr.size = static_cast<int16_t>(data[at + 2] * 4);
                r.fontRequest = static_cast<uint32_t>(data[at + 3]) << 14;
                r.font.size = static_cast<int16_t>(data[at + 2]);
                r.paragraphMembers = static_cast<uint16_t>(data[at + 3] << 8 | data[at + 2]);
                r.tableLayout = data[at + 3];
                r.pictureDisplayMask = data[at + 3];
                r.cellAlignment = {data[at + 2], data[at + 3]};
                r.playCount = data[at + 2] * 3 - 100;
                r.alpha = data[at + 3];
                layer.ApplyObjectProperties(r);
            }
            if (data[at + 4] == 0xFE) layer.TrackSelection(p, flags);
            if (data[at + 4] == 0xFD) layer.SelectInRect({p.x, p.y, p.x + data[at + 5] * 8, p.y + 300}, flags);
            if (data[at + 4] == 0xFC && layer.GetSelectedAt(0)) layer.TrackTextCursor(layer.GetSelectedAt(0), data[at + 5] % 6 - 1, false);
        }
    }
    fuzz::EngineRoot().Text()->FreeSharedContainer();
    return 0;
}
