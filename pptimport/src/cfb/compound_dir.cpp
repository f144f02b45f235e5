// Directory entries, their trees, and loading and storing the directory stream.
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "compound_file.h"
#include "platform/byte_cursor.h"

namespace pptimport {

using platform::ByteReader;
using platform::ByteWriter;

// ---- CompoundDirEntryRecord

void CompoundDirEntryRecord::SetName(std::string_view eightBit) {
    narrowName.assign(eightBit);
    name.fill(0);
    // Each byte is sign-extended before it becomes a 16-bit unit, so 0xE9 is stored as 0xFFE9, not
    // 0x00E9. A name built another way would not match in Compare.
    for (size_t i = 0; i < eightBit.size() && i < name.size(); ++i)
        name[i] = static_cast<char16_t>(
            static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(eightBit[i]))));
    // The length is in bytes and includes the terminator: "Root Entry" has 10 characters and gives
    // 22, an empty name gives 2.
    nameLength = static_cast<uint16_t>(2 * eightBit.size() + 2);
}

std::u16string CompoundDirEntryRecord::Name() const {
    std::u16string out;
    // The stored length counts the terminator, also when the name runs on without one.
    size_t units = std::min<size_t>(nameLength >= 2 ? nameLength / 2 - 1 : 0, name.size());
    // A stored length of 22 allows 10 units, and a zero unit ends the name sooner. Lengths 0 and 1
    // give an empty string.
    for (size_t i = 0; i < units && name[i]; ++i) out.push_back(name[i]);
    return out;
}

// Accepts 0 and lengths that leave at most 31 units before the terminator: 64 gives 31 and passes,
// 66 gives 32 and fails. A length of 1 gives -1, which the cast turns into 65535, so it fails too.
bool CompoundDirEntryRecord::NameLengthOk() const {
    return nameLength == 0 || static_cast<uint16_t>(nameLength / 2 - 1) <= 31;
}

// Orders by stored length first and by unsigned code units second, so "B" sorts before "AA". Case
// is not folded. Searching, inserting and removing all rely on this one order; changing it would
// make entries in existing trees unreachable.
int CompoundDirEntryRecord::Compare(const CompoundDirEntryRecord& a, const CompoundDirEntryRecord& b) {
    if (a.nameLength != b.nameLength) return a.nameLength < b.nameLength ? -1 : 1;
    size_t units = std::min<size_t>(a.nameLength / 2, a.name.size());
    for (size_t i = 0; i < units; ++i)
        if (a.name[i] != b.name[i])
            return static_cast<uint16_t>(a.name[i]) < static_cast<uint16_t>(b.name[i]) ? -1 : 1;
    return 0;
}

// The reads run in sequence, so the order of these statements is the record's layout. Serialize
// must keep the same order and widths.
void CompoundDirEntryRecord::Parse(std::span<const uint8_t> bytes) {
    ByteReader c(bytes);
    for (auto& u : name) u = static_cast<char16_t>(c.u16());
    nameLength = c.u16();
    type = c.u8();
    flags = c.u8();
    left = c.i32();
    right = c.i32();
    child = c.i32();
    clsid.d1 = c.u32();
    clsid.d2 = c.u16();
    clsid.d3 = c.u16();
    for (auto& b : clsid.d4) b = c.u8();
    userFlags = c.u32();
    for (auto& t : times) t = c.u32();
    startPage = c.i32();
    size = c.u32();
    reserved = c.u32();
}

void CompoundDirEntryRecord::Serialize(std::span<uint8_t> out) const {
    ByteWriter w;
    for (char16_t u : name) w.u16(u);
    w.u16(nameLength);
    w.u8(type);
    w.u8(flags);
    w.i32(left);
    w.i32(right);
    w.i32(child);
    w.u32(clsid.d1);
    w.u16(clsid.d2);
    w.u16(clsid.d3);
    for (uint8_t b : clsid.d4) w.u8(b);
    w.u32(userFlags);
    for (uint32_t t : times) w.u32(t);
    w.i32(startPage);
    w.u32(size);
    w.u32(reserved);
    // The record is built in full first, then cut to the room the caller gave, so a short span is
    // not overrun.
    std::copy_n(w.data().begin(), std::min(out.size(), w.data().size()), out.begin());
}

// ---- Trees

