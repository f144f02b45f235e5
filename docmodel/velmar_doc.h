#pragma once
// The in-memory presentation: slides and master pages with their layers and object chains, the
// document-wide settings and view state, and the members other subsystems hang off it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/karchive.h"
#include "docmodel/bin_cache.h"
#include "docmodel/char_format.h"
#include "docmodel/default_properties.h"
#include "docmodel/page_record.h"
#include "docmodel/pairlists.h"
#include "docmodel/file_reader.h"
#include "docmodel/fwd.h"
#include "docmodel/text_services.h"

namespace docmodel {

// A growing array of pages. Pages are held by pointer, so a page stays where it is while the array
// grows; `capacity` is the array's record count as files and callers see it (steps of 12).
struct PageSet {
    int32_t current = 0;
    int16_t capacity = 0;
    std::vector<std::unique_ptr<PageRecord>> pages;
    int16_t count() const { return static_cast<int16_t>(pages.size()); }
    PageRecord* at(int i) const {
        return i >= 0 && i < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(i)].get() : nullptr;
    }
};

struct PrintSettings {
    uint32_t flags = 0;  // 0x1000000 / 0x2000000 follow slide 0's orientation
    std::array<int32_t, 4> margins{};
    int32_t value = 0;
    uint16_t printKind = 0;
    uint16_t word = 0;
    std::optional<std::string> rangeText;  // at most 255 bytes
};

struct ViewGridSettings {
    uint16_t displayFlags = 0;
    uint16_t word2 = 0;
    std::array<uint16_t, 4> words{};
    std::array<int32_t, 2> longs{};  // half the current page's width and height
    std::array<uint16_t, 2> tailWords{};
    std::array<uint8_t, 20> block{};
};

// The view block that the drawing base reads: where the document is shown and at which zoom.
struct DocViewState {
    std::u16string path;      // at most 254 units
    std::u16string fileName;  // at most 62 units
    uint16_t stateWord1 = 0, stateWord2 = 0;
    int32_t viewCentreX = 0, viewCentreY = 0;
    int32_t zoomPercent = 387;
    int32_t halfZoom = 193;
    int32_t viewAreaOriginX = 0, viewAreaOriginY = 0;
    int32_t dpi = 96;
    int32_t scrollOriginX = 0, scrollOriginY = 0;
    int32_t windowWidth = 100, windowHeight = 100;
    RECT pageMetrics{0, 0, 3000, 3000};  // pageOffsetX, pageOffsetY, canvasWidth, canvasHeight
    RECT workMetrics{0, 0, 3000, 3000};
};

struct InfoArea {
    std::array<uint8_t, 94> head{};  // the chunk's head and its document values
    std::u16string title, subject, author, further, company, department, summary4, date;
};

struct NamedSlideList {
    std::array<int32_t, 2> values{};
    std::u16string name;  // at most 60 units
    std::vector<uint32_t> slides;
};

struct ZoomHistory {
    static constexpr int kDepth = 6;
    struct Entry {
        int32_t zoom = 0;
        int32_t originX = 0, originY = 0, width = 0, height = 0;
    };
    std::array<Entry, kDepth> entries{};
    int32_t length = 0;
};

enum PageKind { kSlidePage = 1, kTitleOrSlideMaster = 2, kNotesMaster = 3, kHandoutMaster = 4 };

class CVelmarDoc {
  public:
    // A document works in `context` (the engine's, or its parent document's); without one, in a bare
    // context of its own.
    explicit CVelmarDoc(std::shared_ptr<Context> context = nullptr);
    virtual ~CVelmarDoc();
    CVelmarDoc(const CVelmarDoc&) = delete;
    CVelmarDoc& operator=(const CVelmarDoc&) = delete;

    // Lifetime.
    void Clear();
    void ResetSummary();
    int Reset(int withMasters);
    void SelectFirstSlide();

    // The services, defaults and tool state the document works with; shared with the documents made
    // from it.
    Context& context() const { return *context_; }
    const std::shared_ptr<Context>& sharedContext() const { return context_; }

    // Pictures, sounds and movies of the document.
    CVelmarDocBinCache& GetBinCache() { return binCache_; }
    const CVelmarDocBinCache& GetBinCache() const { return binCache_; }

