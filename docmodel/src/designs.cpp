/*
 * Applies colour schemes, master pages and page layouts to a document. Designs and layouts are
 * presentation files: each is read into a temporary document that shares the target's context, and
 * the wanted pages or objects are then moved or cloned across. LoadDesignTemplate settles the
 * masters first, then points slides at them, and applies the colours last. ApplyPageform stores
 * the form and swaps the objects that came from the previous layout for those of the new one,
 * carrying placeholder texts over. Master numbers kept in props.master count from 1, with 0 for
 * none, while masters().at() takes an index from 0.
 */
#include "docmodel/context.h"
#include "docmodel/designs.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/catalogues.h"
#include "docmodel/doc_hooks.h"
#include "docmodel/native_reader.h"
#include "docmodel/object_blob.h"
#include "docmodel/object_ops.h"
#include "docmodel/palettes.h"
#include "platform/paths.h"

using base::KArchive;
using base::KFile;
using base::KString;

namespace docmodel {

namespace {

// Reads a presentation file into a document of its own; false when it does not open or read.
bool ReadInto(CVelmarDoc& doc, NativeFileExtras& extras, const std::filesystem::path& path) {
    if (path.empty()) return false;
    KFile file;
    // Other programs may read the file while it is loading but may not write to it.
    if (!file.OpenPath(platform::FindIgnoringCase(path), KFile::modeRead | KFile::shareDenyWrite)) return false;
    KArchive archive(file, KArchive::load, 4096);
    return ReadNativeFile(doc, extras, archive, 0) == 0;
}

// Returns a master number counted from 1, or 0 when no master has the bit. masterKind is tested as
// a bit set, so a mask such as 1 | 2 accepts either kind.
int LastMasterWith(CVelmarDoc& doc, uint16_t bit) {
    for (int i = doc.masters().count() - 1; i >= 0; --i)
        if (doc.masters().at(i)->masterKind & bit) return i + 1;
    return 0;
}
int FirstMasterWith(CVelmarDoc& doc, uint16_t bit) {
    const int i = doc.FindMasterByKind(bit);
    return i < 0 ? 0 : i + 1;
}

void CopyScheme(PageRecord& to, const PageRecord& from) {
    to.colourScheme = from.colourScheme;
}

// Points the copies' object references at the copies of what their sources referred to; a reference
// to anything outside the copied set becomes none.
void RemapCopiedReferences(const std::vector<const ObjectRecord*>& sources, std::vector<ObjectRecord*>& copies) {
    std::map<const ObjectRecord*, ObjectRecord*> to;
    // The lists are paired by position, so both must have been gathered in the same order; entries
    // beyond the shorter list are left out of the map.
    for (size_t i = 0; i < sources.size() && i < copies.size(); ++i) to[sources[i]] = copies[i];
    for (ObjectRecord* obj : copies)
        ForEachObjectRef(*obj, [&](ObjectRef& ref) {
            if (!ref.object) return;
            auto it = to.find(ref.object);
            ref.object = it == to.end() ? nullptr : it->second;
        });
}

void SetObjectFrame(const CVelmarDoc& doc, ObjectRecord& obj, const RECT& to) {
    const RECT& f = obj.frame;
    // The hook takes a change for each edge, not a new position: going from {10, 10, 50, 30} to
    // {20, 10, 80, 30} passes {10, 0, 30, 0}.
    const RECT change{to.left - f.left, to.top - f.top, to.right - f.right, to.bottom - f.bottom};
    if (const auto& move = doc.context().hooks.moveResizeObject) {
        move(obj, change);
    } else {
        obj.frame = to;
        obj.rect = to;
    }
}

// Kinds 1 and 3 count as titles, 2 and 4 as bodies. The first match in page order wins, and the
// page keeps ownership of the returned object.
ObjectRecord* FindPlaceholder(const PageRecord& page, bool title) {
    for (const auto& obj : page.objects) {
        const int k = obj->placeholderKind;
        if (title ? (k == 1 || k == 3) : (k == 2 || k == 4)) return obj.get();
    }
    return nullptr;
}

}  // namespace

DesignSettings& Designs() {
    static DesignSettings settings;
    return settings;
}

// Colour schemes.

int SetPageColourScheme(std::string_view name, int count, const ColorRecord* colours, PageRecord& page) {
    const int n = std::clamp(count, 0, kMaxSchemeColours);
    ColourScheme& s = page.colourScheme;
    // A null colours pointer gives an empty range and so an empty scheme, for which
    // PageDrawingScheme turns to the page's master.
    s.colors.assign(colours, colours + (colours ? n : 0));
    for (size_t i = 0; i < s.colors.size(); ++i) {
        // Each colour is tagged with its own slot number, which is what lets PaletteColorToRef
        // look it up again after the scheme has changed.
        s.colors[i].entry.marker = kSchemeMarker;
        s.colors[i].entry.paletteIndex = static_cast<uint16_t>(i);
    }
    s.name.fill(0);
    // At most 60 bytes of the name are copied over the zero fill; a longer name is cut.
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 60), s.name.begin());
    return 1;
}

