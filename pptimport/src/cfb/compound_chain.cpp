// Allocation tables and the streams that read and write a chain of pages.
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "compound_file.h"

namespace pptimport {

namespace {

// A table entry at a byte offset of a page; -1 (a free entry) where it does not fit.
int32_t LoadI32(std::span<const uint8_t> bytes, size_t off) {
    if (off > bytes.size() || bytes.size() - off < 4) return -1;
    return static_cast<int32_t>(bytes[off] | (bytes[off + 1] << 8) | (bytes[off + 2] << 16) |
                                (static_cast<uint32_t>(bytes[off + 3]) << 24));
}
void StoreI32(std::span<uint8_t> bytes, size_t off, int32_t v) {
    // A word that does not fit is dropped whole, so a page is never left with half an entry.
    if (off > bytes.size() || bytes.size() - off < 4) return;
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes[off + i] = static_cast<uint8_t>(u >> (8 * i));
}

}  // namespace

// ---- CompoundFatTable

CompoundFatTable::CompoundFatTable(CompoundFile& io, CompoundChainStream* stream, bool physical)
    : io_(io), stream_(stream), pageSize_(io.PageSize()), perPage_(io.PageSize() / 4), physical_(physical) {}

// Entries are 4 bytes wide. A table without a stream has none, so GetNextPage and SetNextPage turn
// down page numbers before they touch stream_.
uint32_t CompoundFatTable::EntryCount() const {
    return stream_ ? stream_->Size() / 4 : 0;
}

// The exclusive upper bound that BuildChain holds page numbers against. The mini table derives it
// from the size of the mini stream, rounded up to whole mini pages. highest_ keeps freshly
// allocated pages valid while the file or the mini stream has not yet grown to hold them.
uint32_t CompoundFatTable::PageLimit() const {
    uint32_t limit;
    if (physical_) {
        limit = io_.PageLimit();
    } else {
        uint32_t dataSize = io_.miniData ? io_.miniData->Size() : 0;
        limit = (dataSize + kMiniPageSize - 1) / kMiniPageSize;
    }
    return std::max<uint32_t>(limit, static_cast<uint32_t>(std::max(highest_, 0)));
}

int32_t CompoundFatTable::GetNextPage(int32_t page) {
    // Negative values are markers, not pages, and come back unchanged.
    if (page < 0) return page;
    uint64_t off = uint64_t(page) * 4;
    // An entry outside the table reads as free, which breaks the chain that reached it.
    if (off >= EntryCount() * 4ull) return kFreePage;
    if (!stream_->SeekToPage(static_cast<uint32_t>(off))) return kEndOfChain;
    CompoundPage* p = stream_->GetPhysPage(true);
    if (!p) return kEndOfChain;
    return LoadI32(p->data, stream_->Offset());
}

// Returns false for a page outside the table, so the table has to be grown before a new page can
// be marked. Each change bumps the generation, which makes the chain streams walk their chains
// again at the next lookup.
bool CompoundFatTable::SetNextPage(int32_t page, int32_t next) {
    if (page < 0 || uint64_t(page) * 4 >= EntryCount() * 4ull) return false;
    if (!stream_->SeekToPage(static_cast<uint32_t>(page) * 4)) return false;
    CompoundPage* p = stream_->GetPhysPage(true);
    if (!p) return false;
    StoreI32(p->data, stream_->Offset(), next);
    p->dirty = true;
    io_.BumpGeneration();
    return true;
}

// count is the wanted length on entry and the found length on return. The first run that reaches
// the wanted length wins; otherwise the longest run is returned, the later one on a tie. Wanting 5
// with free runs of 2 at page 3 and 3 at page 10 returns 10 and sets count to 3.
int32_t CompoundFatTable::FindBlock(int32_t& count) {
    uint32_t entries = EntryCount();
    if (entries == 0) return kEndOfChain;
    int32_t bestStart = -1, bestLen = 0, runStart = -1, runLen = 0;
    auto judge = [&] {
        if (runLen > 0 && runLen >= bestLen) {
            bestStart = runStart;
            bestLen = runLen;
        }
        runLen = 0;
    };
    for (uint32_t i = 0; i < entries; ++i) {
        int32_t v = GetNextPage(static_cast<int32_t>(i));
        if (v == kFreePage) {
            // Once a finished run is on record, a free entry whose index within its table page is
            // at or past scanLimit_ ends the search, so a shorter run may be returned although
            // longer ones follow.
            if (bestLen > 0 && i % perPage_ >= scanLimit_) break;
            if (runLen == 0) runStart = static_cast<int32_t>(i);
            if (++runLen == count) return runStart;
        } else {
            judge();
        }
    }
    // A run that was still open when the loop ended has not been judged yet.
    judge();
    if (bestLen == 0) return kEndOfChain;
    count = bestLen;
    return bestStart;
}

// Links consecutive pages: first 7 and count 3 give 7 to 8, 8 to 9, and 9 the end marker.
void CompoundFatTable::MakeChain(int32_t first, int32_t count) {
    for (int32_t i = 0; i < count; ++i) SetNextPage(first + i, i + 1 < count ? first + i + 1 : kEndOfChain);
}

void CompoundFatTable::InitNew(uint32_t fromEntry) {
    for (uint32_t i = fromEntry; i < EntryCount(); ++i) SetNextPage(static_cast<int32_t>(i), kFreePage);
}

// Takes pages from the free entries first, in several blocks if need be, and grows the table for a
// second pass only when they run out. `after` must be the last page of its chain, because its link
// is overwritten; a negative value starts a new chain. The result is `after` when one was given,
// else the first new page.
int32_t CompoundFatTable::AllocPages(int32_t after, int32_t count) {
    int32_t result = kEndOfChain;
    int32_t prev = after;
    int32_t remaining = count;
    for (int pass = 0; pass < 2 && remaining > 0; ++pass) {
        while (remaining > 0) {
            int32_t n = remaining;
            int32_t block = FindBlock(n);
            if (block < 0) break;
            highest_ = std::max(highest_, block + n);
            // The block must be marked as used before the next FindBlock, which would otherwise
            // return it again.
            MakeChain(block, n);
            if (prev >= 0) SetNextPage(prev, block);
            if (result < 0) result = block;
            prev = block + n - 1;
            remaining -= n;
        }
        if (remaining > 0 && pass == 0) {
            uint32_t old = EntryCount();
            uint64_t wanted = uint64_t(stream_->Size()) + uint64_t(remaining) * 4;
            if (wanted > 0xFFFFFFFFull || !stream_->SetSize(static_cast<uint32_t>(wanted))) break;
            // New entries of the mini table have to be marked free here. The FAT's own stream
            // already fills its new pages with 0xFF, which reads as -1, a free entry.
            if (!physical_) InitNew(old);
        }
    }
    if (remaining > 0) {
        io_.SetError(kErrWrongFormat);
        return kEndOfChain;
    }
    return after >= 0 ? after : result;
}

// With `all` false the first page is kept and becomes the new end: for the chain 4, 9, 12, a call
// with 9 ends the chain at 9 and frees 12.
void CompoundFatTable::FreePages(int32_t first, bool all) {
    // Bounded by the table, so a looping chain still ends.
    uint32_t steps = EntryCount();
    int32_t page = first;
    bool isFirst = true;
    while (page >= 0 && steps-- > 0) {
        // The link must be read before the entry is overwritten, or the rest of the chain would be
        // lost.
        int32_t next = GetNextPage(page);
        SetNextPage(page, isFirst && !all ? kEndOfChain : kFreePage);
        isFirst = false;
        page = next;
    }
}

// ---- CompoundChainStream

CompoundChainStream::CompoundChainStream(CompoundFile& io, CompoundFatTable* table, CompoundDirEntry* entry,
                                         int32_t first, std::optional<uint32_t> size, uint32_t pageSize)
    : io_(io), table_(table), entry_(entry), first_(first), pageSize_(pageSize) {
    if (size) {
        size_ = *size;
    } else {
        // The streams sized by their chain are the file's own tables: a break there is the file's.
        if (!BuildChain(std::nullopt)) io_.SetError(kErrWrongFormat);
        uint64_t bytes = uint64_t(chain_.size()) * pageSize_;
        // The cap leaves room for one page below 4 GiB, so that rounding the size up to whole
        // pages does not overflow 32 bits.
        size_ = static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFFull - pageSize_));
    }
}

