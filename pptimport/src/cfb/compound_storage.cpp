// Storage and stream objects over the directory, and the reference-counted interfaces.
#include <cstdio>
#include <filesystem>

#include "compound_file.h"
#include "platform/temp_files.h"
#include "user_temp.h"

namespace pptimport {
namespace {
// "Temp Strm %d" and "Temp Stg %d" share one running number.
constexpr std::string_view kGeneratedNames = "compound entry name";

// Gives callers storages and streams as handles on directory entries, all sharing one
// CompoundFile, and wraps them in reference-counted interfaces. Opening looks the name up in the
// parent's tree, creates the entry if the mode lets it, and returns a handle even on failure, with
// the error in it. Entries count their handles, and the last one to go cleans up. Reads and writes
// pass from handle to entry, after which the error in the shared file object is moved to the
// handle. Committing goes from the child entries to the root entry, and only the root storage then
// has the file written.
CompoundDirEntryRecord NameRecord(std::string_view name) {
    CompoundDirEntryRecord r;
    r.SetName(name);
    return r;
}
// Keeps the low byte of each unit, so U+0142 becomes 0x42. That is good enough for a label, but
// not for finding an entry.
std::string Narrow(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) out.push_back(static_cast<char>(c & 0xFF));
    return out;
}
}  // namespace

// A null pointer gives an empty name, and at most 255 units are taken.
std::string NarrowName(const char16_t* name) {
    std::string out;
    for (size_t i = 0; name && name[i] && i < 255; ++i) out.push_back(static_cast<char>(name[i] & 0xFF));
    return out;
}

// ---- CompoundBase

CompoundBase::CompoundBase(std::shared_ptr<CompoundFile> io, CompoundDirEntry* entry, uint16_t mode)
    : io_(std::move(io)), mode_(mode) {
    AttachEntry(entry);
}

// Does not lower the count of an entry attached before, so it is to be called once per handle: by
// the base constructor, or later by a root storage, which passes null at first.
void CompoundBase::AttachEntry(CompoundDirEntry* entry) {
    entry_ = entry;
    if (entry_) ++entry_->refs;
}

CompoundBase::~CompoundBase() {
    if (!entry_) return;
    // The last handle takes the entry's temp stream with it. A zombie entry is freed here, so
    // entry_ must not be used after that; a temporary one only becomes invalid, and lookups then
    // refuse it.
    if (--entry_->refs == 0) {
        entry_->temp.reset();
        if (entry_->zombie)
            entry_->dir_->DeleteZombie(entry_);
        else if (entry_->temporary)
            entry_->invalid = true;
    }
}

// Write access is tested here only for direct entries. Others pass, which is why the writing
// methods of CompoundStream test the mode again.
bool CompoundBase::Validate(bool forWriting) {
    if (!entry_ || entry_->invalid || (forWriting && entry_->direct && !(mode_ & kModeWrite))) {
        SetError(kErrAccessDenied);
        return false;
    }
    return true;
}

// Checks a request against the sharing bits of the entry's open mode; if nobody holds the entry,
// all sharing bits count as allowed. An entry opened with 0x105 leaves 0x0105 & 0xFF00 = 0x0100.
// To pass, a read-only request needs kModeShareRead on both sides, any other needs
// kModeShareExclusive on both.
bool CompoundBase::ValidateMode(uint16_t mode, const CompoundDirEntry& entry) {
    if (mode == kModeInternal) return true;
    uint16_t allowed = entry.refs > 0 ? static_cast<uint16_t>(entry.openMode & 0xFF00) : 0xFF00;
    bool readOnly = (mode & 3) == kModeRead;
    if ((readOnly && (mode & kModeShareRead) && (allowed & kModeShareRead)) ||
        ((mode & kModeShareExclusive) && (allowed & kModeShareExclusive)))
        return true;
    // Set on the file object because the new handle does not exist yet; the open methods move it
    // there.
    io_->SetError(kErrAccessDenied);
    return false;
}

// The file object is shared, so an error left in it would block page transfers for every other
// handle.
void CompoundBase::TakeIoError() {
    io_->MoveError(*this);
}

// ---- CompoundStream