    // Simple properties.
    void SetPathName(std::u16string_view path);
    base::KString GetPathName(bool full) const;
    void SetFileSize(uint32_t size) { fileSize_ = size; }
    void SetOpenedFromFile(uint32_t v) { openedFromFile_ = v; }
    // The file ended inside what it said it held: the document keeps what was read.
    bool IsCutShort() const { return cutShort_; }
    void SetCutShort(bool v) { cutShort_ = v; }
    uint32_t SetModifiedFlag(uint32_t v) { return modified_ = v; }
    bool IsModified() const { return modified_ != 0; }
    uint32_t GetPageMode() const { return pageMode_; }
    uint32_t UpdateOrientationFlags();
    void SlideNoteBytes(std::string& text, bool store, int slide);
    void SlideNoteText(std::u16string& text, bool store, int slide);
    void SetSummaryText1(const std::u16string& title) { info_.title = title.substr(0, 63); }
    void SetSummaryText2(const std::u16string& subject) { info_.subject = subject.substr(0, 255); }
    void SetSummaryText3(const std::u16string& author) { info_.author = author.substr(0, 31); }
    void SetSummaryText4(const std::u16string& text) { info_.summary4 = text.substr(0, 255); }
    // Values 1..4, stored unchanged.
    void SetSummaryValue(int i, uint64_t v) {
        if (i >= 1 && i <= 4) summaryTimes_[static_cast<size_t>(i - 1)] = v;
    }

    // Pages.
    PageRecord* GetPageRecord(int n, int kind);
    int FindMasterPageIndex(int kind, int n) const;
    int FindMasterByKind(uint16_t mask) const;
    PageRecord* GetMasterPage(int n) const { return masters_.at(n); }
    PageRecord* GetMasterPage1(int n) const { return masters_.at(n - 1); }
    int GetMasterOrdinal(int i) const;
    int GetCurrentPageIndex(bool slide) const;
    int SetCurrentPage(int n, int mode);
    PageRecord* currentPage() const { return currentPage_; }
    int AppendSlide();
    int InsertSlide(int n, int source);
    void DeleteSlide(int n);
    void DeleteAllSlides();
    int ClearSlide(int n);
    void InitPageRecord(PageRecord& page);
    int InitPageProperties(PageSet& set, int n, const PageRecord* source);
    void InitSlideFrom(int n, int source, bool clearTiming, bool copyBackground);
    void FreePageContents(PageRecord& page);
    static void SetPageName(PageRecord& page, std::string_view name);
    int AddMasterPage(uint16_t kind, int source);
    void EnsureMasterPages(bool applyScheme);
    void DeleteMasterPages(bool keepNotes);
    void AssignSlideMasters(int first, int end, int master);
    int GetSlideMaster(int n) const;
    static void SetPageMaster(PageRecord& page, int n) { page.props.master = static_cast<uint16_t>(n); }
    void SetCurrentSlideData(const PageProperties& props);
    void SetCurrentSlideField(uint16_t value);
    int GetSlidePageSetup(int n, PageProperties& out);
    void SetSlidesBackground(int first, int end, uint16_t flags, const FillRecord& fill);
    // The page flags and a deep copy of the fill: with `all` every slide (in slide mode) or every
    // master but the notes and handout masters; else the listed slides, or without a list the
    // current page.
    void ApplyBackground(bool all, uint16_t flags, const FillRecord& fill, const int* list, int count);
    void ApplyPaperToMasterPages(int first, int end, int orientation);
    void ResizePageContents(PageRecord& page, SIZE size) const;
    void ScaleObjectsToPageSize(const std::vector<ObjectRecord*>& objects, SIZE size, SIZE old) const;
    static int SetPageFormByte(const std::vector<ObjectRecord*>& objects, uint8_t value);

