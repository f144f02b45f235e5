#pragma once
// Reads one PowerPoint 97-2003 file into the import's own model of pages, shapes, styles, fonts and
// pictures.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pptimport/context.h"
#include "pptimport/ppt_page.h"
#include "pptimport/ppt_pictures.h"
#include "pptimport/ppt_storage.h"
#include "pptimport/ppt_text.h"

namespace pptimport {

class RecordCursor;
struct RecordHeader;
class TraceLog;

enum OpenResult : int {
    kOpenOk = 0,
    kOpenNoCompoundFile = 1,
    kOpenNoCurrentUser = 2,
    kOpenNoDocumentStream = 3,
    kOpenNoPersistDirectory = 4,
    kOpenEncrypted = 5,   // the reader does not decrypt
    kOpenNoDocument = 6,  // the document container is missing or unreadable
};

// Message numbers of the import: 6501 the file cannot be read, 6518 the format is not supported.
constexpr int kMsgCannotRead = 6501;
constexpr int kMsgUnsupported = 6518;
// A file that is damaged or of a format that is not supported (the viewer's own read error).
constexpr int kMsgDamaged = 41582;
// The message number an open result is reported with, 0 for success.
int MessageForOpenResult(int result);

struct PersistEntry {
    uint32_t id = 0;
    uint32_t offset = 0;
};

struct FontEntry {
    int32_t index = 0;
    std::u16string name;
};

class CFontNameCtrl {
  public:
    // A record of 32 bytes or less adds nothing.
    void AddFont(int32_t index, std::span<const uint8_t> body, uint32_t recordLength);
    const std::u16string* FindName(int32_t index) const;

  private:
    std::vector<FontEntry> fonts_;  // oldest first
};

struct PageIdPair {
    int32_t ref = 0;
    int32_t id = 0;
};

// Slide, master and notes lists of (persist reference, id), in presentation order.
class CPageIdTblCtrl {
  public:
    void AddEntry(int32_t ref, uint16_t instance, int32_t id);
    const std::vector<PageIdPair>& List(int n) const { return lists_[static_cast<size_t>(n) % 3].pairs; }
    bool IsMasterRef(int32_t ref) const { return lists_[1].byRef.contains(ref); }
    // Position in list n of the first pair with that reference or id, -1 when none.
    int32_t FindRef(int n, int32_t ref) const;
    int32_t FindId(int n, int32_t id) const;

  private:
    // Lookups by reference and id are indexed: files may hold very many pages.
    struct Table {
        std::vector<PageIdPair> pairs;
        std::unordered_map<int32_t, int32_t> byRef, byId;
    };
    std::array<Table, 3> lists_;  // slides, masters, notes
};

struct ShowSettings {
    int32_t kind = 0;  // 0 all slides, 1 a range, 2 a named show
    int32_t namedShow = 0;
    int32_t firstSlide = 0;
    int32_t lastSlide = 0;
    uint8_t penRed = 0, penGreen = 0, penBlue = 0;
    uint8_t penSet = 0;
    uint8_t penKind = 0;  // 0x70 explicit colour, 0x60 scheme colour
    uint16_t penIndex = 0;
    uint32_t options = 0;  // bit 0 loop, bit 24 kiosk
};

struct NamedShow {
    std::u16string name;  // at most 60 characters
    uint32_t options = 0;
    std::vector<int32_t> slides;  // positions in the slide list, -1 for unknown ids
};

struct Guides {
    uint16_t count[2] = {0, 0};
    std::array<int32_t, 51> pos[2] = {};  // slot n holds the n-th guide, slot 0 unused
};

struct OleStorageData {
    uint32_t oleId = 0;
    uint32_t recordOffset = 0;
    std::vector<uint8_t> data;  // 22-byte head, then the inflated compound file
};

struct OleObject {
    uint32_t drawAspect = 0, type = 0, id = 0, subType = 0, persistRef = 0, reserved = 0;
    uint32_t storageOffset = 0;
    bool hasStorageOffset = false;
    std::u16string menuName, progId, clipboardName;
    int32_t storageIndex = -1;  // into the reader's OLE storages, -1 without data
};

struct Hyperlink {
    int32_t id = 0;
    std::u16string text;
};

struct SoundRecord {
    uint32_t id = 0;  // media id, 0 for sounds
    bool loops = false;  // a medium set to play until stopped
    uint32_t embeddedSound = 0;  // a medium whose sound lies in the sound collection: its id there
    std::u16string extension, soundId, name;
    std::vector<uint8_t> data;
};

// One import's reader: it holds what the import was given (its context) and, while a file is open,
// the import's trace.
class CPowerPointReader {
  public:
    explicit CPowerPointReader(ImportContext context = {});
    CPowerPointReader(const CPowerPointReader&) = delete;
    CPowerPointReader& operator=(const CPowerPointReader&) = delete;
    virtual ~CPowerPointReader();

