/*
 * Opens a presentation, follows its chain of saves to a table of object offsets and reads the
 * objects found there. ReadEditChain goes from the current-user stream to the document stream and
 * the persist directories; ReadAll then walks persist_ and passes each record to the document
 * parser, a new page or ReadOleStorage. These reads share one position and one byte budget, moved
 * by SeekTo and ReadBytes. An object that cannot be read is counted rather than fatal, and
 * CutShort reports it. The lookups at the end tie slide, master and notes ids to the pages read.
 */
#include "pptimport/ppt_reader.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "platform/services.h"
#include "platform/temp_files.h"
#include "pptimport/src/records/import_trace.h"
#include "pptimport/src/records/inflate.h"
#include "pptimport/src/records/record_cursor.h"
#include "pptimport/src/records/record_names.h"
#include "pptimport/src/records/record_types.h"

namespace pptimport {
namespace {

constexpr uint32_t kEncryptedToken = 0xF3D1C4DF;
constexpr uint32_t kUserEditLength = 28;
constexpr uint32_t kEncryptedUserEditLength = 32;  // carries the encryption session's persist id
constexpr const char* kDualStorageName = "PP97_DUALSTORAGE";
// All embedded storages of one file together may not inflate to more than this.
constexpr size_t kOleTotalLimit = size_t(512) << 20;

}  // namespace

// Only a file that is no compound file gets the cannot-read message; every other failure,
// encryption included, counts as unsupported.
int MessageForOpenResult(int result) {
    if (result == kOpenOk) return 0;
    return result == kOpenNoCompoundFile ? kMsgCannotRead : kMsgUnsupported;
}

CPowerPointReader::CPowerPointReader(ImportContext context) : context_(std::move(context)) {
    if (!context_.temporaryFiles) context_.temporaryFiles = std::make_shared<platform::TemporaryFiles>();
}

platform::Services& CPowerPointReader::Services() const {
    if (context_.services) return *context_.services;
    // Made on first need when the context brings no services, then kept for later calls.
    if (!ownServices_) ownServices_ = std::make_unique<platform::Services>();
    return *ownServices_;
}

CPowerPointReader::~CPowerPointReader() {
    Reset();
}

// Clearing storage_ is what lets Open work again, since it refuses while a storage is held. Any
// new member with per-file state needs a line here, or it would carry over into the next file.
void CPowerPointReader::Reset() {
    pictures_.reset();  // removes the picture files
    trace_.reset();
    picturesStream_.reset();
    picturesLoaded_ = false;
    document_.reset();
    storage_.reset();
    pages_.clear();
    // The index holds bare pointers into pages_, so the two must be emptied together.
    pageIndex_.clear();
    persist_.clear();
    persistIndex_.clear();
    unreachable_ = 0;
    damage_ = 0;
    texts_.Reset();
    budget_ = 0;
    pos_ = 0;
    currentEdit_ = 0;
    masterFlag_ = false;
    oleStorages_.clear();
    oleTotal_ = 0;
    copiedText_ = 0;
    summary_ = {};
    slideWidth_ = 5760, slideHeight_ = 4320, notesWidth_ = 4320, notesHeight_ = 5760;
    firstSlideWord_ = 1;
    for (auto& w : dggWords_) w = 0;
    fonts_ = {};
    fontCounter_ = 0;
    styles_ = {};
    hfFlags_[0] = 36, hfFlags_[1] = 60;
    for (auto& t : hfText_) t.reset();
    currentSet_ = -1;
    show_ = {};
    namedShows_.clear();
    guides_ = {};
    snapToGrid_ = 0;
    oleObjects_.clear();
    oleIndex_.clear();
    currentOleId_ = 0;
    hyperlinks_.clear();
    currentHyperlinkId_ = 0;
    sounds_.clear();
    currentMediaId_ = 0;
    pendingExt_.clear();
    pendingTaken_ = 0;
    pendingNamed_.clear();
    pendingByOwner_.clear();
    extHeader_ = {-1, -1};
    masterExt_[0].clear(), masterExt_[1].clear();
    pageIds_ = {};
}

int CPowerPointReader::Open(const std::string& path) {
    int error = 0;
    return Open(platform::OpenFile(path, platform::OpenMode{}, error), path);
}

int CPowerPointReader::Open(platform::FileDescriptor file, const std::string& path) {
    if (storage_) return kOpenNoCompoundFile;
    auto storage = OpenPptStorage(std::move(file), path, context_.temporaryFiles);
    if (!storage) return kOpenNoCompoundFile;
    return OpenStorage(std::move(storage), path);
}

int CPowerPointReader::OpenStorage(std::unique_ptr<PptStorage> storage, const std::string& path) {
    if (storage_ || !storage) return kOpenNoCompoundFile;
    trace_ = StartTrace(Services().TempFolder(), path);
    storage_ = std::move(storage);
    path_ = path;
    // Only a missing stream or an unusable directory leads on to the inner storage; kOpenEncrypted
    // is returned as it is.
    int r = ReadEditChain();
    // Files kept readable for an older program hold the current streams in a storage of their own.
    if (r == kOpenNoCurrentUser || r == kOpenNoDocumentStream || r == kOpenNoPersistDirectory)
        if (auto dual = storage_->OpenSubStorage(kDualStorageName)) {
            // What the outer storage left behind has to go first: OpenStreams refuses while
            // document_ is set, and old persist ids would mix with the new ones.
            storage_ = std::move(dual);
            document_.reset();
            persist_.clear();
            persistIndex_.clear();
            summary_ = {};
            r = ReadEditChain();
        }
    if (r != kOpenOk) return r;
    return ReadAll() ? kOpenOk : kOpenNoDocument;
}

int CPowerPointReader::ReadEditChain() {
    bool encrypted = false;
    if (!ReadCurrentUser(encrypted)) return kOpenNoCurrentUser;
    // This test relies on kOpenOk being 0.
    if (const int r = OpenStreams()) return r;
    // Encryption is reported only after the streams are open, so an encrypted file without a
    // document stream still gets its try at the dual storage.
    if (encrypted) return kOpenEncrypted;
    return ReadPersistDirectory();
}

bool CPowerPointReader::ReadCurrentUser(bool& encrypted) {
    currentEdit_ = 0;
    auto cu = storage_->ReadStream("Current User");
    // The token at 12 must be there, but the stream may end before the edit offset at 16.
    // ReadPersistDirectory checks the offset and can start from the stream's own atoms instead.
    if (!cu || cu->size() < 16) return false;
    currentEdit_ = U32At(*cu, 16, 0);
    encrypted = U32At(*cu, 12) == kEncryptedToken;
    return true;
}

int CPowerPointReader::OpenStreams() {
    if (document_) return kOpenNoDocumentStream;
    document_ = storage_->ReadStream("PowerPoint Document");
    if (!document_) return kOpenNoDocumentStream;
    // The budget is the size of the stream and covers everything taken through ReadBytes, the edit
    // chain included. Many ids pointing at the same large record therefore cannot make the reader
    // go through more bytes than the stream has.
    budget_ = static_cast<uint32_t>(std::min<size_t>(document_->size(), UINT32_MAX));
    pos_ = 0;
    storage_->ReadSummary(summary_);
    return kOpenOk;
}

bool CPowerPointReader::SeekTo(uint32_t offset) {
    // An offset equal to the size is accepted and leaves nothing to read. Since pos_ never passes
    // the size, the subtraction in ReadBytes cannot wrap.
    if (!document_ || offset > document_->size()) return false;
    pos_ = offset;
    return true;
}

// Has two ways to fail. Over budget, nothing moves and out is left untouched; at the end of the
// stream, out gets what there is and position and budget advance by that much. Asking for 100
// bytes with 60 left yields those 60 and false.
bool CPowerPointReader::ReadBytes(size_t n, Bytes& out) {
    if (!document_ || n > budget_) return false;
    const size_t avail = std::min(n, document_->size() - pos_);
    out = Bytes(*document_).subspan(pos_, avail);
    pos_ += avail;
    budget_ -= static_cast<uint32_t>(avail);
    return avail == n;
}

std::optional<RecordHeader> CPowerPointReader::ReadHeader() {
    Bytes b;
    if (!ReadBytes(RecordHeader::kSize, b)) return std::nullopt;
    return RecordHeader::Parse(b);
}

// Offsets of the user-edit atoms among the top-level records of the document stream, in stream order.
std::vector<uint32_t> CPowerPointReader::FindUserEditAtoms() const {
    std::vector<uint32_t> atoms;
    if (!document_) return atoms;
    const Bytes doc(*document_);
    size_t pos = 0;
    // A length is checked against the rest before pos moves on, so pos stays within the stream and
    // the subtraction cannot wrap.
    while (doc.size() - pos >= RecordHeader::kSize) {
        const auto h = RecordHeader::Parse(doc.subspan(pos, RecordHeader::kSize));
        if (!h || h->length > doc.size() - pos - RecordHeader::kSize) break;
        // Only atoms of the plain length are collected, so a mended chain never continues at an
        // encrypted edit.
        if (h->type == rt::kUserEditAtom && h->length == kUserEditLength)
            atoms.push_back(static_cast<uint32_t>(pos));
        pos += RecordHeader::kSize + h->length;
    }
    return atoms;
}

// True when a user-edit atom of the plain length starts at the offset.
bool CPowerPointReader::IsUserEditAt(uint32_t offset) const {
    if (!document_ || offset > document_->size() ||
        document_->size() - offset < RecordHeader::kSize + kUserEditLength)
        return false;
    const auto h = RecordHeader::Parse(Bytes(*document_).subspan(offset, RecordHeader::kSize));
    // The encrypted length has to pass as well: otherwise the chain would be mended around such an
    // edit, and the check that returns kOpenEncrypted would not see it.
    return h && h->type == rt::kUserEditAtom &&
           (h->length == kUserEditLength || h->length == kEncryptedUserEditLength);
}

// Works in two passes. The first walks the edits from the newest back and notes where their
// directories are; the second applies those directories in reverse. With edits at 900, 500 and
// 100, the directory of the edit at 100 is applied first and that of 900 last, so the newest
// offsets win.
int CPowerPointReader::ReadPersistDirectory() {
    if (!document_) return kOpenNoPersistDirectory;
    // When the current user's offset or a previous-edit offset does not lead back to a user-edit atom,
    // the chain is mended from the atoms the stream itself holds: the newest one starts it, and a
    // broken link goes on at the atom that precedes its edit in the stream.
    std::optional<std::vector<uint32_t>> atoms;
    // The scan over the whole stream is put off until a link proves broken and is done at most
    // once, as even an empty result is kept.
    const auto storedAtoms = [&]() -> const std::vector<uint32_t>& {
        if (!atoms) atoms = FindUserEditAtoms();
        return *atoms;
    };
    const auto atomBefore = [&](uint32_t offset) -> std::optional<uint32_t> {
        const auto& all = storedAtoms();
        // With atoms at 100, 500 and 900, offset 900 gives 500, while offset 100 has nothing
        // before it.
        auto it = std::lower_bound(all.begin(), all.end(), offset);
        if (it == all.begin()) return std::nullopt;
        return *std::prev(it);
    };
    std::vector<uint32_t> directories;  // newest first
    std::unordered_set<uint32_t> visited;
    uint32_t offset = currentEdit_;
    if (!IsUserEditAt(offset)) {
        if (storedAtoms().empty()) return kOpenNoPersistDirectory;
        offset = storedAtoms().back();
    }
    // Each step goes to a smaller offset, so the walk must end; the set is a second guard against
    // going round.
    while (visited.insert(offset).second) {
        if (!SeekTo(offset)) return kOpenNoPersistDirectory;
        auto h = ReadHeader();
        if (!h || h->type != rt::kUserEditAtom) return kOpenNoPersistDirectory;
        if (h->length == kEncryptedUserEditLength) return kOpenEncrypted;
        if (h->length != kUserEditLength) return kOpenNoPersistDirectory;
        Bytes body;
        if (!ReadBytes(h->length, body)) return kOpenNoPersistDirectory;
        directories.push_back(U32At(body, 12));
        uint32_t previous = U32At(body, 8);
        // A zero link marks the oldest edit.
        if (previous == 0) break;
        // Earlier edits lie earlier in the stream; a link forward, to itself or to no atom is broken.
        if (previous >= offset || !IsUserEditAt(previous)) {
            const auto before = atomBefore(offset);
            if (!before) break;
            previous = *before;
        }
        offset = previous;
    }
    if (directories.empty()) return kOpenNoPersistDirectory;
    // The oldest edit first, so that every id ends with its newest offset.
    for (auto it = directories.rbegin(); it != directories.rend(); ++it) {
        if (!SeekTo(*it)) return kOpenNoPersistDirectory;
        auto h = ReadHeader();
        if (!h || h->type != rt::kPersistDirectory) return kOpenNoPersistDirectory;
        Bytes body;
        if (!ReadBytes(h->length, body)) return kOpenNoPersistDirectory;
        AddPersistEntries(body);
    }
    // Only the position goes back; budget_ stays reduced by what the chain and the directories
    // took.
    SeekTo(0);
    return kOpenOk;
}

void CPowerPointReader::AddPersistEntries(Bytes body) {
    size_t pos = 0;
    while (body.size() - pos >= 4) {
        // Each run starts with a word that packs the first id and a count, followed by one offset
        // per id. The word 0x00300005 stands for three offsets, for the ids 5, 6 and 7.
        const uint32_t word = U32At(body, pos);
        // The id takes the low 20 bits whole; ids above 65535 must not alias lower ones.
        const uint32_t first = word & 0xFFFFF;
        const uint32_t n = word >> 20;
        // A run that the end of the body cuts off is dropped whole, and reading stops there.
        if ((body.size() - pos - 4) / 4 < n) break;
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t id = first + k;
            const uint32_t off = U32At(body, pos + 4 + 4 * size_t(k));
            // A known id keeps its place and only takes the newer offset, so ReadAll meets the
            // objects in the order in which their ids first appeared.
            auto [it, added] = persistIndex_.try_emplace(id, persist_.size());
            if (added)
                persist_.push_back({id, off});
            else
                persist_[it->second].offset = off;
        }
        pos += 4 + 4 * size_t(n);
    }
}