    // Page arrays and metrics.
    static int EnsurePageCapacity(PageSet& set, int n);
    int InitPage(int index, int master);
    // The page takes `size`, else its paper's size as `hooks` know it (null: it keeps its size).
    static void UpdatePageMetrics(PageRecord& page, const SIZE* size, const DocHooks* hooks = nullptr);
    int SetPageSetup(int index, const PageProperties& props);
    int SetCurrentPageSetup(const PageProperties& props);
    int SetPageSizeAll(int16_t paper, int16_t orientation, int32_t width, int32_t height);
    SIZE GetPageExtent(int index, int kind);
    int16_t GetPageOrientation(int index, int kind);
    ColorRecord GetFillColour(const FillRecord& fill) const;
    ColorRecord GetPageBackgroundColour(int index, int kind);

    // Layers (of the current page unless a page is given).
    int AddLayer(const char* name, uint16_t flags, int position);
    int SetLayerName(int n, std::string_view name, PageRecord* page = nullptr);
    uint16_t GetLayerFlags(int n) const;
    uint16_t SetLayerFlags(int n, uint16_t flags);
    uint16_t GetCurrentLayerFlags() const;
    uint16_t GetObjectLayerFlags(ObjectRecord& obj) const;
    int SetCurrentLayer(int n, PageRecord* page, bool mark);
    void MoveLayer(int n, int position);

    // Placeholder texts.
    void RestorePlaceholderTexts(const std::vector<ObjectRecord*>& objects, IntStrList* saved);
    void RestorePlaceholderText(ObjectRecord& obj, IntStrList* saved);
    void SetDefaultFontSet(TextAttribute& attr);
    // The colour that stands for an object's fill (the given one, a text box's second fill, its own),
    // or the current page's background when it has none.
    ColorRecord ResolveObjectColour(const ObjectRecord& obj, const FillRecord* fill);

    // Prompt texts and guides.
    void RememberPromptTexts(const PageRecord& page);
    int GetGuides(Guides& out) const;
    void SetGuidesAll(const Guides& guides);
    void SetCurrentGuides(const Guides& guides);
    int EnsureGuides();

    // Zoom.
    int ZoomToRect(const RECT& target, const RECT& window, int zoom);
    // The zoom and origin that fit `target` (document units) into `window` (pixels), written into
    // `view` alone; a positive zoom is taken as it is. -1 or 1 when the fit was clamped, else 0.
    static int FitViewToRect(DocViewState& view, const RECT& target, const RECT& window, int zoom);
    // What making `page` current does to a view: its scroll metrics and its centre.
    static void TakePageMetrics(DocViewState& view, const PageRecord& page);
    void PopZoom();

    // Object chains.
    // Append and insert take the record only when they accept it (a full chain leaves it with the caller).
    int AppendObject(PageRecord& page, ObjectPtr&& obj);
    int InsertObjectAfter(PageRecord& page, const ObjectRecord* after, ObjectPtr&& obj);
    ObjectRecord* InsertNewObjectAfter(const ObjectRecord* obj);
    // Takes obj out of the page's chain; its position, or -1. The record goes to `out` when given.
    int UnlinkObject(PageRecord& page, const ObjectRecord* obj, ObjectPtr* out = nullptr);
    static int CountAllObjects(const PageRecord& page);
    static int CountGroupMembers(const ObjectRecord& group);
    static int GetObjectIndex(const PageRecord& page, const ObjectRecord* obj);
    ObjectRecord* FindObjectByIndex(int n) const;
    int32_t GetObjectId(const ObjectRecord* obj) const { return obj ? obj->runningNumber : -1; }
    int32_t GetPrevObjectId(const ObjectRecord* obj) const;
    ObjectRecord* FindObjectById(int32_t id) const;
    ObjectRecord* FindSlideObjectById(int n, int32_t id) const;
    int GetObjectCount(int n) const;
    ObjectRecord* GetPageObject(int n, int i) const;
    ObjectRecord* GetCurrentPageObject(int i) const;
    static int SetObjectState(ObjectRecord* obj, uint16_t value);
    static uint16_t GetObjectState(const ObjectRecord* obj) { return obj ? obj->paintWord : 0; }
    bool IsObjectInPage(const ObjectRecord* obj) const;
    int DestroyObject(const ObjectRecord* obj, PageRecord* page);
    int DeleteObject(const ObjectRecord* obj, PageRecord* page);
    ObjectPtr DetachObject(const ObjectRecord* obj, int* position = nullptr);

