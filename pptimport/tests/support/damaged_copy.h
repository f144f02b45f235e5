#pragma once
// Copies of real PowerPoint files, rebuilt from their streams with one fault put in on purpose: a
// record's length or type changed, or a stream's page chain broken.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compound_builder.h"

namespace ppttest {

using Stream = std::vector<uint8_t>;

uint32_t U32(const Stream& s, size_t at);
void Put16(Stream& s, size_t at, uint16_t v);
void Put32(Stream& s, size_t at, uint32_t v);

struct FoundRecord {
    size_t at;  // of the record's head in the stream
    uint16_t type, parentType, parentInstance;
    bool topLevel;
};
// The head offset of the n-th record (from 0, containers walked, stream order) that `match` takes.
std::optional<size_t> NthRecord(const Stream& doc, int n, const std::function<bool(const FoundRecord&)>& match);

// The streams the reader needs; nothing when the file lacks one (or is not there).
struct PptStreams {
    Stream currentUser, document, pictures;
};
std::optional<PptStreams> ReadPptStreams(const std::filesystem::path& file);
cfbtest::Layout RebuildPpt(const PptStreams& s);
// Breaks the chain of the named stream (of at least 4096 bytes) at its first page.
bool BreakChain(cfbtest::Layout& layout, std::u16string_view name);

// The damages that the tests put in; each gives false when the file has nothing to damage.
bool HalveDocumentLength(PptStreams& s);
bool SlideListTextLengthAllOnes(PptStreams& s);
bool ChangeSlideType(PptStreams& s, int n);

}  // namespace ppttest