int SetCurrentPageColourScheme(CVelmarDoc& doc, std::string_view name, int count, const ColorRecord* colours) {
    PageRecord* page = doc.currentPage();
    if (!page) return 0;
    SetPageColourScheme(name, count, colours, *page);
    return 1;
}

int SetSlideColourScheme(CVelmarDoc& doc, std::string_view name, int count, const ColorRecord* colours, int n) {
    // A negative n means the current slide.
    PageRecord* page = doc.slides().at(n < 0 ? doc.slides().current : n);
    return page ? SetPageColourScheme(name, count, colours, *page) : 0;
}

int ApplyColourScheme(CVelmarDoc& doc, std::string_view name, int count, const ColorRecord* colours, bool all) {
    if (!all) {
        SetCurrentPageColourScheme(doc, name, count, colours);
        return 1;
    }
    for (auto& slide : doc.slides().pages) SetPageColourScheme(name, count, colours, *slide);
    // Masters of kind 4 or 8 keep their colours even when the scheme goes to all pages.
    for (auto& master : doc.masters().pages)
        if (!(master->masterKind & (4 | 8))) SetPageColourScheme(name, count, colours, *master);
    return 1;
}

int ApplyMasterScheme(CVelmarDoc& doc, bool all) {
    const int m = doc.FindMasterByKind(1 | 2);
    if (m < 0) return 0;
    const PageRecord& master = *doc.masters().at(m);
    if (all) {
        for (auto& slide : doc.slides().pages) CopyScheme(*slide, master);
    } else if (doc.currentPage()) {
        CopyScheme(*doc.currentPage(), master);
    }
    return 1;
}

// A name loads that palette from the catalogues, while an empty name takes the palette currently
// set in Designs(). Returns 0 and changes nothing when there is no palette or it holds no colours.
int ApplyPaletteScheme(CVelmarDoc& doc, std::string_view paletteName, bool all) {
    if (!paletteName.empty()) {
        Catalogues* cats = CurrentCatalogues();
        if (!cats) return 0;
        std::vector<ColorRecord> colours;
        const int n = cats->palettes.LoadPaletteColours(cats->palettes.IndexOfFileName(paletteName), colours,
                                                        kMaxSchemeColours);
        if (n <= 0) return 0;
        // The scheme is named after the file without its extension, so "default.pal" becomes
        // "default".
        return ApplyColourScheme(doc, std::filesystem::path(std::string(paletteName)).stem().string(), n, colours.data(), all);
    }
    const ColourPalette* palette = Designs().currentPalette;
    if (!palette || palette->GetCount() == 0) return 0;
    return ApplyColourScheme(doc, palette->name(), palette->GetCount(), palette->colours().data(), all);
}

