// The file header and the page cache of the I/O manager.
#include <algorithm>
#include <cstring>

#include "compound_file.h"
#include "platform/byte_cursor.h"
#include "platform/temp_files.h"

namespace pptimport {

using platform::ByteReader;
using platform::ByteWriter;

// Moves the file header and numbered pages between disk and memory, and builds the table streams
// that the rest of the storage code works on. Loading reads the header, checks it, sets the page
// size and then creates the FAT, directory and mini-FAT objects, which fetch pages through the
// cache. Changed pages wait in the cache, marked dirty, until a commit stores the directory, the
// pages and lastly the header. One error code is shared by it all: the first one is kept, and page
// transfers are refused until it is reset.
void CompoundHeader::Init() {
    signature = kSignature;
    clsid = {};
    version = 0x0003003B;
    byteOrder = 0xFFFE;
    pageShift = 9;
    miniShift = 6;
    fatPages = 0;
    dirStart = kEndOfChain;
    reserved52 = 0;
    miniCutoff = kMiniCutoff;
    miniFatStart = kEndOfChain;
    miniFatPages = 0;
    masterStart = kEndOfChain;
    masterPages = 0;
    master.fill(kFreePage);
    dirty = true;
}

// Reads the fields in file order: 44 bytes up to the skipped gap, eight 4-byte fields up to 76,
// then 109 slots of 4 bytes, which makes 512. A shorter file reads as zeros and is turned down
// later by IsValid, not here.
bool CompoundHeader::Load(CompoundFile& io) {
    std::array<uint8_t, 512> raw{};
    io.ReadPages(-1, raw.data(), 1);
    ByteReader c(raw);
    for (auto& b : signature) b = c.u8();
    clsid.d1 = c.u32();
    clsid.d2 = c.u16();
    clsid.d3 = c.u16();
    for (auto& b : clsid.d4) b = c.u8();
    version = c.u32();
    byteOrder = c.u16();
    pageShift = c.u16();
    miniShift = c.u16();
    // These ten bytes are not kept; Store writes zeros in their place.
    c.skip(10);
    fatPages = c.u32();
    dirStart = c.i32();
    reserved52 = c.u32();
    miniCutoff = c.u32();
    miniFatStart = c.i32();
    miniFatPages = c.u32();
    masterStart = c.i32();
    masterPages = c.u32();
    for (auto& s : master) s = c.i32();
    dirty = false;
    return io.GetError() == 0;
}

void CompoundHeader::Store(CompoundFile& io) {
    // The setters mark the header dirty only when a value really changes, so an unchanged header
    // costs no write.
    if (!dirty) return;
    ByteWriter w;
    for (uint8_t b : signature) w.u8(b);
    w.u32(clsid.d1);
    w.u16(clsid.d2);
    w.u16(clsid.d3);
    for (uint8_t b : clsid.d4) w.u8(b);
    w.u32(version);
    w.u16(byteOrder);
    w.u16(pageShift);
    w.u16(miniShift);
    w.zeros(10);
    w.u32(fatPages);
    w.i32(dirStart);
    w.u32(reserved52);
    w.u32(miniCutoff);
    w.i32(miniFatStart);
    w.u32(miniFatPages);
    w.i32(masterStart);
    w.u32(masterPages);
    for (int32_t s : master) w.i32(s);
    // A failed write leaves the header dirty, so the next Store tries again.
    dirty = !io.WritePages(-1, w.data().data(), 1);
}

bool CompoundHeader::IsValid() const {
    // Major version 3 (512-byte pages) and 4 (4096-byte pages) share the layout: page n at
    // (n + 1) x page size. Shifts below 7 leave no room for a directory entry in a page, and 16 or
    // more overflow the page size.
    uint32_t major = version >> 16;
    return signature == kSignature && (major == 3 || major == 4) && pageShift >= 7 && pageShift <= 15;
}

void CompoundHeader::SetMasterSlot(int index, int32_t page) {
    if (index < 0 || index >= kHeaderMasterSlots) return;
    Set(master[index], page);
}

// ---- CompoundFile

CompoundFile::CompoundFile(std::shared_ptr<platform::TemporaryFiles> files)
    : files_(files ? std::move(files) : std::make_shared<platform::TemporaryFiles>()) {
    header.Init();
}

CompoundFile::~CompoundFile() {
    DropTables();
    ClearPages();
}

// The order matters: the directory and the mini-FAT are built on the table inside fat, so fat goes
// last. The root entry owns the stream behind miniData, so that pointer is dead once dir is gone.
void CompoundFile::DropTables() {
    dir.reset();
    miniData = nullptr;
    miniFat.reset();
    miniFatTable.reset();
    fat.reset();
}

bool CompoundFile::OpenFile(const std::string& path, uint16_t mode) {
    return TakeFile(std::make_unique<FileStream>(path, mode), mode);
}

bool CompoundFile::AdoptFile(platform::FileDescriptor file, const std::string& path, uint16_t mode) {
    // The write bit is taken off for TakeFile, whose check would otherwise close a file that was
    // opened for reading.
    return TakeFile(std::make_unique<FileStream>(std::move(file), path, mode), static_cast<uint16_t>(mode & ~kModeWrite));
}

bool CompoundFile::TakeFile(std::unique_ptr<FileStream> file, uint16_t mode) {
    file_ = std::move(file);
    // A file that opens read-only although writing was asked for is closed again, so the caller
    // gets an error now and not at the first write.
    if ((mode & kModeWrite) && file_->IsOpen() && !file_->IsWritable()) {
        file_->Close();
        SetError(kErrAccessDenied);
    } else {
        SetError(PassedError(file_->GetError()));
    }
    fileLength_ = std::min<uint64_t>(file_->FileLength(), 0xFFFFFFFEu);
    SetPageSize(pageSize_);
    file_->Seek(0);
    return error_ == 0;
}

void CompoundFile::CloseFile() {
    if (!file_) return;
    file_->Flush();
    SetError(PassedError(file_->GetError()));
    file_->Close();
}

// Both errors must go: each transfer copies the file's error into error_, so one left in the file
// would come back at once.
void CompoundFile::ResetError() {
    error_ = 0;
    if (file_) file_->ResetError();
}

void CompoundFile::MoveError(CompoundBase& target) {
    if (error_) target.SetError(error_);
    ResetError();
}

void CompoundFile::SetPageSize(uint32_t n) {
    pageSize_ = n;
    // With 512-byte pages a file of 2560 bytes has (2560 - 512) / 512 = 4 pages. The test for
    // short files keeps the unsigned subtraction from wrapping.
    physPages_ = fileLength_ < 512 ? 0 : static_cast<uint32_t>((fileLength_ - 512) / n);
}

void CompoundFile::SetPhysPages(uint32_t n) {
    if (file_)
        file_->SetStreamSize(
            static_cast<uint32_t>(std::min<uint64_t>(uint64_t(n) * pageSize_ + 512, 0xFFFFFFFFu)));
    // PageLimit takes the larger of this and the pages present, so new pages count as existing
    // before they are written.
    physPages_ = n;
}

uint32_t CompoundFile::PageLimit() const {
    // Rounds up so that a partly present last page counts: 1300 bytes with 512-byte pages give
    // (788 + 511) / 512 = 2.
    uint64_t present = fileLength_ > pageSize_ ? (fileLength_ - pageSize_ + pageSize_ - 1) / pageSize_ : 0;
    // Offsets stay within 32 bits.
    uint64_t cap = 0xFFFFFFFFull / pageSize_ - 1;
    return static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(present, physPages_), cap));
}

