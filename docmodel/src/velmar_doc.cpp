/*
 * Holds the state of an open slide document: the slide and master page sets, the current page,
 * print and view settings, layers, guides and zoom history. New pages are added to a set first,
 * then given properties, contents and metrics, and SetCurrentPage finally makes them current and
 * copies their metrics into the view. currentPage_ is a plain pointer into pages owned by slides_
 * or masters_, so code that destroys a page must clear it first. Slides refer to masters by
 * one-based number, with 0 for none, while the page sets are indexed from zero. Paper sizes,
 * object moves and default fonts come from hooks in the shared context, which also carries the
 * environment defaults.
 */
#include "docmodel/velmar_doc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

#include "docmodel/catalogues.h"
#include "docmodel/context.h"
#include "docmodel/designs.h"
#include "docmodel/doc_hooks.h"
#include "docmodel/environment.h"
#include "docmodel/object_ops.h"
#include "platform/codepage.h"
#include "platform/services.h"

using base::KArchive;
using base::KString;

namespace docmodel {

namespace {

constexpr int32_t kMinWorkSize = 25802;  // about 4 cm
constexpr int kPageGrowth = 12;

// The pattern must hold exactly one int conversion, since n is the only argument. snprintf cuts
// the result to 63 characters plus the terminator.
std::string Numbered(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

// The limit counts UTF-16 units, not characters. Taking the smaller of n and the length leaves a
// shorter string whole.
std::u16string Cut(const std::u16string& s, size_t n) {
    return s.substr(0, std::min(n, s.size()));
}

}  // namespace

// count is clamped first because the upper bound for current depends on it. A count of 0 becomes
// 1, and current 5 with count 3 becomes 2. The whole entry array is copied, including slots beyond
// count.
void InitLayerTable(PageRecord& page, int count, int current,
                    const std::array<LayerEntry, kMaxLayers>& entries) {
    count = std::clamp(count, 1, kMaxLayers);
    page.layerCount = static_cast<uint16_t>(count);
    page.currentLayer = static_cast<uint16_t>(std::clamp(current, 0, count - 1));
    page.layers = entries;
}

// defaults_ is built through context_, so context_ has to be declared before it in the class. A
// null context is replaced by a fresh one, which lets the other methods use context_ without
// testing it.
CVelmarDoc::CVelmarDoc(std::shared_ptr<Context> context)
    : context_(context ? std::move(context) : std::make_shared<Context>()), defaults_(context_->environment) {
    Clear();
    // The factory is optional. When it is absent text_ stays empty, and the font methods answer 0
    // or -1 instead of working.
    if (context_->textServices) text_ = context_->textServices();
    if (text_)
        for (const auto& entry : context_->environment.fontEntries)
            if (!entry.empty()) text_->AddEntryText(0, entry);
}

// Face i belongs to bit 0x1000000 << i. It is used only when that bit is set in validMask, clear
// in mixedMask, and the name is not empty. With validMask 0x3000000 and mixedMask 0x2000000 only
// face 0 passes, and scripts gains 0x1000000. Bits are only added to scripts, so the caller sets
// its starting value; they are added even when there is no text engine.
int CVelmarDoc::AddFontFaceSet(const std::array<std::string, 3>& facesUtf8, uint32_t validMask, uint32_t mixedMask,
                               uint32_t& scripts) {
    std::array<std::string, 3> used;
    for (size_t i = 0; i < used.size(); ++i) {
        const uint32_t bit = 0x1000000u << i;
        if ((validMask & bit) && !(mixedMask & bit) && !facesUtf8[i].empty()) {
            used[i] = facesUtf8[i];
            scripts |= bit;
        }
    }
    return text_ ? text_->AddFaces(used) : 0;
}

// Only the lowest bit of which counts, so the table number passed on is 0 or 1.
int CVelmarDoc::AddLanguageFontText(int which, const std::string& entryUtf8) {
    if (!text_) return -1;
    return text_->AddEntryText(which & 1, platform::ToUtf16(entryUtf8, platform::CodePage::Utf8));
}

int CVelmarDoc::ReadLanguageFontEntry(KArchive& ar, int which, int length) {
    if (length <= 0) return -1;
    std::string bytes(static_cast<size_t>(length), '\0');
    // The buffer shrinks to what was really read, with a failed read counted as 0 bytes. The next
    // step cuts at the first NUL; when there is none, find gives npos, the largest size, and the
    // full length stays.
    bytes.resize(static_cast<size_t>(std::max(0, ar.Read(bytes.data(), length))));
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    return AddLanguageFontText(which, bytes);
}

// Gives each direction 65536 slots holding -1, meaning not looked up yet. Until this has run the
// maps are empty and MapFontIndex returns 0. Calling it again drops the cached answers.
void CVelmarDoc::EnableFontMap() {
    for (auto& map : fontMap_) map.assign(0x10000, -1);
}

// Looks an entry up in the text engine on first use and keeps the answer in the slot for later
// calls. A failed lookup returns 0 but is not stored, so the next call asks again. Only the low 16
// bits of number count, which keeps the index inside the 65536 slots.
int16_t CVelmarDoc::MapFontIndex(int number, int direction) {
    if (direction != 1 && direction != 2) return 0;
    auto& map = fontMap_[static_cast<size_t>(direction - 1)];
    if (map.empty() || !text_) return 0;
    int16_t& slot = map[static_cast<size_t>(number & 0xFFFF)];
    if (slot < 0) {
        // Direction 1: the file's entry into the working table; 2: the reverse.
        const int found = text_->MapEntry(direction == 1 ? 1 : 0, number & 0xFFFF);
        if (found < 0) return 0;
        slot = static_cast<int16_t>(found);
    }
    return slot;
}

// The pages go first, because DeleteAllSlides still runs SetCurrentPage and needs the other
// members alive. The text engine is released last.
CVelmarDoc::~CVelmarDoc() {
    DeleteAllSlides();
    defaultStyles_.entries.clear();
    print_.rangeText.reset();
    namedSlideLists_.clear();
    stringPairs_.Destroy();
    strings_.RemoveAll();
    DeleteFilesInList(tempFiles_);
    text_.reset();
}

// Overwrites all print flags, including the two orientation bits 0x3000000. UpdateOrientationFlags
// has to run afterwards to set them again, as SelectFirstSlide does.
void CVelmarDoc::ApplyDefaultLayout() {
    print_.flags = 0x11400;
    print_.margins = {1290, 1290, 1290, 1290};
    print_.value = 9676;
    print_.printKind = 0;
    print_.word = 1;
    print_.rangeText.reset();
}

// Leaves a document without slides or masters, so a caller that needs a page must append one. The
// constructor runs this before text_ is filled, so nothing here may rely on the text engine. The
// font maps, the string tables and the list of temporary files are left alone.
void CVelmarDoc::Clear() {
    const DocEnvironment& env = context_->environment;
    header_.fill(0);
    info_ = InfoArea{};
    summaryTimes_.fill(0);
    // The page sets own their pages: clearing them releases every page and nothing may point there.
    currentPage_ = nullptr;
    slides_ = PageSet{};
    masters_ = PageSet{};
    binCache_.RemoveAll();
    print_ = PrintSettings{};
    defaultStyles_ = TextStyleTable{};
    styleLimit_ = 0;
    viewGrid_ = ViewGridSettings{};
    view_.path.clear();
    view_.fileName.clear();
    namedSlideLists_.clear();
    showSettings_.fill(0);
    clock_ = platform::Services::Current().Time().Now();
    pageMode_ = 1;
    ApplyDefaultLayout();
    firstSlideNumber_ = 1;
    viewGrid_.displayFlags = 2;
    viewGrid_.word2 = 0;
    viewGrid_.words = env.viewWords;
    viewGrid_.longs = env.viewLongs;
    viewGrid_.tailWords = env.viewTailWords;
    viewGrid_.block = env.viewBlock;
    view_.viewAreaOriginX = view_.viewAreaOriginY = 0;
    // A missing or negative screen resolution falls back to 96, because FitViewToRect divides by
    // dpi.
    view_.dpi = env.screenDpi > 0 ? env.screenDpi : 96;
    view_.scrollOriginX = view_.scrollOriginY = 0;
    view_.windowWidth = view_.windowHeight = 100;
    view_.pageMetrics = {0, 0, 3000, 3000};
    view_.workMetrics = {0, 0, 3000, 3000};
    view_.zoomPercent = 387;
    view_.halfZoom = 193;
    // Setting the length to 0 is enough to forget the history, since PopZoom reads only entries
    // below it.
    zoomHistory_.length = 0;
    openedFromFile_ = 0;
    fileSize_ = 0;
    cutShort_ = false;
    styleRemap_.clear();
    modified_ = 0;
}

void CVelmarDoc::ResetSummary() {
    const DocEnvironment& env = context_->environment;
    view_.stateWord2 = 4;
    // Everything in the summary starts afresh except head, which is carried over before info_ is
    // replaced.
    InfoArea fresh;
    fresh.head = info_.head;
    info_ = fresh;
    info_.author = Cut(env.userName, 30);
    info_.company = Cut(env.userCompany, 30);
    info_.department = Cut(env.userDepartment, 30);
    info_.further = Cut(env.userFurther, 30);
    info_.date = Cut(TodayString(), 15);
}

// Builds a new document with one slide. Clear must come first because the slide is expected at
// index 0. Returns 0 when no slide could be added, otherwise the result of EnsureGuides.
int CVelmarDoc::Reset(int withMasters) {
    Clear();
    ResetSummary();
    ApplyDefaultLayout();
    if (AppendSlide() < 0) return 0;
    // Source -1 on slide 0 resolves to no page at all, so the slide gets the first-slide defaults
    // and the palette scheme.
    InitSlideFrom(0, -1, true, false);
    SelectFirstSlide();
    if (withMasters) {
        EnsureMasterPages(true);
        // The masters were empty after Clear, so number 1 is the slide master just added. The
        // slide's own background is emptied while flag 0x4, part of 7, is set, which makes
        // GetPageBackgroundColour take the master's colour.
        PageRecord* first = slides_.at(0);
        first->props.master = 1;
        ClearFillRecord(first->props.background);
        first->props.pageFlags = 7;
    }
    // The zoom follows the width of the work area, which UpdatePageMetrics keeps at 25802 or more.
    // The smallest result is therefore 25802 / 500 = 51, with a half zoom of 25.
    view_.zoomPercent = slides_.at(0)->workRect.right / 500;
    view_.halfZoom = view_.zoomPercent / 2;
    return EnsureGuides();
}

// The order matters: the default layout wipes the orientation flags, which are then set again from
// the first slide.
void CVelmarDoc::SelectFirstSlide() {
    ApplyDefaultLayout();
    UpdateOrientationFlags();
    firstSlideNumber_ = 1;
    SetCurrentPage(0, kSlidePage);
}

// The path is cut to 254 units before the file name is taken from it, so the name always comes
// from the stored path. Both kinds of slash separate folders, and a path ending in one gives an
// empty name. The name itself is held to 62 units.
void CVelmarDoc::SetPathName(std::u16string_view path) {
    view_.path = std::u16string(path.substr(0, std::min<size_t>(path.size(), 254)));
    const size_t slash = view_.path.find_last_of(u"\\/");
    std::u16string name = slash == std::u16string::npos ? view_.path : view_.path.substr(slash + 1);
    view_.fileName = Cut(name, 62);
}

KString CVelmarDoc::GetPathName(bool full) const {
    return KString(platform::FromUtf16(full ? view_.path : view_.fileName));
}

// Clears both orientation bits and sets exactly one: 0x1000000 when the first slide has
// orientation 1, else 0x2000000, also when there is no slide. The other print flags are kept.
uint32_t CVelmarDoc::UpdateOrientationFlags() {
    print_.flags &= ~0x3000000u;
    const PageRecord* first = slides_.at(0);
    print_.flags |= first && first->props.orientation == 1 ? 0x1000000u : 0x2000000u;
    return print_.flags;
}

// A negative slide means the current slide. In slide mode that is currentPage_; in a master mode
// currentPage_ may be a master, so slides_.current is used. Storing an empty text removes the
// note, and a stored text ends at its first NUL. Reading gives an empty text both for a missing
// slide and for a missing note.
void CVelmarDoc::SlideNoteBytes(std::string& text, bool store, int slide) {
    PageRecord* page =
        slide < 0 ? (pageMode_ == 1 ? currentPage_ : slides_.at(slides_.current)) : slides_.at(slide);
    if (store) {
        if (!page) return;
        page->note.reset();
        if (!text.empty()) page->note = text.substr(0, text.find('\0'));
        return;
    }
    text.clear();
    if (page && page->note) text = *page->note;
}

// Notes are kept as UTF-8 bytes, so this converts on the way in and out and leaves the choice of
// slide to SlideNoteBytes.
void CVelmarDoc::SlideNoteText(std::u16string& text, bool store, int slide) {
    std::string bytes;
    if (store) {
        bytes = platform::FromUtf16(text, platform::CodePage::Utf8);
        SlideNoteBytes(bytes, true, slide);
        return;
    }
    SlideNoteBytes(bytes, false, slide);
    text = platform::ToUtf16(bytes, platform::CodePage::Utf8);
}

// Pages.

int CVelmarDoc::GetMasterOrdinal(int i) const {
    // Turns an index in masters_ into a position among the masters of kind 1 or 2 only. With kinds
    // 2, 4, 8, 1 index 3 gives 1, while index 1 gives -1. FindMasterPageIndex with
    // kTitleOrSlideMaster goes the other way.
    const PageRecord* page = masters_.at(i);
    if (!page || !(page->masterKind & 3)) return -1;
    int ordinal = 0;
    for (int k = 0; k < i; ++k)
        if (masters_.at(k)->masterKind & 3) ++ordinal;
    return ordinal;
}

void CVelmarDoc::SetCurrentSlideData(const PageProperties& props) {
    PageRecord* page = slides_.at(slides_.current);
    if (!page) return;
    page->props = props;
    UpdatePageMetrics(*page, nullptr, &context_->hooks);
}

void CVelmarDoc::SetCurrentSlideField(uint16_t value) {
    if (PageRecord* page = slides_.at(slides_.current)) page->slideValue = value;
}

int CVelmarDoc::GetSlidePageSetup(int n, PageProperties& out) {
    const PageRecord* page = slides_.at(n);
    if (!page) return 0;
    out = page->props;
    // These two values belong to the whole document, so whatever the slide's own record holds is
    // replaced. With no notes master the orientation reads as 0.
    out.firstNumber = firstSlideNumber_;
    out.notesOrientation = static_cast<uint16_t>(GetPageOrientation(0, kNotesMaster));
    return 1;
}

// Works on the half-open range from first to end, clamped to the existing slides, so an oversized
// end is harmless.
void CVelmarDoc::SetSlidesBackground(int first, int end, uint16_t flags, const FillRecord& fill) {
    end = std::min<int>(end, slides_.count());
    for (int i = std::max(first, 0); i < end; ++i) {
        PageRecord& page = *slides_.at(i);
        page.props.pageFlags = flags;
        ReplaceFillData(page.props.background, fill, true);
    }
}

// The first case that fits wins: all slides in slide mode, all masters except notes and handout in
// the other modes, then the listed slides, then the current page. List entries that name no slide
// are skipped.
void CVelmarDoc::ApplyBackground(bool all, uint16_t flags, const FillRecord& fill, const int* list, int count) {
    auto apply = [&](PageRecord& page) {
        page.props.pageFlags = flags;
        ReplaceFillData(page.props.background, fill, true);
    };
    if (all && GetPageMode() == 1) {
        SetSlidesBackground(0, slides_.count(), flags, fill);
    } else if (all) {
        for (auto& master : masters_.pages)
            if (!(master->masterKind & (4 | 8))) apply(*master);  // not the notes or handout master
    } else if (list && count > 0) {
        for (int i = 0; i < count; ++i)
            if (PageRecord* slide = slides_.at(list[i])) apply(*slide);
    } else if (PageRecord* page = currentPage()) {
        apply(*page);
    }
}

namespace {
// Truncates toward zero, held within the 32-bit range.
int32_t Trunc32(double v) {
    if (!(v > INT32_MIN)) return INT32_MIN;  // also NaN
    // Casting a double beyond the int32_t range is undefined, so both ends are caught before the
    // cast. INT32_MAX is exact as a double, which makes this comparison reliable.
    if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// The hook takes the change of each edge, not the new rectangle. A frame from left 100 to right
// 300 scaled by 1.5 should reach 150 and 450, so the hook gets 50 and 150. Each edge is truncated
// by itself. Without the hook nothing moves.
void ScaleObject(const DocHooks& hooks, ObjectRecord& obj, double rx, double ry) {
    if (!hooks.moveResizeObject) return;
    const RECT& f = obj.frame;
    const RECT to{Trunc32(f.left * rx), Trunc32(f.top * ry), Trunc32(f.right * rx), Trunc32(f.bottom * ry)};
    hooks.moveResizeObject(obj, {to.left - f.left, to.top - f.top, to.right - f.right, to.bottom - f.bottom});
}
}  // namespace

// The scale comes from the size still stored in the page, so the new size must not be written
// there before this call. A stored width or height of 0 gives no ratio; the objects then stay and
// only the size changes.
void CVelmarDoc::ResizePageContents(PageRecord& page, SIZE size) const {
    PageProperties& p = page.props;
    if (p.width != 0 && p.height != 0) {
        const double rx = static_cast<double>(size.cx) / p.width,
                     ry = static_cast<double>(size.cy) / p.height;
        for (auto& obj : page.objects) ScaleObject(context_->hooks, *obj, rx, ry);
    }
    p.width = size.cx;
    p.height = size.cy;
    page.workRect.right = size.cx;
    page.workRect.bottom = size.cy;
}

// Here the caller supplies the old size, so the objects need not belong to one page and no page
// record is changed. A zero old size would mean dividing by zero and is ignored.
void CVelmarDoc::ScaleObjectsToPageSize(const std::vector<ObjectRecord*>& objects, SIZE size, SIZE old) const {
    if (size == old || old.cx == 0 || old.cy == 0) return;
    const double rx = static_cast<double>(size.cx) / old.cx, ry = static_cast<double>(size.cy) / old.cy;
    for (ObjectRecord* obj : objects)
        if (obj) ScaleObject(context_->hooks, *obj, rx, ry);
}

// Brings the masters in the half-open range into line with the first slide's paper; without a
// slide nothing happens. The orientation argument counts from 1 and applies only to notes and
// handout masters: 0 and 1 give 0, 2 gives 1. Other masters take the slide's orientation.
void CVelmarDoc::ApplyPaperToMasterPages(int first, int end, int orientation) {
    const PageRecord* slide = slides_.at(0);
    if (!slide) return;
    end = std::min<int>(end, masters_.count());
    for (int i = std::max(first, 0); i < end; ++i) {
        PageRecord& master = *masters_.at(i);
        const bool notesOrHandout = master.masterKind == 4 || master.masterKind == 8;
        master.props.paperCode = slide->props.paperCode;
        master.props.orientation =
            static_cast<int16_t>(notesOrHandout ? std::max(orientation - 1, 0) : slide->props.orientation);
        // The new size is worked out in locals because ResizePageContents still needs the master's
        // old size to scale its objects. UpdatePageMetrics comes last and gets the size directly,
        // so the paper hook is not asked again.
        int32_t w = slide->props.width, h = slide->props.height;
        context_->hooks.paperSize(master.props.paperCode, master.props.orientation, w, h);
        ResizePageContents(master, {w, h});
        const SIZE size{w, h};
        UpdatePageMetrics(master, &size);
    }
}

// The result is the length of the list, with null entries counted too.
int CVelmarDoc::SetPageFormByte(const std::vector<ObjectRecord*>& objects, uint8_t value) {
    for (ObjectRecord* obj : objects)
        if (obj) obj->pageFormByte = value;
    return static_cast<int>(objects.size());
}

// Counts the object itself plus its usable members at every depth, so a group of two plain objects
// gives 3. An unusable member is left out with all it contains. The outermost object is not
// tested.
int CountObjectsDeep(const ObjectRecord& obj) {
    const ObjectChain* members = GroupMembers(obj);
    if (!members) return 1;
    int n = 1;
    for (const auto& m : *members)
        if (IsObjectUsable(*m)) n += CountObjectsDeep(*m);
    return n;
}

// Walks the same tree as CountObjectsDeep and lists each group before its members. n is a running
// count handed through the recursion. The list only borrows the pointers, so it must not outlive
// the objects.
int FlattenObjectTree(std::vector<const ObjectRecord*>& list, int n, const ObjectRecord& obj) {
    list.push_back(&obj);
    ++n;
    if (const ObjectChain* members = GroupMembers(obj))
        for (const auto& m : *members)
            if (IsObjectUsable(*m)) n = FlattenObjectTree(list, n, *m);
    return n;
}

// Positions count from 1 so that 0 can mean not found: in {7, 9} the value 9 gives 2.
int FindInIntArray(const std::vector<int32_t>& values, int32_t value) {
    auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? 0 : static_cast<int>(it - values.begin()) + 1;
}

// For slides a negative n means the current one. For masters n is a position within the kind, not
// an index in masters_, and an unknown kind gives no page.
PageRecord* CVelmarDoc::GetPageRecord(int n, int kind) {
    if (kind == kSlidePage) return slides_.at(n < 0 ? slides_.current : n);
    return masters_.at(FindMasterPageIndex(kind, n));
}

// n matters only for title and slide masters, where it counts masters of kind 1 or 2. With kinds
// 4, 2, 1 an n of 1 finds index 2. For notes and handout the first match is returned whatever n
// is.
int CVelmarDoc::FindMasterPageIndex(int kind, int n) const {
    auto first = [&](uint16_t bit) {
        for (int i = 0; i < masters_.count(); ++i)
            if (masters_.at(i)->masterKind & bit) return i;
        return -1;
    };
    switch (kind) {
        case kTitleOrSlideMaster: {
            int ordinal = 0;
            for (int i = 0; i < masters_.count(); ++i)
                if (masters_.at(i)->masterKind & 3) {
                    if (ordinal == n) return i;
                    ++ordinal;
                }
            return -1;
        }
        case kNotesMaster:
            return first(4);
        case kHandoutMaster:
            return first(8);
        default:
            return -1;
    }
}

// Mask 3 accepts either a title or a slide master, whichever comes first.
int CVelmarDoc::FindMasterByKind(uint16_t mask) const {
    for (int i = 0; i < masters_.count(); ++i)
        if (masters_.at(i)->masterKind & mask) return i;
    return -1;
}

// What the number means depends on the mode: the slide index, the position among title and slide
// masters in mode 2, or the plain index in masters_ otherwise. In mode 2 a current master of
// another kind gives 0, where GetMasterOrdinal would give -1.
int CVelmarDoc::GetCurrentPageIndex(bool slide) const {
    if (slide || pageMode_ == 1) return slides_.current;
    if (pageMode_ == 2) {
        int ordinal = 0;
        for (int i = 0; i < masters_.count() && i < masters_.current; ++i)
            if (masters_.at(i)->masterKind & 3) ++ordinal;
        return masters_.at(masters_.current) && (masters_.at(masters_.current)->masterKind & 3) ? ordinal : 0;
    }
    return masters_.current;
}

// The mode is recorded even when no such page exists. In that case the set's current index and
// currentPage_ stay as they were and the result is 0.
int CVelmarDoc::SetCurrentPage(int n, int mode) {
    pageMode_ = static_cast<uint32_t>(mode);
    int result = 0;
    PageSet& set = mode == kSlidePage ? slides_ : masters_;
    const int index = mode == kSlidePage ? n : FindMasterPageIndex(mode, n);
    if (PageRecord* page = set.at(index)) {
        set.current = index;
        currentPage_ = page;
        // Repairs the layer fields so that the layer methods can rely on at least one layer and a
        // current layer below the count.
        if (page->layerCount < 1) page->layerCount = 1;
        if (page->currentLayer >= page->layerCount)
            page->currentLayer = static_cast<uint16_t>(page->layerCount - 1);
        if (mode == kSlidePage) BuildCurrentPageFields(false);
        result = 1;
    }
    // With no page there is no size to take; the view keeps its last centre.
    if (currentPage_) {
        if (result) TakePageMetrics(view_, *currentPage_);
        view_.viewCentreX = currentPage_->props.width / 2;
        view_.viewCentreY = currentPage_->props.height / 2;
        viewGrid_.longs = {view_.viewCentreX, view_.viewCentreY};
    }
    viewGrid_.tailWords[0] = 1;
    return result;
}

// The view centre is half the real page size, while the work area may be larger than the page
// through its minimum size.
void CVelmarDoc::TakePageMetrics(DocViewState& view, const PageRecord& page) {
    view.pageMetrics = page.centreScroll;
    view.workMetrics = page.workRect;
    view.viewCentreX = page.props.width / 2;
    view.viewCentreY = page.props.height / 2;
}

// The request must stay strictly below the capacity, so a set grows before its last reserved place
// is used. With 11 pages, capacity 12 and one more wanted, 12 is not below 12 and the capacity
// becomes 24. The capacity is stored in 16 bits, so larger requests fail with 0 and leave the set
// unchanged.
int CVelmarDoc::EnsurePageCapacity(PageSet& set, int n) {
    const int needed = set.count() + std::max(n, 0);
    if (needed < set.capacity) return 1;
    // Grow in steps of 12 until the request fits, however large it is.
    const int capacity = set.capacity + kPageGrowth * ((needed - set.capacity) / kPageGrowth + 1);
    if (capacity > INT16_MAX) return 0;
    set.pages.reserve(static_cast<size_t>(capacity));
    set.capacity = static_cast<int16_t>(capacity);
    return 1;
}

// The properties must be in place before InitPage, which works out the metrics from their paper
// code and orientation. With no source given they come from the previous slide. The new slide
// becomes current, so a caller that needs the old index must save it beforehand. Returns -1 when
// the set cannot grow.
int CVelmarDoc::AppendSlide() {
    if (!EnsurePageCapacity(slides_, 1)) return -1;
    slides_.pages.push_back(std::make_unique<PageRecord>());
    const int index = slides_.count() - 1;
    InitPageProperties(slides_, index, nullptr);
    InitPage(index, 0);
    SetCurrentPage(index, kSlidePage);
    return index;
}

int CVelmarDoc::InitPage(int index, int master) {
    PageSet& set = master ? masters_ : slides_;
    if (PageRecord* page = set.at(index)) InitPageRecord(*page);
    return 0;
}

// Resets contents and layers but keeps the page properties, apart from the size fields that the
// metrics step refreshes. The layer count has to be 1 before SetCurrentLayer, which rejects a
// layer at or above the count.
void CVelmarDoc::InitPageRecord(PageRecord& page) {
    page.layerCount = 1;
    page.currentLayer = 0;
    page.layers = {};
    page.objects.clear();
    page.note.reset();
    page.animationOrder.clear();
    page.headerFooter.reset();
    page.timing = TimingBlock{};
    page.colourScheme = ColourScheme{};
    page.layers[0].name = "Base Layer";
    SetCurrentLayer(0, &page, true);
    UpdatePageMetrics(page, nullptr, &context_->hooks);
}

int CVelmarDoc::InitPageProperties(PageSet& set, int n, const PageRecord* source) {
    PageRecord* page = set.at(n);
    if (!page) return 0;
    // A given source wins; otherwise page 0 starts from the environment's default page and later
    // pages copy the one before. Since n is valid here, n - 1 is valid whenever n is above 0.
    const PageProperties& from = source   ? source->props
                                 : n == 0 ? context_->environment.defaultPage
                                          : set.at(n - 1)->props;
    PageProperties props = from;  // the background's data is duplicated, never shared
    CopyFillData(props.background, from.background);
    page->props = std::move(props);
    page->props.name = n == 0 ? "Base page" : Numbered("%d'th page", n + 1);
    page->note.reset();
    page->animationOrder.clear();
    page->headerFooter.reset();
    page->timing = TimingBlock{};
    page->colourScheme = ColourScheme{};
    return 1;
}

// Master number 1 with flags 7 and an empty background lets the first master's background supply
// the colour. The timing block is reset before its word is set, since the other order would lose
// the word.
void CVelmarDoc::InitFirstSlide(PageRecord& page) {
    page.pageForm = 0;
    page.masterKind = 0;
    page.props.master = 1;
    ClearFillRecord(page.props.background);
    page.props.pageFlags = 7;
    page.props.hidden = 0;
    page.colourScheme = ColourScheme{};
    page.timing = TimingBlock{};
    page.timing.timingWord = 0x4005;
    page.note.reset();
    page.animationOrder.clear();
}

// A negative source means the slide before n. A source equal to n, or one naming no slide, leaves
// nothing to copy, and the slide gets the first-slide defaults. The note is never taken over, and
// the background is either copied or emptied.
void CVelmarDoc::InitSlideFrom(int n, int source, bool clearTiming, bool copyBackground) {
    PageRecord* page = slides_.at(n);
    if (!page) return;
    if (source < 0) source = n - 1;
    const PageRecord* from = source != n ? slides_.at(source) : nullptr;
    if (!from) {
        InitFirstSlide(*page);
        ApplyPaletteScheme(*this, "", true);
        return;
    }
    page->pageForm = from->pageForm;
    page->masterKind = from->masterKind;
    page->props.master = from->props.master;
    page->props.hidden = from->props.hidden;
    if (copyBackground)
        CopyFillData(page->props.background, from->props.background);
    else
        ClearFillRecord(page->props.background);
    if (clearTiming)
        page->timing = TimingBlock{};
    else
        page->timing = from->timing;
    page->colourScheme = from->colourScheme;
    page->note.reset();
}

// A negative n must be resolved before AppendSlide, which makes the new slide current. Afterwards
// n is clamped to 0 up to the last index. source is looked up once the slide is in place, so
// callers must count it with the new slide included.
int CVelmarDoc::InsertSlide(int n, int source) {
    if (n < 0) n = slides_.current;
    const int appended = AppendSlide();
    if (appended < 0) return 0;
    n = std::clamp(n, 0, appended);
    // Only the owning pointer moves within the list; the page record keeps its address, so
    // currentPage_ stays valid through the erase and insert.
    auto moved = std::move(slides_.pages[static_cast<size_t>(appended)]);
    slides_.pages.erase(slides_.pages.begin() + appended);
    slides_.pages.insert(slides_.pages.begin() + n, std::move(moved));
    slides_.at(n)->props.name = Numbered("%d'th page", n + 1);
    // Timing always starts afresh. Without an explicit source the settings still come from the
    // preceding slide, but the background is emptied instead of copied.
    InitSlideFrom(n, source, true, source >= 0);
    SetCurrentPage(n, kSlidePage);
    return 1;
}

// Objects are disconnected before they are destroyed. The record itself, its properties and its
// guides stay, so the page remains usable as an empty one.
void CVelmarDoc::FreePageContents(PageRecord& page) {
    DisconnectAll(page.objects);
    page.objects.clear();
    page.layerCount = 1;
    page.currentLayer = 0;
    page.timing.sound.reset();
    page.colourScheme.colors.clear();
    page.note.reset();
    page.animationOrder.clear();
    page.headerFooter.reset();
    page.textStyles.entries.clear();
}

int CVelmarDoc::ClearSlide(int n) {
    PageRecord* page = slides_.at(n < 0 ? slides_.current : n);
    if (!page) return 0;
    FreePageContents(*page);
    return 1;
}

// The last remaining slide is emptied but not removed, so the set never becomes empty through this
// method.
void CVelmarDoc::DeleteSlide(int n) {
    if (!slides_.at(n)) return;
    const int previous = slides_.current;
    SetCurrentPage(n, kSlidePage);
    FreePageContents(*slides_.at(n));
    if (slides_.count() > 1) {
        // Erasing destroys the record, and the final SetCurrentPage reads currentPage_ even when
        // it finds no page. The pointer therefore has to be cleared first.
        if (currentPage_ == slides_.at(n)) currentPage_ = nullptr;
        slides_.pages.erase(slides_.pages.begin() + n);
    }
    // The earlier index is kept but capped at the new last slide: with five slides and index 4
    // current, deleting slide 4 leaves 3 current.
    SetCurrentPage(std::min(previous, slides_.count() - 1), kSlidePage);
}

// Removes every page, unlike DeleteSlide, and resets the current index and capacity along with
// them.
void CVelmarDoc::ClearPageSet(PageSet& set) {
    for (auto& page : set.pages) {
        if (currentPage_ == page.get()) currentPage_ = nullptr;
        FreePageContents(*page);
    }
    set = PageSet{};
}

void CVelmarDoc::DeleteAllSlides() {
    // Going from the back keeps the remaining indices valid while slides disappear. The one slide
    // DeleteSlide leaves behind is removed by ClearPageSet.
    for (int i = slides_.count() - 1; i >= 0; --i) DeleteSlide(i);
    ClearPageSet(slides_);
    ClearPageSet(masters_);
    binCache_.RemoveAll();
    currentPage_ = nullptr;
}

void CVelmarDoc::SetPageName(PageRecord& page, std::string_view name) {
    page.props.name = std::string(name.substr(0, std::min<size_t>(name.size(), 39)));
}

// Copies the properties of the given master, of the last one when source is negative, or of the
// first slide when there are no masters yet. from stays valid while the set grows, because the set
// holds pointers to the records. Returns -1 when there is no room.
int CVelmarDoc::AddMasterPage(uint16_t kind, int source) {
    const PageRecord* from =
        masters_.count() > 0 ? masters_.at(source < 0 ? masters_.count() - 1 : source) : slides_.at(0);
    if (!EnsurePageCapacity(masters_, 1)) return -1;
    auto page = std::make_unique<PageRecord>();
    if (from) {
        page->props = from->props;
        CopyFillData(page->props.background, from->props.background);
    } else {
        page->props = context_->environment.defaultPage;
    }
    page->props.master = 0;
    page->masterKind = kind;
    if (kind == 4 || kind == 8) page->props.orientation = 0;
    // Turning the page exchanges its sides: a 29000 by 21000 source with orientation 1 becomes
    // 21000 by 29000 for a notes master. This has to precede InitPageRecord, which hands the
    // stored width and height to the paper hook.
    if (from && page->props.paperCode == 256 && page->props.orientation != from->props.orientation)
        std::swap(page->props.width, page->props.height);
    masters_.pages.push_back(std::move(page));
    const int index = masters_.count() - 1;
    PageRecord& added = *masters_.at(index);
    InitPageRecord(added);
    added.props.name = Numbered("MasterPage %d", masters_.count());
    return index;
}

// Adds only the kinds that are absent. The old count is taken first so that LoadBasicMasters fills
// just the new pages and leaves existing masters alone. Each added master copies the one before
// it, the very first copying slide 0.
void CVelmarDoc::EnsureMasterPages(bool applyScheme) {
    const int firstNew = masters_.count();
    if (FindMasterByKind(3) < 0) AddMasterPage(2, -1);
    if (FindMasterByKind(4) < 0) AddMasterPage(4, -1);
    if (FindMasterByKind(8) < 0) AddMasterPage(8, -1);
    if (masters_.count() > firstNew) LoadBasicMasters(*this, firstNew, masters_.count(), true);
    if (applyScheme) ApplyPaletteScheme(*this, "", true);
}

// Pages to keep are moved into a separate list, the others are emptied and destroyed when that
// list replaces the old one. Master numbers held by slides no longer fit afterwards, so every
// slide is set to 0, meaning no master.
void CVelmarDoc::DeleteMasterPages(bool keepNotes) {
    std::vector<std::unique_ptr<PageRecord>> kept;
    for (auto& page : masters_.pages) {
        if (keepNotes && (page->masterKind == 4 || page->masterKind == 8)) {
            kept.push_back(std::move(page));
            continue;
        }
        if (currentPage_ == page.get()) currentPage_ = nullptr;
        FreePageContents(*page);
    }
    masters_.pages = std::move(kept);
    masters_.current = 0;
    if (masters_.pages.empty()) masters_.capacity = 0;
    AssignSlideMasters(0, slides_.count(), 0);
}

// A master of 0 or more is assigned as it stands; a negative one picks a master for each slide.
// Title forms get the last kind 1 master, or the last kind 2 if there is none, and other forms the
// last kind 2. With kinds 1, 2, 4, 8 that gives 1 for title forms and 2 for the rest.
void CVelmarDoc::AssignSlideMasters(int first, int end, int master) {
    end = std::min<int>(end, slides_.count());
    if (first < 0) first = 0;
    auto last = [&](uint16_t kind) {
        for (int i = masters_.count() - 1; i >= 0; --i)
            if (masters_.at(i)->masterKind == kind) return i + 1;
        return 0;
    };
    for (int i = first; i < end; ++i) {
        PageRecord& page = *slides_.at(i);
        if (master >= 0) {
            page.props.master = static_cast<uint16_t>(master);
        } else {
            int number = last(2);
            if (IsTitlePageForm(page.pageForm))
                number = last(1) ? last(1) : last(2);
            page.props.master = static_cast<uint16_t>(number);
        }
    }
}

int CVelmarDoc::GetSlideMaster(int n) const {
    const PageRecord* page = slides_.at(n);
    return page ? page->props.master : 0;
}

// Metrics.

void CVelmarDoc::UpdatePageMetrics(PageRecord& page, const SIZE* size, const DocHooks* hooks) {
    // An explicit size wins over the paper hook; with neither, the stored size is used. The
    // minimum of 25802 applies to the work area but not to the page size. A page of 30000 by 20000
    // gets the work area 30000 by 25802 and a centreScroll of 15000, 12901, 60000, 51604.
    PageProperties& p = page.props;
    if (size) {
        p.width = size->cx;
        p.height = size->cy;
    } else if (hooks) {
        hooks->paperSize(p.paperCode, p.orientation, p.width, p.height);
    }
    p.derivedWidth = p.width;
    p.derivedHeight = p.height;
    const int32_t w = std::max(p.width, kMinWorkSize), h = std::max(p.height, kMinWorkSize);
    page.workRect = {0, 0, w, h};
    // Doubled as the 32-bit words they are stored in: a huge page wraps rather than overflows.
    auto twice = [](int32_t v) { return static_cast<int32_t>(2u * static_cast<uint32_t>(v)); };
    page.centreScroll = {w / 2, h / 2, twice(w), twice(h)};
}

// The view holds copies of the metrics, so they are refreshed when the changed slide is the
// current page. Objects on the slide are not scaled.
int CVelmarDoc::SetPageSetup(int index, const PageProperties& props) {
    PageRecord* page = slides_.at(index);
    if (!page) return 0;
    page->props = props;
    UpdatePageMetrics(*page, nullptr, &context_->hooks);
    if (page == currentPage_) {
        view_.pageMetrics = page->centreScroll;
        view_.workMetrics = page->workRect;
    }
    return 1;
}

int CVelmarDoc::SetCurrentPageSetup(const PageProperties& props) {
    return SetPageSetup(slides_.current, props);
}

// Gives every slide the stated size without asking the paper hook. Objects keep their frames, and
// masters are not changed.
int CVelmarDoc::SetPageSizeAll(int16_t paper, int16_t orientation, int32_t width, int32_t height) {
    const SIZE size{width, height};
    for (auto& page : slides_.pages) {
        page->props.paperCode = paper;
        page->props.orientation = orientation;
        UpdatePageMetrics(*page, &size);
    }
    if (currentPage_) {
        view_.pageMetrics = currentPage_->centreScroll;
        view_.workMetrics = currentPage_->workRect;
    }
    return 1;
}

// A negative index or a kind of 0 or less means the current page, whichever set it is in. Without
// a page the fixed size 64504 by 64504 is returned, so callers never get a zero extent.
SIZE CVelmarDoc::GetPageExtent(int index, int kind) {
    const PageRecord* page = index < 0 || kind <= 0 ? currentPage_ : GetPageRecord(index, kind);
    if (!page) return {64504, 64504};
    return {page->props.width, page->props.height};
}

int16_t CVelmarDoc::GetPageOrientation(int index, int kind) {
    const PageRecord* page = index < 0 || kind <= 0 ? currentPage_ : GetPageRecord(index, kind);
    return page ? page->props.orientation : 0;
}

// Reduces a fill to one colour. A gradient gives its first colour, and a two-colour fill gives its
// first colour mixed half with white, so a channel of 100 becomes (100 + 255) / 2 = 177. Fills
// without a usable colour give white.
ColorRecord CVelmarDoc::GetFillColour(const FillRecord& fill) const {
    ColorRecord white;
    white.entry.red = white.entry.green = white.entry.blue = 255;
    if (auto* s = std::get_if<SolidFill>(&fill.body)) return s->color;
    if (auto* g = std::get_if<GradientFill>(&fill.body)) return g->first;
    if (auto* t = std::get_if<TwoColorFill>(&fill.body)) {
        ColorRecord c;
        c.entry.red = static_cast<uint8_t>((t->first.entry.red + 255) / 2);
        c.entry.green = static_cast<uint8_t>((t->first.entry.green + 255) / 2);
        c.entry.blue = static_cast<uint8_t>((t->first.entry.blue + 255) / 2);
        return c;
    }
    ColorRecord c;
    if (fill.type() == 4 && CataloguePatternColour(fill, c)) return c;
    return white;
}

// The page's own background comes first. If it has none and flag 0x4 is set, its master decides;
// the number counts from 1, so 0 leads to index -1 and finds no master. White is the last resort.
ColorRecord CVelmarDoc::GetPageBackgroundColour(int index, int kind) {
    const PageRecord* page = index < 0 || kind <= 0 ? currentPage_ : GetPageRecord(index, kind);
    ColorRecord white;
    white.entry.red = white.entry.green = white.entry.blue = 255;
    if (!page) return white;
    if (page->props.background.type() != 0) return GetFillColour(page->props.background);
    if (page->props.pageFlags & 0x4) {
        const PageRecord* master = masters_.at(page->props.master - 1);
        if (master) return GetFillColour(master->props.background);
    }
    return white;
}

// Layers.

int CVelmarDoc::AddLayer(const char* name, uint16_t flags, int position) {
    // The layer goes into the first slot past the count. That slot can still hold old data, so it
    // is cleared before use. Without a name the layer is numbered from 1 and flags is ignored. A
    // position of 0 or less leaves it at the end.
    PageRecord* page = currentPage_;
    if (!page || page->layerCount >= kMaxLayers) return 0;
    const int n = page->layerCount++;
    LayerEntry& entry = page->layers[static_cast<size_t>(n)];
    entry = LayerEntry{};
    entry.name = name ? std::string(name) : Numbered("%d'th Layer", n + 1);
    if (entry.name.size() > kMaxLayerName) entry.name.resize(kMaxLayerName);
    entry.flags = name ? flags : 0;
    if (position > 0) MoveLayer(n, position);
    return 1;
}

int CVelmarDoc::SetLayerName(int n, std::string_view name, PageRecord* page) {
    if (!page) page = currentPage_;
    if (!page || n < 0 || n >= page->layerCount) return 0;
    page->layers[static_cast<size_t>(n)].name =
        std::string(name.substr(0, std::min<size_t>(name.size(), kMaxLayerName)));
    return 1;
}

uint16_t CVelmarDoc::GetLayerFlags(int n) const {
    if (!currentPage_ || n < 0 || n >= currentPage_->layerCount) return 0;
    return currentPage_->layers[static_cast<size_t>(n)].flags;
}

// Returns the flags held before the change, so a caller can put them back. A missing page or layer
// also gives 0.
uint16_t CVelmarDoc::SetLayerFlags(int n, uint16_t flags) {
    if (!currentPage_ || n < 0 || n >= currentPage_->layerCount) return 0;
    return std::exchange(currentPage_->layers[static_cast<size_t>(n)].flags, flags);
}

uint16_t CVelmarDoc::GetCurrentLayerFlags() const {
    return currentPage_ ? GetLayerFlags(currentPage_->currentLayer) : 0;
}

uint16_t CVelmarDoc::GetObjectLayerFlags(ObjectRecord& obj) const {
    if (!currentPage_) return 0;
    // The object is changed here although the method is const: a layer number beyond the page's
    // layers is set to 0 for good.
    if (obj.layer >= currentPage_->layerCount) obj.layer = 0;
    return GetLayerFlags(obj.layer);
}

// A layer out of range selects layer 0 and returns 0 without touching any flags. With mark, bit 1
// is cleared on the chosen layer and set on all others: choosing 1 of three layers sets it on 0
// and 2.
int CVelmarDoc::SetCurrentLayer(int n, PageRecord* page, bool mark) {
    if (!page) page = currentPage_;
    if (!page) return 0;
    if (n < 0 || n >= page->layerCount) {
        page->currentLayer = 0;
        return 0;
    }
    page->currentLayer = static_cast<uint16_t>(n);
    if (mark)
        for (int i = 0; i < page->layerCount; ++i) {
            uint16_t& f = page->layers[static_cast<size_t>(i)].flags;
            f = static_cast<uint16_t>(i == n ? (f & ~1u) : (f | 1u));
        }
    return 1;
}

void CVelmarDoc::MoveLayer(int n, int position) {
    PageRecord* page = currentPage_;
    if (!page || page->layerCount <= 1 || n < 0 || n >= page->layerCount) return;
    position = std::clamp(position, 0, page->layerCount - 1);
    // Objects hold layer numbers, so they have to make room for an inserted layer. When AddLayer
    // puts new layer 3 at position 1, objects on layers 1 and 2 move to 2 and 3.
    if (!page->objects.empty() && n > 0 && position > 0) {
        const int from = std::min<int>(page->layerCount, position);
        for (auto& obj : page->objects)
            if (obj->layer >= from) ++obj->layer;
    }
    // The entry is copied out first because the shift overwrites its slot. Moving 3 to 1 shifts
    // entries 1 and 2 up, which needs move_backward as the ranges overlap. Moving 1 to 3 shifts 2
    // and 3 down.
    LayerEntry entry = page->layers[static_cast<size_t>(n)];
    auto first = page->layers.begin();
    if (position < n)
        std::move_backward(first + position, first + n, first + n + 1);
    else
        std::move(first + n + 1, first + position + 1, first + n);
    page->layers[static_cast<size_t>(position)] = std::move(entry);
    SetCurrentLayer(position, page, true);
}

// Placeholder texts.

void CVelmarDoc::RestorePlaceholderTexts(const std::vector<ObjectRecord*>& objects, IntStrList* saved) {
    for (ObjectRecord* obj : objects)
        if (obj) RestorePlaceholderText(*obj, saved);
}

// Kinds 1 to 4 lose their present text even without a saved list. With a list, kinds 1 and 3 look
// for key 30 and the others for 40, then 41. A used text is removed from the list, so of two boxes
// of kind 2 the first gets 40 and the second 41. A box that finds no text is left empty.
void CVelmarDoc::RestorePlaceholderText(ObjectRecord& obj, IntStrList* saved) {
    auto* box = obj.as<TextBoxData>();
    if (!box) return;
    const int kind = obj.placeholderKind;
    if (kind >= 1 && kind <= 4) box->text.clear();
    if (saved) {
        const int32_t key = kind == 1 || kind == 3 ? 30 : saved->Find(40) ? 40 : 41;
        if (const KIntStrPairObj* pair = saved->Find(key)) {
            const std::string& bytes = pair->value.str();
            box->text.clear();
            box->text.bytes.assign(bytes.begin(), bytes.end());
            box->text.length = static_cast<int32_t>(bytes.size());
            // Removal comes last because bytes refers to the text inside the list entry.
            saved->RemoveKey(key);
        } else {
            box->text.clear();
        }
    }
    if (!box->attr) return;
    const int styleFont = kind != 0 ? PlaceholderFontIndex(kind) : -1;
    if (styleFont >= 0)
        box->attr->fontSet = static_cast<uint16_t>(styleFont);
    else
        SetDefaultFontSet(*box->attr);
}

void CVelmarDoc::SetDefaultFontSet(TextAttribute& attr) {
    attr.fontSet = context_->hooks.defaultFontSet(*this);
}

// The fill is sought in this order: the one passed in, a text box's second fill, the object's own
// fill. With none, the current page's background colour is used. The hook may answer first, and
// GetFillColour covers what it declines.
ColorRecord CVelmarDoc::ResolveObjectColour(const ObjectRecord& obj, const FillRecord* fill) {
    if (!fill)
        if (const auto* box = obj.as<TextBoxData>(); box && box->secondFill) fill = &*box->secondFill;
    if (!fill) fill = ObjectFill(obj);
    if (!fill) return GetPageBackgroundColour(-1, 0);
    ColorRecord c;
    if (context_->hooks.fillSolidColour && context_->hooks.fillSolidColour(*fill, c)) return c;
    return GetFillColour(*fill);
}

// Prompt texts and guides.

void CVelmarDoc::RememberPromptTexts(const PageRecord& page) {
    // The first non-empty text of each placeholder kind is kept and later ones are ignored. The
    // texts live in the context, so every document sharing it sees them.
    for (const auto& obj : page.objects) {
        const auto* box = obj->as<TextBoxData>();
        const int kind = obj->placeholderKind;
        if (!box || kind < 1 || kind > 4 || box->text.empty()) continue;
        auto& slot = context_->promptTexts[static_cast<size_t>(kind)];
        if (slot) continue;
        // A text read into the text engine gives its storage form.
        std::string stored;
        if (box->text.isLive())
            box->text.live->SaveXml(stored);
        else
            stored.assign(box->text.bytes.begin(), box->text.bytes.end());
        slot = std::move(stored);
    }
}

// The first slide speaks for the whole document here, as it does in EnsureGuides.
int CVelmarDoc::GetGuides(Guides& out) const {
    const PageRecord* first = slides_.at(0);
    if (!first) return 0;
    out = first->guides;
    return 1;
}

void CVelmarDoc::SetGuidesAll(const Guides& guides) {
    for (auto& page : slides_.pages) page->guides = guides;
}

void CVelmarDoc::SetCurrentGuides(const Guides& guides) {
    if (currentPage_) currentPage_->guides = guides;
}

// Only the first slide is examined. If it has no guides, every slide gets one horizontal and one
// vertical guide through its centre, replacing any it had; a 30000 by 20000 slide gets them at
// 10000 and 15000.
int CVelmarDoc::EnsureGuides() {
    const PageRecord* first = slides_.at(0);
    if (!first) return 0;
    if (first->guides.horizontal.count == 0 && first->guides.vertical.count == 0) {
        for (auto& page : slides_.pages) {
            page->guides = Guides{};
            page->guides.horizontal.count = 1;
            page->guides.horizontal.positions[0] = page->props.height / 2;
            page->guides.vertical.count = 1;
            page->guides.vertical.positions[0] = page->props.width / 2;
        }
    }
    return 1;
}

// Zoom.

int CVelmarDoc::ZoomToRect(const RECT& target, const RECT& window, int zoom) {
    // A full history starts again from 0, which gives up all earlier steps. The present view is
    // saved before FitViewToRect changes it, so each call can be undone by one PopZoom.
    if (zoomHistory_.length >= ZoomHistory::kDepth) zoomHistory_.length = 0;
    zoomHistory_.entries[static_cast<size_t>(zoomHistory_.length++)] = {
        view_.zoomPercent, view_.scrollOriginX, view_.scrollOriginY, view_.windowWidth, view_.windowHeight};
    return FitViewToRect(view_, target, window, zoom);
}

// Picks the largest whole zoom at which the target fits the window, and centres it. At 96 dpi a
// 960 pixel window over a width of 20000 gives 819, a 720 pixel height over 10000 gives 1228, and
// the smaller one is taken. The products need 64 bits: from 1311 pixels on they exceed the 32-bit
// range.
int CVelmarDoc::FitViewToRect(DocViewState& view, const RECT& target, const RECT& window, int zoom) {
    const int64_t dpi = view.dpi > 0 ? view.dpi : 96;
    const int64_t tw = static_cast<int64_t>(target.right) - target.left;
    const int64_t th = static_cast<int64_t>(target.bottom) - target.top;
    const int64_t ww = static_cast<int64_t>(window.right) - window.left;
    const int64_t wh = static_cast<int64_t>(window.bottom) - window.top;
    int64_t fit = view.zoomPercent;  // an empty target keeps the zoom
    if (th == 0 && tw != 0)
        fit = static_cast<int64_t>(
            std::llround(static_cast<double>(ww) * 1638400.0 / static_cast<double>(dpi * tw)));
    else if (tw == 0 && th != 0)
        fit = wh * 1638400 / (dpi * th);
    else if (tw != 0 && th != 0)
        fit = std::min(ww * 1638400 / (dpi * tw), wh * 1638400 / (dpi * th));
    // A positive zoom overrides the fitted one but still passes through the limits below.
    if (zoom > 0) fit = zoom;
    int result = 0;
    // The result tells which limit was hit: -1 for the lower, 1 for the upper, 0 for none. The
    // lower limit also keeps the zoom above zero for the division in toUnits.
    if (fit < 3) {
        fit = 3;
        result = -1;
    } else if (fit > 16384) {
        fit = 16384;
        result = 1;
    }
    view.zoomPercent = static_cast<int32_t>(fit);
    view.halfZoom = view.zoomPercent / 2;
    // Adding about half the divisor rounds to the nearest unit, so both zoom fields must be set
    // before this is used. At 96 dpi and zoom 819, 960 pixels become 20005 units.
    auto toUnits = [&](int64_t px) {
        return static_cast<int32_t>((px * 1638400 + dpi * view.halfZoom) / (dpi * view.zoomPercent));
    };
    view.windowWidth = toUnits(ww);
    view.windowHeight = toUnits(wh);
    // Half the spare room goes on each side of the target. With a target from 1000 to 21000, a
    // window width of 20005 and a window starting at 0, the spare is 5 / 2 = 2 and the origin 998.
    // A forced zoom can make the spare negative, which centres the view inside the target.
    view.scrollOriginX =
        static_cast<int32_t>(target.left - (toUnits(window.left) + (view.windowWidth - tw) / 2));
    view.scrollOriginY =
        static_cast<int32_t>(target.top - (toUnits(window.top) + (view.windowHeight - th) / 2));
    return result;
}

// Restores the saved numbers as they were without fitting again. The half zoom is not stored but
// derived, and an empty history changes nothing.
void CVelmarDoc::PopZoom() {
    if (zoomHistory_.length <= 0) return;
    const auto& e = zoomHistory_.entries[static_cast<size_t>(--zoomHistory_.length)];
    view_.zoomPercent = e.zoom;
    view_.halfZoom = e.zoom / 2;
    view_.scrollOriginX = e.originX;
    view_.scrollOriginY = e.originY;
    view_.windowWidth = e.width;
    view_.windowHeight = e.height;
}

// Each byte becomes one UTF-16 unit without decoding, so the text passed in should be plain ASCII.
void CVelmarDoc::ShowMessage(const std::string& text) const {
    platform::Services::Current().Messages().ShowText(std::u16string(text.begin(), text.end()));
}

}  // namespace docmodel
