#pragma once
// Compound-file internals: header, page cache, allocation tables, chain streams, directory entries.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pptimport/storage.h"
#include "pptimport/sv_stream.h"

namespace pptimport {

constexpr int32_t kFreePage = -1;
constexpr int32_t kEndOfChain = -2;
constexpr int32_t kFatPage = -3;
constexpr int32_t kMasterPage = -4;
constexpr uint32_t kMiniPageSize = 64;
constexpr uint32_t kMiniCutoff = 4096;  // streams of at least this size use big pages
constexpr int kHeaderMasterSlots = 109;
constexpr uint32_t kDirEntrySize = 128;

struct ClassId {
    uint32_t d1 = 0;
    uint16_t d2 = 0, d3 = 0;
    std::array<uint8_t, 8> d4{};
};

class CompoundHeader {
  public:
    static constexpr std::array<uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

    void Init();
    bool Load(CompoundFile& io);
    void Store(CompoundFile& io);
    bool IsValid() const;
    int32_t GetMasterSlot(int index) const {
        return index < 0 || index >= kHeaderMasterSlots ? kEndOfChain : master[index];
    }
    void SetMasterSlot(int index, int32_t page);
    void SetDirStart(int32_t v) { Set(dirStart, v); }
    void SetMiniFatStart(int32_t v) { Set(miniFatStart, v); }
    void SetMiniFatPages(uint32_t v) { Set(miniFatPages, v); }
    void SetFatPages(uint32_t v) { Set(fatPages, v); }
    void SetMasterStart(int32_t v) { Set(masterStart, v); }
    void SetMasterPages(uint32_t v) { Set(masterPages, v); }

    std::array<uint8_t, 8> signature{};
    ClassId clsid;
    uint32_t version = 0;
    uint16_t byteOrder = 0, pageShift = 0, miniShift = 0;
    uint32_t fatPages = 0;
    int32_t dirStart = kEndOfChain;
    uint32_t reserved52 = 0;
    uint32_t miniCutoff = kMiniCutoff;
    int32_t miniFatStart = kEndOfChain;
    uint32_t miniFatPages = 0;
    int32_t masterStart = kEndOfChain;
    uint32_t masterPages = 0;
    std::array<int32_t, kHeaderMasterSlots> master{};
    bool dirty = false;

  private:
    template <typename T>
    void Set(T& field, T v) {
        if (field != v) dirty = true;
        field = v;
    }
};

struct CompoundPage {
    int32_t number = 0;
    std::vector<uint8_t> data;
    bool dirty = false;
};

class CompoundChainStream;
class CompoundFatStream;
class CompoundDataStream;
class CompoundDirStream;

// One allocation table (the FAT over big pages, or the mini-FAT over mini pages).
class CompoundFatTable {
  public:
    CompoundFatTable(CompoundFile& io, CompoundChainStream* stream, bool physical);

    int32_t GetNextPage(int32_t page);
    bool SetNextPage(int32_t page, int32_t next);
    int32_t FindBlock(int32_t& count);
    int32_t AllocPages(int32_t after, int32_t count);
    void FreePages(int32_t first, bool all);
    void MakeChain(int32_t first, int32_t count);
    void InitNew(uint32_t fromEntry);
    void SetScanLimit(uint32_t pages) { scanLimit_ = pages; }
    uint32_t EntryCount() const;
    // Page numbers at or above this do not exist: a chain that reaches one is broken.
    uint32_t PageLimit() const;
    bool IsPhysical() const { return physical_; }
    int32_t Highest() const { return highest_; }
    void SetStream(CompoundChainStream* s) { stream_ = s; }

  private:
    CompoundFile& io_;
    CompoundChainStream* stream_;
    int32_t highest_ = 0;  // highest page handed out, plus one
    uint32_t pageSize_;
    uint32_t perPage_;
    uint32_t scanLimit_ = 0xFFFFFFFFu;
    bool physical_;
};

// A chain of pages read and written as one byte stream.
class CompoundChainStream {
  public:
    CompoundChainStream(CompoundFile& io, CompoundFatTable* table, CompoundDirEntry* entry, int32_t first,
                        std::optional<uint32_t> size, uint32_t pageSize);
    CompoundChainStream(const CompoundChainStream&) = delete;
    CompoundChainStream& operator=(const CompoundChainStream&) = delete;
    virtual ~CompoundChainStream() = default;

