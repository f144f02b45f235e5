// Loads arbitrary bytes as an object's stored text, lays it out, saves it and loads the saved form
// again: the second save must equal the first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/painter.h"
#include "richtext/object_text.h"
#include "richtext/text_storage.h"

namespace {

class FixedPainter : public KPainter {
  public:
    BOOL GetTextExtent(const char16_t*, int count, SIZE* s) override {
        *s = SIZE{7 * count, 12};
        return TRUE;
    }
    int GetTextAscent() override { return 10; }
    int GetTextDescent() override { return 2; }
    int GetTextHeight() override { return 12; }
    BOOL SelectFont(const char*, int, int, int, int, int, int) override { return TRUE; }
    void ReleaseFont() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FixedPainter painter;
    richtext::ZObjectText text(nullptr, nullptr);
    text.Load(std::string_view(reinterpret_cast<const char*>(data), size));
    text.Layout(&painter, 200);
    std::string first, second;
    text.SaveXml(first);
    richtext::ZObjectText again(nullptr, nullptr);
    again.Load(first);
    again.Layout(&painter, 120);
    again.SaveXml(second);
    if (first != second) std::abort();
    return 0;
}