CPptDrawObjectCtrl* CPowerPointReader::AddPage(int32_t persistId, uint32_t offset) {
    // Pages are held by pointer, so the addresses in pageIndex_ and those handed out stay good
    // while pages_ grows.
    pages_.push_back(std::make_unique<CPptDrawObjectCtrl>(*this, persistId, offset));
    pageIndex_.try_emplace(persistId, pages_.back().get());  // lookups find the first page of an id
    return pages_.back().get();
}

bool CPowerPointReader::CutShort() const {
    return unreachable_ > 0 || damage_ > 0 || (storage_ && storage_->SawDamage());
}

void CPowerPointReader::NoteDamage(const char* what) {
    ++damage_;
    TracePrintf(trace_.get(), "damaged: %s", what);
}

// Slides and masters that the lists name and that were not read: their container is missing or of
// another kind. Notes that are not there are left alone: writers leave such references behind.
void CPowerPointReader::CheckListedPages() {
    // List 0 holds the slides and list 1 the masters; list 2, the notes, is left out.
    for (int list = 0; list < 2; ++list)
        for (const PageIdPair& p : pageIds_.List(list))
            if (!GetPageByPersistRef(p.ref)) NoteDamage("a listed page was not read");
}

// Succeeds when a document container was read, whatever happened to the other objects; their
// losses go into unreachable_ and damage_.
bool CPowerPointReader::ReadAll() {
    bool documentRead = false;
    for (size_t i = 0; i < persist_.size(); ++i) {
        const PersistEntry pair = persist_[i];
        // An object that cannot be reached or read is skipped; the others are still worth reading.
        if (!SeekTo(pair.offset)) {
            ++unreachable_;
            continue;
        }
        masterFlag_ = false;
        auto h = ReadHeader();
        if (!h) ++unreachable_;
        if (h) {
            TracePrintf(trace_.get(), "SLIDE ID=%u Offset=%u(%08x)", pair.id, pair.offset, pair.offset);
            TracePrintf(trace_.get(), "head.bit.fbt = %x, length=%u for page=%zu from %zu", h->type, h->length, i,
                        persist_.size());
            Bytes body;
            const bool read = ReadBytes(h->length, body);
            if (!read) ++unreachable_;
            // Sized by the bytes actually read, not by the length in the header: this view is
            // formed even after a failed read and must stay inside the stream. It includes the
            // header because the parsers start from it.
            Bytes whole = Bytes(*document_).subspan(pair.offset, RecordHeader::kSize + body.size());
            const auto id = static_cast<int32_t>(pair.id);
            if (read && h->type == rt::kDocument) {
                texts_.Reset();
                RecordCursor cursor(whole);
                ParseDocumentContainer(cursor, nullptr);
                documentRead = true;
            } else if (read && (h->type == rt::kSlide || h->type == rt::kNotes ||
                                h->type == rt::kMainMaster || h->type == rt::kHandout)) {
                CPptDrawObjectCtrl* page = AddPage(id, pair.offset);
                masterFlag_ = pageIds_.IsMasterRef(id);
                RecordCursor cursor(whole);
                page->ParseSlideContainer(cursor, &*h, nullptr);
            } else if (read && h->type == rt::kExOleObjStg) {
                ReadOleStorage(pair.offset, *h, body);
            } else if (read) {
                DumpRecord(trace_.get(), whole);
            }
        }
        masterFlag_ = false;
        // Less than 8 bytes of budget cannot pay for another record header, so going on is
        // pointless. It counts as damage only if objects are still waiting.
        if (budget_ < 8) {
            if (i + 1 < persist_.size()) NoteDamage("objects left unread");
            break;
        }
        if (trace_) trace_->WriteNewlines(2);
    }
    // This has to wait for the end of the loop, as a listed page may come late in persist_.
    // Without a document the open fails anyway.
    if (documentRead) CheckListedPages();
    return documentRead;
}