    // Connections.
    int LinkConnector(ObjectRecord& obj, uint16_t site, ObjectRecord* counterpart, ObjectRecord* connector);
    void SetConnectorStart(ObjectRecord& connector, const ConnectorEnd& end);
    void SetConnectorEnd(ObjectRecord& connector, const ConnectorEnd& end);
    void DetachConnectorEnds(ObjectRecord& connector, int bits);
    int DisconnectObject(ObjectRecord& obj);
    int ResolveConnections(PageRecord& page);
    int ResolveCurrentPageConnections() { return currentPage_ ? ResolveConnections(*currentPage_) : 0; }

    // Object text: character formats, layout through the text engine, insets and line heights.
    uint32_t ToCharFormat(CharFormat& out, const TextAttributeSet& attributes);
    void MergeCharFormat(TextAttributeSet& accumulated, const CharFormat& format);
    int LayoutObjectText(ObjectRecord& obj, uint32_t changes, bool storeAlways, int caretOffset, POINT point);
    int SetTextInsets(ObjectRecord& obj, const InsetBlock& change);
    // Applies a paragraph change to the object's text (a table's selected cells, or all of them when
    // none is selected); the number of cells changed for tables, else 1 or 0.
    int SetObjectTextFormat(ObjectRecord& obj, const std::array<uint8_t, 40>& change, bool relayout);
    int SetDefaultTextInsets(ObjectRecord& obj) { return SetTextInsets(obj, DefaultInsetsChange()); }
    int ApplyObjectFill(ObjectRecord& obj, const FillRecord& fill, int flags, bool keepTransparency);
    // An object's style block (a fill) in a mode: 2 gives it to the object's text as its colour.
    int ApplyObjectStyle(ObjectRecord& obj, const FillRecord& style, int mode);
    // The line height of a space in the format, in screen pixels.
    int GetLineHeight(const CharFormat& format);

    // Picking on the current page: objects on locked (0x01) or hidden (0x10) layers are not pickable.
    int IsObjectPickable(ObjectRecord& obj);
    // Pickable top-level objects whose frame lies inside the rectangle (inside set) or meets it.
    int FindObjectsInRect(const RECT& rect, std::vector<ObjectRecord*>& out, bool inside, int max);
    int GetNextObject(ObjectRecord*& out, const ObjectRecord* obj);
    int GetPrevObject(ObjectRecord*& out, const ObjectRecord* obj);

    // Text styles: tables of (text kind, level) entries per page and one for the document, looked up
    // from the slide through its master to the document.
    static uint16_t AddStyleEntry(TextStyleTable& table, uint16_t kind, uint16_t level,
                                  const TextStyleRecord* style);
    static TextStyleRecord* FindStyleEntryInTable(TextStyleTable& table, int kind, int level, bool exact);
    TextStyleRecord* FindStyleEntryIn(PageRecord* page, int kind, int level, bool exact);
    TextStyleRecord* FindStyleEntry(int kind, int level, bool exact, PageRecord* page, bool noFallback,
                                    int& subtitleUsed);
    TextStyleRecord* FindStyleEntryLevel2(int kind, int n);
    // The font-table index of the text style a placeholder kind takes, or -1 when none is found.
    int PlaceholderFontIndex(int placeholderKind);
    int StoreStyleEntry(PageRecord* page, int kind, int level, const TextStyleRecord& style, bool add);
    int SetStyleEntryData(int kind, int level, const TextStyleRecord& style);
    int SetStyleEntryLevel2(int kind, int n, const TextStyleRecord& style) {
        return SetStyleEntryData(kind, n + 100, style);
    }
    uint16_t AddDefaultStyleEntry(int kind, int level, const TextStyleRecord* style);
    void ClearStyleEntries(PageRecord* page);
    void SetDefaultTextStyles();
    void BuildDefaultTextStyles(PageRecord* page);

    // Placeholders and the texts of slides.
    static ObjectRecord* FindTitlePlaceholder(const PageRecord& page);
    static int CollectBodyPlaceholders(const PageRecord& page, std::vector<ObjectRecord*>& out);
    ObjectRecord* FindMasterPlaceholder(int placeholderKind, int objectKind);
    int FindMasterPlaceholderRect(int slide, int placeholderKind, RECT& rect, SIZE& size);
    int GetSlideTitle(int slide, std::u16string& text, bool whole);
    int GetSlideTitleText(int slide, std::string& text, bool whole);
    void GetSlideBodyTexts(int slide, std::vector<std::u16string>& list, int flag);

