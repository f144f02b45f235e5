#pragma once
// A page view on a fresh document, hosted in an offscreen page window.
#include <memory>

#include "docmodel/velmar_doc.h"
#include "platform/page_window.h"
#include "render/velmar_view.h"

namespace editing::testing {

struct ViewFixture {
    docmodel::CVelmarDoc doc;
    std::unique_ptr<platform::PageWindow> window = platform::PageWindow::Create(400, 300);
    render::CVelmarView view{true};
    std::unique_ptr<render::KPageWindowHost> host;
    ViewFixture() {
        doc.Reset(0);
        doc.view().dpi = 96;
        view.SetDocument(&doc);
        host = std::make_unique<render::KPageWindowHost>(view, *window);
        window->Update();
    }
    ~ViewFixture() { host.reset(); }
};

}  // namespace editing::testing
