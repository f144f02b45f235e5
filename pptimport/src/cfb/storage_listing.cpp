#include "pptimport/storage_listing.h"

#include <algorithm>

#include "platform/codepage.h"
#include "pptimport/storage.h"

namespace pptimport {
namespace {

constexpr uint16_t kOpenMode = kModeRead | kModeNoCreate | kModeShareExclusive;

// Every stream with its directory size. A damaged stream is listed too: it fails only when it is
// opened. The nesting of storages is bounded by the directory, which cannot hold cycles once loaded.
// Opens the stream and reads it whole: the storage layer's error, or 0.
uint32_t ReadWhole(CompoundStorage& storage, const StorageEntryInfo& e, std::vector<uint8_t>& buf) {
    auto s = storage.OpenStream(e, kOpenMode);
    if (uint32_t err = s->GetError()) return err;
    uint32_t left = s->GetSize();
    while (left > 0) {
        uint32_t part = std::min<uint32_t>(left, static_cast<uint32_t>(buf.size()));
        uint32_t got = s->Read(buf.data(), part);
        left -= got;
        if (got < part) break;
    }
    return s->GetError();
}

uint32_t Walk(CompoundStorage& storage, const std::string& prefix, std::vector<ListedStream>& out,
              std::vector<uint8_t>* buf) {
    for (const StorageEntryInfo& e : storage.List()) {
        std::string name = platform::FromUtf16(e.name, platform::CodePage::Utf8);
        std::string path = prefix.empty() ? name : prefix + "/" + name;
        if (e.type == EntryType::Stream) {
            out.push_back({path, e.size, buf ? ReadWhole(storage, e, *buf) : 0});
        } else if (e.type == EntryType::Storage) {
            auto sub = storage.OpenStorage(e, kOpenMode, true);
            if (uint32_t err = sub->GetError()) return err;
            if (uint32_t err = Walk(*sub, path, out, buf)) return err;
        }
    }
    return 0;
}

}  // namespace

StreamListing ListCompoundStreams(const std::string& path, bool readStreams) {
    StreamListing listing;
    CompoundStorage root(path, kModeRead, true);
    listing.result = root.GetError();
    std::vector<uint8_t> buf(readStreams ? 64 * 1024 : 0);
    if (listing.result == 0) listing.result = Walk(root, "", listing.streams, readStreams ? &buf : nullptr);
    if (listing.result != 0) listing.streams.clear();
    return listing;
}

}  // namespace pptimport
