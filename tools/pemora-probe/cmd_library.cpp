// pemora-probe library FILE: a shape library as the clip-art catalogues open it, each page packed into
// a blob and the blob restored again, as JSON.
#include <cstdio>

#include "composition/root.h"
#include "docmodel/object_blob.h"
#include "docmodel/object_ops.h"
#include "docmodel/shape_library.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "probe.h"

namespace {

// Loads a shape library and takes each page through a round trip: PackPage makes a blob,
// ReadBlobHead gives its object count and box, and RestoreDrawObject reads the objects back from
// the bytes behind the head. Kinds then lists what came back, so that "objects", "count" and
// "restored" can be compared in the output. The load result is only reported: the pages are walked
// whatever it is.
std::string Kinds(const std::vector<docmodel::ObjectPtr>& objects) {
    std::string out = "[";
    for (size_t i = 0; i < objects.size(); ++i) out += (i ? ", " : "") + std::to_string(objects[i]->kind);
    return out + "]";
}

int Run(composition::Engine& engine, const std::vector<std::string>& args) {
    if (args.size() != 1) return probe::kExitUsage;
    // Declared before the scope and so destroyed after it: the sink is still there while the scope
    // ends.
    platform::RecordingMessageSink messages;
    platform::ScopedServices scope;
    scope.Messages(messages);
    docmodel::CVelmarShape lib(engine.Docs());
    const int result = docmodel::LoadShapeLibrary(lib, args[0]);
    std::string out = "{\"result\": " + std::to_string(result) + ", \"pages\": [";
    for (int i = 0; i < docmodel::GetPageCount(lib); ++i) {
        if (i) out += ", ";
        out += "{\"objects\": " + std::to_string(lib.slides().at(i)->objectCount());
        // A page that yields no blob keeps its "objects" count and has no "blob" member.
        if (auto blob = lib.PackPage(i)) {
            docmodel::BlobHead head;
            docmodel::ReadBlobHead(*blob, head);
            platform::ByteReader in(std::span<const uint8_t>(*blob).subspan(docmodel::kBlobHeadSize));
            std::vector<docmodel::ObjectPtr> restored;
            for (uint32_t n = 0; n < head.count; ++n) {
                auto obj = docmodel::CreateDrawObject240();
                // The objects lie one behind the other in a single reader, so after a failure the
                // start of the next is unknown and the loop stops. With a count of 3 and a failure
                // at the second, "restored" lists one kind.
                if (docmodel::RestoreDrawObject(*obj, in, nullptr) == 0) break;
                restored.push_back(std::move(obj));
            }
            out += ", \"blob\": {\"bytes\": " + std::to_string(blob->size()) + ", \"count\": " +
                   std::to_string(head.count) + ", \"box\": [" + std::to_string(head.box.left) + ", " +
                   std::to_string(head.box.top) + ", " + std::to_string(head.box.right) + ", " +
                   std::to_string(head.box.bottom) + "], \"restored\": " + Kinds(restored) + "}";
        }
        out += "}";
    }
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return probe::kExitOk;
}

const bool registered = probe::Register({"library", "library FILE",
                                         "a shape library's pages, packed and restored as blobs", &Run});

}  // namespace