    virtual bool SetSize(uint32_t bytes);
    virtual bool SeekToPage(uint32_t pos);
    virtual uint32_t Read(uint8_t* dst, uint32_t n) {
        (void)dst;
        (void)n;
        return 0;
    }
    virtual uint32_t Write(const uint8_t* src, uint32_t n) {
        (void)src;
        (void)n;
        return 0;
    }
    virtual CompoundPage* GetPhysPage(bool force);
    virtual bool IsMini() const { return false; }

    uint32_t Size() const { return size_; }
    uint32_t Position() const { return pos_; }
    int32_t FirstPage() const { return first_; }
    int32_t CurrentPage() const { return current_; }
    uint32_t Offset() const { return offset_; }
    uint32_t PageSize() const { return pageSize_; }
    CompoundDirEntry* Entry() const { return entry_; }
    void AttachEntry(CompoundDirEntry* entry);
    // True when the chain breaks (leaves the table, loops or meets a marker) before the stream's
    // size is covered. A chain that merely ends early is not damaged: it reads short.
    virtual bool Damaged();
    // False when the index-th page lies beyond the point where a damaged chain breaks.
    bool Reaches(uint32_t index);

  protected:
    // Page number of the index-th page of the chain; kEndOfChain past its end.
    int32_t PageAt(uint32_t index);
    // Grows the stream so that n bytes fit at the position.
    bool GrowFor(uint32_t n);
    bool BuildChain(std::optional<uint32_t> wanted);

    CompoundFile& io_;
    CompoundFatTable* table_;
    CompoundDirEntry* entry_;
    int32_t first_;
    uint32_t size_ = 0;
    uint32_t pos_ = 0;
    int32_t current_ = kEndOfChain;
    uint32_t offset_ = 0;
    uint32_t pageSize_;
    std::vector<int32_t> chain_;
    uint64_t chainGeneration_ = ~0ull;
    bool broken_ = false;  // the last walk ended at a bad page, not at the end of the chain

  private:
    void RefreshChain();
};

class CompoundFatStream : public CompoundChainStream {
  public:
    explicit CompoundFatStream(CompoundFile& io);
    bool SetSize(uint32_t bytes) override;
    bool SeekToPage(uint32_t pos) override;
    int32_t GetMasterPage(uint32_t index, bool make, std::vector<int32_t>* made);
    bool SetMasterPage(uint32_t index, int32_t page);
    CompoundFatTable& Table() { return fatTable_; }

  private:
    CompoundFatTable fatTable_;
};

class CompoundDataStream : public CompoundChainStream {
  public:
    CompoundDataStream(CompoundFile& io, CompoundFatTable* table, CompoundDirEntry* entry, int32_t first,
                       std::optional<uint32_t> size, uint16_t growth = 1);
    bool SetSize(uint32_t bytes) override;
    uint32_t Read(uint8_t* dst, uint32_t n) override;
    uint32_t Write(const uint8_t* src, uint32_t n) override;

  private:
    uint16_t growth_;
};

class CompoundMiniStream : public CompoundChainStream {
  public:
    CompoundMiniStream(CompoundFile& io, CompoundDirEntry* entry, int32_t first, uint32_t size);
    bool IsMini() const override { return true; }
    bool Damaged() override;
    uint32_t Read(uint8_t* dst, uint32_t n) override;
    uint32_t Write(const uint8_t* src, uint32_t n) override;
    CompoundPage* GetPhysPage(bool) override { return nullptr; }

  private:
    uint32_t Transfer(uint8_t* read, const uint8_t* write, uint32_t n);
};

// A memory stream that moves to a temporary file once it passes 32 KiB.
class CompoundTempStream : public SvMemoryStream {
  public:
    static constexpr uint32_t kThreshold = 0x8000;
    // Its spill file is named by `files` (null: numbers of its own).
    explicit CompoundTempStream(uint32_t initialSize, std::shared_ptr<platform::TemporaryFiles> files = {});
    ~CompoundTempStream() override;
    uint32_t GetSize();
    bool CopyFrom(CompoundTempStream& other);
    bool Spilled() const { return file_ != nullptr; }
    const std::string& SpillPath() const { return path_; }

