/*
 * Turns a tree of nodes into an editable Layout, then into the bytes of a compound file.
 * BuildLayout lets Builder place stream data and directory records, then reserves pages for the
 * mini-FAT, the directory, the FAT and the master FAT. Those reserved pages stay zero until
 * Layout::Bytes fills them from the layout's vectors, so an edit made between the two calls
 * reaches the file. While the layout is built, pages and fat grow together, and entry n of the FAT
 * describes page n. TempFile puts the result on disk for readers that need a path.
 */
#include "compound_builder.h"

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>

namespace cfbtest {
namespace {

// Overwrites in place, low byte first; v must already reach past off + 1.
void Put16(std::vector<uint8_t>& v, size_t off, uint16_t x) {
    v[off] = static_cast<uint8_t>(x);
    v[off + 1] = static_cast<uint8_t>(x >> 8);
}
void Put32(std::vector<uint8_t>& v, size_t off, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[off + i] = static_cast<uint8_t>(x >> (8 * i));
}

// Name order of the directory: shorter names first, then unit by unit.
bool NameLess(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// Appends to the layout it refers to. The mini stream is gathered apart, because it can become
// pages only once the last small stream is in it.
struct Builder {
    Layout& l;
    std::vector<uint8_t> mini;  // the mini stream

    // Stores data in consecutive new pages, zero-filled at the end, and links them in the FAT.
    // With 512-byte pages, 1000 bytes placed at page 5 take pages 5 and 6, with FAT entries 6 and
    // -2, the end mark. Empty data takes no page and returns -2 as its start.
    int32_t AddPages(const std::vector<uint8_t>& data) {
        uint32_t ps = l.PageSize();
        size_t count = (data.size() + ps - 1) / ps;
        int32_t first = static_cast<int32_t>(l.pages.size());
        for (size_t i = 0; i < count; ++i) {
            std::vector<uint8_t> page(ps, 0);
            std::copy_n(data.begin() + i * ps, std::min<size_t>(ps, data.size() - i * ps), page.begin());
            l.pages.push_back(std::move(page));
            l.fat.push_back(i + 1 < count ? first + static_cast<int32_t>(i) + 1 : -2);
        }
        return count ? first : -2;
    }

    // The same scheme in 64-byte parts: 130 bytes take three. The returned number counts parts of
    // the mini stream, not pages.
    int32_t AddMini(const std::vector<uint8_t>& data) {
        size_t count = (data.size() + 63) / 64;
        int32_t first = static_cast<int32_t>(l.miniFat.size());
        for (size_t i = 0; i < count; ++i) {
            std::vector<uint8_t> part(64, 0);
            std::copy_n(data.begin() + i * 64, std::min<size_t>(64, data.size() - i * 64), part.begin());
            mini.insert(mini.end(), part.begin(), part.end());
            l.miniFat.push_back(i + 1 < count ? first + static_cast<int32_t>(i) + 1 : -2);
        }
        return count ? first : -2;
    }

    // Siblings become a balanced tree: the middle name is the subtree's root.
    int32_t AddSiblings(std::vector<const Node*> nodes) {
        std::sort(nodes.begin(), nodes.end(),
                  [](const Node* a, const Node* b) { return NameLess(a->name, b->name); });
        return AddRange(nodes, 0, nodes.size());
    }
    // Builds the subtree for the sorted range [lo, hi) and returns its root's directory index, or
    // -1 for an empty range. Three names give the second as root, with the first to its left and
    // the third to its right.
    int32_t AddRange(const std::vector<const Node*>& nodes, size_t lo, size_t hi) {
        if (lo >= hi) return -1;
        size_t mid = (lo + hi) / 2;
        const Node& n = *nodes[mid];
        int32_t index = static_cast<int32_t>(l.dir.size());
        // Claims the slot before the recursion adds more records. The record is filled in a local
        // and stored by index at the end, since growing l.dir can invalidate references into it.
        l.dir.push_back({});
        DirRecord rec;
        rec.name = n.name;
        rec.type = n.storage ? 1 : 2;
        if (n.storage) {
            std::vector<const Node*> kids;
            for (const Node& c : n.children) kids.push_back(&c);
            rec.child = AddSiblings(kids);
        } else {
            rec.size = static_cast<uint32_t>(n.data.size());
            // The 4096 limit must match the one Bytes writes at header offset 56, which tells a
            // reader whether start is a mini part or a page.
            rec.start = n.data.size() < 4096 ? AddMini(n.data) : AddPages(n.data);
        }
        rec.left = AddRange(nodes, lo, mid);
        rec.right = AddRange(nodes, mid + 1, hi);
        l.dir[index] = rec;
        return index;
    }
};

}  // namespace

Node Stream(std::u16string name, std::vector<uint8_t> data) {
    return Node{std::move(name), false, std::move(data), {}};
}
Node Storage(std::u16string name, std::vector<Node> children) {
    return Node{std::move(name), true, {}, std::move(children)};
}

std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    // i * 7 alone repeats every 256 bytes, which would make all pages alike. The i / 64 term
    // shifts it: byte 512 is seed + 8, while byte 0 is seed.
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + i / 64);
    return v;
}

