#include "pptimport/storage_listing.h"

#include <algorithm>

#include "platform/codepage.h"
#include "pptimport/storage.h"

namespace pptimport {
namespace {

constexpr uint16_t kOpenMode = kModeRead | kModeNoCreate | kModeShareExclusive;

// Reading every stream whole makes damaged chains show up as the storage layer's error. The nesting
// of storages is bounded by the directory, which cannot hold cycles once loaded.
uint32_t Walk(CompoundStorage& storage, const std::string& prefix, std::vector<ListedStream>& out,
              std::vector<uint8_t>& buf) {
    for (const StorageEntryInfo& e : storage.List()) {
        std::string name = platform::FromUtf16(e.name, platform::CodePage::Utf8);
        std::string path = prefix.empty() ? name : prefix + "/" + name;
        if (e.type == EntryType::Stream) {
            auto s = storage.OpenStream(e, kOpenMode);
            uint32_t left = s->GetSize();
            while (left > 0) {
                uint32_t part = std::min<uint32_t>(left, static_cast<uint32_t>(buf.size()));
                uint32_t got = s->Read(buf.data(), part);
                left -= got;
                if (got < part) break;
            }
            if (uint32_t err = s->GetError()) return err;
            out.push_back({path, e.size});
        } else if (e.type == EntryType::Storage) {
            auto sub = storage.OpenStorage(e, kOpenMode, true);
            if (uint32_t err = sub->GetError()) return err;
            if (uint32_t err = Walk(*sub, path, out, buf)) return err;
        }
    }
    return 0;
}

}  // namespace

StreamListing ListCompoundStreams(const std::string& path) {
    StreamListing listing;
    CompoundStorage root(path, kModeRead, true);
    listing.result = root.GetError();
    if (listing.result == 0) {
        std::vector<uint8_t> buf(64 * 1024);
        listing.result = Walk(root, "", listing.streams, buf);
    }
    if (listing.result != 0) listing.streams.clear();
    return listing;
}

}  // namespace pptimport