  protected:
    uint32_t RawRead(uint8_t* dst, uint32_t n) override;
    uint32_t RawWrite(const uint8_t* src, uint32_t n) override;
    uint32_t RawSeek(uint32_t pos) override;
    void RawFlush() override;
    void RawSetSize(uint32_t n) override;

  private:
    bool Spill(uint32_t size);
    uint32_t filePos_ = 0;
    std::string path_;
    std::unique_ptr<FileStream> file_;
    std::shared_ptr<platform::TemporaryFiles> files_;
};

struct CompoundDirEntryRecord {
    std::array<char16_t, 32> name{};
    uint16_t nameLength = 0;  // bytes, with the terminating zero
    uint8_t type = 0;
    uint8_t flags = 0;
    int32_t left = -1, right = -1, child = -1;
    ClassId clsid;
    uint32_t userFlags = 0;
    std::array<uint32_t, 4> times{};
    int32_t startPage = kEndOfChain;
    uint32_t size = 0;
    uint32_t reserved = 0;
    std::string narrowName;

    void SetName(std::string_view eightBit);
    std::u16string Name() const;
    bool NameLengthOk() const;
    void Parse(std::span<const uint8_t> bytes);
    void Serialize(std::span<uint8_t> out) const;
    // Other minus this in name order: length first, then units.
    static int Compare(const CompoundDirEntryRecord& a, const CompoundDirEntryRecord& b);
};

class CompoundDirEntry {
  public:
    explicit CompoundDirEntry(CompoundDirStream* dir) : dir_(dir) {}
    virtual ~CompoundDirEntry() = default;
    int Compare(const CompoundDirEntry& other) const {
        return CompoundDirEntryRecord::Compare(other.current, current);
    }

    EntryType Type() const { return static_cast<EntryType>(current.type); }
    bool IsStorage() const { return Type() == EntryType::Storage || Type() == EntryType::Root; }
    bool OpenData(bool forceBig);
    uint32_t Seek(int64_t pos, bool mayGrow);
    uint32_t Read(uint8_t* dst, uint32_t n);
    uint32_t Write(const uint8_t* src, uint32_t n);
    bool SetSize(uint32_t n);
    uint32_t GetSize();
    bool CopyChainToTemp();
    bool MoveTempToChain();
    void Commit();
    void Revert();
    void SetChain(std::unique_ptr<CompoundChainStream> chain);
    CompoundChainStream* Chain() const { return data.get(); }

    uint16_t inOrder = 0;
    int16_t balance = 0;
    std::unique_ptr<CompoundDirEntry> left, right;  // tree links among siblings
    CompoundDirEntryRecord committed;
    CompoundDirEntry* parent = nullptr;
    std::unique_ptr<CompoundDirEntry> children;  // root of the children's tree
    CompoundDirStream* dir_;
    std::unique_ptr<CompoundChainStream> data;
    std::unique_ptr<CompoundTempStream> temp;
    std::unique_ptr<CompoundTempStream> cur;
    int32_t number = -1;
    uint32_t position = 0;
    bool dirty = false, created = false, removed = false;
    CompoundDirEntryRecord current;
    int refs = 0;
    uint16_t openMode = 0;
    bool temporary = false, direct = true, zombie = false, invalid = false;
};

// The directory: the root entry with the trees of all entries, loaded from and stored to a chain.
class CompoundDirStream : public CompoundDataStream {
  public:
    CompoundDirStream(CompoundFile& io, CompoundFatTable* table, int32_t first);
    CompoundDirEntry* Root() const { return root_.get(); }
    CompoundDirEntry* Find(CompoundDirEntry* parent, const CompoundDirEntryRecord& name) const;
    CompoundDirEntry* Create(CompoundDirEntry* parent, const CompoundDirEntryRecord& name, EntryType type);
    bool Store();
    bool AnyDirty() const;
    CompoundFile& IoManager() const { return io_; }
    void AdoptZombie(std::unique_ptr<CompoundDirEntry> e) { zombies_.push_back(std::move(e)); }
    void DeleteZombie(CompoundDirEntry* e) {
        std::erase_if(zombies_, [e](const auto& z) { return z.get() == e; });
    }