CompoundDirEntry* CompoundDirStream::TreeFind(CompoundDirEntry* node, const CompoundDirEntryRecord& name) {
    // Matches by name alone and ignores flags, so an entry marked invalid is still found. Create
    // depends on that to reuse it.
    while (node) {
        int c = CompoundDirEntryRecord::Compare(name, node->current);
        if (c == 0) return node;
        node = c < 0 ? node->left.get() : node->right.get();
    }
    return nullptr;
}

namespace {

using Node = std::unique_ptr<CompoundDirEntry>;

// The subtree under `node` leans two levels to the left: rotate it back.
void RotateLeftHeavy(Node& node) {
    // The balance is left height minus right height, and it is 2 here. Since node is the owning
    // slot itself, its old entry has to move under l before l moves into the slot; the other order
    // would destroy the old entry.
    Node l = std::move(node->left);
    if (l->balance == 1) {
        node->left = std::move(l->right);
        node->balance = 0;
        l->balance = 0;
        l->right = std::move(node);
        node = std::move(l);
        return;
    }
    // The left child leans right, so its right child n rises to the top and hands its two halves
    // to l and node. Inserting keys 30, 10, 20 ends with 20 on top, 10 on its left and 30 on its
    // right.
    Node n = std::move(l->right);
    l->right = std::move(n->left);
    node->left = std::move(n->right);
    int16_t nb = n->balance;
    // The side that received the shorter half of n ends up leaning the other way. If n leaned
    // left, node gets the shorter right half and becomes -1, while l becomes 0.
    node->balance = nb == 1 ? -1 : 0;
    l->balance = nb == -1 ? 1 : 0;
    n->balance = 0;
    n->left = std::move(l);
    n->right = std::move(node);
    node = std::move(n);
}

// Mirror image of RotateLeftHeavy, for a balance of -2; every side and sign is swapped.
void RotateRightHeavy(Node& node) {
    Node r = std::move(node->right);
    if (r->balance == -1) {
        node->right = std::move(r->left);
        node->balance = 0;
        r->balance = 0;
        r->left = std::move(node);
        node = std::move(r);
        return;
    }
    Node n = std::move(r->left);
    r->left = std::move(n->right);
    node->right = std::move(n->left);
    int16_t nb = n->balance;
    node->balance = nb == -1 ? 1 : 0;
    r->balance = nb == 1 ? -1 : 0;
    n->balance = 0;
    n->right = std::move(r);
    n->left = std::move(node);
    node = std::move(n);
}

// 0: equal name found; 1: inserted, height unchanged; 2: inserted, subtree grew.
int Insert(Node& node, Node& fresh) {
    if (!node) {
        fresh->balance = 0;
        node = std::move(fresh);
        return 2;
    }
    int c = CompoundDirEntryRecord::Compare(fresh->current, node->current);
    // On a duplicate, fresh has not been moved, so the caller still owns the entry.
    if (c == 0) return 0;
    if (c < 0) {
        int r = Insert(node->left, fresh);
        if (r != 2) return r;
        // A taller left side changes the balance in three ways: 0 to 1 means this subtree grew
        // too, -1 to 0 means the shorter side was filled, and 1 to 2 needs a rotation, which
        // restores the old height. In the last two cases the ancestors have nothing to update.
        if (++node->balance == 1) return 2;
        if (node->balance == 2) RotateLeftHeavy(node);
        return 1;
    }
    int r = Insert(node->right, fresh);
    if (r != 2) return r;
    if (--node->balance == -1) return 2;
    if (node->balance == -2) RotateRightHeavy(node);
    return 1;
}

}  // namespace

bool CompoundDirStream::TreeInsert(Node& root, Node& node) {
    // Old sibling links are dropped, and whatever they own is destroyed, so the entry goes in as a
    // leaf. Its children tree is kept.
    node->left.reset();
    node->right.reset();
    return Insert(root, node) != 0;
}