// Without a page, the current slide is used in page mode 1 and the current page in other modes.
// The colour is written only when 1 is returned.
int GetSchemeColor(CVelmarDoc& doc, int n, ColorRecord& colour, const PageRecord* page) {
    if (!page) page = doc.GetPageMode() == 1 ? doc.slides().at(doc.slides().current) : doc.currentPage();
    if (!page || n < 0 || n >= static_cast<int>(page->colourScheme.colors.size())) return 0;
    colour = page->colourScheme.colors[static_cast<size_t>(n)];
    return 1;
}

// A page with colours of its own uses them; otherwise its master's scheme is returned, which may
// itself be empty. The result points into the document, so it must not outlive the page it came
// from.
const ColourScheme* PageDrawingScheme(CVelmarDoc& doc, const PageRecord* page) {
    if (!page) return nullptr;
    if (!page->colourScheme.colors.empty()) return &page->colourScheme;
    const int m = page->props.master;
    const PageRecord* master = m >= 1 && m <= doc.masters().count() ? doc.GetMasterPage1(m) : nullptr;
    return master ? &master->colourScheme : nullptr;
}

COLORREF PaletteColorToRef(ColorRecord& colour, const ColourScheme* scheme) {
    ColorEntry& e = colour.entry;
    // The stored RGB is refreshed in the entry itself, so the caller's colour changes too. Entries
    // without the scheme marker, with bit 0x8000 set or with an index past the scheme keep the RGB
    // they have.
    if (scheme && e.marker == kSchemeMarker && !(e.paletteIndex & 0x8000) && e.paletteIndex < scheme->colors.size()) {
        const ColorEntry& from = scheme->colors[e.paletteIndex].entry;
        e.red = from.red;
        e.green = from.green;
        e.blue = from.blue;
    }
    // COLORREF keeps red in the low byte: red 0x12, green 0x34 and blue 0x56 give 0x563412.
    return static_cast<COLORREF>(e.red | (e.green << 8) | (e.blue << 16));
}

// Designs and masters.

int AppendMasterPages(CVelmarDoc& doc, const PageRecord& prototype, int count, bool adjustNotes) {
    PageSet& masters = doc.masters();
    const int first = masters.count();
    // The result is the number, counted from 1, of the first page added. With nothing to add it is
    // the number the next page would get, and 0 is left to mean that there was no room.
    if (count <= 0) return first + 1;
    if (!CVelmarDoc::EnsurePageCapacity(masters, count)) return 0;
    for (int i = 0; i < count; ++i) {
        masters.pages.push_back(std::make_unique<PageRecord>());
        PageRecord& page = *masters.pages.back();
        doc.InitPageRecord(page);
        page.props = prototype.props;
        CopyFillData(page.props.background, prototype.props.background);
        page.props.master = 0;
        page.workRect = prototype.workRect;
        page.centreScroll = prototype.centreScroll;
        // The third and fourth pages of the batch get the opposite orientation. With paper code
        // 256 the sides are exchanged as well, so 1000 by 700 becomes 700 by 1000; for other codes
        // the size passed on stays as it was.
        if (adjustNotes && (i == 2 || i == 3)) {
            PageProperties& p = page.props;
            p.orientation = static_cast<int16_t>(p.orientation ? 0 : 1);
            if (p.paperCode == 256) std::swap(p.width, p.height);
            const SIZE sz{p.width, p.height};
            CVelmarDoc::UpdatePageMetrics(page, &sz);
        }
    }
    return first + 1;
}

