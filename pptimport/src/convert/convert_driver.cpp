// The conversion run: masters, slides, notes, styles, palettes, transitions, header and footer, show
// settings, custom shows, guides and summary properties of a PowerPoint file into a document.
#include <algorithm>
#include <cmath>

#include "docmodel/bin_cache.h"
#include "docmodel/kwstring.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "geometry/objectgeometry.h"
#include "platform/codepage.h"
#include "platform/strings.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/src/convert/convert_internal.h"

namespace pptimport {

using docmodel::CVelmarDoc;
using docmodel::ObjectPtr;
using docmodel::PageRecord;

ImportContext::ImportContext() : textSink(std::make_shared<StorageTextSink>()) {}

// The results work as bits: kinds 1 and 2 are the ones that `kind & 3` selects later, and both
// share page mode 2. Any code not listed counts as kind 2.
int MapPptMasterKind(int pageCode) {
    switch (pageCode) {
        case 2: return 1;
        case 4: return 4;  // notes master
        case 6: return 8;  // handout master
        default: return 2;
    }
}

int MasterKindToPageMode(int kind) {
    return kind == 4 ? 3 : kind == 8 ? 4 : 2;
}

// Returns a position counted from 1, or 0 when no converted master has this reference. If the
// second of three masters was skipped, the table holds indexes 0, -1 and 1, and the third master's
// reference gives 2, not 3.
int FindMasterPosition(const std::vector<std::pair<int32_t, int32_t>>& table, int32_t ref) {
    // The document's own master number: list positions drift once a master was skipped.
    for (const auto& [index, persist] : table)
        if (index >= 0 && persist == ref) return index + 1;
    return 0;
}

// A result of -1 means the type has no counterpart, as for type 3; callers skip such styles.
int MapPptTextType(int type) {
    switch (type) {
        case 0: return 3;
        case 1: return 4;
        case 2: return 13;
        case 4: return 0;
        case 5: return 2;
        case 6: return 1;
        case 7: return 11;
        case 8: return 12;
        default: return -1;
    }
}

// Used for slides and masters alike. Codes 8 to 15 share layout 4 with code 18, and the remaining
// unlisted ones, such as 16, give 0.
int MapPptSlideLayout(int code) {
    switch (code) {
        case 0: case 2: return 2;
        case 1: case 3: case 17: return 3;
        case 4: return 30;
        case 5: return 31;
        case 6: return 32;
        case 7: return 1;
        case 18: return 4;
        default: return code >= 8 && code <= 15 ? 4 : 0;
    }
}

// A negative site passes through unchanged; the connector code then stores it in 16 bits, so -1
// becomes 0xFFFF. Sites from 3 up all map to 512.
int MapPptConnectionSite(int site) {
    if (site < 0) return site;
    static constexpr int sites[] = {1024, 256, 2048};
    return site < 3 ? sites[site] : 512;
}

// Spreads the eight scheme colours over the first eleven palette entries and returns the number of
// entries made, between 11 and 64. `current` must not be the same vector as `out`, which is
// cleared before `current` is read.
int CopyPptColorScheme(const uint32_t s[8], std::vector<docmodel::ColorRecord>& out, int count,
                       const std::vector<docmodel::ColorRecord>* current) {
    count = std::clamp(count, 11, 64);
    out.assign(static_cast<size_t>(count), {});
    auto set = [&](int i, uint32_t c) {
        auto& e = out[static_cast<size_t>(i)].entry;
        // The lowest byte is red: 0x0000FF gives red 255, with green and blue 0.
        e.red = static_cast<uint8_t>(c), e.green = static_cast<uint8_t>(c >> 8), e.blue = static_cast<uint8_t>(c >> 16);
    };
    // Each scheme colour is used at least once; s[1] fills entries 2, 4 and 5, and s[2] fills 3
    // and 7.
    const uint32_t order[11] = {s[0], s[3], s[1], s[2], s[1], s[1], s[4], s[2], s[5], s[6], s[7]};
    for (int i = 0; i < 11; ++i) set(i, order[i]);
    // Entries past the scheme keep the program palette's colours, up to the 64 a palette holds.
    for (int i = 11; current && i < count && static_cast<size_t>(i) < current->size(); ++i)
        out[static_cast<size_t>(i)].entry = (*current)[static_cast<size_t>(i)].entry;
    for (int i = 0; i < count; ++i) {
        auto& e = out[static_cast<size_t>(i)].entry;
        e.kind = 1, e.marker = docmodel::kPaletteMarker, e.paletteIndex = static_cast<uint16_t>(i);
    }
    return count;
}

// Resets the whole block first, so it has to run before ConvertPptTransitionSound, whose sound it
// would otherwise wipe. A type without a case keeps code 0 and direction 0, but its speed and
// timing are still taken over.
void ConvertPptTransition(const CPptDrawObjectCtrl& page, docmodel::TimingBlock& out) {
    out = docmodel::TimingBlock{};
    const int type = page.transitionType;
    const int d = page.transitionDirection;
    int code = 0, dir = 0;
    switch (type) {
        case 2: code = 18, dir = d == 1 ? 0 : 1; break;
        case 3: code = 6, dir = d == 1 ? 1 : 0; break;
        case 4: {
            // Types 4 and 7 number their directions differently, hence two tables: direction 0
            // becomes 1 here and 2 there. Directions from 7 up become 4 in both.
            static constexpr int m[] = {1, 3, 0, 2, 7, 6, 5};
            code = 3, dir = d < 7 ? m[d] : 4;
            break;
        }
        case 5: code = 14; break;
        case 6: code = 13; break;
        case 7: {
            static constexpr int m[] = {2, 1, 3, 0, 7, 6, 5};
            code = 2, dir = d < 7 ? m[d] : 4;
            break;
        }
        case 8: code = 17, dir = d; break;
        case 9: code = 5, dir = d == 4 ? 2 : d == 5 ? 3 : d == 6 ? 1 : 0; break;
        case 10: code = 4, dir = d == 0 ? 1 : d == 1 ? 3 : d == 2 ? 0 : 2; break;
        case 11: code = 9, dir = d; break;
        // One source type splits into two codes by direction: 0 and 1 give code 8, higher values
        // give code 7. Within each pair the first direction becomes 1 and the other 0.
        case 13:
            if (d <= 1) code = 8, dir = d == 0 ? 1 : 0;
            else code = 7, dir = d == 2 ? 1 : 0;
            break;
        case 17: code = 21; break;
        case 18: code = 9; break;
        case 19: code = 23; break;
        case 21: code = 19, dir = d; break;
        case 26: code = 22; break;
        case 27: code = 20; break;
        default: break;
    }
    out.transition = static_cast<uint16_t>(code);
    out.direction = static_cast<uint8_t>(dir);
    out.speed = static_cast<uint8_t>(page.transitionSpeed);
    // The low byte holds slideTime in whole thousands, and only when bit 2 of the flags is set.
    // Flags of 3 with a slideTime of 5500 give 0x4000 | 0x2000 | 5 = 0x6005.
    uint16_t word = 0;
    if (page.advanceFlags & 1) word |= 0x4000;
    if (page.advanceFlags & 2) word |= static_cast<uint16_t>(0x2000 | ((page.slideTime / 1000) & 0xFF));
    out.timingWord = word;
}

void ConvertPptTransitionSound(CVelmarDoc& doc, const CPowerPointReader& reader, const CPptDrawObjectCtrl& page,
                               docmodel::TimingBlock& out) {
    // Stopping wins over a sound the page also names. Otherwise an id of 0, an unknown id or a
    // refused cache item leaves out.sound as it was.
    if (page.transitionStopsSound) {
        out.sound = docmodel::MediaReference{};
        out.sound->kind = 1;  // stops what plays
        return;
    }
    if (!page.transitionSound) return;
    const SoundRecord* s = reader.FindSoundById(page.transitionSound);
    if (!s) return;
    if (const uint16_t item = AddSoundItem(doc, *s)) {
        out.sound = docmodel::MediaReference{};
        out.sound->itemId = item;
    }
}

// Joins name and extension with exactly one dot between them: "ding" becomes "ding.wav" whether
// the extension is "wav", ".wav" or empty. The result is the cache's item number, and the caller
// takes 0 as no item.
uint16_t AddSoundItem(CVelmarDoc& doc, const SoundRecord& s) {
    const std::u16string ext = s.extension.empty() ? u".wav" : s.extension;
    const std::u16string name = s.name + (ext.starts_with(u".") ? u"" : u".") + ext;
    return doc.GetBinCache().AddItem(s.data, 30, 0, docmodel::KWString(name.c_str()), 0);
}

namespace {

// The text attribute of a style level's characters.
docmodel::TextStyleRecord StyleRecord(ConvertRun& run, const CPptStyle& level, int modelType, int i) {
    docmodel::TextStyleRecord rec;
    // Character and paragraph halves are independent: a half whose mask is 0 leaves the record's
    // defaults. Colour keeps only its low 24 bits, as the record takes plain red, green and blue.
    if (level.charInfo.setMask) {
        docmodel::TextAttribute attr;
        ConvertPptCharFormat(run, attr, level.charInfo);
        const uint32_t c = level.charInfo.color;
        docmodel::InitTextStyleRecord(rec, attr.fontSet, static_cast<uint16_t>(attr.size), attr.flags,
                                      modelType == 3 || modelType == 1 ? 1 : 2, c & 0xFFFFFF);
    }
    CParaInfo para = level.paraInfo;
    if (para.setMask) {
        uint32_t font = 0, colour = 0, size = 100;
        uint16_t ch = 0;
        const uint16_t mask = para.GetBullet(font, ch, colour, size);
        PptBullet bullet;
        docmodel::ColorRecord bulletColour;
        if (mask) {
            const std::u16string* face = run.reader.GetFontName(static_cast<int32_t>(font));
            bullet = MapPptStyleBullet(mask, ch, face ? *face : std::u16string());
            bulletColour.entry = ConvertPptColorValue(colour);
        } else {
            // With no bullet property set, the colour entry gets kind 128 and the size returns to
            // 100, whatever GetBullet left in it.
            bulletColour.entry.kind = 128;
            size = 100;
        }
        // Only spacing above 100 is carried over: 120 gives 20, while 90 gives 0. The paragraph
        // gaps need a font size, and 18 stands in when the level sets none.
        const int32_t spacing = std::max(0, para.GetLineSpacing() - 100);
        const int32_t gapSize = level.charInfo.setMask & CCharInfo::kSize ? level.charInfo.GetSize() : 18;
        const uint32_t a = para.alignment;
        const uint16_t align = a == 1 ? 4 : a == 2 ? 2 : a == 3 ? 256 : a == 4 ? 512 : 1;
        // Bullet kind, character and size, alignment, spacing, space before and after, level.
        docmodel::SetTextStyleParagraph(rec, bullet.kind, bullet.ch, static_cast<uint16_t>(size), align,
                                        static_cast<uint16_t>(spacing), static_cast<uint16_t>(ConvertPptParagraphGap(para.spaceBefore, gapSize)),
                                        static_cast<uint16_t>(ConvertPptParagraphGap(para.spaceAfter, gapSize)), i);
        docmodel::SetTextStyleColourRecord(rec, bulletColour);
    }
    // Set outside both halves, so a record with neither still names its kind and level.
    rec.textKind = static_cast<uint16_t>(modelType);
    rec.level = static_cast<uint16_t>(i);
    return rec;
}

// With a page, the levels are stored in that page's record; without one, they become the
// document's defaults.
void ConvertPptTextStyle(ConvertRun& run, const CPptStyleItem& style, PageRecord* page) {
    const int modelType = MapPptTextType(style.Type());
    if (modelType < 0) return;
    for (int32_t i = 0; i < style.LevelCount(); ++i) {
        const docmodel::TextStyleRecord rec = StyleRecord(run, *style.GetLevel(i), modelType, i);
        if (page) run.doc.StoreStyleEntry(page, modelType, i, rec, true);
        else run.doc.AddDefaultStyleEntry(modelType, i, &rec);
    }
}

// A page brings its own styles into `target`; without a page the reader's master styles become
// document defaults. The loop stops at type 63 even if the highest type reported is larger.
void ConvertPptTextStyles(ConvertRun& run, const CPptDrawObjectCtrl* page, PageRecord* target) {
    if (page) {
        for (int32_t t = 0; t <= page->GetMaxStyleType() && t < 64; ++t)
            if (const CPptStyleItem* s = page->FindStyle(t, true)) ConvertPptTextStyle(run, *s, target);
        return;
    }
    for (int32_t t = 0; t <= run.reader.GetMaxStyleType() && t < 64; ++t)
        if (const CPptStyleItem* s = run.reader.FindMasterStyle(t)) ConvertPptTextStyle(run, *s, nullptr);
}

// Looks up both the placeholder object and the style entry in the record, so it must run after
// ConvertPptTextStyles and PlaceObjects have filled them. Only the entry for level 0 gets the
// fill.
void CopyPlaceholderStyles(ConvertRun& run, PageRecord& record, const CPptDrawObjectCtrl& page) {
    for (int32_t t = 0; t <= page.GetMaxStyleType() && t < 64; ++t) {
        if (!page.FindStyle(t, false)) continue;
        const int a = MapPptTextType(t);
        if (a < 0) continue;
        docmodel::ObjectRecord* obj = docmodel::FindPlaceholderInPage(record, a, docmodel::kTextBox);
        docmodel::TextStyleRecord* style = run.doc.FindStyleEntryIn(&record, a, 0, true);
        if (!obj || !style) continue;
        // The style record names no line block of its own, so only the fill is carried over.
        if (const docmodel::FillRecord* fill = docmodel::ObjectFill(*obj)) docmodel::CopyFillWithStops(style->fillA, fill);
    }
}

// Replaces the record's palette. When no page supplies a scheme, the palette ends up empty instead
// of keeping its old colours.
void ConvertPptColorScheme(const CPptDrawObjectCtrl& page, PageRecord& record, const CPptDrawObjectCtrl* master) {
    const CPptDrawObjectCtrl* from = PptShownSchemePage(page, master);
    std::vector<docmodel::ColorRecord> colours;
    if (from) {
        uint32_t s[8];
        for (int i = 0; i < 8; ++i) s[i] = from->GetSchemeColor(i);
        // The size follows the existing palette but is never below 11, so a palette of 16 keeps
        // its entries 11 to 15 and gets new colours in 0 to 10.
        const auto current = record.colourScheme.colors;
        CopyPptColorScheme(s, colours, std::max<int>(11, static_cast<int>(current.size())), &current);
    }
    record.colourScheme.colors = std::move(colours);
    record.colourScheme.name = {};
    static constexpr char kName[] = "PowerPoint";
    // Copies the ten letters without the terminator; the name was zeroed just before, so the rest
    // stays zero.
    std::copy_n(kName, sizeof kName - 1, record.colourScheme.name.begin());
}

// Moves the objects into the record and leaves `list` empty. Scaling comes first, while the list
// still owns them all, and is skipped when both sizes agree.
void PlaceObjects(ConvertRun& run, PageRecord& record, std::vector<ObjectPtr>& list, SIZE target, SIZE source) {
    std::vector<docmodel::ObjectRecord*> raw;
    for (auto& o : list) raw.push_back(o.get());
    if (target.cx != source.cx || target.cy != source.cy) run.doc.ScaleObjectsToPageSize(raw, target, source);
    for (auto& o : list) {
        // Taken before the move. After a refused append it serves only for comparing addresses,
        // since the object may no longer exist.
        docmodel::ObjectRecord* placed = o.get();
        if (run.doc.AppendObject(record, std::move(o)) < 0) {
            // A full page drops the rest: forget the ids that named them.
            for (auto it = run.shapeIds.begin(); it != run.shapeIds.end();)
                it = it->second == placed ? run.shapeIds.erase(it) : std::next(it);
        }
    }
    list.clear();
}

std::vector<ObjectPtr> ConvertPptPageShapes(ConvertRun& run, const CPptDrawObjectCtrl& page, bool master) {
    std::vector<ObjectPtr> list;
    for (int32_t i = 0; i < page.GetObjectCount(); ++i)
        if (const ObjectItem* item = page.GetObjectAt(i))
            if (ObjectPtr obj = ConvertPptShape(run, page, *item, master, true)) list.push_back(std::move(obj));
    return list;
}

// Null counts as not round, so a connector rule with an end that was not found is still applied to
// the other end.
bool IsRoundShape(const docmodel::ObjectRecord* obj) {
    if (!obj) return false;
    if (obj->kind == docmodel::kEllipse) return true;
    const auto* p = obj->as<docmodel::PresetData>();
    static constexpr int round[] = {5, 6, 7, 16, 19, 22, 73, 84, 95, 184};
    return obj->kind == docmodel::kPreset && p && std::find(std::begin(round), std::end(round), p->shapeType) != std::end(round);
}

// Attaches connectors to the shapes they join and then bends their routes. It needs the ids left
// after PlaceObjects, which has by then removed those of dropped objects.
void ApplyPptConnectorRules(ConvertRun& run, const CPptDrawObjectCtrl& page) {
    const auto& rules = page.ConnectorRules();
    auto find = [&](uint32_t id) -> docmodel::ObjectRecord* {
        const auto it = run.shapeIds.find(id);
        return it == run.shapeIds.end() ? nullptr : it->second;
    };
    for (size_t i = 0; i < rules.size(); ++i) {
        const CConnectorInfo& r = rules[i];
        docmodel::ObjectRecord* a = find(r.shapeA);
        docmodel::ObjectRecord* b = find(r.shapeB);
        docmodel::ObjectRecord* c = find(r.connector);
        // One round end rules out the whole rule: the connector keeps the ends and route it was
        // converted with.
        if (IsRoundShape(a) || IsRoundShape(b)) continue;
        if (!c || c->kind != docmodel::kConnector) continue;
        auto* data = c->as<docmodel::ConnectorData>();
        if (a) {
            // Starts from a copy of the present end, so fields other than the object and site keep
            // their values.
            docmodel::ConnectorEnd e = data->start;
            e.object.object = a;
            e.site = static_cast<uint16_t>(MapPptConnectionSite(static_cast<int32_t>(r.siteA)));
            run.doc.SetConnectorStart(*c, e);
        }
        if (b) {
            docmodel::ConnectorEnd e = data->end;
            e.object.object = b;
            e.site = static_cast<uint16_t>(MapPptConnectionSite(static_cast<int32_t>(r.siteB)));
            run.doc.SetConnectorEnd(*c, e);
        }
        // The route is read only after this update, because the bends below are applied to the
        // points that follow from the new ends.
        geometry::UpdateObjectGeometry(*c, true, true);
        auto& route = data->route;
        const size_t n = route.size();
        const auto adjust = run.ruleAdjust.find(i);
        // A route of n points has n - 3 inner segments: one for 4 points, three for 6. The first
        // and last points are never moved.
        if (n >= 4 && n <= 6) {
            for (size_t j = 0; j + 4 <= n; ++j) {
                // Adjustments are filed under the rule's index, one value per inner segment; a
                // missing value counts as 0.
                const int32_t v = adjust != run.ruleAdjust.end() && j < adjust->second.size() ? adjust->second[j] : 0;
                auto& p1 = route[j + 1];
                auto& p2 = route[j + 2];
                // Both points of a segment move together, so it keeps its direction. In (0,0),
                // (50,0), (50,80), (100,80) the middle segment is vertical, so its two x values
                // are replaced by one bend between 0 and 100.
                if (p1.x == p2.x)
                    p1.x = p2.x = ConnectorBend(route.front().x, route.back().x, v);
                else
                    p1.y = p2.y = ConnectorBend(route.front().y, route.back().y, v);
            }
        }
    }
}

void ConvertPptHeadersFooters(const CPowerPointReader& reader, PageRecord& record, const CPptDrawObjectCtrl& page) {
    docmodel::HeaderFooterRecord hf;
    const uint32_t own = page.GetHeaderFooterFlags();
    // The page's flags count only when 0x1000 is set among them; otherwise the presentation's are
    // used as a whole. Texts fall back one by one, so a page with its own flags can still show a
    // general text.
    const uint32_t flags = (own & 0x1000) ? own : reader.GetHeaderFooterFlags(0);
    auto text = [&](int n) {
        const std::u16string* t = page.GetHeaderFooterText(n);
        if (!t || t->empty()) t = reader.GetHeaderFooterText(0, n);
        return t ? *t : std::u16string();
    };
    uint8_t bits = 0;
    // Source bits are reordered here: page flags of 0x1031 give 0x01 for 0x10, 0x08 for 0x20 and
    // 0x02 for 0x01, together 0x0B.
    if (flags & 0x10) bits |= 0x01, hf.texts[0] = text(1);
    if (flags & 0x20) bits |= 0x08, hf.texts[1] = text(2);
    if (flags & 0x08) bits |= 0x04;
    if (flags & 0x01) bits |= 0x02;
    hf.plain[0] = bits;
    // Flag 0x02 wins: the fixed text number 0 is stored only when 0x02 is clear and 0x04 is set.
    if (flags & 0x02) hf.plain[1] |= 1;
    else if (flags & 0x04) hf.texts[2] = text(0);
    hf.plain[4] = 0, hf.plain[5] = 0, hf.plain[6] = 4, hf.plain[7] = 0;
    CVelmarDoc::SetHeaderFooter(&record, &hf);
}

// Placeholders of a notes page: the body that holds the speaker's note, and the fields that never do.
constexpr uint8_t kNotesBodyPlaceholder = 12;
constexpr int kNotesTextKind = 9;  // text of the notes type

// A shape can be known by either of two numbers, the placeholder id or the placeholder type, each
// with its own range; one match is enough.
bool IsFieldPlaceholder(const drawObject& shape) {
    const uint8_t id = shape.PlaceholderId();
    const int kind = shape.GetPlaceholderType();
    return (id >= 7 && id <= 10) || (kind >= 5 && kind <= 8);
}

// The note is the notes body's text; without a body, the last other text shape's. The page's date,
// slide number, header and footer are never taken for it.
void ConvertPptNotes(ConvertRun& run, const CPptDrawObjectCtrl& notes) {
    const drawObject* body = nullptr;
    const drawObject* last = nullptr;
    for (int32_t i = 0; i < notes.GetObjectCount(); ++i) {
        const ObjectItem* item = notes.GetObjectAt(i);
        const drawObject* shape = item ? item->GetDrawObject() : nullptr;
        if (!shape || !shape->GetText() || IsFieldPlaceholder(*shape)) continue;
        // The first body found is kept, while `last` goes on changing and matters only if no body
        // turns up.
        if (!body && (shape->PlaceholderId() == kNotesBodyPlaceholder || shape->GetPlaceholderType() == kNotesTextKind))
            body = shape;
        last = shape;
    }
    const drawObject* note = body ? body : last;
    if (!note) return;
    std::u16string t = note->GetText()->text;
    // Paragraph ends and line breaks inside a paragraph both become plain line feeds.
    for (char16_t& c : t)
        if (c == u'\r' || c == 0x0B) c = u'\n';
    run.doc.SlideNoteText(t, true, -1);
}

// Properties absent from the file leave the document's own values alone.
void ApplySummary(CVelmarDoc& doc, const SummaryInfo& s) {
    if (s.title) doc.SetSummaryText1(*s.title);
    if (s.subject) doc.SetSummaryText2(*s.subject);
    if (s.author) doc.SetSummaryText3(*s.author);
    if (s.comments) doc.SetSummaryText4(*s.comments);
    if (s.editingTime) doc.SetSummaryValue(1, *s.editingTime);
    if (s.created) doc.SetSummaryValue(2, *s.created);
    if (s.lastSaved) doc.SetSummaryValue(3, *s.lastSaved);
    if (s.lastPrinted) doc.SetSummaryValue(4, *s.lastPrinted);
}

void CopyShowSettings(CVelmarDoc& doc, const CPowerPointReader& reader) {
    const ShowSettings& s = reader.GetShowSettings();
    auto& out = doc.showSettings();
    // Clearing first matters for bytes no line below writes, such as 24 to 29. Numbers go in byte
    // by byte, lowest first, which also suits the unaligned field at 30.
    out.fill(0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int b = 0; b < 4; ++b) out[at + static_cast<size_t>(b)] = static_cast<uint8_t>(v >> (8 * b));
    };
    put32(0, static_cast<uint32_t>(s.kind));
    put32(4, static_cast<uint32_t>(s.namedShow));
    put32(8, static_cast<uint32_t>(s.firstSlide));
    put32(12, static_cast<uint32_t>(s.lastSlide));
    // The pen colour entry: red, green, blue, a zero, the given byte, the colour kind, the scheme index.
    out[16] = s.penRed, out[17] = s.penGreen, out[18] = s.penBlue, out[19] = 0;
    out[20] = s.penSet;
    out[21] = s.penKind;
    out[22] = static_cast<uint8_t>(s.penIndex), out[23] = static_cast<uint8_t>(s.penIndex >> 8);
    put32(30, s.options);
    for (const NamedShow& show : reader.NamedShows()) {
        docmodel::NamedSlideList list;
        list.name = show.name.substr(0, 60);
        list.values[0] = static_cast<int32_t>(show.options);
        for (int32_t n : show.slides) list.slides.push_back(static_cast<uint32_t>(n));
        doc.SetCustomShow(-1, &list);
    }
}

void ApplyGuides(CVelmarDoc& doc, const CPowerPointReader& reader) {
    const Guides& g = reader.GetGuides();
    docmodel::Guides out;
    docmodel::GuideSet* sets[2] = {&out.horizontal, &out.vertical};
    for (int k = 0; k < 2; ++k) {
        // Capped so that the copy stays within the target's positions.
        sets[k]->count = std::min<uint16_t>(g.count[k], docmodel::kMaxGuides);
        // The source positions start at index 1: g.pos[k][1] becomes positions[0].
        for (int i = 0; i < sets[k]->count; ++i) sets[k]->positions[static_cast<size_t>(i)] = g.pos[k][static_cast<size_t>(i) + 1];
    }
    doc.SetGuidesAll(out);
}

void Progress(IImportProgress* p, int position) {
    if (p) p->SetProgress(0, 999, position, 1);
}

// Gives the index, counted from 0, of master m among those of kinds 1 and 2. For the kinds 2, 1,
// 4, 2 the master at 3 gets ordinal 2, as the notes master is not counted.
int TitleOrdinal(CVelmarDoc& doc, int m) {
    int ordinal = 0;
    for (int i = 0; i < m; ++i)
        if (doc.masters().at(i)->masterKind & 3) ++ordinal;
    return ordinal;
}

}  // namespace