CompoundStream::CompoundStream(std::shared_ptr<CompoundFile> io, CompoundDirEntry* entry, uint16_t mode)
    : CompoundBase(std::move(io), entry, entry ? mode : static_cast<uint16_t>(mode & ~3)) {
    // Only the first handle sets the open mode and opens the data. Later ones share both, and
    // ValidateMode measures them against that mode.
    if (entry_ && entry_->refs == 1) {
        entry_->openMode = mode;
        entry_->OpenData(false);
    }
    // A stream whose chain is broken fails here, alone: the file's other streams stay readable.
    if (entry_ && !entry_->temp && !entry_->cur && entry_->data && entry_->data->Damaged())
        SetError(kErrWrongFormat);
}

// Must commit here: the base destructor, which runs next, may drop the entry's temp stream.
CompoundStream::~CompoundStream() {
    if (autoCommit_)
        Commit();
    else if (entry_ && entry_->direct && (mode_ & kModeWrite))
        entry_->Commit();
}

uint32_t CompoundStream::Read(void* dst, uint32_t n) {
    if (!Validate(false)) return 0;
    // Handles on the same entry share its position, so each keeps its own in pos_ and seeks before
    // every transfer.
    entry_->Seek(pos_, false);
    uint32_t got = entry_->Read(static_cast<uint8_t*>(dst), n);
    TakeIoError();
    pos_ += got;
    return got;
}

uint32_t CompoundStream::Write(const void* src, uint32_t n) {
    if (!Validate(true)) return 0;
    if (!(mode_ & kModeWrite)) {
        SetError(kErrAccessDenied);
        return 0;
    }
    // Unlike in Read, the entry may grow to reach the position.
    entry_->Seek(pos_, true);
    uint32_t put = entry_->Write(static_cast<const uint8_t*>(src), n);
    TakeIoError();
    pos_ += put;
    return put;
}

uint32_t CompoundStream::Seek(uint32_t pos) {
    if (!Validate(false)) return pos;
    // The entry decides where the position ends up, so its answer is kept and not the request.
    // Only a writable stream may grow by seeking.
    pos_ = entry_->Seek(pos == kSeekEnd ? -1 : static_cast<int64_t>(pos), (mode_ & kModeWrite) != 0);
    TakeIoError();
    return pos_;
}

bool CompoundStream::SetSize(uint32_t n) {
    if (!Validate(true)) return false;
    if (!(mode_ & kModeWrite)) {
        SetError(kErrAccessDenied);
        return false;
    }
    bool ok = entry_->SetSize(n);
    // Keeps the position from lying beyond the new end.
    if (pos_ > n) pos_ = n;
    TakeIoError();
    return ok && error_ == 0;
}

uint32_t CompoundStream::GetSize() const {
    return entry_ ? entry_->GetSize() : 0;
}

bool CompoundStream::Commit() {
    // Asks for no write access, as the mode is tested just below for direct and other entries
    // alike.
    if (!Validate(false)) return false;
    if (!(mode_ & kModeWrite)) {
        SetError(kErrAccessDenied);
        return false;
    }
    entry_->Commit();
    TakeIoError();
    return error_ == 0;
}

// ---- CompoundStorage

CompoundStorage::CompoundStorage(const std::string& path, uint16_t mode, bool direct,
                                 std::shared_ptr<platform::TemporaryFiles> files)
    : CompoundBase(std::make_shared<CompoundFile>(std::move(files)), nullptr, mode), name_(path), root_(true) {
    bool temporary = false;
    // Without a path the storage lives in a new temporary file, which the destructor removes.
    if (name_.empty()) {
        auto p = detail::CreateSpillFile(*io_->TemporaryFiles());
        if (!p) {
            SetError(kErrCannotCreate);
            return;
        }
        name_ = p->string();
        temporary = true;
    }
    if (!io_->OpenFile(name_, mode)) {
        SetError(io_->TakeError());
        return;
    }
    bool create = (mode & 0xC) == kModeTruncate;
    bool loaded = false;
    uint64_t length = io_->FileLength();
    // An empty file is not damaged, it just has nothing to load. One that fails to load is an
    // error unless the mode lets it be made anew.
    if (length > 0) {
        loaded = io_->Load();
        if (!loaded && !create) SetError(kErrWrongFormat);
    }
    // The failure is already recorded in this handle. The file object must be free of errors, or
    // InitNew could not write.
    io_->ResetError();
    if (!loaded && (length == 0 || create)) {
        io_->InitNew();
        io_->ResetError();
    }
    // A failed load can leave a directory behind, so its presence alone is not enough. If the test
    // fails, entry_ stays null and Validate refuses all use.
    if ((loaded || length == 0 || create) && io_->dir && io_->dir->Root()) {
        // Attached only now, because Init throws away the directory with all its entries and
        // builds a new one.
        AttachEntry(io_->dir->Root());
        entry_->direct = direct;
        entry_->openMode = mode;
        entry_->temporary = temporary;
    }
}