// Adds the masters of a design file and returns the number, counted from 1, of the first one, or 0
// when the file cannot be read, the document has no slide or no pages could be added.
int LoadDesignMasters(CVelmarDoc& doc, const std::filesystem::path& path, std::string_view designName) {
    CVelmarDoc design(doc.sharedContext());
    NativeFileExtras extras;
    if (!ReadInto(design, extras, path)) return 0;
    PageSet& from = design.masters();
    // With three or four masters the kinds are assigned by position, overriding what the file
    // says; with other counts the kinds read from the file stand.
    if (from.count() == 3) {
        static constexpr uint16_t kKinds[] = {2, 4, 8};
        for (int i = 0; i < 3; ++i) from.at(i)->masterKind = kKinds[i];
    } else if (from.count() == 4) {
        static constexpr uint16_t kKinds[] = {1, 2, 4, 8};
        for (int i = 0; i < 4; ++i) from.at(i)->masterKind = kKinds[i];
        std::swap(from.pages[0], from.pages[1]);  // slide master first, title master second
    }
    // Each design master of a kind the document lacks, in order, one slot each.
    const bool hasNotes = doc.FindMasterByKind(4) >= 0, hasHandout = doc.FindMasterByKind(8) >= 0;
    // These pointers refer to pages still owned by the temporary document, so they are good only
    // until it goes out of scope.
    std::vector<PageRecord*> taken;
    for (auto& m : from.pages) {
        if ((m->masterKind & 4) && hasNotes) continue;
        if ((m->masterKind & 8) && hasHandout) continue;
        taken.push_back(m.get());
    }
    const PageRecord* prototype = doc.slides().at(0);
    if (!prototype) return 0;
    const int f = AppendMasterPages(doc, *prototype, static_cast<int>(taken.size()), true);
    if (f == 0) return 0;
    int s = 0;
    for (size_t i = 0; i < taken.size(); ++i) {
        const int number = f + static_cast<int>(i);
        PageRecord& slot = *doc.masters().at(number - 1);
        // The move replaces the whole slot, including the properties AppendMasterPages had just
        // copied from the first slide.
        slot = std::move(*taken[i]);
        // A slide master without text styles takes the design document's defaults. In both
        // branches s remembers its number for the title master handled below.
        if (slot.masterKind == 2 && slot.textStyles.entries.empty()) {
            slot.textStyles = design.defaultStyles();
            s = number;
        } else if (slot.masterKind == 2) {
            s = number;
        }
        if (slot.masterKind == 1 && slot.textStyles.entries.empty()) {
            slot.props.pageFlags = 0;
            // This relies on the slide master coming earlier in the list, as the swap above
            // arranges for four-page designs; if none came before, s is still 0 and the title
            // master gets no master.
            slot.props.master = static_cast<uint16_t>(s);
        }
        CVelmarDoc::SetPageName(slot, designName);
        // The page's items still refer to the temporary document's cache, which ends with this
        // function, so they have to be carried over to the target's cache now.
        if (design.GetBinCache().GetCount() > 0) RemapPageItems(doc.GetBinCache(), design.GetBinCache(), slot);
    }
    if (const PageRecord* slide = doc.slides().at(0))
        doc.ApplyPaperToMasterPages(f - 1, f - 1 + static_cast<int>(taken.size()), slide->props.orientation);
    return f;
}

int LoadBasicMasters(CVelmarDoc& doc, int first, int end, bool withBackground) {
    CVelmarDoc basic(doc.sharedContext());
    NativeFileExtras extras;
    if (!ReadInto(basic, extras, Designs().basicMasterFile)) return 0;
    if (basic.masters().count() >= 2)
        for (int i = 0; i < 2; ++i) basic.RememberPromptTexts(*basic.masters().at(i));
    int placed = 0;
    // The range runs from first up to but not including end, counted from 0, and is clipped to the
    // masters that exist.
    end = std::min<int>(end, doc.masters().count());
    for (int i = std::max(first, 0); i < end; ++i) {
        PageRecord& master = *doc.masters().at(i);
        int from = -1;
        // Finds the page of the basic file that matches the kind: 1, 2, 4 and 8 map to pages 0 to
        // 3. A master of any other kind, or one whose page is absent, is left as it is.
        switch (master.masterKind) {
            case 1: from = 0; break;
            case 2: from = 1; break;
            case 4: from = 2; break;
            case 8: from = 3; break;
            default: break;
        }
        const PageRecord* source = basic.masters().at(from);
        if (!source) continue;
        if (withBackground) {
            master.props.background = source->props.background;
            CopyFillData(master.props.background, source->props.background);
        }
        placed += CopyPageLayout(doc, master, *source, nullptr);
    }
    if (first == 0 && doc.masters().at(0)) doc.BuildDefaultTextStyles(doc.masters().at(0));
    doc.BuildDefaultTextStyles(nullptr);
    return placed;
}

