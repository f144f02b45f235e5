// Object blobs and shape libraries over arbitrary bytes: a blob restores what it holds and stops at
// damage; a library opens, packs each page, and its packed pages restore again; never a fault.
#include <cstddef>
#include <cstdint>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/native_reader.h"
#include "docmodel/object_blob.h"
#include "docmodel/object_ops.h"
#include "docmodel/shape_library.h"
#include "platform/messages.h"
#include "platform/services.h"

using base::KArchive;
using base::KMemoryFile;

namespace {

void RestoreAll(std::span<const uint8_t> blob) {
    docmodel::BlobHead head;
    if (!docmodel::ReadBlobHead(blob, head)) return;
    platform::ByteReader in(blob.subspan(docmodel::kBlobHeadSize));
    std::vector<docmodel::ObjectPtr> objects;
    for (uint32_t i = 0; i < head.count && in.remaining() > 0; ++i) {
        auto obj = docmodel::CreateDrawObject240();
        int counter = 0;
        if (docmodel::RestoreDrawObject(*obj, in, &counter) == 0) break;
        objects.push_back(std::move(obj));
    }
    std::vector<docmodel::ObjectRecord*> order;
    for (auto& o : objects) docmodel::CollectMapOrder(order, *o);
    docmodel::ResolveBlobReferences(order);
    for (auto& o : objects) {
        platform::ByteWriter w;
        docmodel::StoreDrawObject(w, nullptr, *o);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::RecordingMessageSink messages;
    platform::ScopedServices scope;
    scope.Messages(messages);
    messages.Clear();
    RestoreAll(std::span<const uint8_t>(data, size));
    KMemoryFile file(std::span<const uint8_t>(data, size));
    KArchive archive(file, KArchive::load);
    docmodel::CVelmarShape lib;
    docmodel::NativeFileExtras extras;
    if (docmodel::ReadShapeLibrary(lib, extras, archive) != 1) return 0;
    for (int i = 0; i < docmodel::GetPageCount(lib) && i < 8; ++i)
        if (auto blob = lib.PackPage(i)) RestoreAll(*blob);
    return 0;
}