// Hands the stream's present start and size to a directory entry; SetSize keeps that entry up to
// date from then on. Null detaches the stream.
void CompoundChainStream::AttachEntry(CompoundDirEntry* entry) {
    entry_ = entry;
    if (!entry) return;
    entry->current.startPage = first_;
    entry->current.size = size_;
    entry->dirty = true;
}

// Walks the chain once per change of the tables, so that seeks are lookups. The walk breaks at a
// page outside the table's range, at a free or other marker entry, and at a page seen before (a
// loop); the pages before the break stay usable.
bool CompoundChainStream::BuildChain(std::optional<uint32_t> wanted) {
    chain_.clear();
    chainGeneration_ = io_.Generation();
    broken_ = false;
    if (!table_) return false;
    uint32_t limit = table_->PageLimit();
    std::unordered_set<int32_t> seen;
    int32_t page = first_;
    if (wanted && *wanted == 0) return true;
    if (page < 0) {
        // A start that is the end marker or free means an empty chain; other negative markers
        // count as damage.
        broken_ = page != kEndOfChain && page != kFreePage;
        return !broken_;
    }
    while (true) {
        // For links 3 to 5 and 5 back to 3, the second visit to 3 fails the insertion and the
        // chain stays 3, 5.
        if (static_cast<uint32_t>(page) >= limit || !seen.insert(page).second) {
            broken_ = true;
            return false;
        }
        chain_.push_back(page);
        // Stops at the number of pages the size calls for, so a break further along the chain goes
        // unnoticed and does not count as damage.
        if (wanted && chain_.size() >= *wanted) return true;
        int32_t next = table_->GetNextPage(page);
        if (next == kEndOfChain) return true;
        if (next < 0) {
            broken_ = true;
            return false;
        }
        page = next;
    }
}