Layout BuildLayout(const std::vector<Node>& entries, uint16_t pageShift) {
    Layout l;
    l.pageShift = pageShift;
    l.major = pageShift == 12 ? 4 : 3;
    // -1 marks an unused slot; the default of 0 would name page 0.
    l.masterSlots.fill(-1);
    Builder b{l, {}};
    l.dir.push_back({});  // the root, filled below
    std::vector<const Node*> top;
    for (const Node& n : entries) top.push_back(&n);
    int32_t child = b.AddSiblings(top);
    DirRecord root;
    root.name = u"Root Entry";
    root.type = 5;
    root.child = child;
    root.size = static_cast<uint32_t>(b.mini.size());
    // Has to follow AddSiblings, which fills the mini stream. The root's record carries that
    // stream's start and size.
    root.start = b.AddPages(b.mini);
    l.dir[0] = root;

    uint32_t ps = l.PageSize();
    // Zeros that merely reserve the pages; Bytes writes the entries. AddPages hands out
    // consecutive pages, so the chain is the first page plus i.
    std::vector<uint8_t> miniFatBytes(l.miniFat.size() * 4);
    int32_t mfFirst = b.AddPages(miniFatBytes);
    for (size_t i = 0; i < (miniFatBytes.size() + ps - 1) / ps; ++i)
        l.miniFatChain.push_back(mfFirst + static_cast<int32_t>(i));
    l.miniFatStart = mfFirst;
    l.miniFatPages = static_cast<uint32_t>(l.miniFatChain.size());

    std::vector<uint8_t> dirBytes(l.dir.size() * 128);
    int32_t dFirst = b.AddPages(dirBytes);
    for (size_t i = 0; i < (dirBytes.size() + ps - 1) / ps; ++i)
        l.dirChain.push_back(dFirst + static_cast<int32_t>(i));
    l.dirStart = dFirst;

    // FAT and master pages cover themselves too.
    uint32_t perPage = ps / 4;
    // Adding FAT pages can itself call for another FAT page, so the counts are recomputed until
    // they settle. With 512-byte pages a FAT page covers 128 pages: 128 other pages first need 1,
    // then 129 need 2, and 130 still need 2.
    uint32_t fatCount = 0, masterCount = 0;
    while (true) {
        uint32_t total = static_cast<uint32_t>(l.pages.size()) + fatCount + masterCount;
        uint32_t needFat = (total + perPage - 1) / perPage;
        // The header lists 109 FAT pages. A master page lists perPage - 1 more, its last word
        // being the link to the next: with 512-byte pages, 110 to 236 FAT pages need one master
        // page and 237 need two.
        uint32_t needMaster = needFat > 109 ? (needFat - 109 + perPage - 2) / (perPage - 1) : 0;
        if (needFat == fatCount && needMaster == masterCount) break;
        fatCount = needFat;
        masterCount = needMaster;
    }
    for (uint32_t i = 0; i < fatCount; ++i) {
        l.fatPages.push_back(static_cast<int32_t>(l.pages.size()));
        l.pages.emplace_back(ps, 0);
        // FAT pages are marked -3 and master pages -4, so neither looks free or part of a chain.
        l.fat.push_back(-3);
    }
    for (uint32_t i = 0; i < masterCount; ++i) {
        l.masterPages.push_back(static_cast<int32_t>(l.pages.size()));
        l.pages.emplace_back(ps, 0);
        l.fat.push_back(-4);
    }
    l.fatPageCount = fatCount;
    l.masterPageCount = masterCount;
    l.masterStart = masterCount ? l.masterPages[0] : -2;
    for (uint32_t i = 0; i < fatCount && i < 109; ++i) l.masterSlots[i] = l.fatPages[i];
    return l;
}

