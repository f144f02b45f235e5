// The page view's connector re-check after objects moved: the editing layer's connector operations.
#include "composition/src/binders.h"
#include "editing/connector_ops.h"
#include "render/velmar_view.h"

namespace composition::detail {

namespace {

void BindConnectors(const RootOptions&) {
    render::EditingSeams().revalidateConnector = &editing::RevalidateConnector;
}

void UnbindConnectors() {
    render::EditingSeams().revalidateConnector = nullptr;
}

void ReportConnectors(std::vector<SeamState>& out) {
    out.push_back({"render.viewEditing.revalidateConnector",
                   BoundTo(render::EditingSeams().revalidateConnector, &editing::RevalidateConnector)});
}

}  // namespace

Binder ConnectorsBinder() {
    return {"connectors", &BindConnectors, &UnbindConnectors, &ReportConnectors};
}

}  // namespace composition::detail