Node CompoundDirStream::TreeRemove(Node& root, const CompoundDirEntryRecord& name) {
    // slot points at the owning pointer rather than at the entry, so the root and inner positions
    // are replaced in the same way.
    Node* slot = &root;
    while (*slot) {
        int c = CompoundDirEntryRecord::Compare(name, (*slot)->current);
        if (c == 0) break;
        slot = c < 0 ? &(*slot)->left : &(*slot)->right;
    }
    if (!*slot) return nullptr;
    Node gone = std::move(*slot);
    if (!gone->right) {
        *slot = std::move(gone->left);
    } else if (!gone->left) {
        *slot = std::move(gone->right);
    } else {
        // The rightmost node of the left subtree takes the place; its own left subtree takes its place.
        Node* r = &gone->left;
        while ((*r)->right) r = &(*r)->right;
        // r may be &gone->left itself, when the left child has no right child. The gap at *r must
        // therefore be filled before gone->left is handed to repl; otherwise repl would end up
        // owning itself.
        Node repl = std::move(*r);
        *r = std::move(repl->left);
        repl->left = std::move(gone->left);
        repl->right = std::move(gone->right);
        repl->balance = gone->balance;
        *slot = std::move(repl);
    }
    // The caller receives the entry without siblings but with its children, and destroys all of
    // that unless it keeps the pointer.
    return gone;
}

// Walks one sibling tree in name order without entering children. It also writes each entry's
// position into inOrder, so a call changes the entries.
std::vector<CompoundDirEntry*> CompoundDirStream::InOrder(CompoundDirEntry* root) {
    std::vector<CompoundDirEntry*> out, stack;
    CompoundDirEntry* n = root;
    while (n || !stack.empty()) {
        while (n) {
            stack.push_back(n);
            n = n->left.get();
        }
        n = stack.back();
        stack.pop_back();
        n->inOrder = static_cast<uint16_t>(out.size());
        out.push_back(n);
        n = n->right.get();
    }
    return out;
}

namespace {
// Every entry below `root` (itself included) in pre-order: entry, left, right, children.
std::vector<CompoundDirEntry*> PreOrder(CompoundDirEntry* root) {
    std::vector<CompoundDirEntry*> out, stack;
    if (root) stack.push_back(root);
    while (!stack.empty()) {
        CompoundDirEntry* e = stack.back();
        stack.pop_back();
        out.push_back(e);
        // The stack returns the last push first, so children are pushed first to come out after
        // both siblings.
        if (e->children) stack.push_back(e->children.get());
        if (e->right) stack.push_back(e->right.get());
        if (e->left) stack.push_back(e->left.get());
    }
    return out;
}
}  // namespace

// ---- CompoundDirStream

CompoundDirStream::CompoundDirStream(CompoundFile& io, CompoundFatTable* table, int32_t first)
    : CompoundDataStream(io, table, nullptr, first, std::nullopt, static_cast<uint16_t>(io.PageSize())),
      perPage_(io.PageSize() / kDirEntrySize) {
    // No chain exists yet, so a root is made in memory. It is marked dirty so that the first Store
    // writes it even if nothing else is added.
    if (first == kEndOfChain) {
        root_ = std::make_unique<CompoundDirEntry>(this);
        root_->current.SetName(std::string_view("Root Entry"));
        root_->current.type = static_cast<uint8_t>(EntryType::Root);
        root_->committed = root_->current;
        root_->dirty = true;
    } else {
        Load();
    }
}