CompoundStorage::CompoundStorage(platform::FileDescriptor file, const std::string& path, uint16_t mode,
                                 std::shared_ptr<platform::TemporaryFiles> files)
    : CompoundBase(std::make_shared<CompoundFile>(std::move(files)), nullptr, mode), name_(path), root_(true) {
    // Trouble with the file itself keeps its own error code; content that does not load becomes
    // kErrWrongFormat. In both cases entry_ stays null.
    if (!io_->AdoptFile(std::move(file), name_, mode)) {
        SetError(io_->TakeError());
        return;
    }
    // Read only: an empty file is no storage here, as nothing would be made of it.
    if (io_->FileLength() == 0 || !io_->Load()) {
        SetError(kErrWrongFormat);
        return;
    }
    io_->ResetError();
    if (io_->dir && io_->dir->Root()) {
        AttachEntry(io_->dir->Root());
        entry_->direct = true;
        entry_->openMode = mode;
    }
}

CompoundStorage::CompoundStorage(std::shared_ptr<CompoundFile> io, CompoundDirEntry* entry, uint16_t mode,
                                 std::string name)
    : CompoundBase(std::move(io), entry, mode), name_(std::move(name)) {
    // The first handle's mode is what later requests to open this entry are checked against.
    if (entry_ && entry_->refs == 1) entry_->openMode = mode;
}

CompoundStorage::~CompoundStorage() {
    // Has to come before CloseFile, while the data can still be written.
    if (autoCommit_ || (entry_ && entry_->direct && (mode_ & kModeWrite))) Commit();
    if (root_) {
        // The entry is still there, since its count is lowered only in the base destructor.
        bool temporary = entry_ && entry_->temporary;
        io_->CloseFile();
        std::error_code ec;
        // The file is closed before it is removed, and the error_code form keeps a failure from
        // throwing out of a destructor.
        if (temporary) std::filesystem::remove(name_, ec);
    }
}

namespace {
// Streams and storages draw from one counter, so a stream that gets 7 is "Temp Strm 7" and a
// storage made next is "Temp Stg 8". The buffer has room for any int.
CompoundDirEntryRecord GeneratedName(EntryType type, platform::TemporaryFiles& files) {
    char buf[32];
    std::snprintf(buf, sizeof buf, type == EntryType::Stream ? "Temp Strm %d" : "Temp Stg %d",
                  files.NextNumber(kGeneratedNames));
    return NameRecord(std::string_view(buf));
}
// Rebuilds the record from the raw units and length that List gave out, so an entry can be found
// even if its name does not survive narrowing to 8 bits. Units beyond the 32 of a record are
// dropped.
CompoundDirEntryRecord StoredName(const StorageEntryInfo& info) {
    CompoundDirEntryRecord r;
    for (size_t i = 0; i < info.storedName.size() && i < r.name.size(); ++i) r.name[i] = info.storedName[i];
    r.nameLength = info.storedLength;
    return r;
}
}  // namespace