// LoadDesignMasters gives the masters of one design the same name, so the first match stands for
// the whole design; in a four-page design that is the slide master, not the title master.
int FindMasterByName(CVelmarDoc& doc, std::string_view name) {
    for (int i = 0; i < doc.masters().count(); ++i) {
        const PageRecord& m = *doc.masters().at(i);
        if ((m.masterKind & (1 | 2)) && m.props.name == name) return i + 1;
    }
    return 0;
}

int LoadDesignTemplate(CVelmarDoc& doc, bool all, int slideIndex, std::string_view designName) {
    std::filesystem::path path;
    Catalogues* cats = CurrentCatalogues();
    if (cats && !designName.empty()) cats->designs.GetItemPathByName(designName, path);
    std::string paletteName;
    const FillRecord empty;
    PageSet& masters = doc.masters();
    // A document with fewer than two slides is treated as if the design were meant for all of it:
    // the masters are replaced rather than added to. An empty path, from an empty or unknown
    // design name, selects the basic masters.
    if (all || doc.slides().count() < 2) {
        if (path.empty()) {
            doc.DeleteMasterPages(false);
            doc.AddMasterPage(2, -1);
            doc.AddMasterPage(4, -1);
            doc.AddMasterPage(8, -1);
            LoadBasicMasters(doc, 0, 3, true);
        } else {
            doc.DeleteMasterPages(true);
            LoadDesignMasters(doc, path, designName);
        }
        // Searching from the end prefers the masters just appended over any that were still in the
        // list.
        const int lastTitle = LastMasterWith(doc, 1), lastSlide = LastMasterWith(doc, 2);
        for (auto& slide : doc.slides().pages) {
            const bool title = IsTitlePageForm(slide->pageForm);
            // Title slides fall back to the slide master when the design has no title master.
            slide->props.master = static_cast<uint16_t>(title && lastTitle ? lastTitle : lastSlide);
        }
        if (doc.GetPageMode() == 1) {
            for (auto& slide : doc.slides().pages) {
                slide->props.pageFlags = 7;
                slide->props.background = empty;
            }
        } else {
            for (auto& m : masters.pages)
                if (!(m->masterKind & (4 | 8))) m->props.background = empty;
        }
        paletteName = "default.pal";
        masters.current = std::max(FirstMasterWith(doc, 2) - 1, 0);
    } else {
        PageRecord* slide = doc.slides().at(slideIndex < 0 ? doc.slides().current : slideIndex);
        if (slide) {
            if (path.empty()) {
                slide->props.master = 0;
            } else {
                int m = FindMasterByName(doc, designName);
                // A design loaded earlier is reused, so giving it to a second slide does not add
                // its masters again.
                if (m == 0) m = LoadDesignMasters(doc, path, designName);
                // The number m counts from 1, so using it as an index reaches the master after it.
                // If a design's slide master is 3 and its title master 4, at(3) is the title
                // master and a title slide ends up with 4.
                const PageRecord* next = masters.at(m);  // master m + 1, 1-based
                if (IsTitlePageForm(slide->pageForm) && next && (next->masterKind & 1)) ++m;
                slide->props.master = static_cast<uint16_t>(m);
                slide->props.pageFlags = 7;
                slide->props.background = empty;
            }
        }
    }
    if (!doc.currentPage() && doc.slides().count() > 0) doc.SetCurrentPage(doc.slides().current, kSlidePage);
    // The catalogue's palette replaces the "default.pal" set above, even with an empty name, in
    // which case the colours come from the master instead.
    if (!designName.empty() && cats) paletteName = cats->designs.GetItemExtraByName(designName);
    if (paletteName.empty())
        ApplyMasterScheme(doc, all);
    else
        ApplyPaletteScheme(doc, paletteName, all);
    return 0;
}