    // Header, footer and other field codes of the page being drawn.
    // The fields of a sheet of page kind `pageKind` numbered `number`, built into `out`.
    int BuildPageKindFields(int pageKind, int number, WStringPairList& out);
    int BuildCurrentPageFields(bool off);
    // The fields slide `slide` shows, built into `out` as making it current would; nothing else changes.
    int BuildSlideFields(int slide, WStringPairList& out);
    int AddDocumentFields(WStringPairList& list);
    int AddDocumentFields(WStringPairList& list, int slide);
    std::u16string ExpandField(std::u16string_view code) const;
    // A field code's value among `fields`, for a page drawn with fields of its own; date codes are
    // those `env` knows (null: every code of the built-in pattern sets).
    static std::u16string ExpandField(std::u16string_view code, const WStringPairList& fields,
                                      const DocEnvironment* env);
    static int SetHeaderFooter(PageRecord* page, const HeaderFooterRecord* record);
    WStringPairList& fields() { return fields_; }

    // Custom shows, slide timings, hidden slides and animation order.
    int GetCustomShowCount() const { return static_cast<int>(namedSlideLists_.size()); }
    int GetCustomShowName(int n, std::string& name) const;
    // index < 0 appends a copy, else replaces entry index; a null record removes it. 0 for an index
    // beyond the list.
    int SetCustomShow(int index, const NamedSlideList* record);
    const std::vector<NamedSlideList>& customShows() const { return namedSlideLists_; }
    int GetSlideTiming(TimingBlock& out, int n);
    int SetSlideTiming(const TimingBlock& in, int n);
    int SetSlideHidden(bool hidden, int n);
    int IsSlideHidden(int n);
    int IndexInAnimationOrder(int32_t id, int n);
    void SyncAnimationOrder(int n);
    // Rebuilds the animation order of slide n (-1 the current one): the listed objects still animated
    // keep their places, animated objects not yet listed follow in drawing order.
    void SortPageAnimations(int n);
    // Empties the document and fills it from the opened PowerPoint file through `reader`; the slides
    // read, 0 on failure with `message` as the reader left it (the caller decides what is shown).
    int ImportPowerPoint(const FileImporter& reader, platform::FileDescriptor file,
                         const std::filesystem::path& path, int mode, ReadMessage& message);
    std::array<uint8_t, 34>& showSettings() { return showSettings_; }
    TextStyleTable& defaultStyles() { return defaultStyles_; }
    void SetFirstSlideNumber(uint16_t n) { firstSlideNumber_ = n; }
    // The file time of the last clearing.
    uint64_t clearedAt() const { return clock_; }

    // State the other subsystems read.
    PageSet& slides() { return slides_; }
    PageSet& masters() { return masters_; }
    DocViewState& view() { return view_; }
    const DocViewState& view() const { return view_; }
    PrintSettings& printSettings() { return print_; }
    ViewGridSettings& viewGrid() { return viewGrid_; }
    InfoArea& info() { return info_; }
    uint16_t firstSlideNumber() const { return firstSlideNumber_; }
    const ZoomHistory& zoomHistory() const { return zoomHistory_; }
    CDefaultPropertyManager& defaultProperties() { return defaults_; }
    CRecentColorManager& recentColours() { return recentColours_; }
    // The tables and pool the text engine made; null without an engine.
    DocTextServices* textServices() const { return text_.get(); }

