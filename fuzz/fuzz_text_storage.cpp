// Loads arbitrary bytes as a text box's stored text through a text container, lays it out in the
// container's editor, saves it, and loads and saves the saved form again: both saves must be equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "platform/font.h"
#include "richtext/text_container.h"

namespace {

docmodel::ObjectRecord Box(std::string_view stored) {
    docmodel::ObjectRecord box;
    box.setKind(docmodel::kTextBox);
    box.rect = RECT{0, 0, 16384 * 2, 16384};
    auto& text = box.as<docmodel::TextBoxData>()->text;
    text.bytes.assign(stored.begin(), stored.end());
    text.length = static_cast<int32_t>(stored.size());
    return box;
}

// The text as the container lays it out and stores it; empty when nothing loads.
std::string RoundTrip(docmodel::CVelmarDoc& doc, std::string_view stored, int width) {
    docmodel::ObjectRecord box = Box(stored);
    richtext::ZTextContainer container(nullptr, &doc);
    std::string out;
    if (richtext::LoadObjectText(box, false, container, -1)) {
        container.PlaceEditor(RECT{0, 0, width, 400}, &width, true, true);
        container.SetZoom(100);
        container.SaveXml(out);
    }
    container.editor().DetachDocument();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        docmodel::CVelmarDoc doc;
        const std::string first = RoundTrip(doc, std::string_view(reinterpret_cast<const char*>(data), size), 200);
        if (!first.empty() && RoundTrip(doc, first, 120) != first) std::abort();
    }
    // Fonts end with each input, before the toolkit's exit handlers.
    platform::ShutdownFontService();
    return 0;
}
