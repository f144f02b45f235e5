#include "docmodel/text_services.h"

namespace docmodel {

std::function<std::unique_ptr<DocTextServices>()>& TextServicesMaker() {
    static std::function<std::unique_ptr<DocTextServices>()> maker;
    return maker;
}

}  // namespace docmodel