// Loads the tree from entry 0 without recursion; an entry met twice (a cycle) ends the walk with
// 0x20D, so crafted trees neither loop nor exhaust the stack. Records with a bad name length and
// second entries of one name are left out, with what hangs below them.
void CompoundDirStream::Load() {
    struct Work {
        int32_t number;
        CompoundDirEntry* parent;
    };
    // parent is the storage that owns an entry, not its neighbour in the sibling tree. Entry 0 is
    // the one item with no parent, and that is how the root is recognised below.
    std::vector<Work> stack{{0, nullptr}};
    std::unordered_set<int32_t> seen;
    std::array<uint8_t, kDirEntrySize> raw{};
    while (!stack.empty()) {
        Work w = stack.back();
        stack.pop_back();
        // Negative numbers mean no link, and numbers past the end of the stream are skipped. The
        // 64-bit product cannot wrap for a large number.
        if (w.number < 0 || (uint64_t(w.number) + 1) * kDirEntrySize > size_) continue;
        if (!seen.insert(w.number).second) {
            io_.SetError(kErrGeneral);
            return;
        }
        // A short read leaves zeros behind. An all-zero record has left equal to 0 and is dropped
        // below.
        raw.fill(0);
        SeekToPage(static_cast<uint32_t>(w.number) * kDirEntrySize);
        Read(raw.data(), kDirEntrySize);
        CompoundDirEntryRecord rec;
        rec.Parse(raw);
        // A malformed record is left out; the rest of the directory still loads.
        if (!rec.NameLengthOk()) continue;
        // Entry 0 counts as the root whatever type byte it holds, so its child link is followed.
        if (!w.parent) rec.type = static_cast<uint8_t>(EntryType::Root);
        bool storage = rec.type == static_cast<uint8_t>(EntryType::Storage) ||
                       rec.type == static_cast<uint8_t>(EntryType::Root);
        // Entry 0 is the root and can be nobody's child or sibling, so a link to it marks the
        // record as unusable. If entry 0 itself is dropped, root_ stays empty.
        if ((storage && rec.child == 0) || rec.left == 0 || rec.right == 0) continue;
        auto entry = std::make_unique<CompoundDirEntry>(this);
        entry->current = entry->committed = rec;
        entry->number = w.number;
        entry->parent = w.parent;
        CompoundDirEntry* raw_entry = entry.get();
        if (!w.parent) {
            root_ = std::move(entry);
        } else if (!TreeInsert(w.parent->children, entry)) {
            continue;  // a second entry of the same name
        }
        // raw_entry is still valid here, because the insert moved the owning pointer and not the
        // entry.
        if (storage) stack.push_back({rec.child, raw_entry});
        // The root has no siblings.
        if (w.parent) {
            stack.push_back({rec.right, w.parent});
            stack.push_back({rec.left, w.parent});
        }
    }
}

// Looks among the direct children of one storage; it neither descends further nor splits paths.
CompoundDirEntry* CompoundDirStream::Find(CompoundDirEntry* parent,
                                          const CompoundDirEntryRecord& name) const {
    if (!parent || !parent->children) return nullptr;
    return TreeFind(parent->children.get(), name);
}

CompoundDirEntry* CompoundDirStream::Create(CompoundDirEntry* parent, const CompoundDirEntryRecord& name,
                                            EntryType type) {
    if (!parent) return nullptr;
    CompoundDirEntry* e = Find(parent, name);
    // An invalid entry stays in its tree until Store removes it, so its name is still taken. It is
    // revived in place, which keeps pointers to it usable.
    if (e && !e->invalid) {
        io_.SetError(kErrCannotCreate);
        return nullptr;
    }
    if (e) {
        e->temporary = e->removed = e->invalid = false;
        e->current.type = static_cast<uint8_t>(type);
    } else {
        auto fresh = std::make_unique<CompoundDirEntry>(this);
        fresh->current = name;
        fresh->current.type = static_cast<uint8_t>(type);
        // The caller's record supplies the name, but any links, start page and size in it are
        // overwritten, so the new entry cannot point at another entry's data.
        fresh->current.left = fresh->current.right = fresh->current.child = -1;
        fresh->current.startPage = kEndOfChain;
        fresh->current.size = 0;
        fresh->parent = parent;
        e = fresh.get();
        if (!TreeInsert(parent->children, fresh)) {
            io_.SetError(kErrCannotCreate);
            return nullptr;
        }
    }
    e->created = e->dirty = true;
    return e;
}

// Invalid entries count as changes too, since removing one means the directory must be written
// again.
bool CompoundDirStream::AnyDirty() const {
    for (CompoundDirEntry* e : PreOrder(root_.get()))
        if (e->dirty || e->invalid) return true;
    return false;
}