// Works on a copy of the pages, so the layout can be changed and written again. The header comes
// from the layout's fields, not from recounting its vectors, so the two can be made to disagree.
std::vector<uint8_t> Layout::Bytes() const {
    uint32_t ps = PageSize();
    std::vector<std::vector<uint8_t>> out = pages;
    auto writeWords = [&](const std::vector<int32_t>& chain, const std::vector<int32_t>& words,
                          int32_t fill) {
        size_t w = 0;
        for (int32_t p : chain) {
            // A chain edited to name a page outside the file is skipped, and w does not advance:
            // the next valid page takes these words.
            if (p < 0 || static_cast<size_t>(p) >= out.size()) continue;
            for (uint32_t k = 0; k < ps / 4; ++k, ++w)
                Put32(out[p], k * 4, static_cast<uint32_t>(w < words.size() ? words[w] : fill));
        }
    };
    writeWords(fatPages, fat, -1);
    writeWords(miniFatChain, miniFat, -1);
    // Master pages: 127 (per page - 1) FAT page numbers, then the next master page.
    uint32_t per = ps / 4 - 1;
    for (size_t m = 0; m < masterPages.size(); ++m) {
        std::vector<uint8_t>& page = out[masterPages[m]];
        for (uint32_t k = 0; k < per; ++k) {
            // Continues after the header's 109 slots: with 512-byte pages, master page 0 starts at
            // FAT page 109 and master page 1 at 236.
            size_t i = 109 + m * per + k;
            Put32(page, k * 4, static_cast<uint32_t>(i < fatPages.size() ? fatPages[i] : -1));
        }
        Put32(page, per * 4, static_cast<uint32_t>(m + 1 < masterPages.size() ? masterPages[m + 1] : -2));
    }
    std::vector<uint8_t> dirBytes(dirChain.size() * ps, 0);
    for (size_t i = 0; i * 128 < dirBytes.size(); ++i) {
        size_t o = i * 128;
        // Fills the unused records of the last directory page with links of -1 and a start of -2,
        // as zeros there would point at the root and at page 0.
        if (i >= dir.size()) {
            Put32(dirBytes, o + 68, 0xFFFFFFFFu);
            Put32(dirBytes, o + 72, 0xFFFFFFFFu);
            Put32(dirBytes, o + 76, 0xFFFFFFFFu);
            Put32(dirBytes, o + 116, 0xFFFFFFFEu);
            continue;
        }
        const DirRecord& r = dir[i];
        // The name field is 64 bytes long; stopping at 32 units keeps a long name out of the
        // length field behind it.
        for (size_t k = 0; k < r.name.size() && k < 32; ++k) Put16(dirBytes, o + 2 * k, r.name[k]);
        // The length is in bytes with the closing zero: "Root Entry" gives 2 * 10 + 2 = 22. A
        // nameLength of 0 or more overrides it.
        Put16(dirBytes, o + 64,
              static_cast<uint16_t>(r.nameLength >= 0 ? r.nameLength : 2 * r.name.size() + 2));
        dirBytes[o + 66] = r.type;
        Put32(dirBytes, o + 68, static_cast<uint32_t>(r.left));
        Put32(dirBytes, o + 72, static_cast<uint32_t>(r.right));
        Put32(dirBytes, o + 76, static_cast<uint32_t>(r.child));
        Put32(dirBytes, o + 116, static_cast<uint32_t>(r.start));
        Put32(dirBytes, o + 120, r.size);
    }
    for (size_t i = 0; i < dirChain.size(); ++i)
        if (dirChain[i] >= 0 && static_cast<size_t>(dirChain[i]) < out.size())
            std::copy_n(dirBytes.begin() + i * ps, ps, out[dirChain[i]].begin());

    // Padding the header to a page puts page n at (n + 1) * ps for both page sizes.
    std::vector<uint8_t> bytes(ps, 0);  // the header, padded to a whole page
    std::copy(signature.begin(), signature.end(), bytes.begin());
    Put16(bytes, 24, 0x3E);
    Put16(bytes, 26, major);
    Put16(bytes, 28, 0xFFFE);
    Put16(bytes, 30, pageShift);
    // The shift for mini parts: 1 << 6 is the 64 bytes AddMini uses.
    Put16(bytes, 32, 6);
    Put32(bytes, 44, fatPageCount);
    Put32(bytes, 48, static_cast<uint32_t>(dirStart));
    Put32(bytes, 56, 4096);
    Put32(bytes, 60, static_cast<uint32_t>(miniFatStart));
    Put32(bytes, 64, miniFatPages);
    Put32(bytes, 68, static_cast<uint32_t>(masterStart));
    Put32(bytes, 72, masterPageCount);
    for (int i = 0; i < 109; ++i) Put32(bytes, 76 + 4 * i, static_cast<uint32_t>(masterSlots[i]));
    for (const auto& p : out) bytes.insert(bytes.end(), p.begin(), p.end());
    return bytes;
}

namespace {
// The process id keeps parallel test processes apart, and the atomic counter the files within one
// process. An unset or empty TMPDIR falls back to /tmp. No file is created here.
std::string FreshPath(const std::string& stem) {
    static std::atomic<int> counter{0};
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path dir = (tmp && *tmp) ? tmp : "/tmp";
    return (dir / (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".bin"))
        .string();
}
}  // namespace

TempFile::TempFile(const std::vector<uint8_t>& bytes, const std::string& stem) : path_(FreshPath(stem)) {
    std::ofstream f(path_, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TempFile::TempFile() : path_(FreshPath("cfb-new")) {}

TempFile::~TempFile() {
    // A path where no file was ever made is no error: remove then just returns false.
    std::filesystem::remove(path_);
}

// A missing file reads as an empty vector, the same as an empty file.
std::vector<uint8_t> TempFile::Read() const {
    std::ifstream f(path_, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

}  // namespace cfbtest
