#include "docmodel/src/old_pictures.h"

#include "base/kfile.h"
#include "docmodel/records.h"
#include "docmodel/src/image_list.h"

using base::KArchive;
using base::KMemoryFile;

namespace docmodel {

namespace {

int32_t AreaLong(const ObjectRecord& obj, size_t recordOffset) {
    const size_t at = recordOffset - 80;
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(obj.areaPlain[at + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

uint32_t FrameLong(const PictureFrame& f, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4 && at + i < f.plain.size(); ++i)
        v |= static_cast<uint32_t>(f.plain[at + i]) << (8 * i);
    return v;
}

// A picture's embedded frames as the image-list item that stands for them.
std::vector<uint8_t> ImageListBytes(const ObjectRecord& obj, const PictureData& pic) {
    ImageListRecord list;
    list.imageCount = static_cast<uint16_t>(pic.frames->size());
    list.value1 = pic.flags;
    list.value2 = AreaLong(obj, 88);
    list.value3 = AreaLong(obj, 92);
    for (const PictureFrame& f : *pic.frames) {
        ImageListEntry e;
        ImageListBitmapHeader& h = e.header;
        h.size = FrameLong(f, 0);
        h.width = f.width;
        h.height = f.height;
        h.planes = static_cast<uint16_t>(FrameLong(f, 12));
        h.bitCount = f.bitCount;
        h.compression = FrameLong(f, 16);
        h.imageSize = FrameLong(f, 20);
        h.xPelsPerMeter = static_cast<int32_t>(FrameLong(f, 24));
        h.yPelsPerMeter = static_cast<int32_t>(FrameLong(f, 28));
        h.coloursUsed = FrameLong(f, 32);
        h.coloursImportant = FrameLong(f, 36);
        e.paletteCount = static_cast<uint16_t>(f.palette.size());
        e.value = static_cast<uint16_t>(FrameLong(f, 42));
        e.palette = f.palette;
        if (f.pixels) e.pixels = *f.pixels;
        e.x = static_cast<int32_t>(FrameLong(f, 52));
        e.y = static_cast<int32_t>(FrameLong(f, 56));
        for (size_t i = 0; i < 4; ++i) e.values[i] = FrameLong(f, 60 + 4 * i);
        list.entries.push_back(std::move(e));
    }
    KMemoryFile file(1024);
    {
        KArchive ar(file, KArchive::store, 4096);
        WriteImageListRecord(ar, list);
    }
    return std::vector<uint8_t>(file.Bytes().begin(), file.Bytes().end());
}

void ConvertEmbeddedPictures(ObjectChain& chain, CVelmarDocBinCache& items) {
    for (auto& obj : chain) {
        if (ObjectChain* members = GroupMembers(*obj)) ConvertEmbeddedPictures(*members, items);
        if (auto* arr = obj->as<ArrayData>(); arr && arr->templ) {
            ObjectChain one;
            one.push_back(std::move(arr->templ));
            ConvertEmbeddedPictures(one, items);
            arr->templ = std::move(one.front());
        }
        auto* pic = obj->as<PictureData>();
        if (!pic || !pic->frames) continue;
        pic->pictureType = 17;
        std::vector<uint8_t> bytes = ImageListBytes(*obj, *pic);
        pic->frames.reset();
        const KWString name(pic->path ? std::u16string_view(*pic->path) : std::u16string_view());
        pic->itemNumber = items.AddItem(std::move(bytes), 17, 0, name, 0);
    }
}

}  // namespace

void FixUpOldFile(CVelmarDoc& doc, CVelmarDocBinCache& items) {
    for (auto* set : {&doc.masters(), &doc.slides()})
        for (auto& page : set->pages) ConvertEmbeddedPictures(page->objects, items);
}

}  // namespace docmodel