// Returns the number of slide pages made, or 0 if none. Default styles come first, then the
// masters with their links, then the slides, which refer to those masters, and last the settings
// of the whole document.
int ConvertPowerPoint(CVelmarDoc& doc, CPowerPointReader& reader, const std::string& path, uint32_t flags,
                      IImportProgress* progress) {
    ConvertRun run{doc, reader, path};
    // The first slide goes onto the page the document has; an empty document gets one.
    if (doc.slides().count() == 0) {
        if (doc.AppendSlide() < 0) return 0;
        doc.SetCurrentPage(0, 1);
    }
    // The page shown before the import; it is made current again after each master and at the end,
    // and the first slide goes onto it.
    const int remembered = doc.GetCurrentPageIndex(true);
    Progress(progress, 100);
    const int32_t width = PptToModel(reader.GetSlideWidth()), height = PptToModel(reader.GetSlideHeight());
    // A document with several slides keeps its own page size, as do all documents when the file
    // gives no usable size.
    if (doc.slides().count() <= 1 && width > 0 && height > 0)
        doc.SetPageSizeAll(256, width >= height ? 1 : 0, width, height);
    ConvertPptTextStyles(run, nullptr, nullptr);
    const PageRecord* current = doc.slides().at(remembered);
    // Read after the size change above, so a resized document should need no scaling; one that
    // kept its size has the shapes fitted from `source` to `target`.
    const SIZE target = current ? SIZE{current->props.width, current->props.height} : SIZE{width, height};
    const SIZE source{width, height};

    // Masters: (document master index, persist reference) per master-list position.
    std::vector<std::pair<int32_t, int32_t>> masters(static_cast<size_t>(std::max(0, reader.GetMasterListCount())),
                                                     {-1, 0});
    for (int32_t i = 0; i < reader.GetMasterListCount(); ++i) {
        const CPptDrawObjectCtrl* page = reader.GetMasterPage(i);
        // A missing or refused master keeps its {-1, 0} entry, so the table stays in step with the
        // reader's list.
        if (!page) continue;
        const int kind = MapPptMasterKind(page->pageCode);
        const int m = doc.AddMasterPage(static_cast<uint16_t>(kind), -1);
        if (m < 0) continue;
        PageRecord& record = *doc.masters().at(m);
        // The page index counts within a mode: masters of kinds 1 and 2 share one sequence, while
        // the others use index 0.
        doc.SetCurrentPage(kind & 3 ? TitleOrdinal(doc, m) : 0, MasterKindToPageMode(kind));
        ConvertPptColorScheme(*page, record, nullptr);
        ConvertPptTextStyles(run, page, &record);
        run.shapeIds.clear(), run.ruleAdjust.clear();
        std::vector<ObjectPtr> list = ConvertPptPageShapes(run, *page, true);
        PlaceObjects(run, record, list, target, source);
        ConvertPptBackground(record, *page, doc, &reader);
        CopyPlaceholderStyles(run, record, *page);
        if (const std::u16string* name = page->GetPageName())
            CVelmarDoc::SetPageName(record, platform::FromUtf16(*name, platform::CodePage::Utf8).substr(0, 40));
        masters[static_cast<size_t>(i)] = {m, page->GetPersistRef()};
        doc.SetCurrentPage(remembered, 1);
    }
    // Links between masters need a second pass, because a master may refer to one that comes later
    // in the list and had no document index yet.
    for (int32_t i = 0; i < reader.GetMasterListCount(); ++i) {
        const CPptDrawObjectCtrl* page = reader.GetMasterPage(i);
        const int m = masters[static_cast<size_t>(i)].first;
        PageRecord* record = m >= 0 ? doc.masters().at(m) : nullptr;
        if (!page || !record) continue;
        record->pageForm = static_cast<int16_t>(MapPptSlideLayout(page->pageCode));
        // Only a reference with its top bit set is looked up; a result of 0 leaves the page's
        // master as it is.
        if (page->masterRef & 0x80000000) {
            const int t = FindMasterPosition(masters, reader.GetMasterRefById(page->masterRef));
            if (t > 0) CVelmarDoc::SetPageMaster(*record, t);
        }
    }
    doc.SetFirstSlideNumber(static_cast<uint16_t>(reader.GetFirstSlideNumber()));
    CopyShowSettings(doc, reader);
    Progress(progress, 200);

    int converted = 0;
    const int32_t n = reader.GetSlideListCount();
    for (int32_t i = 0; i < n; ++i) {
        const CPptDrawObjectCtrl* page = reader.GetSlidePage(i);
        if (page) {
            // The first slide uses the page already there, so pages are inserted only from the
            // second on, each right after the current one. Should an insertion fail, the slides
            // done so far stay.
            if (converted > 0) {
                const int k = doc.GetCurrentPageIndex(true) + 1;
                if (!doc.InsertSlide(k, -1)) break;
                doc.SetCurrentPage(k, 1);
            }
            const CPptDrawObjectCtrl* master =
                (page->masterRef & 0x80000000) ? reader.GetMasterPageById(page->masterRef) : nullptr;
            // With kImportOneSlide the low 16 bits hold the list index from 0, so a value of 2
            // fills only the third slide. The others still get a page and are counted.
            const bool fill = !(flags & kImportOneSlide) || static_cast<uint32_t>(i) == (flags & 0xFFFF);
            PageRecord* record = doc.GetPageRecord(-1, 1);
            if (fill && record) {
                ConvertPptColorScheme(*page, *record, master);
                if (page->masterRef & 0x80000000) {
                    const int t = FindMasterPosition(masters, reader.GetMasterRefById(page->masterRef));
                    if (t > 0) CVelmarDoc::SetPageMaster(*record, t);
                }
                // Shape ids belong to one page; left over from the previous one, they could tie
                // this slide's connectors to its objects.
                run.shapeIds.clear(), run.ruleAdjust.clear();
                std::vector<ObjectPtr> list = ConvertPptPageShapes(run, *page, false);
                ConvertPptBackground(*record, *page, doc, &reader);
                PlaceObjects(run, *record, list, target, source);
                ApplyPptConnectorRules(run, *page);
                record->pageForm = static_cast<int16_t>(MapPptSlideLayout(page->pageCode));
                docmodel::TimingBlock timing;
                ConvertPptTransition(*page, timing);
                ConvertPptTransitionSound(doc, reader, *page, timing);
                doc.SetSlideTiming(timing, -1);
                doc.SetSlideHidden(page->hidden != 0, -1);
                ConvertPptHeadersFooters(reader, *record, *page);
                // Notes are found by page id, so the slide's persist reference is translated
                // first.
                if (const CPptDrawObjectCtrl* notes =
                        reader.FindNotesForSlide(reader.LookupPageId(page->GetPersistRef())))
                    ConvertPptNotes(run, *notes);
            }
            ++converted;
        }
        // Slides take the range from 200 to 1000: with four slides, the first reports about 400
        // and the second about 600. The last one is set to 1000 outright, so rounding cannot leave
        // it short.
        const double p = (static_cast<double>(i + 1) / n * 80 + 20) * 0.01 * 1000;
        Progress(progress, i + 1 == n ? 1000 : static_cast<int>(p));
    }
    // Guides, summary and the damage mark are applied only when at least one slide page came over.
    if (converted > 0) {
        ApplyGuides(doc, reader);
        if (reader.Context().guideLineShow) reader.Context().guideLineShow(reader.SnapToGrid());
        ApplySummary(doc, reader.Summary());
        // What the reader skipped or cut for damage is gone: the document says so.
        if (reader.CutShort()) doc.SetCutShort(true);
    }
    doc.SetCurrentPage(remembered, 1);
    return converted;
}

