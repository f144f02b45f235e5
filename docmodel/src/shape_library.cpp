#include "docmodel/shape_library.h"

#include <algorithm>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/native_reader.h"
#include "docmodel/object_blob.h"
#include "docmodel/object_ops.h"
#include "platform/paths.h"

using base::KArchive;
using base::KFile;

namespace docmodel {

using platform::ByteWriter;

int LoadShapeLibrary(CVelmarDoc& doc, const std::filesystem::path& path) {
    KFile file;
    if (!file.OpenPath(platform::FindIgnoringCase(path), KFile::modeRead | KFile::shareDenyWrite)) {
        doc.DeleteAllSlides();
        return kNativeReadFailed;
    }
    KArchive archive(file, KArchive::load, 4096);
    NativeFileExtras extras;
    return ReadShapeLibrary(doc, extras, archive);
}

int CVelmarShape::Open(const std::filesystem::path& path) {
    Close();
    path_ = path;
    LoadShapeLibrary(*this, path);
    return GetPageCount(*this);
}

int CVelmarShape::Close() {
    Clear();
    return 0;
}

std::optional<std::vector<uint8_t>> CVelmarShape::PackPage(int index) {
    PageRecord* page = slides().at(index);
    if (!page || page->objects.empty()) return std::nullopt;
    size_t size = 0;
    RECT box{};
    bool first = true;
    for (const auto& obj : page->objects) {
        size += GetStoredObjectSize(*obj);
        const RECT& r = obj->frame;
        if (first) {
            box = r;
            first = false;
        } else {
            box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom)};
        }
    }
    if (size == 0) return std::nullopt;
    if (zoomPercent_ != 100) {
        auto scale = [&](LONG v) { return static_cast<LONG>(int64_t(zoomPercent_) * v / 100); };
        box = {scale(box.left), scale(box.top), scale(box.right), scale(box.bottom)};
    }
    ConnectionMap map;
    for (const auto& obj : page->objects) AddToConnectionMap(map, *obj);
    ByteWriter objects;
    uint32_t count = 0;
    for (auto& obj : page->objects) {
        if (obj->kind == kGroup) {
            obj->areaPlain[94 - 80] = 0xFF;
            obj->areaPlain[95 - 80] = 0xFF;
        }
        const size_t n = zoomPercent_ == 100 ? StoreDrawObject(objects, &map, *obj)
                                             : StoreDrawObjectScaled(objects, &map, *obj, zoomPercent_);
        if (n > 0) ++count;
    }
    ByteWriter out;
    BlobHead head;
    head.count = count;
    head.byteCount = 0;
    head.box = box;
    WriteBlobHead(out, head);
    out.bytes(objects.data());
    return out.take();
}

}  // namespace docmodel