// Returns null with the error set on the file object. A new entry needs no mode check, as it has
// no other handle.
CompoundDirEntry* CompoundStorage::LookUpOrCreate(const CompoundDirEntryRecord& rec, bool generated,
                                                  EntryType type, uint16_t mode) {
    CompoundDirEntry* e = io_->dir->Find(entry_, rec);
    if (!e) {
        if (!(mode & kModeNoCreate)) e = io_->dir->Create(entry_, rec, type);
        if (!e) {
            // The code depends on what the caller wanted: with write access a missing entry counts
            // as one that could not be created, otherwise as not found.
            io_->SetError((mode & kModeWrite) ? kErrCannotCreate : kErrNotFound);
            return nullptr;
        }
    } else if (!ValidateMode(mode, *e)) {
        return nullptr;
    }
    // A name can belong to the other kind of entry; asking for a stream where a storage stands
    // gives kErrNotFound.
    bool wanted = type == EntryType::Stream ? e->Type() == EntryType::Stream : e->IsStorage();
    if (!wanted || e->invalid) {
        io_->SetError(kErrNotFound);
        return nullptr;
    }
    // Set on every open, so opening a generated entry by its name makes it outlive its last
    // handle.
    e->temporary = generated;
    return e;
}

// Never returns null: without an entry the caller gets a stream that fails Validate and carries
// the error.
std::unique_ptr<CompoundStream> CompoundStorage::OpenStreamBy(const CompoundDirEntryRecord& record,
                                                              bool generated, uint16_t mode) {
    if (!entry_ || entry_->invalid) return std::make_unique<CompoundStream>(io_, nullptr, mode);
    CompoundDirEntry* e = LookUpOrCreate(record, generated, EntryType::Stream, mode);
    // Set before the handle is built, because the constructor already opens the entry's data.
    if (e) e->direct = entry_->direct;
    auto s = std::make_unique<CompoundStream>(io_, e, mode);
    // Changes to an entry that is not direct are committed at the latest when this handle is
    // destroyed.
    if (e && !e->direct) s->autoCommit_ = true;
    io_->MoveError(*s);
    return s;
}

std::unique_ptr<CompoundStream> CompoundStorage::OpenStream(std::string_view name, uint16_t mode) {
    // An empty name asks for a temporary stream under a generated name.
    CompoundDirEntryRecord rec = name.empty() ? GeneratedName(EntryType::Stream, *io_->TemporaryFiles()) : NameRecord(name);
    return OpenStreamBy(rec, name.empty(), mode);
}

std::unique_ptr<CompoundStream> CompoundStorage::OpenStream(const StorageEntryInfo& info, uint16_t mode) {
    CompoundDirEntryRecord rec = StoredName(info);
    return OpenStreamBy(rec, false, mode);
}

std::unique_ptr<CompoundStorage> CompoundStorage::OpenStorageBy(const CompoundDirEntryRecord& record,
                                                                bool generated, uint16_t mode, bool direct,
                                                                std::string name) {
    if (!entry_ || entry_->invalid)
        return std::unique_ptr<CompoundStorage>(new CompoundStorage(io_, nullptr, mode, std::move(name)));
    CompoundDirEntry* e = LookUpOrCreate(record, generated, EntryType::Storage, mode);
    // A storage cannot be direct inside one that is not.
    if (!entry_->direct) direct = false;
    if (e && (mode & kModeWrite)) {
        if (entry_->refs == 1) e->direct = direct;
        // For writing, the wish must match the entry's own setting; if not, the handle is made
        // without an entry and carries the error.
        if (e->direct != direct) {
            io_->SetError(kErrAccessDenied);
            e = nullptr;
        }
    }
    auto s = std::unique_ptr<CompoundStorage>(new CompoundStorage(io_, e, mode, std::move(name)));
    s->autoCommit_ = (mode & kModeWrite) != 0;
    io_->MoveError(*s);
    return s;
}

std::unique_ptr<CompoundStorage> CompoundStorage::OpenStorage(std::string_view name, uint16_t mode,
                                                              bool direct) {
    CompoundDirEntryRecord rec = name.empty() ? GeneratedName(EntryType::Storage, *io_->TemporaryFiles()) : NameRecord(name);
    return OpenStorageBy(rec, name.empty(), mode, direct, std::string(name));
}

