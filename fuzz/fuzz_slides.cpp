// Native presentations drawn slide by slide: whatever the reader accepts draws without a fault or hang.
#include <cstddef>
#include <cstdint>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/native_reader.h"
#include "platform/bitmap.h"
#include "platform/font.h"
#include "render/page_drawing.h"

using base::KArchive;
using base::KMemoryFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::SetFixedScreenDpi(96);
    KMemoryFile file(std::span<const uint8_t>(data, size));
    KArchive archive(file, KArchive::load);
    docmodel::CVelmarDoc doc;
    docmodel::NativeFileExtras extras;
    if (docmodel::ReadNativeFile(doc, extras, archive, 0) != 0) return 0;
    for (int i = 0; i < doc.slides().count() && i < 4; ++i) render::RenderSlideToBitmap(doc, i, 48, 0);
    return 0;
}