void CPowerPointReader::ReadOleStorage(uint32_t offset, const RecordHeader& h, Bytes body) {
    // Instance 1: compressed. Storages kept as they are (instance 0) are not read.
    const bool compressedStorage = h.instance == 1;
    if (body.size() < 4) {
        if (compressedStorage) NoteDamage("an embedded storage without data");
        return;
    }
    const Bytes compressed = body.subspan(4);
    std::vector<uint8_t> file;
    const uint32_t declared = U32At(body, 0);
    // Takes the smaller of what InflateLimit allows for this stream and what earlier storages have
    // left of the total.
    const size_t limit = std::min(InflateLimit(compressed.size(), declared), kOleTotalLimit - oleTotal_);
    size_t reached = 0;
    if (!InflateBytes(compressed, limit, file, &reached) || file.empty()) {
        // Writers end some whole storages without the stream's end or with a wrong check: only
        // data that stops short of the stored size is lost.
        if (compressedStorage && reached < declared) NoteDamage("an embedded storage cannot be inflated");
        return;
    }
    oleTotal_ += file.size();
    OleStorageData block;
    block.recordOffset = offset;
    block.data.reserve(22 + file.size());
    auto put32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k) block.data.push_back(uint8_t(v >> (8 * k)));
    };
    // These calls write the 22 bytes counted in the reserve above: three words, two zero bytes,
    // one more word and the size of the data, or 12 + 2 + 8.
    put32(256), put32(1), put32(1);
    block.data.push_back(0), block.data.push_back(0);
    put32(1), put32(static_cast<uint32_t>(file.size()));
    block.data.insert(block.data.end(), file.begin(), file.end());
    // Object and storage find each other by the record's offset. The index is taken before the
    // block is appended, so it is the block's place in oleStorages_. A storage that no object
    // claims is still kept.
    for (auto& obj : oleObjects_)
        if (obj.hasStorageOffset && obj.storageOffset == offset) {
            obj.storageIndex = static_cast<int32_t>(oleStorages_.size());
            block.oleId = obj.id;
            break;
        }
    oleStorages_.push_back(std::move(block));
}