// Page forms.

bool IsTitlePageForm(int form) {
    // The catalogue decides what a title form is; without catalogues no form counts as one.
    Catalogues* cats = CurrentCatalogues();
    return cats && cats->pageForms.GetPageformValue(form) == 1;
}

int MasterForPageForm(CVelmarDoc& doc, int form) {
    return FirstMasterWith(doc, IsTitlePageForm(form) ? 1 : 2);
}

// Found objects are appended to out without clearing it first, and a null out just counts. The
// page still owns the objects.
int CollectObjectsByFormFlag(const PageRecord& page, std::vector<ObjectRecord*>* out, uint8_t mask) {
    int n = 0;
    for (const auto& obj : page.objects)
        if (obj->pageFormByte & mask) {
            if (out) out->push_back(obj.get());
            ++n;
        }
    return n;
}

int CopyPageLayout(CVelmarDoc& doc, PageRecord& dest, const PageRecord& source, IntStrList* textList) {
    std::vector<ObjectRecord*> added;
    std::vector<const ObjectRecord*> sourceOrder;
    std::vector<ObjectRecord*> copyOrder;
    for (const auto& obj : source.objects) {
        ObjectPtr copy = CloneDrawObject(*obj, dest.currentLayer);
        // The plain pointer is taken before the move because copy is empty afterwards.
        ObjectRecord* raw = copy.get();
        if (!doc.AppendObject(dest, std::move(copy))) continue;
        // This mark is how RemovePageFormObjects later tells layout objects from those the user
        // drew.
        raw->pageFormByte = 1;
        added.push_back(raw);
        AddToConnectionMap(sourceOrder, *obj);
        CollectMapOrder(copyOrder, *raw);
    }
    // References are mapped after the loop because an object may refer to one that is cloned
    // later.
    RemapCopiedReferences(sourceOrder, copyOrder);
    const SIZE to{dest.props.width, dest.props.height}, from{source.props.width, source.props.height};
    doc.ScaleObjectsToPageSize(added, to, from);
    if (textList) doc.RestorePlaceholderTexts(added, textList);
    return static_cast<int>(added.size());
}

int RemovePageFormObjects(CVelmarDoc& doc, int slideIndex, IntStrList* textList) {
    PageRecord* slide = doc.slides().at(slideIndex < 0 ? doc.slides().current : slideIndex);
    if (!slide) return 1;
    std::vector<ObjectRecord*> formObjects;
    // The objects are gathered before any is deleted, so the page's list is not changed while it
    // is being walked.
    CollectObjectsByFormFlag(*slide, &formObjects, 1);
    for (ObjectRecord* obj : formObjects) {
        const int kind = obj->placeholderKind;
        if (textList && kind >= 1 && kind <= 4) {
            std::string text;
            GetTextLayoutString(text, obj->as<TextBoxData>() == nullptr, *obj);
            if (text.size() > 10) {
                // Title text is kept under key 30, the first body text under 40 and a following
                // one under 41. CopyPageLayout takes the same list to refill the new placeholders.
                const int32_t key = kind == 1 || kind == 3 ? 30 : textList->Find(40) ? 41 : 40;
                textList->SetAt(key, KString(text));
            }
        }
        doc.DeleteObject(obj, slide);
    }
    return 1;
}

