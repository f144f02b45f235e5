#pragma once
// Compound files: storages and streams of a structured-storage container, opened by path. The
// PowerPoint reader and the property-set reader use them through the reference-counted interfaces
// ITobStorage and ITobStream; CompoundStorage and CompoundStream are the objects behind them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "pptimport/storage_error.h"
#include "pptimport/sv_stream.h"

namespace platform {
class TemporaryFiles;
}

namespace pptimport {

class CompoundFile;
class CompoundDirEntry;
struct CompoundDirEntryRecord;

// Sharing bits of the open mode; kModeInternal passes every mode check.
constexpr uint16_t kModeShareRead = 0x400;
constexpr uint16_t kModeShareExclusive = 0x800;
constexpr uint16_t kModeInternal = 0x9;

constexpr uint32_t kResultNotFound = 0x80030002u;

enum class EntryType : uint8_t { Empty = 0, Storage = 1, Stream = 2, Root = 5 };

struct StorageEntryInfo {
    std::u16string name;  // up to the first zero
    EntryType type = EntryType::Empty;
    uint32_t size = 0;
    // The name exactly as stored, so that an entry listed can be opened even when its stored length
    // does not match its text.
    std::u16string storedName;
    uint16_t storedLength = 0;
};

// Common base of storages and streams: the I/O manager, the entry, the first error.
class CompoundBase {
    friend class CompoundStorage;

  public:
    CompoundBase(const CompoundBase&) = delete;
    CompoundBase& operator=(const CompoundBase&) = delete;
    virtual ~CompoundBase();

    // Returns the first error and clears it.
    uint32_t GetError() { return std::exchange(error_, 0); }
    uint32_t PeekError() const { return error_; }
    void SetError(uint32_t code) {
        if (error_ == 0) error_ = code;
    }
    bool IsValid() const { return entry_ != nullptr; }
    uint16_t Mode() const { return mode_; }

  protected:
    CompoundBase(std::shared_ptr<CompoundFile> io, CompoundDirEntry* entry, uint16_t mode);
    bool Validate(bool forWriting);
    bool ValidateMode(uint16_t mode, const CompoundDirEntry& entry);
    void TakeIoError();
    void AttachEntry(CompoundDirEntry* entry);

    std::shared_ptr<CompoundFile> io_;
    CompoundDirEntry* entry_ = nullptr;  // held by the directory tree
    uint32_t error_ = 0;
    uint16_t mode_ = 0;
    bool autoCommit_ = false;
};

class CompoundStream : public CompoundBase {
  public:
    CompoundStream(std::shared_ptr<CompoundFile> io, CompoundDirEntry* entry, uint16_t mode);
    ~CompoundStream() override;

    uint32_t Read(void* dst, uint32_t n);
    uint32_t Write(const void* src, uint32_t n);
    // Returns the new position; a stream opened without write access never grows here, so a seek
    // past its end stops at the end.
    uint32_t Seek(uint32_t pos);
    uint32_t Tell() const { return pos_; }
    void SetByteOrder(uint16_t word) {
        byteOrder_ = word;
        swap_ = word == 0;
    }
    bool Flush() { return Commit(); }
    bool SetSize(uint32_t n);
    uint32_t GetSize() const;
    bool Commit();

  private:
    uint32_t pos_ = 0;
    uint16_t byteOrder_ = 0xFFFF;
    bool swap_ = false;
};

class CompoundStorage : public CompoundBase {
  public:
    // The root storage of the file at `path`; an empty path makes a temporary file. Temporary files
    // and generated entry names take their numbers from `files` (null: numbers of its own).
    CompoundStorage(const std::string& path, uint16_t mode, bool direct,
                    std::shared_ptr<platform::TemporaryFiles> files = {});
    // The root storage of a file opened for reading, which it then owns; `path` names it. Invalid when
    // the file is not a compound file (an empty one neither).
    CompoundStorage(platform::FileDescriptor file, const std::string& path, uint16_t mode,
                    std::shared_ptr<platform::TemporaryFiles> files = {});
    ~CompoundStorage() override;

    std::unique_ptr<CompoundStorage> OpenStorage(std::string_view name, uint16_t mode, bool direct);
    std::unique_ptr<CompoundStream> OpenStream(std::string_view name, uint16_t mode);
    // An entry as List() gave it (names that do not narrow to 8 bits).
    std::unique_ptr<CompoundStorage> OpenStorage(const StorageEntryInfo& entry, uint16_t mode, bool direct);
    std::unique_ptr<CompoundStream> OpenStream(const StorageEntryInfo& entry, uint16_t mode);
    bool HasStorage(std::string_view name) const;
    bool HasStream(std::string_view name) const;
    bool Commit();
    // The entries of this storage in name order.
    std::vector<StorageEntryInfo> List() const;
    const std::string& Name() const { return name_; }

  private:
    CompoundStorage(std::shared_ptr<CompoundFile> io, CompoundDirEntry* entry, uint16_t mode,
                    std::string name);
    CompoundDirEntry* LookUpOrCreate(const CompoundDirEntryRecord& name, bool generated, EntryType type,
                                     uint16_t mode);
    std::unique_ptr<CompoundStream> OpenStreamBy(const CompoundDirEntryRecord& name, bool generated,
                                                 uint16_t mode);
    std::unique_ptr<CompoundStorage> OpenStorageBy(const CompoundDirEntryRecord& name, bool generated,
                                                   uint16_t mode, bool direct, std::string label);
    bool HasEntry(const CompoundDirEntryRecord& name, EntryType type) const;