// With 512-byte pages, page 3 starts at (3 + 1) x 512 = 2048. An error still pending stops every
// transfer here.
bool CompoundFile::SeekPages(int32_t page, uint32_t count, uint32_t& bytes, uint32_t code) {
    if (error_ || !file_) return false;
    // The header (page -1) always moves 512 bytes.
    uint64_t pos = page < 0 ? 0 : (uint64_t(page) + 1) * pageSize_;
    uint64_t n = page < 0 ? 512 : uint64_t(count) * pageSize_;
    if (pos + n > 0xFFFFFFFFull) {
        SetError(code);
        return false;
    }
    if (file_->Tell() != pos) file_->Seek(static_cast<uint32_t>(pos));
    bytes = static_cast<uint32_t>(n);
    return true;
}

bool CompoundFile::ReadPages(int32_t page, uint8_t* dst, uint32_t count) {
    uint32_t bytes;
    if (!SeekPages(page, count, bytes, kErrPageRead)) return false;
    uint32_t got = file_->Read(dst, bytes);
    // What lies past the end of the file reads as zeros.
    if (got < bytes) std::memset(dst + got, 0, bytes - got);
    SetError(PassedError(file_->GetError()));
    return error_ == 0;
}

bool CompoundFile::WritePages(int32_t page, const uint8_t* src, uint32_t count) {
    uint32_t bytes;
    if (!SeekPages(page, count, bytes, kErrWrite)) return false;
    // Taken before the write, which moves the file position.
    uint64_t end = uint64_t(file_->Tell()) + bytes;
    if (file_->Write(src, bytes) < bytes) SetError(kErrWrite);
    SetError(PassedError(file_->GetError()));
    fileLength_ = std::max<uint64_t>(fileLength_, end);
    return error_ == 0;
}