bool CPowerPointReader::ChargeTextCopy(size_t chars) {
    constexpr size_t kLimit = size_t(1) << 26;  // characters, over all shapes of one file
    // copiedText_ never exceeds kLimit, so the subtraction cannot wrap, whereas a sum with a huge
    // count could. A refused request leaves the count as it was, and a smaller one may still pass.
    if (chars > kLimit - copiedText_) return false;
    copiedText_ += chars;
    return true;
}

// The document writes its lists in the order of the slides' ids, not of the slides: a list that names
// its slide goes to that slide only, or another slide would show its bullets.
std::optional<TextExtensionList> CPowerPointReader::TakePendingTextExtension(int32_t persistRef, int32_t textType) {
    const int32_t pos = pageIds_.FindRef(0, persistRef);
    if (pos >= 0) {
        const auto it = pendingByOwner_.find({pageIds_.List(0)[size_t(pos)].id, textType});
        if (it != pendingByOwner_.end()) {
            const size_t i = it->second;
            // The entry is erased as its list is given away, so a second request for the same
            // slide and text type cannot get an emptied list.
            pendingByOwner_.erase(it);
            return std::move(pendingExt_[i]);
        }
    }
    // Without a list of its own, the slide gets the next unnamed one. pendingTaken_ only moves
    // forward; named lists passed over here can still be reached through pendingByOwner_.
    while (pendingTaken_ < pendingExt_.size()) {
        const size_t i = pendingTaken_++;
        if (!pendingNamed_[i]) return std::move(pendingExt_[i]);
    }
    return std::nullopt;
}