namespace {

// The import once the reader has opened the file (`open` its outcome).
int ImportOpened(CVelmarDoc& doc, CPowerPointReader& reader, int open, const std::string& path,
                 std::vector<docmodel::ObjectRecord*>* firstSlideObjects, std::string& message, uint32_t flags,
                 IImportProgress* progress, uint32_t* messageId) {
    int result = 0;
    uint32_t id = 0;
    if (open != kOpenOk) {
        // The caller gets the mapped id, while the wording has two forms: one with a '%' whose
        // first occurrence is replaced by the path, and one with the path added at the end.
        id = static_cast<uint32_t>(MessageForOpenResult(open));
        if (id == kMsgCannotRead) {
            message = platform::FromUtf16(platform::LoadString(kMsgCannotRead), platform::CodePage::Utf8);
            if (const size_t at = message.find('%'); at != std::string::npos) message.replace(at, 1, path);
        } else {
            // The text ends in a line break; the path follows it directly.
            message = platform::FromUtf16(platform::LoadString(kMsgUnsupported), platform::CodePage::Utf8) + path;
        }
    } else {
        // Must be read before the conversion, as the first imported slide goes onto this page.
        const int first = doc.GetCurrentPageIndex(true);
        result = ConvertPowerPoint(doc, reader, path, flags, progress);
        // The pointers handed out still belong to the document's page and last only as long as
        // their objects do.
        if (firstSlideObjects && result > 0)
            if (const PageRecord* page = doc.slides().at(first))
                for (const auto& o : page->objects) firstSlideObjects->push_back(o.get());
        // Slides listed, or damage met, and none read: the file is damaged, not empty.
        if (result == 0 && (reader.GetSlideListCount() > 0 || reader.CutShort())) {
            id = kMsgDamaged;
            message = platform::FromUtf16(platform::LoadString(kMsgDamaged), platform::CodePage::Utf8);
        }
    }
    // An id of 0 means there is nothing to report. The progress display is reset on failure too.
    if (messageId) *messageId = id;
    if (progress) progress->SetProgress(0, 0, 0, 0);
    return result;
}

}  // namespace

// Opens the file by its path; a failed open still goes through ImportOpened, which turns it into
// the message and returns 0.
int ImportPowerPointFile(CVelmarDoc& doc, const std::string& path,
                         std::vector<docmodel::ObjectRecord*>* firstSlideObjects, std::string& message,
                         uint32_t flags, IImportProgress* progress, uint32_t* messageId,
                         const ImportContext& context) {
    CPowerPointReader reader(context);
    const int open = reader.Open(path);
    return ImportOpened(doc, reader, open, path, firstSlideObjects, message, flags, progress, messageId);
}

// Works on a file that is already open; the path serves as its name for the reader and in
// messages. `mode` carries the same flags as the other entry, and neither progress nor the first
// slide's objects are reported.
int ReadPowerPointFile(CVelmarDoc& doc, platform::FileDescriptor file, const std::filesystem::path& path, int mode,
                       docmodel::ReadMessage& message, const ImportContext& context) {
    const std::string name = path.string();
    CPowerPointReader reader(context);
    const int open = reader.Open(std::move(file), name);
    return ImportOpened(doc, reader, open, name, nullptr, message.text, static_cast<uint32_t>(mode), nullptr,
                        &message.id);
}

}  // namespace pptimport