// The cache owns the page, and the pointer holds until ClearPages, as nothing is evicted. Without
// force, a number outside the file gives null and sets no error.
CompoundPage* CompoundFile::GetPage(int32_t page, bool force) {
    if (page < 0) return nullptr;
    if (auto it = pages_.find(page); it != pages_.end()) return it->second.get();
    // A page number from the file that lies outside it is damage, not a page of zeros.
    if (static_cast<uint32_t>(page) >= PageLimit()) {
        if (force) SetError(kErrPageRead);
        return nullptr;
    }
    auto p = std::make_unique<CompoundPage>();
    p->number = page;
    p->data.assign(pageSize_, 0);
    if (!ReadPages(page, p->data.data(), 1) && force) {
        SetError(kErrPageRead);
        return nullptr;
    }
    CompoundPage* raw = p.get();
    pages_.emplace(page, std::move(p));
    // ring_ and pages_ must hold the same numbers: CommitPages looks each one up with at(), which
    // throws on a missing key.
    ring_.push_back(page);
    return raw;
}

// Gets a page ready for writing, with the content of oldPage if one is given. The number is not
// held against PageLimit. A page not yet cached starts as zeros, not as what the file holds there.
CompoundPage* CompoundFile::CopyPage(int32_t newPage, int32_t oldPage) {
    if (newPage < 0 || uint64_t(newPage + 1) * pageSize_ > 0xFFFFFFFFull) return nullptr;
    CompoundPage* p;
    if (auto it = pages_.find(newPage); it != pages_.end()) {
        p = it->second.get();
    } else {
        auto fresh = std::make_unique<CompoundPage>();
        fresh->number = newPage;
        fresh->data.assign(pageSize_, 0);
        p = fresh.get();
        pages_.emplace(newPage, std::move(fresh));
        ring_.push_back(newPage);
    }
    if (oldPage >= 0 && oldPage != newPage) {
        // GetPage may add to the map, but p stays valid because the map holds pages by pointer.
        if (CompoundPage* old = GetPage(oldPage, true)) p->data = old->data;
    }
    p->dirty = true;
    return p;
}

bool CompoundFile::CommitPages() {
    for (int32_t n : ring_) {
        CompoundPage& p = *pages_.at(n);
        if (!p.dirty) continue;
        // Stops at the first failure; the pages not written stay dirty.
        if (!WritePages(n, p.data.data(), 1)) return false;
        p.dirty = false;
    }
    if (file_) {
        file_->Flush();
        SetError(PassedError(file_->GetError()));
    }
    return error_ == 0;
}

void CompoundFile::ClearPages() {
    pages_.clear();
    ring_.clear();
}

bool CompoundFile::Load() {
    if (!file_) return false;
    if (!header.Load(*this) || !header.IsValid()) {
        if (error_ == 0) SetError(kErrWrongFormat);
        return false;
    }
    return Init() && error_ == 0;
}

// Old pages must go before the page size changes, since their buffers have the old size. The FAT
// comes first because the other streams find their pages through its table.
bool CompoundFile::Init() {
    DropTables();
    ClearPages();
    ResetError();
    SetPageSize(1u << header.pageShift);
    fat = std::make_unique<CompoundFatStream>(*this);
    dir = std::make_unique<CompoundDirStream>(*this, &fat->Table(), header.dirStart);
    CompoundDirEntry* root = dir->Root();
    if (!root) {
        SetError(kErrWrongFormat);
        return false;
    }
    // No size is passed, as the header gives only the start and a page count.
    miniFat = std::make_unique<CompoundDataStream>(*this, &fat->Table(), nullptr, header.miniFatStart,
                                                   std::nullopt, static_cast<uint16_t>(pageSize_));
    miniFatTable = std::make_unique<CompoundFatTable>(*this, miniFat.get(), false);
    auto mini =
        std::make_unique<CompoundDataStream>(*this, &fat->Table(), nullptr, root->current.startPage,
                                             root->current.size, static_cast<uint16_t>(kMiniPageSize));
    // A plain pointer for quick access; the root entry becomes the owner on the next line.
    miniData = mini.get();
    root->SetChain(std::move(mini));
    return error_ == 0;
}

bool CompoundFile::InitNew() {
    header.Init();
    if (!Init()) return false;
    return CommitAll();
}

// Storing the directory can move its first page, so the header fields are taken afterwards. The
// header is written last: if a page fails, the old header stays in the file.
bool CompoundFile::CommitAll() {
    if (dir && dir->Store() && CommitPages()) {
        header.SetMiniFatStart(miniFat ? miniFat->FirstPage() : kEndOfChain);
        header.SetMiniFatPages(miniFat ? miniFat->Size() / pageSize_ : 0);
        header.SetDirStart(dir->FirstPage());
        header.Store(*this);
        if (file_) {
            file_->Flush();
            SetError(PassedError(file_->GetError()));
        }
        return error_ == 0;
    }
    // Takes effect only if no earlier error is recorded.
    SetError(kErrWrite);
    return false;
}

}  // namespace pptimport