std::unique_ptr<CompoundStorage> CompoundStorage::OpenStorage(const StorageEntryInfo& info, uint16_t mode,
                                                              bool direct) {
    CompoundDirEntryRecord rec = StoredName(info);
    // The narrowed name only labels the handle; the lookup uses the stored record.
    return OpenStorageBy(rec, false, mode, direct, Narrow(info.name));
}

// Only looks: nothing is created, no sharing mode is checked, and invalid entries count as absent.
bool CompoundStorage::HasEntry(const CompoundDirEntryRecord& record, EntryType type) const {
    if (!entry_ || !io_->dir) return false;
    CompoundDirEntry* e = io_->dir->Find(entry_, record);
    if (!e || e->invalid) return false;
    return type == EntryType::Stream ? e->Type() == EntryType::Stream : e->IsStorage();
}

bool CompoundStorage::HasStorage(std::string_view name) const {
    CompoundDirEntryRecord r = NameRecord(name);
    return HasEntry(r, EntryType::Storage);
}

bool CompoundStorage::HasStream(std::string_view name) const {
    CompoundDirEntryRecord r = NameRecord(name);
    return HasEntry(r, EntryType::Stream);
}

bool CompoundStorage::Commit() {
    if (!Validate(false)) return false;
    if (!(mode_ & kModeWrite)) {
        SetError(kErrAccessDenied);
        return false;
    }
    // Children come first, so that the directory written by CommitAll holds their committed state.
    // A storage that is not the root stops after this loop, and the directory and header reach the
    // file with the root's commit.
    for (CompoundDirEntry* c : CompoundDirStream::InOrder(entry_->children.get())) c->Commit();
    if (root_) {
        entry_->Commit();
        io_->CommitAll();
    }
    TakeIoError();
    return error_ == 0;
}

std::vector<StorageEntryInfo> CompoundStorage::List() const {
    std::vector<StorageEntryInfo> out;
    if (!entry_) return out;
    for (CompoundDirEntry* c : CompoundDirStream::InOrder(entry_->children.get())) {
        if (c->invalid) continue;
        // All 32 units are copied, including those after the name, so that StoredName can rebuild
        // the same record.
        std::u16string stored(c->current.name.begin(), c->current.name.end());
        out.push_back({c->current.Name(), c->Type(), c->GetSize(), stored, c->current.nameLength});
    }
    return out;
}

// ---- Interfaces

TobPtr<ITobStream> CIStream::Make(std::unique_ptr<CompoundStream> stream) {
    auto* s = new CIStream(std::move(stream));
    s->AddRef();
    return TobPtr<ITobStream>::Adopt(s);
}