// Lookups of pages and their ids.

void CPageIdTblCtrl::AddEntry(int32_t ref, uint16_t instance, int32_t id) {
    if (instance > 2) return;
    auto& list = lists_[instance];
    const auto pos = static_cast<int32_t>(list.pairs.size());
    // The first entry for a reference wins. A repeated one is dropped before pairs grows, so the
    // positions in both maps stay true. A repeated id under a new reference is listed, but FindId
    // keeps giving the first.
    if (!list.byRef.try_emplace(ref, pos).second) return;
    list.byId.try_emplace(id, pos);
    list.pairs.push_back({ref, id});
}

int32_t CPageIdTblCtrl::FindRef(int n, int32_t ref) const {
    // The remainder keeps the list number within the three lists, so 3 would read list 0.
    const auto& m = lists_[static_cast<size_t>(n) % 3].byRef;
    auto it = m.find(ref);
    return it == m.end() ? -1 : it->second;
}

int32_t CPageIdTblCtrl::FindId(int n, int32_t id) const {
    const auto& m = lists_[static_cast<size_t>(n) % 3].byId;
    auto it = m.find(id);
    return it == m.end() ? -1 : it->second;
}

CPptDrawObjectCtrl* CPowerPointReader::PageOfList(int list, int32_t n) const {
    const auto& pairs = pageIds_.List(list);
    // Here n counts from zero. One out of range becomes reference 0, which the next line treats as
    // no page.
    const int32_t ref = n >= 0 && n < int32_t(pairs.size()) ? pairs[size_t(n)].ref : 0;
    return ref > 0 ? GetPageByPersistRef(ref) : nullptr;
}