bool CompoundDirStream::Store() {
    if (!root_ || !AnyDirty()) return true;
    // Stream data goes first, because moving it to new pages changes the start page and size that
    // the directory records must hold. A failure here returns before the directory chain is
    // touched.
    for (CompoundDirEntry* e : PreOrder(root_.get())) {
        if (e->Type() != EntryType::Stream) continue;
        if (e->invalid) {
            if (e->OpenData(false)) e->Chain()->SetSize(0);
            e->temp.reset();
            e->cur.reset();
        } else if (!e->MoveTempToChain()) {
            return false;
        }
    }
    // Serialize is given the committed records further down, so current values have to be copied
    // across before that.
    root_->Commit();

    // Invalid entries leave their trees; those still held wait as zombies.
    bool removedAny = true;
    // Removing an entry can destroy it and everything below it, which leaves dangling pointers in
    // the pre-order list. The list is therefore rebuilt after each removal.
    while (removedAny) {
        removedAny = false;
        for (CompoundDirEntry* e : PreOrder(root_.get())) {
            if (!e->invalid || !e->parent) continue;
            Node gone = TreeRemove(e->parent->children, e->current);
            // Entries with references are kept alive in zombies_, as their holders still point at
            // them.
            if (gone && gone->refs > 0) {
                gone->zombie = true;
                zombies_.push_back(std::move(gone));
            }
            removedAny = true;
            break;
        }
    }

    // With the start and size cleared, SetSize builds a separate chain. The old one stays
    // allocated until the new directory is written, and can be put back if growth fails.
    int32_t oldFirst = first_;
    uint32_t oldSize = size_;
    first_ = kEndOfChain;
    size_ = 0;
    pos_ = 0;
    io_.BumpGeneration();

    std::vector<CompoundDirEntry*> all = PreOrder(root_.get());
    // Pre-order position becomes the entry number. The root comes first and gets 0, where Load
    // expects it.
    for (size_t i = 0; i < all.size(); ++i) all[i]->number = static_cast<int32_t>(i);
    auto num = [](const Node& n) { return n ? n->number : -1; };
    // The links are numbers derived from the trees, so they are valid only after every entry has
    // been numbered.
    for (CompoundDirEntry* e : all) {
        e->committed.left = num(e->left);
        e->committed.right = num(e->right);
        e->committed.child = num(e->children);
        if (e != root_.get() && !e->IsStorage()) e->committed.child = -1;
    }
    root_->committed.left = root_->committed.right = -1;

    if (!SetSize(static_cast<uint32_t>(all.size() * kDirEntrySize))) {
        first_ = oldFirst;
        size_ = oldSize;
        io_.BumpGeneration();
        for (CompoundDirEntry* e : all) e->Revert();
        return false;
    }
    uint32_t pages = size_ / pageSize_;
    for (uint32_t i = 0; i < pages; ++i) io_.CopyPage(PageAt(i), -1);
    std::vector<uint8_t> image(size_, 0);
    CompoundDirEntryRecord empty;
    // The stream may have more slots than there are entries; the spare ones are filled with a
    // default record.
    for (size_t i = 0; i < size_ / kDirEntrySize; ++i) {
        const CompoundDirEntryRecord& r = i < all.size() ? all[i]->committed : empty;
        r.Serialize(std::span<uint8_t>(image).subspan(i * kDirEntrySize, kDirEntrySize));
    }
    SeekToPage(0);
    Write(image.data(), static_cast<uint32_t>(image.size()));
    for (CompoundDirEntry* e : all) e->dirty = false;
    // The old pages are given up only now, after the new chain has been written, and then the
    // header is pointed at the new start.
    if (oldFirst >= 0) table_->FreePages(oldFirst, true);
    io_.header.SetDirStart(first_);
    return io_.GetError() == 0;
}

// ---- CompoundDirEntry data

void CompoundDirEntry::SetChain(std::unique_ptr<CompoundChainStream> chain) {
    // The chain object held before is destroyed here. Both callers in this file first shrink it to
    // 0, so its pages are released beforehand.
    data = std::move(chain);
    if (data) data->AttachEntry(this);
}

// Opens the chain on first use and picks its kind by size: below kMiniCutoff the mini stream,
// otherwise full pages, unless forceBig is set. It also sets position to 0, so Seek assigns its
// own position afterwards.
bool CompoundDirEntry::OpenData(bool forceBig) {
    if (!data) {
        CompoundFile& io = dir_->IoManager();
        if (forceBig || current.size >= kMiniCutoff)
            data = std::make_unique<CompoundDataStream>(io, &io.fat->Table(), this, current.startPage,
                                                        current.size);
        else
            data = std::make_unique<CompoundMiniStream>(io, this, current.startPage, current.size);
        if (invalid && current.size) data->SetSize(0);
    }
    position = 0;
    data->SeekToPage(0);
    return true;
}

uint32_t CompoundDirEntry::GetSize() {
    // The newest contents win: temp holds uncommitted writes, cur holds committed ones not yet
    // moved to pages, and the record describes the chain.
    if (temp) return temp->GetSize();
    if (cur) return cur->GetSize();
    return current.size;
}