    // Language fonts.
    // The working-table index of the entry holding the faces of a face set whose valid bit is set
    // and mixed bit clear (first face for language bit 8, second 1, third 2); the face bits used
    // (0x1000000, 0x2000000, 0x4000000) are ORed into scripts. 0 without an engine.
    int AddFontFaceSet(const std::array<std::string, 3>& facesUtf8, uint32_t validMask, uint32_t mixedMask,
                       uint32_t& scripts);
    // Reads length bytes as a UTF-8 entry text into table `which`; the entry's index, or -1.
    int ReadLanguageFontEntry(base::KArchive& ar, int which, int length);
    int AddLanguageFontText(int which, const std::string& entryUtf8);
    // Gives the document its font-number cache: stored numbers of the file's table then map into the
    // working table (direction 1) and back (direction 2).
    void EnableFontMap();
    int16_t MapFontIndex(int number, int direction);
    WStringPairList& stringProperties() { return stringPairs_; }
    KWStringList& strings() { return strings_; }
    // Files the document made and deletes when it goes.
    KWStringList& temporaryFiles() { return tempFiles_; }

  private:
    void ClearPageSet(PageSet& set);
    // Takes every object of a chain (members included) out of the connection lists it is in.
    void DisconnectAll(ObjectChain& chain);
    void InitFirstSlide(PageRecord& page);
    int ResolveObject(ObjectRecord& obj, int bound, const std::vector<ObjectRecord*>& order);
    int ResolveChain(ObjectChain& chain, int& number, int bound, const std::vector<ObjectRecord*>& order);
    void ApplyDefaultLayout();
    void ShowMessage(const std::string& text) const;

    std::shared_ptr<Context> context_;
    std::unique_ptr<DocTextServices> text_;
    std::array<std::vector<int16_t>, 2> fontMap_;  // by direction; empty: no cache
    PageSet slides_;
    PrintSettings print_;
    TextStyleTable defaultStyles_;
    uint16_t styleLimit_ = 0;
    uint16_t firstSlideNumber_ = 1;
    ViewGridSettings viewGrid_;
    DocViewState view_;
    PageRecord* currentPage_ = nullptr;
    CVelmarDocBinCache binCache_;
    std::vector<NamedSlideList> namedSlideLists_;
    std::array<uint8_t, 34> showSettings_{};
    PageSet masters_;
    uint32_t pageMode_ = 1;
    std::array<uint8_t, 256> header_{};
    InfoArea info_;
    std::vector<uint32_t> styleRemap_;
    uint32_t openedFromFile_ = 0;
    uint32_t compatibility_ = 0;
    uint32_t fileSize_ = 0;
    bool cutShort_ = false;
    uint32_t modified_ = 0;
    WStringPairList stringPairs_;
    KWStringList strings_;
    KWStringList tempFiles_;
    WStringPairList fields_;
    bool fieldsOff_ = false;
    std::array<uint64_t, 4> summaryTimes_{};
    uint64_t clock_ = 0;
    CRecentColorManager recentColours_;
    CDefaultPropertyManager defaults_;
    ZoomHistory zoomHistory_;
    const PageRecord* resolving_ = nullptr;
};

// The objects of a page in pre-order (each group before its members).
std::vector<ObjectRecord*> PreOrder(const PageRecord& page);

// The current local date and time in pattern `index` of pattern set `set` (0-5); empty for an unknown
// set or index.
std::u16string FormatDateTimeField(int set, int index);
// Header, footer, date and slide-number fields of a page's record; the count added.
int AddHeaderFooterFields(WStringPairList& list, const HeaderFooterRecord& record, int number);

// Placeholder kinds: 1 and 3 title, 2, 4, 12, 13 and 14 body.
ObjectRecord* FindPlaceholderInPage(const PageRecord& page, int placeholderKind, int objectKind);
int IsTitleOrBodyKind(int kind);
int IsKeptTextKind(int kind);

// Takes every path off the list and deletes each non-empty one from disk.
void DeleteFilesInList(KWStringList& list);

// Object trees for blob packing.
int CountObjectsDeep(const ObjectRecord& obj);
int FlattenObjectTree(std::vector<const ObjectRecord*>& list, int n, const ObjectRecord& obj);
int FindInIntArray(const std::vector<int32_t>& values, int32_t value);

// Object lookups that need no document.
ObjectRecord* FindObjectAt(const PageRecord& page, int i);
ObjectRecord* FindObjectById(const PageRecord& page, int32_t id);
ObjectRecord* FindPrevObject(const PageRecord& page, const ObjectRecord* obj);
int RemoveConnectorLink(ObjectRecord& obj, const ObjectRecord* connector);

}  // namespace docmodel
