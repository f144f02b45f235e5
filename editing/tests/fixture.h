/*
 * Lets a test act on the editing layer as a user would and then look at the outcome. Input goes
 * through Send as tool events to the layer, which works on the objects that Add put on the current
 * page; results show up in the object records, in the recorded notifications, cursors and undo
 * batches, and in the window's images. Positions given to Send are device pixels while object
 * rectangles are in document units, so tests convert between the two with ToDevice and Px.
 */
#pragma once
// A page view over a one-slide document of 10 x 7.5 inches in an offscreen window at 96 dpi, with its
// editing layer, a recording message sink, recording hooks, and a context with a recording undo
// recorder and the container text host.
#include <memory>
#include <vector>

#include "docmodel/context.h"
#include "docmodel/default_properties.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/context.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/src/input_map.h"
#include "geometry/objectgeometry.h"
#include "platform/font.h"
#include "platform/messages.h"
#include "platform/page_window.h"
#include "platform/services.h"
#include "render/context.h"
#include "render/velmar_view.h"

namespace editing::test {

class RecordingHost final : public EditingHost {
  public:
    struct Entry {
        int code;
        Note note;
    };
    void OnTrackNotify(int code, const Note& note) override { notes.push_back({code, note}); }
    void OnCursor(int code) override { cursors.push_back(code); }
    void OnToolRecord(int key, const PropertyRecord&) override { toolRecords.push_back(key); }
    // Searches from the newest entry back. The pointer leads into the notes vector, so a further
    // notification may invalidate it; null means the code was never reported.
    const Note* Last(int code) const {
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            if (it->code == code) return &it->note;
        return nullptr;
    }
    std::vector<Entry> notes;
    std::vector<int> cursors;
    std::vector<int> toolRecords;
};

struct Fixture {
    // 16384 units to the inch: 10 x 16384 = 163840 and 7.5 x 16384 = 122880, which is 960 x 720
    // pixels at 96 dpi.
    static constexpr int32_t kWidth = 163840, kHeight = 122880;
    // 96 dpi at 100 %: a pixel is 16384 / 96 document units.
    static constexpr int kZoom = 100;

    platform::RecordingMessageSink messages;
    platform::ScopedServices services;
    docmodel::CVelmarDoc doc;
    std::unique_ptr<platform::PageWindow> window;
    render::CVelmarView view{true};
    std::unique_ptr<render::KPageWindowHost> host;
    RecordingHost hooks;
    std::vector<UndoBatch> undo;
    std::shared_ptr<EditingContext> context = std::make_shared<EditingContext>();

    // The order matters: the message sink is installed before Services::Current() is handed on,
    // the page has its size before the window shows it, and SetZoom needs the host to exist. The
    // recording hooks are attached last, so they hold nothing from the set-up.
    explicit Fixture(int width = 1100, int height = 900) {
        services.Messages(messages);
        platform::SetFixedScreenDpi(96);
        context->recordUndo = [this](int32_t, UndoBatch batch) { undo.push_back(std::move(batch)); };
        context->makeTextHost = &MakeContainerTextHost;
        view.Render().editing = MakeViewEditingSeams(platform::Services::Current(), context);
        doc.Reset(0);
        const SIZE size{kWidth, kHeight};
        docmodel::CVelmarDoc::UpdatePageMetrics(*doc.slides().at(0), &size);
        doc.SetCurrentPage(0, docmodel::kSlidePage);
        doc.view().dpi = 96;
        window = platform::PageWindow::Create(width, height);
        view.SetDocument(&doc);
        host = std::make_unique<render::KPageWindowHost>(view, *window);
        SetZoom(kZoom);
        layer().SetHost(&hooks);
    }
    ~Fixture() {
        // By declaration order the context, undo list and hooks would be destroyed before the
        // host. Resetting it here takes the host down while everything it was built on is still
        // alive.
        host.reset();
    }

    EditingLayer& layer() { return Layer(view, platform::Services::Current(), context); }
    docmodel::DrawToolState& tools() { return doc.context().tools; }

    void SetZoom(int zoom) {
        doc.view().zoomPercent = zoom;
        doc.view().halfZoom = zoom / 2;
        // With the scroll origin back at zero, device positions do not depend on earlier
        // scrolling.
        doc.view().scrollOriginX = doc.view().scrollOriginY = 0;
        host->UpdateScrollSizes();
    }

    // Document units of n device pixels.
    int32_t Px(int n) const { return view.DeviceToDoc(n); }
    POINT ToDevice(POINT p) const {
        view.DocToDevicePoints({&p, 1});
        return p;
    }

    docmodel::ObjectRecord* Add(uint16_t kind, RECT r) {
        docmodel::ObjectPtr obj = docmodel::CreateDrawObject(0);
        obj->setKind(kind);
        obj->rect = obj->frame = obj->bounds = r;
        docmodel::NumberObjects(*obj);
        // The page takes ownership in AppendObject, so the plain pointer is fetched before the
        // move and stays usable as long as the document keeps the object.
        docmodel::ObjectRecord* raw = obj.get();
        doc.AppendObject(*doc.currentPage(), std::move(obj));
        geometry::UpdateObjectGeometry(*raw, true, true);
        return raw;
    }
    // A solid white-filled rectangle, n x m pixels at device point (x, y).
    docmodel::ObjectRecord* AddBoxPx(int x, int y, int w, int h, uint16_t kind = docmodel::kRectangle) {
        POINT a{x, y}, b{x + w, y + h};
        view.DeviceToDocPoints({&a, 1});
        view.DeviceToDocPoints({&b, 1});
        docmodel::ObjectRecord* o = Add(kind, {a.x, a.y, b.x, b.y});
        // Kinds without a fill return null here and stay as they were created.
        if (docmodel::FillRecord* fill = docmodel::ObjectFill(*o)) {
            docmodel::SolidFill solid;
            solid.color.entry = {200, 200, 255, 0, 1, 0, 0};
            fill->body = solid;
        }
        return o;
    }

    intptr_t Send(uint16_t code, uint32_t argument = 0, POINT* point = nullptr) {
        return layer().DispatchToolEvent(code, argument, point);
    }
    void Mode(uint16_t mode) {
        tools().toolMode = mode;
        Send(kEvToolEntered);
    }
    // A press, `steps` moves along the straight line and a release.
    void Drag(POINT from, POINT to, uint32_t flags = 0, int steps = 4) {
        Send(kEvPress, flags, &from);
        // Integer steps, the last one exactly on the end point: from 0 to 10 in four steps gives
        // 2, 5, 7 and 10. With zero steps the release follows the press directly.
        for (int i = 1; i <= steps; ++i) {
            POINT p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
            Send(kEvMove, flags, &p);
        }
        Send(kEvRelease, flags, &to);
    }
    intptr_t Click(POINT device, uint32_t flags = 0) {
        // The result reported is that of the press; what the release returns is dropped.
        const intptr_t r = Send(kEvPress, flags, &device);
        Send(kEvRelease, flags, &device);
        return r;
    }
    intptr_t Key(uint32_t vk, Modifiers m = {}) {
        auto in = MapKey(vk, m);
        // An unmapped key sends nothing and gives 0, which a caller cannot tell from a handler
        // that returned 0.
        return in ? Send(in->code, in->flags, &in->point) : 0;
    }
    const platform::Bitmap& Paint() {
        window->Invalidate(nullptr, true);
        window->Update();
        return window->Backing();
    }
};

}  // namespace editing::test