    std::string name_;
    bool root_ = false;
};

// ---- Reference-counted interfaces

class TobIUnknown {
  public:
    virtual uint32_t Release() = 0;
    virtual uint32_t AddRef() = 0;

  protected:
    virtual ~TobIUnknown() = default;
};

class ITobStream : public TobIUnknown {
  public:
    // 0 when all n bytes moved, else 1; the count is stored when given.
    virtual uint32_t Read(void* buffer, uint32_t n, uint32_t* done) = 0;
    virtual uint32_t Write(const void* buffer, uint32_t n, uint32_t* done) = 0;
    // Origin 0 start, 1 current position; others return 1 and do not move.
    virtual uint32_t Seek(int32_t offset, uint32_t origin, uint64_t* newPos) = 0;
    virtual uint32_t GetPosition() = 0;
    virtual uint32_t SetSize(uint32_t size) = 0;
    virtual uint32_t GetSize(uint64_t* size) = 0;
    virtual uint32_t Commit(uint32_t flags) = 0;
    virtual uint32_t Reserved() { return 0; }
};

template <typename I>
class TobPtr;

class ITobStorage : public TobIUnknown {
  public:
    virtual uint32_t CreateStream(const char16_t* name, uint16_t mode, TobPtr<ITobStream>& out) = 0;
    virtual uint32_t OpenStream(const char16_t* name, uint16_t mode, TobPtr<ITobStream>& out) = 0;
    virtual uint32_t CreateStorage(const char16_t* name, uint16_t mode, TobPtr<ITobStorage>& out) = 0;
    virtual uint32_t OpenStorage(const char16_t* name, uint16_t mode, TobPtr<ITobStorage>& out) = 0;
    virtual uint32_t Commit(uint32_t flags) = 0;
    virtual uint32_t Reserved() { return 0; }
};

// Holds one reference and releases it.
template <typename I>
class TobPtr {
  public:
    TobPtr() = default;
    TobPtr(const TobPtr& o) : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    TobPtr(TobPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    TobPtr& operator=(TobPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~TobPtr() { Reset(); }
    void Reset() {
        if (p_) std::exchange(p_, nullptr)->Release();
    }
    // Takes over a reference the caller already holds.
    static TobPtr Adopt(I* p) {
        TobPtr t;
        t.p_ = p;
        return t;
    }
    I* operator->() const { return p_; }
    I* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    I* p_ = nullptr;
};

class CIStream final : public ITobStream {
  public:
    static TobPtr<ITobStream> Make(std::unique_ptr<CompoundStream> stream);
    uint32_t Release() override;
    uint32_t AddRef() override { return ++refs_; }
    uint32_t Read(void* buffer, uint32_t n, uint32_t* done) override;
    uint32_t Write(const void* buffer, uint32_t n, uint32_t* done) override;
    uint32_t Seek(int32_t offset, uint32_t origin, uint64_t* newPos) override;
    uint32_t GetPosition() override;
    uint32_t SetSize(uint32_t size) override;
    uint32_t GetSize(uint64_t* size) override;
    uint32_t Commit(uint32_t flags) override;

  private:
    explicit CIStream(std::unique_ptr<CompoundStream> s) : stream_(std::move(s)) {}
    ~CIStream() override = default;
    std::unique_ptr<CompoundStream> stream_;
    uint32_t refs_ = 0;
};

class CIStorage final : public ITobStorage {
  public:
    static TobPtr<ITobStorage> Make(std::unique_ptr<CompoundStorage> storage);
    uint32_t Release() override;
    uint32_t AddRef() override { return ++refs_; }
    uint32_t CreateStream(const char16_t* name, uint16_t mode, TobPtr<ITobStream>& out) override;
    uint32_t OpenStream(const char16_t* name, uint16_t mode, TobPtr<ITobStream>& out) override;
    uint32_t CreateStorage(const char16_t* name, uint16_t mode, TobPtr<ITobStorage>& out) override;
    uint32_t OpenStorage(const char16_t* name, uint16_t mode, TobPtr<ITobStorage>& out) override;
    uint32_t Commit(uint32_t flags) override;
    CompoundStorage* Storage() const { return storage_.get(); }

  private:
    explicit CIStorage(std::unique_ptr<CompoundStorage> s) : storage_(std::move(s)) {}
    ~CIStorage() override = default;
    uint32_t Open(const char16_t* name, uint16_t mode, bool create, TobPtr<ITobStream>* stream,
                  TobPtr<ITobStorage>* storage);
    std::unique_ptr<CompoundStorage> storage_;
    uint32_t refs_ = 0;
};

// 0 with a new storage holding one reference, or 1 (`out` stays empty).
uint32_t OpenCompoundStorage(const std::string& path, uint16_t mode, TobPtr<ITobStorage>& out);
// The same on a file already opened for reading (handed over); `mode` has no write bit.
uint32_t OpenCompoundStorage(platform::FileDescriptor file, const std::string& path, uint16_t mode,
                             TobPtr<ITobStorage>& out, std::shared_ptr<platform::TemporaryFiles> files = {});

// Whether the file has a valid header and directory.
bool IsCompoundFile(const std::string& path);

// A UTF-16 name narrowed the way the interfaces do: the low byte of each unit, at most 255.
std::string NarrowName(const char16_t* name);

}  // namespace pptimport