void CompoundChainStream::RefreshChain() {
    // The page count is rounded up in 64 bits: 1000 bytes in 512-byte pages ask for 2 pages.
    if (chainGeneration_ != io_.Generation())
        BuildChain(static_cast<uint32_t>((uint64_t(size_) + pageSize_ - 1) / pageSize_));
}

// Only a page beyond the break of a damaged chain is an error (0xF15); past the end of a sound chain
// that is shorter than its stream there is simply nothing more to read.
int32_t CompoundChainStream::PageAt(uint32_t index) {
    RefreshChain();
    if (index < chain_.size()) return chain_[index];
    if (broken_) io_.SetError(kErrWrongFormat);
    return kEndOfChain;
}

bool CompoundChainStream::Damaged() {
    RefreshChain();
    return broken_;
}

// True also for an index past the end of a sound chain; only pages lost behind a break are out of
// reach.
bool CompoundChainStream::Reaches(uint32_t index) {
    RefreshChain();
    return index < chain_.size() || !broken_;
}

// Clamps the position to the size and sets current_ and offset_ for GetPhysPage and Offset. At the
// end of a full last page it stays on that page: position 1024 of 1024 with 512-byte pages gives
// index 1 and offset 512. Returns false when the chain has no page there.
bool CompoundChainStream::SeekToPage(uint32_t pos) {
    if (pos >= size_) pos = size_;
    pos_ = pos;
    offset_ = pos % pageSize_;
    uint32_t index = pos / pageSize_;
    if (pos == size_ && offset_ == 0 && pos > 0) {
        // The end of the last full page.
        --index;
        offset_ = pageSize_;
    }
    current_ = PageAt(index);
    if (current_ < 0) offset_ = pageSize_;
    return current_ >= 0;
}