    // What the import was given; it may be changed before the conversion (a test's own text sink).
    const ImportContext& Context() const { return context_; }
    ImportContext& Context() { return context_; }
    // The services the import was given, or its own.
    platform::Services& Services() const;
    // The running numbers of the files the import writes (the context's, or its own).
    const std::shared_ptr<platform::TemporaryFiles>& TemporaryFiles() const { return context_.temporaryFiles; }
    // The import's trace; null while none runs (the user has not asked for one, or no file is open).
    TraceLog* Trace() const { return trace_.get(); }

    int Open(const std::string& path);
    // Reads a file already opened for reading (handed over); `path` names it in messages.
    int Open(platform::FileDescriptor file, const std::string& path);
    // Opens an already opened storage (tests, fuzzing); `path` names it in messages.
    int OpenStorage(std::unique_ptr<PptStorage> storage, const std::string& path);
    void Reset();

    // Document geometry in master units (1/576 inch).
    int32_t GetSlideWidth() const { return slideWidth_; }
    int32_t GetSlideHeight() const { return slideHeight_; }
    int32_t GetNotesWidth() const { return notesWidth_; }
    int32_t GetNotesHeight() const { return notesHeight_; }
    uint32_t GetFirstSlideNumber() const { return firstSlideWord_; }

    const std::u16string* GetFontName(int32_t index) const { return fonts_.FindName(index); }
    const CPptStyleItem* FindMasterStyle(int32_t type) const { return styles_.FindStyle(type); }
    int32_t GetMaxStyleType() const { return styles_.GetMaxType(); }
    uint32_t GetHeaderFooterFlags(int set) const;
    const std::u16string* GetHeaderFooterText(int set, int n) const;
    const std::u16string* GetStringById(int32_t hyperlinkId) const;
    const std::u16string* FindNameById(uint32_t mediaId) const;
    // The sound collection's sound of that id, with its bytes; null when there is none.
    const SoundRecord* FindSoundById(uint32_t soundId) const;
    // The collection's sound that the medium of that id plays; null when it is not such a medium.
    const SoundRecord* FindEmbeddedSound(uint32_t mediaId) const;
    // Whether the medium of that id plays until stopped.
    bool MediaLoops(uint32_t mediaId) const;
    const ShowSettings& GetShowSettings() const { return show_; }
    const std::vector<NamedShow>& NamedShows() const { return namedShows_; }
    const Guides& GetGuides() const { return guides_; }
    uint8_t SnapToGrid() const { return snapToGrid_; }
    const std::vector<OleObject>& OleObjects() const { return oleObjects_; }
    const std::vector<Hyperlink>& Hyperlinks() const { return hyperlinks_; }
    const std::vector<SoundRecord>& Sounds() const { return sounds_; }
    const std::vector<TextExtensionList>& PendingTextExtensions() const { return pendingExt_; }
    const uint32_t* DrawingGroupWords() const { return dggWords_; }

    int32_t GetSlideListCount() const { return int32_t(pageIds_.List(0).size()); }
    int32_t GetMasterListCount() const { return int32_t(pageIds_.List(1).size()); }
    int32_t GetNotesListCount() const { return int32_t(pageIds_.List(2).size()); }
    CPptDrawObjectCtrl* GetSlidePage(int32_t n) const { return PageOfList(0, n); }
    CPptDrawObjectCtrl* GetMasterPage(int32_t n) const { return PageOfList(1, n); }
    CPptDrawObjectCtrl* GetNotesPage(int32_t n) const { return PageOfList(2, n); }
    CPptDrawObjectCtrl* GetPageByPersistRef(int32_t ref) const;
    int32_t GetMasterRefById(int32_t id) const;
    CPptDrawObjectCtrl* GetMasterPageById(int32_t id) const;
    int32_t LookupPageId(int32_t ref) const;
    CPptDrawObjectCtrl* FindNotesForSlide(int32_t slideId) const;
    const std::string* GetPictureFilePath(int32_t n) const;
    size_t PageCount() const { return pages_.size(); }

    const std::vector<PersistEntry>& PersistDirectory() const { return persist_; }
    // Persist objects whose offset lies past the stream's end or whose record the stream cuts short:
    // their pages and data are missing from what was read.
    int UnreachableObjects() const { return unreachable_; }
    // Whether the reader skipped or cut something because the file is damaged: a record running past
    // its container, an object the stream cuts short, a stream or storage that cannot be read, a
    // listed page that was not read, a picture whose bytes are missing. What was read still stands.
    bool CutShort() const;
    // Called where something is skipped or cut for damage; `what` goes to the trace.
    void NoteDamage(const char* what);
    const std::vector<OleStorageData>& OleStorages() const { return oleStorages_; }
    const SummaryInfo& Summary() const { return summary_; }

    // Used by the pages while they are read.
    bool IsMasterBeingRead() const { return masterFlag_; }
    void AddPageId(int32_t ref, uint16_t instance, int32_t id) { pageIds_.AddEntry(ref, instance, id); }
    const CTextboxStr* FindText(int32_t ref, int32_t index) const { return texts_.Find(ref, index); }
    const CTextboxStringCtrl& Texts() const { return texts_; }
    // Shapes take copies of the slide lists' texts; many shapes naming one long text must not
    // multiply it without bound. False once `chars` more would pass the limit.
    bool ChargeTextCopy(size_t chars);
    // Takes the pending text-extension list that the document keeps for this slide's text of this
    // type (the header before a list names them); lists without a header go to the texts oldest first.
    std::optional<TextExtensionList> TakePendingTextExtension(int32_t persistRef, int32_t textType);
    TextExtensionList& MasterTextExtension(int n) { return masterExt_[n & 1]; }

