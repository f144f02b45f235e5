/*
 * Finds records in a document stream by walking their heads, and changes single fields so that
 * readers meet one chosen fault. ReadPptStreams takes three streams out of a file, a damage
 * function alters the document stream in place, and RebuildPpt lays the streams out as a new
 * compound file. BreakChain differs in that it works on the rebuilt layout, so it comes after
 * RebuildPpt and before the layout is turned into bytes. The record damages keep the stream's size
 * and overwrite just a type or length field.
 */
#include "damaged_copy.h"

#include "pptimport/ppt_storage.h"

namespace ppttest {
namespace {

// Lists the records in [from, to) in stream order, a container before its children. Children get
// their container's type and instance as parent values; at the top level both are 0.
void Walk(const Stream& s, size_t from, size_t to, uint16_t parentType, uint16_t parentInstance, bool top,
          std::vector<FoundRecord>& out) {
    while (to - from >= 8) {
        const uint16_t vi = uint16_t(s[from] | s[from + 1] << 8);
        const uint16_t type = uint16_t(s[from + 2] | s[from + 3] << 8);
        const uint32_t length = U32(s, from + 4);
        // Compared by subtraction, which cannot wrap because at least 8 bytes are left. A record
        // that does not fit ends this level, while the levels above carry on.
        if (length > to - from - 8) return;
        out.push_back({from, type, parentType, parentInstance, top});
        // The low 4 bits of the first word are 0xF for a container; the upper 12 are its instance.
        // 0x001F is a container of instance 1.
        if ((vi & 0xF) == 0xF) Walk(s, from + 8, from + 8 + length, type, uint16_t(vi >> 4), false, out);
        from += 8 + length;
    }
}

}  // namespace

uint32_t U32(const Stream& s, size_t at) {
    // The cast comes before the shift, so a high byte of 0x80 or more is not shifted into the sign
    // of an int. Four bytes must exist at the offset.
    return uint32_t(s[at]) | uint32_t(s[at + 1]) << 8 | uint32_t(s[at + 2]) << 16 | uint32_t(s[at + 3]) << 24;
}
void Put16(Stream& s, size_t at, uint16_t v) {
    s[at] = uint8_t(v), s[at + 1] = uint8_t(v >> 8);
}
void Put32(Stream& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = uint8_t(v >> (8 * i));
}

std::optional<size_t> NthRecord(const Stream& doc, int n, const std::function<bool(const FoundRecord&)>& match) {
    std::vector<FoundRecord> all;
    Walk(doc, 0, doc.size(), 0, 0, true, all);
    for (const FoundRecord& f : all)
        if (match(f) && n-- == 0) return f.at;
    return std::nullopt;
}

std::optional<PptStreams> ReadPptStreams(const std::filesystem::path& file) {
    auto storage = pptimport::OpenPptStorage(file.string());
    if (!storage) return std::nullopt;
    auto user = storage->ReadStream("Current User");
    auto doc = storage->ReadStream("PowerPoint Document");
    auto pictures = storage->ReadStream("Pictures");
    if (!user || !doc || !pictures) return std::nullopt;
    return PptStreams{std::move(*user), std::move(*doc), std::move(*pictures)};
}

cfbtest::Layout RebuildPpt(const PptStreams& s) {
    return cfbtest::BuildLayout({cfbtest::Stream(u"Current User", s.currentUser),
                                 cfbtest::Stream(u"PowerPoint Document", s.document),
                                 cfbtest::Stream(u"Pictures", s.pictures)});
}

bool BreakChain(cfbtest::Layout& layout, std::u16string_view name) {
    for (const cfbtest::DirRecord& d : layout.dir)
        if (d.name == name && d.start >= 0 && size_t(d.start) < layout.fat.size() && d.size >= 4096) {
            // Streams under 4096 bytes were passed over above because their start counts mini
            // parts and would index the wrong FAT entry. This value is positive, so it reads as a
            // page number, not an end mark, and lies far beyond the file's pages.
            layout.fat[size_t(d.start)] = 0x7FFFFFF0;
            return true;
        }
    return false;
}

bool HalveDocumentLength(PptStreams& s) {
    const auto at = NthRecord(s.document, 0, [](const FoundRecord& f) { return f.topLevel && f.type == 1000; });
    // The length sits 4 bytes into the head. The body keeps its size, so a walk at the top level
    // now lands in the middle of it.
    if (at) Put32(s.document, *at + 4, U32(s.document, *at + 4) / 2);
    return at.has_value();
}

bool SlideListTextLengthAllOnes(PptStreams& s) {
    const auto at = NthRecord(s.document, 0, [](const FoundRecord& f) {
        return (f.type == 4000 || f.type == 4008) && f.parentType == 4080 && f.parentInstance == 0;
    });
    // The text then claims 4 GiB less one byte, more than its container holds.
    if (at) Put32(s.document, *at + 4, 0xFFFFFFFF);
    return at.has_value();
}

bool ChangeSlideType(PptStreams& s, int n) {
    const auto at = NthRecord(s.document, n, [](const FoundRecord& f) { return f.topLevel && f.type == 1006; });
    // Just the type word changes; the length stays right, so a reader can still step over the
    // record.
    if (at) Put16(s.document, *at + 2, 0x0FFF);
    return at.has_value();
}

}  // namespace ppttest
