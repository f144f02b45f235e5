// The show's neighbours: the system's services and the pen colours, in the context the engine's shows
// share.
#include "composition/src/binders.h"
#include "platform/services.h"
#include "slideshow/context.h"
#include "slideshow/viewer_show.h"

namespace composition::detail {

std::shared_ptr<slideshow::ShowContext> MakeShowContext(platform::Services& services) {
    auto context = std::make_shared<slideshow::ShowContext>(services);
    context->penPalette = slideshow::ShowPenColours();
    return context;
}

}  // namespace composition::detail