CPptDrawObjectCtrl* CPowerPointReader::GetPageByPersistRef(int32_t ref) const {
    auto it = pageIndex_.find(ref);
    return it == pageIndex_.end() ? nullptr : it->second;
}

// Goes from the id to its position in the master list and from there to the persist reference; -1
// means the id is not listed.
int32_t CPowerPointReader::GetMasterRefById(int32_t id) const {
    const int32_t pos = pageIds_.FindId(1, id);
    return pos < 0 ? -1 : pageIds_.List(1)[size_t(pos)].ref;
}

CPptDrawObjectCtrl* CPowerPointReader::GetMasterPageById(int32_t id) const {
    const int32_t ref = GetMasterRefById(id);
    return ref > 0 ? GetPageByPersistRef(ref) : nullptr;
}

// The opposite direction, for slides: from persist reference to slide id.
int32_t CPowerPointReader::LookupPageId(int32_t ref) const {
    const int32_t pos = pageIds_.FindRef(0, ref);
    return pos < 0 ? -1 : pageIds_.List(0)[size_t(pos)].id;
}

// The link runs from the notes to the slide: a notes page holds the slide's id in masterRef, so
// the notes list is searched from the front. It expects the slide id, not the persist reference;
// LookupPageId converts one into the other.
CPptDrawObjectCtrl* CPowerPointReader::FindNotesForSlide(int32_t slideId) const {
    for (const auto& p : pageIds_.List(2))
        if (CPptDrawObjectCtrl* page = GetPageByPersistRef(p.ref); page && page->masterRef == slideId)
            return page;
    return nullptr;
}

const std::string* CPowerPointReader::GetPictureFilePath(int32_t n) const {
    // Null also when no pictures have been set up; otherwise n counts from one.
    return pictures_ ? pictures_->GetFilePath(n) : nullptr;
}

}  // namespace pptimport