// Makes the stream long enough for n bytes from the current position and keeps that position. The
// end is computed in 64 bits, so a request beyond the 32-bit range fails instead of wrapping.
bool CompoundChainStream::GrowFor(uint32_t n) {
    if (uint64_t(pos_) + n <= size_) return true;
    uint32_t at = pos_;
    if (uint64_t(pos_) + n > 0xFFFFFFFFull || !SetSize(pos_ + n)) return false;
    pos_ = at;
    return true;
}

// Returns the page chosen by the last seek, so a seek has to come first.
CompoundPage* CompoundChainStream::GetPhysPage(bool force) {
    return io_.GetPage(current_, force);
}

// Allocates or frees pages only when the rounded page count changes; otherwise just the size is
// updated. The table is changed before size_, so a failed allocation leaves the size and the
// directory entry as they were.
bool CompoundChainStream::SetSize(uint32_t bytes) {
    uint32_t oldPages = static_cast<uint32_t>((uint64_t(size_) + pageSize_ - 1) / pageSize_);
    uint32_t newPages = static_cast<uint32_t>((uint64_t(bytes) + pageSize_ - 1) / pageSize_);
    uint32_t oldSize = size_;
    if (newPages > oldPages) {
        int32_t last = oldPages ? PageAt(oldPages - 1) : kEndOfChain;
        // New pages need a last page to hang on, so a chain that cannot reach its own end is not
        // extended.
        if (oldPages && last < 0) return false;
        int32_t got = table_->AllocPages(last, static_cast<int32_t>(newPages - oldPages));
        if (got < 0) return false;
        if (oldPages == 0) first_ = got;
    } else if (newPages < oldPages) {
        if (newPages == 0) {
            table_->FreePages(first_, true);
            first_ = kEndOfChain;
        } else {
            // Shrinking from 5 pages to 2 makes the page at index 1 the end and frees the three
            // behind it.
            table_->FreePages(PageAt(newPages - 1), false);
        }
    }
    io_.BumpGeneration();
    if (entry_) {
        // The start page moves only when the stream was empty before or becomes empty now.
        if (oldSize == 0 || bytes == 0) entry_->current.startPage = first_;
        entry_->current.size = bytes;
        entry_->dirty = true;
    }
    size_ = bytes;
    if (pos_ > size_) pos_ = size_;
    table_->SetScanLimit(newPages);
    return true;
}

// ---- CompoundFatStream

CompoundFatStream::CompoundFatStream(CompoundFile& io)
    : CompoundChainStream(
          io, nullptr, nullptr, kEndOfChain,
          // A FAT cannot have more pages than the file holds.
          static_cast<uint32_t>(std::min<uint64_t>(io.header.fatPages, io.PageLimit()) * io.PageSize()),
          io.PageSize()),
      fatTable_(io, this, true) {
    // The base is constructed before the member fatTable_, so it gets no table at first and the
    // pointer is set here.
    table_ = &fatTable_;
}

// Finds FAT pages through the master list instead of a chain. Looking up a chain reads the FAT, so
// following one here would call back into this same seek. Unlike the base, it clamps to the last
// byte, not to the end.
bool CompoundFatStream::SeekToPage(uint32_t pos) {
    if (size_ == 0)
        pos = 0;
    else if (pos >= size_)
        pos = size_ - 1;
    pos_ = pos;
    offset_ = pos % pageSize_;
    current_ = GetMasterPage(pos / pageSize_, false, nullptr);
    return current_ >= 0;
}