uint32_t CIStream::Release() {
    // Copied to a local because refs_ is gone after the delete.
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

uint32_t CIStream::Read(void* buffer, uint32_t n, uint32_t* done) {
    if (!stream_) return 1;
    uint32_t got = stream_->Read(buffer, n);
    if (done) *done = got;
    // A short read also returns 1, so at the end of the data the caller has to look at done to see
    // what arrived.
    return got == n ? 0 : 1;
}

uint32_t CIStream::Write(const void* buffer, uint32_t n, uint32_t* done) {
    if (!stream_) return 1;
    uint32_t put = stream_->Write(buffer, n);
    if (done) *done = put;
    return put == n ? 0 : 1;
}

// Knows only origin 0 (from the start) and 1 (from the current position); others return 1. A
// negative step works by unsigned wrap: at 100 with offset -20, 100 + 0xFFFFFFEC gives 80.
uint32_t CIStream::Seek(int32_t offset, uint32_t origin, uint64_t* newPos) {
    if (!stream_) return 1;
    uint32_t target;
    if (origin == 0)
        target = static_cast<uint32_t>(offset);
    else if (origin == 1)
        target = stream_->Tell() + static_cast<uint32_t>(offset);
    else
        return 1;
    uint32_t at = stream_->Seek(target);
    if (newPos) *newPos = at;
    return 0;
}

uint32_t CIStream::GetPosition() {
    return stream_ ? stream_->Tell() : 0;
}

uint32_t CIStream::SetSize(uint32_t size) {
    if (!stream_) return 1;
    // The result only tells that there is a stream; a failure is kept in the stream's own error.
    stream_->SetSize(size);
    return 0;
}

uint32_t CIStream::GetSize(uint64_t* size) {
    if (size) *size = stream_ ? stream_->GetSize() : 0;
    return stream_ ? 0 : 1;
}

uint32_t CIStream::Commit(uint32_t) {
    if (!stream_) return 1;
    stream_->Commit();
    return 0;
}

TobPtr<ITobStorage> CIStorage::Make(std::unique_ptr<CompoundStorage> storage) {
    auto* s = new CIStorage(std::move(storage));
    s->AddRef();
    return TobPtr<ITobStorage>::Adopt(s);
}

uint32_t CIStorage::Release() {
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

// Exactly one of stream and storage is given, and it selects the kind to open.
uint32_t CIStorage::Open(const char16_t* name, uint16_t mode, bool create, TobPtr<ITobStream>* stream,
                         TobPtr<ITobStorage>* storage) {
    if (!storage_) return 1;
    std::string narrow = NarrowName(name);
    // Tested first because opening a missing name would create it unless the mode carries
    // kModeNoCreate.
    if (!create && !(stream ? storage_->HasStream(narrow) : storage_->HasStorage(narrow)))
        return kResultNotFound;
    if (stream) {
        auto s = storage_->OpenStream(narrow, mode);
        if (!s->IsValid()) return 1;
        // A damaged stream is refused with the storage layer's error.
        if (const uint32_t err = PassedError(s->GetError())) return err;
        *stream = CIStream::Make(std::move(s));
    } else {
        auto s = storage_->OpenStorage(narrow, mode, false);
        if (!s->IsValid()) return 1;
        *storage = CIStorage::Make(std::move(s));
    }
    return 0;
}

uint32_t CIStorage::CreateStream(const char16_t* name, uint16_t mode, TobPtr<ITobStream>& out) {
    // With kModeNoCreate left in, a new name would be refused. A stream that already exists is
    // opened as it is, not replaced.
    return Open(name, static_cast<uint16_t>(mode & ~kModeNoCreate), true, &out, nullptr);
}
uint32_t CIStorage::OpenStream(const char16_t* name, uint16_t mode, TobPtr<ITobStream>& out) {
    return Open(name, mode, false, &out, nullptr);
}
uint32_t CIStorage::CreateStorage(const char16_t* name, uint16_t mode, TobPtr<ITobStorage>& out) {
    return Open(name, static_cast<uint16_t>(mode & ~kModeNoCreate), true, nullptr, &out);
}
uint32_t CIStorage::OpenStorage(const char16_t* name, uint16_t mode, TobPtr<ITobStorage>& out) {
    return Open(name, mode, false, nullptr, &out);
}

uint32_t CIStorage::Commit(uint32_t) {
    if (!storage_) return 1;
    storage_->Commit();
    return 0;
}

// True only if the header is valid and a root entry could be loaded, so an empty file gives false.
bool IsCompoundFile(const std::string& path) {
    CompoundFile io;
    return io.OpenFile(path, 0x105) && io.Load();
}

uint32_t OpenCompoundStorage(const std::string& path, uint16_t mode, TobPtr<ITobStorage>& out) {
    out.Reset();
    // Tested beforehand because the constructor below would turn an empty file into a new storage.
    if (!IsCompoundFile(path)) return 1;
    auto storage = std::make_unique<CompoundStorage>(path, mode, true);
    if (storage->GetError() != 0 || !storage->IsValid()) return 1;
    out = CIStorage::Make(std::move(storage));
    return 0;
}

uint32_t OpenCompoundStorage(platform::FileDescriptor file, const std::string& path, uint16_t mode,
                             TobPtr<ITobStorage>& out, std::shared_ptr<platform::TemporaryFiles> files) {
    out.Reset();
    // Needs no test beforehand, as this constructor creates nothing and refuses an empty file
    // itself.
    auto storage = std::make_unique<CompoundStorage>(std::move(file), path, static_cast<uint16_t>(mode & ~kModeWrite),
                                                     std::move(files));
    if (storage->GetError() != 0 || !storage->IsValid()) return 1;
    out = CIStorage::Make(std::move(storage));
    return 0;
}

}  // namespace pptimport
