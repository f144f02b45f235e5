#include "pptimport/storage_listing.h"

#include "platform/codepage.h"
#include "pptimport/storage.h"

namespace pptimport {
namespace {

constexpr uint16_t kOpenMode = kModeRead | kModeNoCreate | kModeShareExclusive;

// Every stream with its directory size. A damaged stream is listed too: it fails only when it is
// opened. The nesting of storages is bounded by the directory, which cannot hold cycles once loaded.
uint32_t Walk(CompoundStorage& storage, const std::string& prefix, std::vector<ListedStream>& out) {
    for (const StorageEntryInfo& e : storage.List()) {
        std::string name = platform::FromUtf16(e.name, platform::CodePage::Utf8);
        std::string path = prefix.empty() ? name : prefix + "/" + name;
        if (e.type == EntryType::Stream) {
            out.push_back({path, e.size});
        } else if (e.type == EntryType::Storage) {
            auto sub = storage.OpenStorage(e, kOpenMode, true);
            if (uint32_t err = sub->GetError()) return err;
            if (uint32_t err = Walk(*sub, path, out)) return err;
        }
    }
    return 0;
}

}  // namespace

StreamListing ListCompoundStreams(const std::string& path) {
    StreamListing listing;
    CompoundStorage root(path, kModeRead, true);
    listing.result = root.GetError();
    if (listing.result == 0) listing.result = Walk(root, "", listing.streams);
    if (listing.result != 0) listing.streams.clear();
    return listing;
}

}  // namespace pptimport