// Returns the page number of the FAT page at `index`. The first ones are in the header; the rest
// are in master pages of pageSize_ / 4 - 1 entries, with the link to the next master page in the
// last slot. With 512-byte pages that is 127 entries, so k = 130 takes 2 steps and reads slot 3 of
// the second page. `make` adds missing master pages on the way.
int32_t CompoundFatStream::GetMasterPage(uint32_t index, bool make, std::vector<int32_t>* made) {
    if (index < kHeaderMasterSlots) return io_.header.GetMasterSlot(static_cast<int>(index));
    uint32_t k = index - kHeaderMasterSlots;
    uint32_t m = pageSize_ / 4 - 1;
    uint32_t steps = k / m + 1;
    // A master chain shorter than the FAT promises ends the lookup; so does one leaving the file.
    if (!make && steps > io_.header.masterPages) {
        io_.SetError(kErrGeneral);
        return kEndOfChain;
    }
    int32_t page = io_.header.masterStart;
    int32_t prev = -1;
    for (uint32_t i = 0; i < steps; ++i) {
        if (page < 0) {
            if (!make) {
                io_.SetError(kErrGeneral);
                return kEndOfChain;
            }
            // Takes the first page number the FAT does not cover yet, past those already made in
            // this call: a FAT of 60416 bytes has 15104 entries, so the first is page 15104.
            int32_t fresh = static_cast<int32_t>(size_ / 4 + (made ? made->size() : 0));
            if (static_cast<uint32_t>(fresh) >= io_.PhysPages())
                io_.SetPhysPages(static_cast<uint32_t>(fresh) + 1);
            CompoundPage* np = io_.CopyPage(fresh, -1);
            if (!np) {
                io_.SetError(kErrGeneral);
                return kEndOfChain;
            }
            // Each slot now reads as -1: the entries are free, and the link slot is negative,
            // which the loop takes for the end of the master chain.
            std::fill(np->data.begin(), np->data.end(), 0xFF);
            if (prev < 0) {
                io_.header.SetMasterStart(fresh);
            } else if (CompoundPage* pp = io_.GetPage(prev, true)) {
                StoreI32(pp->data, m * 4, fresh);
                pp->dirty = true;
            }
            io_.header.SetMasterPages(io_.header.masterPages + 1);
            if (made)
                made->push_back(fresh);
            else
                fatTable_.SetNextPage(fresh, kMasterPage);
            page = fresh;
        }
        if (i + 1 < steps) {
            CompoundPage* p = io_.GetPage(page, true);
            if (!p) {
                io_.SetError(kErrGeneral);
                return kEndOfChain;
            }
            prev = page;
            page = LoadI32(p->data, m * 4);
        }
    }
    CompoundPage* p = io_.GetPage(page, true);
    if (!p) {
        io_.SetError(kErrGeneral);
        return kEndOfChain;
    }
    return LoadI32(p->data, (k % m) * 4);
}

// Stores the slot first and marks the page in the FAT second, because that marking seeks through
// the slot just written when the new FAT page holds its own entry.
bool CompoundFatStream::SetMasterPage(uint32_t index, int32_t page) {
    if (index < kHeaderMasterSlots) {
        io_.header.SetMasterSlot(static_cast<int>(index), page);
    } else {
        uint32_t k = index - kHeaderMasterSlots;
        uint32_t m = pageSize_ / 4 - 1;
        int32_t mp = io_.header.masterStart;
        for (uint32_t i = 0; i < k / m && mp >= 0; ++i) {
            CompoundPage* p = io_.GetPage(mp, true);
            mp = p ? LoadI32(p->data, m * 4) : kEndOfChain;
        }
        CompoundPage* p = mp >= 0 ? io_.GetPage(mp, true) : nullptr;
        if (!p) {
            io_.SetError(kErrGeneral);
            return false;
        }
        StoreI32(p->data, (k % m) * 4, page);
        p->dirty = true;
    }
    io_.BumpGeneration();
    return fatTable_.SetNextPage(page, kFatPage);
}