    // Tree operations on one storage's children (name order, balanced on insertion).
    static CompoundDirEntry* TreeFind(CompoundDirEntry* root, const CompoundDirEntryRecord& name);
    static bool TreeInsert(std::unique_ptr<CompoundDirEntry>& root, std::unique_ptr<CompoundDirEntry>& node);
    static std::unique_ptr<CompoundDirEntry> TreeRemove(std::unique_ptr<CompoundDirEntry>& root,
                                                        const CompoundDirEntryRecord& name);
    static std::vector<CompoundDirEntry*> InOrder(CompoundDirEntry* root);

  private:
    void Load();
    std::unique_ptr<CompoundDirEntry> root_;
    std::vector<std::unique_ptr<CompoundDirEntry>> zombies_;
    uint32_t perPage_;
};

// The I/O manager: file, header, page cache and table streams of one compound file.
class CompoundFile {
  public:
    // Temporary streams and generated entry names take their numbers from `files` (null: its own).
    explicit CompoundFile(std::shared_ptr<platform::TemporaryFiles> files = {});
    ~CompoundFile();

    bool OpenFile(const std::string& path, uint16_t mode);
    // The same on a file opened for reading, which it then owns.
    bool AdoptFile(platform::FileDescriptor file, const std::string& path, uint16_t mode);
    void CloseFile();
    CompoundPage* GetPage(int32_t page, bool force);
    CompoundPage* CachedPage(int32_t page) {
        auto it = pages_.find(page);
        return it == pages_.end() ? nullptr : it->second.get();
    }
    CompoundPage* CopyPage(int32_t newPage, int32_t oldPage);
    bool ReadPages(int32_t page, uint8_t* dst, uint32_t count);
    bool WritePages(int32_t page, const uint8_t* src, uint32_t count);
    void SetPhysPages(uint32_t n);
    void SetPageSize(uint32_t n);
    bool CommitPages();
    void ClearPages();

    void SetError(uint32_t code) {
        if (error_ == 0 && code != 0) error_ = code;
    }
    uint32_t GetError() const { return error_; }
    void ResetError();
    void MoveError(CompoundBase& target);
    uint32_t TakeError() { return std::exchange(error_, 0); }

    bool Load();
    bool Init();
    bool InitNew();
    bool CommitAll();

    // Pages that lie (at least partly) in the file or that the file has been grown to.
    uint32_t PageLimit() const;
    uint32_t PageSize() const { return pageSize_; }
    uint32_t PhysPages() const { return physPages_; }
    uint64_t FileLength() const { return fileLength_; }
    bool Writable() const { return file_ && file_->IsWritable(); }
    uint64_t Generation() const { return generation_; }
    const std::shared_ptr<platform::TemporaryFiles>& TemporaryFiles() const { return files_; }
    void BumpGeneration() { ++generation_; }

    CompoundHeader header;
    std::unique_ptr<CompoundFatStream> fat;
    std::unique_ptr<CompoundDataStream> miniFat;
    std::unique_ptr<CompoundFatTable> miniFatTable;
    CompoundDataStream* miniData = nullptr;  // the root entry's data
    std::unique_ptr<CompoundDirStream> dir;

  private:
    bool TakeFile(std::unique_ptr<FileStream> file, uint16_t mode);
    void DropTables();
    // Positions the file at a page run; false (with `code`) when it would pass 4 GiB.
    bool SeekPages(int32_t page, uint32_t count, uint32_t& bytes, uint32_t code);

    std::map<int32_t, std::unique_ptr<CompoundPage>> pages_;
    std::vector<int32_t> ring_;  // pages in the order they were made
    uint32_t error_ = 0;
    uint32_t physPages_ = 0;
    uint32_t pageSize_ = 512;
    uint64_t fileLength_ = 0;
    uint64_t generation_ = 0;
    std::unique_ptr<FileStream> file_;
    std::shared_ptr<platform::TemporaryFiles> files_;
};

}  // namespace pptimport
