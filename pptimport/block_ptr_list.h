/*
 * Keeps owned pointers in order in a row of small vectors, so that an insertion shifts the items
 * of one block and not the whole list. Insert, Replace and GetAt turn a list index into a block
 * and a position through Locate. First and Next share one cursor held in the list, so only one
 * walk can run at a time, and Insert moves that cursor along with its element.
 */
#pragma once
// An ordered list kept in a chain of blocks: blocks grow by a step up to the block size, and a full
// block splits in two when something is inserted into it. Lookups walk the blocks. The list owns what
// it holds.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace pptimport {

template <typename T>
class BlockPtrList {
  public:
    // Odd sizes are accepted and brought into range: the block size into 4..16368, the step to at
    // least 2 and at most a block, the first capacity between a step and a block. For example (16,
    // 0, 4) gives blocks of 16 that start at 4 and grow by 4.
    BlockPtrList(uint32_t blockSize, uint32_t initialCapacity, uint32_t growthStep) {
        uint32_t bs = std::clamp<uint32_t>(blockSize, 4, 16368);
        uint32_t g = growthStep;
        if (g >= bs) {
            g = bs;
        } else {
            g = std::max<uint32_t>(g, 2);
            if (bs % g) bs -= g - bs % g;
        }
        uint32_t c = initialCapacity;
        if (c <= g) {
            c = g;
        } else if (c >= bs) {
            c = bs;
        } else if (c % g) {
            c -= g - c % g;
        }
        blockSize_ = bs;
        growth_ = g;
        initial_ = c;
    }

    uint32_t Count() const { return count_; }

    // An index at or past the count appends.
    void Insert(std::unique_ptr<T> p, uint32_t index) {
        if (blocks_.empty()) {
            blocks_.push_back(Block{initial_, {}});
            blocks_.back().items.push_back(std::move(p));
            count_ = 1;
            return;
        }
        size_t bi = blocks_.size() - 1;
        uint32_t pos = static_cast<uint32_t>(blocks_[bi].items.size());
        // Without this call, bi and pos stay at the end of the last block, which makes an append.
        if (index < count_) Locate(index, bi, pos);
        Block& b = blocks_[bi];
        uint32_t n = static_cast<uint32_t>(b.items.size());
        if (n < blockSize_) {
            // The capacity is the list's own count, reported by BlockLayout; the vector manages
            // its memory by itself.
            if (n == b.capacity) b.capacity += growth_;
            b.items.insert(b.items.begin() + pos, std::move(p));
        } else {
            uint32_t h = n / 2;
            uint32_t halfUp = (n + 1) / 2;
            // An insertion at either edge of a full block moves nothing and starts a block of one
            // step. With a block size of 8 and a step of 4, one in the middle gives (4 / 4 + 1) *
            // 4 = 8.
            uint32_t cap =
                (pos == 0 || pos == n || halfUp < growth_) ? growth_ : (halfUp / growth_ + 1) * growth_;
            Block fresh{cap, {}};
            // Past the middle, the upper half moves to a new block behind: with 8 items and pos 6,
            // items 4..7 move and the new one lands at 6 - 4 = 2. Otherwise the lower half moves
            // to a new block in front, where pos holds unchanged.
            if (pos > h) {
                if (pos < n) {
                    fresh.items.assign(std::make_move_iterator(b.items.begin() + h),
                                       std::make_move_iterator(b.items.end()));
                    b.items.resize(h);
                    b.capacity = cap;
                    fresh.items.insert(fresh.items.begin() + (pos - h), std::move(p));
                } else {
                    fresh.items.push_back(std::move(p));
                }
                // This must come last, since inserting into blocks_ can leave the reference b
                // dangling.
                blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(bi) + 1, std::move(fresh));
            } else {
                if (pos > 0) {
                    fresh.items.assign(std::make_move_iterator(b.items.begin()),
                                       std::make_move_iterator(b.items.begin() + h));
                    b.items.erase(b.items.begin(), b.items.begin() + h);
                    b.capacity = cap;
                    fresh.items.insert(fresh.items.begin() + pos, std::move(p));
                } else {
                    fresh.items.push_back(std::move(p));
                }
                blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(bi), std::move(fresh));
            }
        }
        // Keeps the walk on its element: with the cursor at 2, an insertion at 1 pushes that
        // element to 3.
        if (index <= cursor_ && cursor_ < count_) ++cursor_;
        ++count_;
    }

    // The old element, or null (and `p` dropped) when the index is out of range.
    std::unique_ptr<T> Replace(std::unique_ptr<T> p, uint32_t index) {
        if (index >= count_) return nullptr;
        size_t bi;
        uint32_t pos;
        Locate(index, bi, pos);
        std::swap(blocks_[bi].items[pos], p);
        return p;
    }

    // The list keeps ownership. The pointer outlasts block splits, which move only its holder, but
    // not Replace or Clear.
    T* GetAt(uint32_t index) const {
        if (index >= count_) return nullptr;
        size_t bi;
        uint32_t pos;
        Locate(index, bi, pos);
        return blocks_[bi].items[pos].get();
    }

    T* First() {
        cursor_ = 0;
        return GetAt(0);
    }
    // Steps before it reads, so First must come first or element 0 is missed. Past the last
    // element it gives null and the cursor stays at the count.
    T* Next() {
        if (cursor_ >= count_) return nullptr;
        return GetAt(++cursor_);
    }

    void Clear() {
        blocks_.clear();
        count_ = 0;
        cursor_ = 0;
    }

    // Capacity and element count of each block, first to last.
    std::vector<std::pair<uint32_t, uint32_t>> BlockLayout() const {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const Block& b : blocks_) out.emplace_back(b.capacity, static_cast<uint32_t>(b.items.size()));
        return out;
    }

  private:
    struct Block {
        uint32_t capacity;
        std::vector<std::unique_ptr<T>> items;
    };

    // With blocks of 4 and 5 items, index 6 becomes block 1, position 2. The last block takes what
    // remains unchecked, so callers make sure that index is below count_.
    void Locate(uint32_t index, size_t& bi, uint32_t& pos) const {
        bi = 0;
        while (bi + 1 < blocks_.size() && index >= blocks_[bi].items.size()) {
            index -= static_cast<uint32_t>(blocks_[bi].items.size());
            ++bi;
        }
        pos = index;
    }

    std::vector<Block> blocks_;
    uint32_t blockSize_ = 0;
    uint32_t growth_ = 0;
    uint32_t initial_ = 0;
    uint32_t count_ = 0;
    uint32_t cursor_ = 0;
};

}  // namespace pptimport