    // Reads the "PowerPoint Document" stream's persist objects (after the streams are in place).
    bool ParseDocumentContainer(RecordCursor& cursor, const RecordHeader* parent);

  private:
    int OpenStreams();
    bool SeekTo(uint32_t offset);
    bool ReadBytes(size_t n, std::span<const uint8_t>& out);
    std::optional<RecordHeader> ReadHeader();
    void CreatePictureStore(int32_t count);
    bool ReadCurrentUser(bool& encrypted);
    int ReadEditChain();
    int ReadPersistDirectory();
    std::vector<uint32_t> FindUserEditAtoms() const;
    bool IsUserEditAt(uint32_t offset) const;
    void AddPersistEntries(std::span<const uint8_t> body);
    bool ReadAll();
    void CheckListedPages();
    void ReadOleStorage(uint32_t offset, const RecordHeader& header, std::span<const uint8_t> body);
    bool WalkDocumentChildren(RecordCursor& cursor, const struct Record& r);
    CPptDrawObjectCtrl* AddPage(int32_t persistId, uint32_t offset);
    CPptDrawObjectCtrl* PageOfList(int list, int32_t n) const;
    bool ParseSlideListChild(RecordCursor& list, const RecordHeader& listHeader, int32_t& currentRef);
    bool HandleDocumentAtom(const RecordHeader& h, std::span<const uint8_t> body, const RecordHeader* parent);
    void HandleCString(const RecordHeader& h, std::span<const uint8_t> body, const RecordHeader* parent);
    void ReadShowSettings(std::span<const uint8_t> body);
    void AddGuide(int32_t type, int32_t pos);
    void AddOleObject(std::span<const uint8_t> body);

    ImportContext context_;
    mutable std::unique_ptr<platform::Services> ownServices_;
    std::unique_ptr<TraceLog> trace_;

    // Open state.
    std::unique_ptr<PptStorage> storage_;
    std::optional<std::vector<uint8_t>> document_;  // the "PowerPoint Document" stream
    size_t pos_ = 0;
    // Bytes that may still be read from the document stream during this open, in all.
    uint32_t budget_ = 0;
    uint32_t currentEdit_ = 0;
    std::vector<PersistEntry> persist_;
    std::unordered_map<uint32_t, size_t> persistIndex_;
    std::string path_;
    bool masterFlag_ = false;
    int unreachable_ = 0;
    int damage_ = 0;
    std::vector<OleStorageData> oleStorages_;
    size_t oleTotal_ = 0;
    size_t copiedText_ = 0;
    SummaryInfo summary_;

    // Document-level tables.
    int32_t slideWidth_ = 5760, slideHeight_ = 4320, notesWidth_ = 4320, notesHeight_ = 5760;
    uint32_t firstSlideWord_ = 1;
    uint32_t dggWords_[6] = {};
    std::shared_ptr<const std::vector<uint8_t>> picturesStream_;
    bool picturesLoaded_ = false;
    std::unique_ptr<CImageCtrl> pictures_;
    CFontNameCtrl fonts_;
    int32_t fontCounter_ = 0;
    CPptStyleCtrl styles_;
    uint32_t hfFlags_[2] = {36, 60};
    std::optional<std::u16string> hfText_[6];
    int32_t currentSet_ = -1;
    ShowSettings show_;
    std::vector<NamedShow> namedShows_;
    Guides guides_;
    uint8_t snapToGrid_ = 0;
    std::vector<OleObject> oleObjects_;
    std::unordered_map<uint32_t, size_t> oleIndex_;  // id -> position
    uint32_t currentOleId_ = 0;
    std::vector<Hyperlink> hyperlinks_;
    int32_t currentHyperlinkId_ = 0;
    std::vector<SoundRecord> sounds_;
    uint32_t currentMediaId_ = 0;
    bool currentMediaLoops_ = false;
    std::vector<TextExtensionList> pendingExt_;
    size_t pendingTaken_ = 0;
    // Which pending lists a header named (they go to their slide's text only), the untaken named ones
    // by (slide id, text type), and the header read last, which goes to the next list.
    std::vector<bool> pendingNamed_;
    std::map<std::pair<int32_t, int32_t>, size_t> pendingByOwner_;
    std::pair<int32_t, int32_t> extHeader_{-1, -1};
    TextExtensionList masterExt_[2];
    std::vector<std::unique_ptr<CPptDrawObjectCtrl>> pages_;
    std::unordered_map<int32_t, CPptDrawObjectCtrl*> pageIndex_;
    CPageIdTblCtrl pageIds_;
    CTextboxStringCtrl texts_;
};

}  // namespace pptimport