// Only grows, one FAT page per round; a smaller size leaves the table as it is.
bool CompoundFatStream::SetSize(uint32_t bytes) {
    uint64_t target = bytes;
    while (size_ < target) {
        uint32_t index = size_ / pageSize_;
        std::vector<int32_t> made;
        if (index >= kHeaderMasterSlots && GetMasterPage(index, true, &made) == kEndOfChain && io_.GetError())
            return false;
        int32_t one = 1;
        int32_t page = fatTable_.FindBlock(one);
        // Without a free entry, the page goes right behind the covered range and any master pages
        // just made there.
        if (page < 0) page = static_cast<int32_t>(size_ / 4 + made.size());
        if (static_cast<uint32_t>(page) >= io_.PhysPages()) io_.SetPhysPages(static_cast<uint32_t>(page) + 1);
        CompoundPage* np = io_.CopyPage(page, -1);
        if (!np) return false;
        std::fill(np->data.begin(), np->data.end(), 0xFF);
        // The size has to rise before SetMasterPage, since SetNextPage refuses entries outside the
        // table. With 512-byte pages and one FAT page, entries 0 to 127 exist, and a second FAT
        // page at 128 is described by its own first entry.
        size_ += pageSize_;
        io_.header.SetFatPages(size_ / pageSize_);
        if (!SetMasterPage(index, page)) return false;
        for (int32_t mp : made) fatTable_.SetNextPage(mp, kMasterPage);
        // The new FAT page and its master pages use up entries themselves, so the target rises by
        // 4 bytes for each, and the caller still gets the room it asked for.
        target += 4ull * (1 + made.size());
    }
    io_.header.SetFatPages(size_ / pageSize_);
    return true;
}

// ---- CompoundDataStream

CompoundDataStream::CompoundDataStream(CompoundFile& io, CompoundFatTable* table, CompoundDirEntry* entry,
                                       int32_t first, std::optional<uint32_t> size, uint16_t growth)
    : CompoundChainStream(io, table, entry, first, size, io.PageSize()), growth_(growth ? growth : 1) {}

bool CompoundDataStream::SetSize(uint32_t bytes) {
    // The recorded size is the rounded one: 5000 bytes with a growth of 4096 become 8192. The
    // constructor turns a growth of 0 into 1, so the division is defined.
    uint64_t rounded = (uint64_t(bytes) + growth_ - 1) / growth_ * growth_;
    if (rounded > 0xFFFFFFFFull) return false;
    bytes = static_cast<uint32_t>(rounded);
    if (bytes == size_) return true;
    uint32_t oldPages = (size_ + pageSize_ - 1) / pageSize_;
    if (!CompoundChainStream::SetSize(bytes)) return false;
    uint32_t newPages = (size_ + pageSize_ - 1) / pageSize_;
    if (newPages > oldPages) {
        // The file's page count must cover the highest page the table has handed out.
        if (static_cast<uint32_t>(table_->Highest()) > io_.PhysPages())
            io_.SetPhysPages(static_cast<uint32_t>(table_->Highest()));
        if (newPages - oldPages == 1) io_.CopyPage(PageAt(newPages - 1), -1);
    }
    return true;
}

// Returns the bytes copied, fewer than asked at the end of the stream or where a page cannot be
// had. From position 500 with 512-byte pages, 600 bytes are read as 12, 512 and 76.
uint32_t CompoundDataStream::Read(uint8_t* dst, uint32_t n) {
    n = std::min(n, size_ > pos_ ? size_ - pos_ : 0);
    uint32_t done = 0;
    while (done < n) {
        uint32_t off = pos_ % pageSize_;
        uint32_t part = std::min(n - done, pageSize_ - off);
        int32_t page = PageAt(pos_ / pageSize_);
        if (page < 0) break;
        if (part == pageSize_) {
            // Whole pages that are not cached go straight from the file to the caller.
            if (CompoundPage* p = io_.CachedPage(page)) {
                std::memcpy(dst + done, p->data.data(), part);
            } else if (!io_.ReadPages(page, dst + done, 1)) {
                break;
            }
        } else {
            CompoundPage* p = io_.GetPage(page, false);
            if (!p) break;
            std::memcpy(dst + done, p->data.data() + off, part);
        }
        done += part;
        pos_ += part;
    }
    // The loop moves only pos_; the seek brings current_ and offset_ back in line with it.
    SeekToPage(pos_);
    return done;
}