// The title takes the frame of the master's title. Bodies are fitted as a group, keeping their
// relative places, and only when the master has exactly one body to fit them into.
int FitPlaceholdersToMaster(CVelmarDoc& doc, int slideIndex) {
    PageRecord* slide = doc.slides().at(slideIndex < 0 ? doc.slides().current : slideIndex);
    if (!slide) return 0;
    const PageRecord* master = doc.masters().at(slide->props.master - 1);
    if (!master) return 0;
    if (ObjectRecord* title = FindPlaceholder(*slide, true))
        if (const ObjectRecord* mt = FindPlaceholder(*master, true)) SetObjectFrame(doc, *title, mt->frame);
    std::vector<const ObjectRecord*> masterBodies;
    for (const auto& obj : master->objects)
        if (obj->placeholderKind == 2 || obj->placeholderKind == 4) masterBodies.push_back(obj.get());
    std::vector<ObjectRecord*> bodies;
    for (const auto& obj : slide->objects)
        if (obj->placeholderKind == 2 || obj->placeholderKind == 4) bodies.push_back(obj.get());
    if (masterBodies.size() != 1 || bodies.empty()) return 1;
    RECT u = bodies.front()->frame;
    for (const ObjectRecord* b : bodies)
        u = {std::min(u.left, b->frame.left), std::min(u.top, b->frame.top), std::max(u.right, b->frame.right),
             std::max(u.bottom, b->frame.bottom)};
    const RECT& m = masterBodies.front()->frame;
    // A group without width or height keeps factor 1, which avoids dividing by zero. With two
    // bodies at 0..100 and 100..200 and a master body at 50..450, kx is 2 and they land at 50..250
    // and 250..450.
    const double kx = u.right == u.left ? 1.0 : double(m.right - m.left) / (u.right - u.left);
    const double ky = u.bottom == u.top ? 1.0 : double(m.bottom - m.top) / (u.bottom - u.top);
    auto mx = [&](LONG x) { return static_cast<LONG>(m.left + std::trunc((x - u.left) * kx)); };
    auto my = [&](LONG y) { return static_cast<LONG>(m.top + std::trunc((y - u.top) * ky)); };
    for (ObjectRecord* b : bodies) {
        const RECT f = b->frame;
        SetObjectFrame(doc, *b, {mx(f.left), my(f.top), mx(f.right), my(f.bottom)});
    }
    return 1;
}

// Returns 1 when a layout was copied in and 0 when the slide was just given a master. Objects of
// the previous form are removed in both cases.
int ApplyPageFormLayout(CVelmarDoc& doc, int form, int slideIndex) {
    IntStrList saved;
    RemovePageFormObjects(doc, slideIndex, &saved);
    PageRecord* slide = doc.slides().at(slideIndex < 0 ? doc.slides().current : slideIndex);
    if (!slide) return 0;
    Catalogues* cats = CurrentCatalogues();
    std::filesystem::path file;
    if (form > 0 && cats && cats->pageForms.GetItemFileName(form, file, true)) {
        int m = MasterForPageForm(doc, form);
        const bool found = m > 0;
        // With no master of the form's own kind, any slide or title master will do, but the
        // placeholders then keep the layout's positions.
        if (!found) m = FirstMasterWith(doc, 1 | 2);
        CVelmarDoc layout(doc.sharedContext());
        NativeFileExtras extras;
        if (ReadInto(layout, extras, file) && layout.slides().at(0)) {
            slide->props.master = static_cast<uint16_t>(m);
            if (m > 0) CopyScheme(*slide, *doc.masters().at(m - 1));
            CopyPageLayout(doc, *slide, *layout.slides().at(0), &saved);
            if (found) FitPlaceholdersToMaster(doc, slideIndex);
            return 1;
        }
    }
    // Without a usable layout file the slide goes to the first slide master, then to a title
    // master, and to none when both are lacking.
    int m = FirstMasterWith(doc, 2);
    if (m == 0) m = FirstMasterWith(doc, 1);
    slide->props.master = static_cast<uint16_t>(m);
    if (m > 0) CopyScheme(*slide, *doc.masters().at(m - 1));
    return 0;
}

int ApplyPageform(CVelmarDoc& doc, int form, int n) {
    PageRecord* slide = doc.slides().at(n < 0 ? doc.slides().current : n);
    if (!slide) return 1;
    slide->pageForm = static_cast<int16_t>(form);
    // The result is not passed on: the form number stays stored on the slide even if no layout was
    // found for it.
    ApplyPageFormLayout(doc, form, n);
    return 1;
}

}  // namespace docmodel