uint32_t CompoundDirEntry::Seek(int64_t pos, bool mayGrow) {
    if (CompoundTempStream* s = temp ? temp.get() : cur.get()) {
        uint32_t size = s->GetSize();
        // A negative position means the end: -1 on a stream of 100 bytes gives 100. Without
        // mayGrow, a position past the end is clamped to the size.
        uint64_t p = pos < 0 ? size : static_cast<uint64_t>(pos);
        if (!mayGrow && p > size) p = size;
        position = s->Seek(static_cast<uint32_t>(std::min<uint64_t>(p, 0xFFFFFFFEu)));
        return position;
    }
    uint32_t size = current.size;
    uint64_t p = pos < 0 ? size : static_cast<uint64_t>(pos);
    if (p > size) {
        if (!mayGrow) {
            p = size;
        } else if (p > 0xFFFFFFFEu || !SetSize(static_cast<uint32_t>(p))) {
            // If growth fails, the result is the unchanged position and not the requested one, so
            // the caller has to compare.
            return position;
        }
    }
    if (!data) OpenData(false);
    data->SeekToPage(static_cast<uint32_t>(p));
    position = static_cast<uint32_t>(p);
    return position;
}

uint32_t CompoundDirEntry::Read(uint8_t* dst, uint32_t n) {
    if (n == 0) return 0;
    uint32_t got;
    if (CompoundTempStream* s = temp ? temp.get() : cur.get()) {
        // The entry's own position is what counts; the underlying stream is repositioned before
        // every read because copies and moves shift it.
        s->Seek(position);
        got = s->Read(dst, n);
    } else {
        if (!data) OpenData(false);
        data->SeekToPage(position);
        got = data->Read(dst, n);
    }
    position += got;
    return got;
}

uint32_t CompoundDirEntry::Write(const uint8_t* src, uint32_t n) {
    if (n == 0) return 0;
    // Direct entries write straight to their chain, after any buffered contents have been moved
    // there. Others copy the stream to temp on the first write, so the chain keeps the old bytes
    // until Store.
    if (direct) {
        if (!MoveTempToChain()) return 0;
    } else if (!temp) {
        if (!CopyChainToTemp()) return 0;
    }
    uint32_t put = 0;
    if (temp) {
        temp->Seek(position);
        put = temp->Write(src, n);
        temp->Flush();
    } else {
        if (!data) OpenData(false);
        // The sum is taken in 64 bits: 0xFFFFFFF0 plus 0x20 is 0x100000010 and is refused, where
        // 32 bits would wrap to 0x10.
        uint64_t end = uint64_t(position) + n;
        if (end > 0xFFFFFFFFull) return 0;
        if (end > current.size && !SetSize(static_cast<uint32_t>(end))) return 0;
        // The seek must follow SetSize, which may have replaced data with a chain of the other
        // kind.
        data->SeekToPage(position);
        put = data->Write(src, n);
    }
    position += put;
    dirty = true;
    return put;
}

bool CompoundDirEntry::SetSize(uint32_t n) {
    if (!direct && !temp && !CopyChainToTemp()) return false;
    if (position > n) position = n;
    if (temp) {
        bool ok = temp->SetStreamSize(n);
        dirty = true;
        return ok;
    }
    if (!data) OpenData(false);
    CompoundFile& io = dir_->IoManager();
    // A mini stream moves to full pages when n reaches kMiniCutoff exactly. The way back is open
    // to type Stream alone, so the root's data stays in full pages however small it gets.
    bool toBig = data->IsMini() && n >= kMiniCutoff;
    bool toMini = !data->IsMini() && n < kMiniCutoff && Type() == EntryType::Stream;
    if (!toBig && !toMini) return data->SetSize(n);
    std::unique_ptr<CompoundChainStream> fresh;
    if (toBig)
        fresh = std::make_unique<CompoundDataStream>(io, &io.fat->Table(), nullptr, kEndOfChain, 0u);
    else
        fresh = std::make_unique<CompoundMiniStream>(io, nullptr, kEndOfChain, 0u);
    uint32_t keep = std::min(n, data->Size());
    std::vector<uint8_t> bytes(keep);
    data->SeekToPage(0);
    if (data->Read(bytes.data(), keep) != keep) return false;
    if (!fresh->SetSize(n)) return false;
    fresh->SeekToPage(0);
    if (keep && fresh->Write(bytes.data(), keep) != keep) {
        fresh->SetSize(0);
        return false;
    }
    // The old chain is emptied only once the copy is complete, so the failures above leave it as
    // it was. The new chain was built without an entry and is attached by SetChain.
    data->SetSize(0);
    SetChain(std::move(fresh));
    data->SeekToPage(position);
    return true;
}