uint32_t CompoundDataStream::Write(const uint8_t* src, uint32_t n) {
    if (!GrowFor(n)) return 0;
    uint32_t done = 0;
    while (done < n) {
        uint32_t off = pos_ % pageSize_;
        uint32_t part = std::min(n - done, pageSize_ - off);
        int32_t page = PageAt(pos_ / pageSize_);
        if (page < 0) break;
        // A part that fills the page replaces all its bytes, so the old content is not needed; a
        // smaller part must keep the bytes around it and therefore starts from the existing page.
        CompoundPage* p = part == pageSize_ ? io_.CopyPage(page, -1) : io_.GetPage(page, false);
        if (!p) p = io_.CopyPage(page, -1);
        if (!p) break;
        std::memcpy(p->data.data() + off, src + done, part);
        p->dirty = true;
        done += part;
        pos_ += part;
    }
    SeekToPage(pos_);
    return done;
}

// ---- CompoundMiniStream

CompoundMiniStream::CompoundMiniStream(CompoundFile& io, CompoundDirEntry* entry, int32_t first,
                                       uint32_t size)
    : CompoundChainStream(io, io.miniFatTable.get(), entry, first, size, kMiniPageSize) {}

// Mini pages live inside the mini stream (the root entry's data): each part moves through it.
uint32_t CompoundMiniStream::Transfer(uint8_t* read, const uint8_t* write, uint32_t n) {
    // Exactly one of read and write is set by the callers. A mini page number is a position in the
    // mini stream, so page 5 with offset 10 lies at 5 * kMiniPageSize + 10.
    uint32_t done = 0;
    CompoundDataStream* data = io_.miniData;
    while (data && done < n) {
        uint32_t off = pos_ % kMiniPageSize;
        uint32_t part = std::min(n - done, kMiniPageSize - off);
        int32_t page = PageAt(pos_ / kMiniPageSize);
        if (page < 0) break;
        uint64_t at = uint64_t(page) * kMiniPageSize + off;
        if (read && at >= data->Size()) break;
        // The mini table hands out page numbers only; the mini stream has to be lengthened here
        // before a write beyond its end.
        if (write && at + part > data->Size() && !data->SetSize(static_cast<uint32_t>(at + part))) break;
        // Each part needs its own seek: successive mini pages need not be neighbours, and the
        // position of the mini stream is shared by all streams stored in it.
        data->SeekToPage(static_cast<uint32_t>(at));
        uint32_t moved = read ? data->Read(read + done, part) : data->Write(write + done, part);
        done += moved;
        pos_ += moved;
        if (moved < part) break;
    }
    SeekToPage(pos_);
    return done;
}

// Damaged too when one of its mini pages lies where the mini stream itself is broken.
bool CompoundMiniStream::Damaged() {
    if (CompoundChainStream::Damaged()) return true;
    CompoundDataStream* data = io_.miniData;
    if (!data || !data->Damaged()) return false;
    // Maps each mini page to the page of the mini stream that holds it, so damage there counts
    // only if this stream is touched. With 64-byte mini pages in 512-byte pages, mini page 20
    // starts at byte 1280, in page 2.
    for (int32_t page : chain_)
        if (!data->Reaches(static_cast<uint32_t>(uint64_t(page) * kMiniPageSize / data->PageSize())))
            return true;
    return false;
}

uint32_t CompoundMiniStream::Read(uint8_t* dst, uint32_t n) {
    // Transfer does not check this stream's size, so the count is cut to the remaining bytes here.
    return Transfer(dst, nullptr, std::min(n, size_ > pos_ ? size_ - pos_ : 0));
}

uint32_t CompoundMiniStream::Write(const uint8_t* src, uint32_t n) {
    // Extends the chain of mini pages first, as Transfer stops at a position without a page.
    if (!GrowFor(n)) return 0;
    return Transfer(nullptr, src, n);
}

}  // namespace pptimport
