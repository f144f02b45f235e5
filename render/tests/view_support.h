#pragma once
// A one-slide document of 10 x 7.5 inches with solid rectangles, for the page-view tests.
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "platform/font.h"

struct ViewDoc {
    docmodel::CVelmarDoc doc;
    static constexpr int32_t kWidth = 163840, kHeight = 122880;

    ViewDoc() {
        platform::SetFixedScreenDpi(96);
        doc.Reset(0);
        const SIZE size{kWidth, kHeight};
        docmodel::CVelmarDoc::UpdatePageMetrics(*doc.slides().at(0), &size);
        doc.SetCurrentPage(0, docmodel::kSlidePage);
        doc.view().dpi = 96;
    }
    // A solid, borderless rectangle on the current page (document units).
    docmodel::ObjectRecord* AddRect(RECT frame, COLORREF c) {
        docmodel::ObjectPtr obj = docmodel::CreateDrawObject(0);
        obj->setKind(docmodel::kRectangle);
        obj->frame = obj->bounds = obj->rect = frame;
        auto* data = obj->as<docmodel::RectData>();
        docmodel::SolidFill fill;
        fill.color.entry.red = GetRValue(c);
        fill.color.entry.green = GetGValue(c);
        fill.color.entry.blue = GetBValue(c);
        fill.color.entry.kind = 1;
        data->fill.body = fill;
        docmodel::ObjectRecord* raw = obj.get();
        doc.AppendObject(*doc.currentPage(), std::move(obj));
        return raw;
    }
};