bool CompoundDirEntry::CopyChainToTemp() {
    std::unique_ptr<CompoundTempStream> t;
    bool ok = true;
    // cur is newer than the chain, so it is the source if present. It is copied, not moved, and so
    // keeps the committed contents while temp changes.
    if (cur) {
        t = std::make_unique<CompoundTempStream>(16, dir_->IoManager().TemporaryFiles());
        ok = t->CopyFrom(*cur);
    } else {
        t = std::make_unique<CompoundTempStream>(current.size, dir_->IoManager().TemporaryFiles());
        if (!data) OpenData(false);
        uint32_t size = current.size, done = 0;
        std::vector<uint8_t> piece(4096);
        data->SeekToPage(0);
        while (ok && done < size) {
            // Copies in pieces of 4096 bytes: a size of 10000 takes 4096, 4096 and 1808. A short
            // read or write ends the loop as a failure.
            uint32_t part = std::min<uint32_t>(4096, size - done);
            ok = data->Read(piece.data(), part) == part && t->Write(piece.data(), part) == part;
            done += part;
        }
        t->Flush();
        data->SeekToPage(position);
    }
    if (!ok || IsError(t->GetError())) {
        // The temporary stream's own error is passed on if there is one; a failed read of the
        // chain is reported as kErrWrite.
        dir_->IoManager().SetError(PassedError(t->GetError()) ? PassedError(t->GetError()) : kErrWrite);
        return false;
    }
    temp = std::move(t);
    return true;
}

bool CompoundDirEntry::MoveTempToChain() {
    // temp is newer than cur, so cur is used only when there is no temp; if both exist, cur is
    // dropped at the end.
    if (!temp && cur) temp = std::move(cur);
    if (!temp) return true;
    CompoundFile& io = dir_->IoManager();
    uint32_t size = temp->GetSize();
    std::unique_ptr<CompoundChainStream> fresh;
    if (size < kMiniCutoff)
        fresh = std::make_unique<CompoundMiniStream>(io, nullptr, kEndOfChain, 0u);
    else
        fresh = std::make_unique<CompoundDataStream>(io, &io.fat->Table(), nullptr, kEndOfChain, 0u);
    bool ok = fresh->SetSize(size);
    std::vector<uint8_t> piece(4096);
    temp->Seek(0);
    fresh->SeekToPage(0);
    for (uint32_t done = 0; ok && done < size;) {
        uint32_t part = std::min<uint32_t>(4096, size - done);
        ok = temp->Read(piece.data(), part) == part && fresh->Write(piece.data(), part) == part;
        done += part;
    }
    if (!ok) {
        // Pages taken for the unfinished copy are given back. temp and the old chain are kept, so
        // the contents are not lost.
        fresh->SetSize(0);
        io.SetError(kErrWrite);
        return false;
    }
    if (data) data->SetSize(0);
    SetChain(std::move(fresh));
    data->SeekToPage(position);
    temp.reset();
    cur.reset();
    // Copied after SetChain, so that the committed record matches the chain now attached.
    committed = current;
    return true;
}

void CompoundDirEntry::Commit() {
    committed = current;
    if (Type() == EntryType::Stream) {
        // Committed writes replace the earlier cur but stay in the temporary stream; Store moves
        // them to pages through MoveTempToChain.
        if (temp) cur = std::move(temp);
        if (removed && data) data->SetSize(0);
    } else if (direct) {
        for (CompoundDirEntry* c : CompoundDirStream::InOrder(children.get())) c->Commit();
    }
}

// Restores the records of this entry and everything below it, using its own stack instead of
// recursion. Buffered contents in temp and cur are not touched.
void CompoundDirEntry::Revert() {
    std::vector<CompoundDirEntry*> stack{this};
    while (!stack.empty()) {
        CompoundDirEntry* e = stack.back();
        stack.pop_back();
        e->current = e->committed;
        if (e->children) {
            for (CompoundDirEntry* c : CompoundDirStream::InOrder(e->children.get())) stack.push_back(c);
        }
    }
}

}  // namespace pptimport
