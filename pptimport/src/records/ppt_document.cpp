// The document container: what all pages share.
#include <algorithm>
#include <cmath>
#include <limits>

#include "pptimport/ppt_reader.h"
#include "pptimport/src/records/atoms.h"
#include "pptimport/src/records/import_trace.h"
#include "pptimport/src/records/record_cursor.h"
#include "pptimport/src/records/record_names.h"
#include "pptimport/src/records/record_types.h"

namespace pptimport {
namespace {

// A null header matches no type, so a parent check simply fails for a record that has no container
// above it.
bool Is(const RecordHeader* h, uint16_t type) {
    return h && h->type == type;
}

// Containers that need no preparation: ParseDocumentContainer goes straight to their children. A
// container that must reset state or add an entry before its children arrive, as kSound does,
// needs its own case in the switch there.
bool IsPlainContainer(uint16_t t) {
    switch (t) {
        case rt::kDocument:
        case rt::kEnvironment:
        case rt::kSlideViewInfo:
        case rt::kOutlineViewInfo:
        case rt::kExObjList:
        case rt::kPPDrawingGroup:
        case rt::kNamedShows:
        case 1043:
        case 1044:
        case rt::kList:
        case rt::kSoundCollection:
        case rt::kExtendedPresRuleContainer:
        case rt::kSrKinsoku:
        case rt::kExEmbed:
        case rt::kExVideo:
        case rt::kExAviMovie:
        case rt::kExMCIMovie:
        case rt::kExMIDIAudio:
        case rt::kExWAVAudioLink:
        case rt::kExWAVAudioEmbedded:
        case rt::kProgTags:
        case rt::kProgBinaryTag:
        case rt::kBinaryTagData:
        case rt::kCreatorInfoAtom:
        case rt::kDggContainer:
            return true;
        default:
            return false;
    }
}

// Master units (1/576 inch) to the document's guide units.
int32_t GuidePosition(int32_t pos) {
    // The two factors together give about 28.44 guide units per master unit, and the 0.5 rounds
    // positive values before the cut: 576 becomes 16381.95, then 16382.45, then 16382.
    const double v = pos * 0.004409171075837742 * 6450.393700787401 + 0.5;
    // The limits are tested while the value is still a double, because casting one outside the
    // range of int32_t is undefined. Positions beyond about 75.5 million in either direction end
    // up here or at the next test.
    if (!(v > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (v >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(v));
}

}  // namespace

// Adds one face under the index its caller counted. The name ends at the first zero unit, after 32
// units or where the body runs out; an odd last byte is ignored. A record of 32 bytes or less adds
// nothing.
void CFontNameCtrl::AddFont(int32_t index, std::span<const uint8_t> body, uint32_t recordLength) {
    if (recordLength <= 32) return;
    std::u16string name;
    // The record's name field holds 32 characters: faces of longer names than 16 ("Century
    // Schoolbook", "Palatino Linotype") must reach the font table whole.
    for (size_t i = 0; i + 1 < body.size() && name.size() < 32; i += 2) {
        const char16_t c = char16_t(U16At(body, i));
        if (c == 0) break;
        name.push_back(c);
    }
    fonts_.push_back({index, std::move(name)});
}

// Searches from the newest entry back, so when a second font collection starts counting from 0
// again, its faces hide earlier ones of the same index. Null when no face has the index.
const std::u16string* CFontNameCtrl::FindName(int32_t index) const {
    for (auto it = fonts_.rbegin(); it != fonts_.rend(); ++it)
        if (it->index == index) return &it->name;
    return nullptr;
}

uint32_t CPowerPointReader::GetHeaderFooterFlags(int set) const {
    return set == 0 || set == 1 ? hfFlags_[set] : 0;
}

// The two sets of three texts lie in one flat array, so set 1, text 2 is element 3 * 1 + 2 = 5. A
// text that was not read gives null, as does an index out of range.
const std::u16string* CPowerPointReader::GetHeaderFooterText(int set, int n) const {
    if (set < 0 || set > 1 || n < 0 || n > 2) return nullptr;
    const auto& t = hfText_[3 * set + n];
    return t ? &*t : nullptr;
}

const std::u16string* CPowerPointReader::GetStringById(int32_t id) const {
    for (const auto& h : hyperlinks_)
        if (h.id == id) return &h.text;
    return nullptr;
}

const std::u16string* CPowerPointReader::FindNameById(uint32_t mediaId) const {
    for (const auto& s : sounds_)
        if (s.id == mediaId) return &s.name;
    return nullptr;
}

// The sound list mixes two kinds of entry: sounds of the collection, which have media id 0 and
// carry their own id as text, and media objects with a media id. Only the first kind is searched
// here, so the number is turned into decimal digits first: 12 matches the text "12" but not "012".
// Entries without data are passed over.
const SoundRecord* CPowerPointReader::FindSoundById(uint32_t soundId) const {
    const std::string digits = std::to_string(soundId);
    const std::u16string id(digits.begin(), digits.end());
    for (const auto& s : sounds_)
        if (s.id == 0 && s.soundId == id && !s.data.empty()) return &s;
    return nullptr;
}

// Takes two steps: the media object's entry names a sound of the collection, and that sound holds
// the bytes. The first entry with this media id and a nonzero sound id decides, even if its sound
// is not found.
const SoundRecord* CPowerPointReader::FindEmbeddedSound(uint32_t mediaId) const {
    for (const auto& s : sounds_)
        if (s.id == mediaId && s.embeddedSound) return FindSoundById(s.embeddedSound);
    return nullptr;
}

bool CPowerPointReader::MediaLoops(uint32_t mediaId) const {
    for (const auto& s : sounds_)
        if (s.id == mediaId) return s.loops;
    return false;
}

// Runs before the picture entries are read, as they are handed to the store made here. A later
// picture container replaces the store, but both share the one stream that was read.
void CPowerPointReader::CreatePictureStore(int32_t count) {
    if (!picturesLoaded_ && storage_) {
        // Set before the read, so that a storage without this stream is asked only once. The store
        // is then made with a null stream.
        picturesLoaded_ = true;
        if (auto s = storage_->ReadStream("Pictures"))
            picturesStream_ = std::make_shared<const std::vector<uint8_t>>(std::move(*s));
    }
    pictures_ = std::make_unique<CImageCtrl>(picturesStream_, context_.temporaryFiles);
    pictures_->Init(count);
}

// Reads one record and whatever is inside it. False means that the structure can't be followed;
// WalkDocumentChildren passes it up, so the whole walk ends, not just the current container.
bool CPowerPointReader::ParseDocumentContainer(RecordCursor& cursor, const RecordHeader* parent) {
    auto peek = cursor.PeekHeader();
    // The length is checked against what the container has left before the record is taken, so
    // that a damaged length can't make the children read beyond it.
    if (!peek || peek->length > cursor.Left() - RecordHeader::kSize) {
        NoteDamage("a record runs past its container");
        return false;
    }
    const Record r = *cursor.Next();
    const RecordHeader& h = r.header;
    TraceRecordHeader(trace_.get(), h);
    if (h.type == rt::kDocument) TraceLine(trace_.get(), "Document");
    if (IsPlainContainer(h.type)) return WalkDocumentChildren(cursor, r);
    switch (h.type) {
        case rt::kNamedShow:
            // The entry is added before the walk because the name and slide atoms inside fill in
            // the last element of the list.
            namedShows_.push_back({{}, show_.options, {}});
            return WalkDocumentChildren(cursor, r);
        case rt::kFontCollection:
            // Font indices are the position of the face within its collection, so each collection
            // counts from 0.
            fontCounter_ = 0;
            return WalkDocumentChildren(cursor, r);
        case rt::kSound:
            sounds_.emplace_back();
            return WalkDocumentChildren(cursor, r);
        case rt::kExHyperlink: {
            // Cleared on both sides of the walk: a string that comes before the link's id atom, or
            // outside a link, finds id 0 and is dropped by HandleCString.
            currentHyperlinkId_ = 0;
            const bool ok = WalkDocumentChildren(cursor, r);
            currentHyperlinkId_ = 0;
            return ok;
        }
        case rt::kHeadersFooters: {
            // Instance 3 selects set 0 and instance 4 set 1. With -1 the atoms and strings inside
            // are read but stored nowhere, and restoring -1 afterwards keeps later records out of
            // the last set.
            currentSet_ = h.instance == 3 ? 0 : h.instance == 4 ? 1 : -1;
            const bool ok = WalkDocumentChildren(cursor, r);
            currentSet_ = -1;
            return ok;
        }
        case rt::kBstoreContainer:
            CreatePictureStore(h.instance);
            return WalkDocumentChildren(cursor, r);
        case rt::kSlideListWithText: {
            RecordCursor list = cursor.Child(r);
            if (list.TooDeep()) {
                NoteDamage("records nested too deep");
                return true;
            }
            // Shared by all children of this list, so that one child can leave its reference for
            // those after it; a new list starts again at 0.
            int32_t currentRef = 0;
            bool ok = true;
            while (ok && !list.AtEnd()) ok = ParseSlideListChild(list, h, currentRef);
            return ok;
        }
        default:
            if (HandleDocumentAtom(h, r.body, parent)) return true;
            NoteDamage("an atom outside its container");
            return false;
    }
}

// Walks the children with this record as their parent. Nesting beyond the cursor's limit is noted
// as damage but returns true, so the records after this one are still read; a false from a child
// stops the walk and is passed up.
bool CPowerPointReader::WalkDocumentChildren(RecordCursor& cursor, const Record& r) {
    RecordCursor child = cursor.Child(r);
    if (child.TooDeep()) {
        NoteDamage("records nested too deep");
        return true;
    }
    bool ok = true;
    TraceIndent(trace_.get());
    while (ok && !child.AtEnd()) ok = ParseDocumentContainer(child, &r.header);
    TraceOutdent(trace_.get());
    return ok;
}

// Stores one atom's values. False is kept for a few atoms whose place is essential, such as a font
// outside a font collection, and ends the document walk. Other misplaced or unknown atoms are
// passed over with true.
bool CPowerPointReader::HandleDocumentAtom(const RecordHeader& h, Bytes b, const RecordHeader* parent) {
    switch (h.type) {
        case rt::kDocumentAtom:
            if (b.size() != 40) TraceLine(trace_.get(), "Err PaperInfo Length");
            // A short atom keeps the defaults of what it lacks.
            slideWidth_ = I32At(b, 0, slideWidth_);
            slideHeight_ = I32At(b, 4, slideHeight_);
            notesWidth_ = I32At(b, 8, notesWidth_);
            notesHeight_ = I32At(b, 12, notesHeight_);
            firstSlideWord_ = U32At(b, 32, firstSlideWord_);
            return true;
        case rt::kGuideAtom:
            if (b.size() >= 8) AddGuide(I32At(b, 0), I32At(b, 4));
            return true;
        case rt::kSlideViewInfoAtom:
            if (b.size() > 2) snapToGrid_ = b[0];
            return true;
        case rt::kSSDocInfoAtom:
            ReadShowSettings(b);
            return true;
        case rt::kNamedShowSlides:
            // The slide ids go to the show added last. The list is rebuilt from this atom, each
            // 4-byte id being looked up in the page table; a remainder of fewer than 4 bytes is
            // ignored.
            if (!namedShows_.empty()) {
                NamedShow& ns = namedShows_.back();
                ns.options = show_.options;
                ns.slides.clear();
                for (size_t off = 0; off + 4 <= b.size(); off += 4)
                    ns.slides.push_back(pageIds_.FindId(0, I32At(b, off)));
            }
            return true;
        case rt::kSoundData:
            if (Is(parent, rt::kSound) && !sounds_.empty()) sounds_.back().data.assign(b.begin(), b.end());
            return true;
        case rt::kTxMasterStyleAtom:
            styles_.AddStyle(h.instance, b, trace_.get());
            return true;
        case rt::kExBulletInfoAtom:
            // The list belongs to the header read just before it, if there was one. pendingNamed_
            // grows in step with pendingExt_, so the same index serves both, and try_emplace keeps
            // the first list when an owner comes up twice.
            if (b.size() >= 8) {
                pendingExt_.emplace_back();
                ReadPP9Records(b, pendingExt_.back(), 0);
                pendingNamed_.push_back(extHeader_.first >= 0);
                if (extHeader_.first >= 0) pendingByOwner_.try_emplace(extHeader_, pendingExt_.size() - 1);
            }
            // The header is used up even when the list was too short, so that it can't be applied
            // to a later list. A first value of -1 means no header, which is why the header case
            // raises negative ids to 0.
            extHeader_ = {-1, -1};
            return true;
        case rt::kExtendedParagraphHeaderAtom:
            // The slide id and text type of the list that follows.
            if (b.size() >= 8) extHeader_ = {std::max(I32At(b, 0), 0), I32At(b, 4)};
            return true;
        case rt::kFontEntityAtom:
            if (!Is(parent, rt::kFontCollection)) return false;
            // The counter moves on even when AddFont refuses the record, so the faces after it
            // keep their right indices.
            fonts_.AddFont(fontCounter_++, b, h.length);
            return true;
        case rt::kCString:
            HandleCString(h, b, parent);
            return true;
        case rt::kExOleObjAtom:
            if (Is(parent, rt::kExEmbed)) AddOleObject(b);
            return true;
        case rt::kExHyperlinkAtom:
            if (!Is(parent, rt::kExHyperlink)) return false;
            if (b.size() > 3) currentHyperlinkId_ = I32At(b, 0);
            return true;
        case rt::kHeadersFootersAtom:
            // Packs two bytes into one word: byte 0 goes to bits 16 to 23, and byte 2 plus 0x1000
            // to the low half. With byte 0 as 1 and byte 2 as 9 the result is 0x11009.
            if (Is(parent, rt::kHeadersFooters) && currentSet_ >= 0)
                hfFlags_[currentSet_] = (uint32_t(U8At(b, 2)) + 0x1000) | uint32_t(U8At(b, 0)) << 16;
            return true;
        case rt::kExMediaAtom:
            if (Is(parent, rt::kExVideo) || Is(parent, rt::kExMIDIAudio) || Is(parent, rt::kExWAVAudioLink) ||
                Is(parent, rt::kExWAVAudioEmbedded)) {
                // Held for the atom or string that follows in the same container, which makes the
                // sound entry from them.
                currentMediaId_ = U32At(b, 0);
                currentMediaLoops_ = (U16At(b, 4) & 1) != 0;
            }
            return true;
        case rt::kExWAVAudioEmbeddedAtom:
            // A sound of the file's own sound collection, named by its id.
            if (Is(parent, rt::kExWAVAudioEmbedded) && b.size() >= 4) {
                SoundRecord s;
                s.id = currentMediaId_;
                s.loops = currentMediaLoops_;
                s.embeddedSound = U32At(b, 0);
                sounds_.push_back(std::move(s));
            }
            return true;
        case rt::kDgg:
            if (!Is(parent, rt::kDggContainer)) return false;
            for (int i = 0; i < 6; ++i) dggWords_[i] = U32At(b, size_t(4 * i));
            return true;
        case rt::kBSE:
            if (!Is(parent, rt::kBstoreContainer)) return false;
            // The store exists only once the enclosing container has been entered. Missing bytes
            // are noted as damage, yet the entry is still handed over.
            if (pictures_) {
                if (pictures_->BytesMissing(b)) NoteDamage("a picture's bytes are missing");
                pictures_->ExtractBlip(b);
            }
            return true;
        case rt::kOPT:
            if (!Is(parent, rt::kDggContainer)) return false;
            // The default shape properties are only traced.
            if (!b.empty() && b.size() >= 6 * size_t(h.instance))
                for (size_t i = 0; i < h.instance; ++i) {
                    const int id = U16At(b, 6 * i) & 0x3FFF;
                    TracePrintf(trace_.get(), "OPT id=%s(%d), op=%x(%d)", GetEscherPropertyName(uint32_t(id)), id,
                                U32At(b, 6 * i + 2), I32At(b, 6 * i + 2));
                }
            return true;
        case rt::kSplitMenuColors:
            return Is(parent, rt::kDggContainer);
        case rt::kEndDocument:
        case rt::kViewInfoAtom:
        case rt::kSoundCollAtom:
            return true;
        default:
            TraceLine(trace_.get(), "Unprocessed...");
            return true;
    }
}

// A string has no meaning by itself: the parent says what it belongs to and, in several cases, the
// instance says which field it fills. It goes to the entry begun last, so the atom or container
// that begins the entry has to come first.
void CPowerPointReader::HandleCString(const RecordHeader& h, Bytes b, const RecordHeader* parent) {
    if (!parent) return;
    const uint16_t inst = h.instance;
    switch (parent->type) {
        case rt::kHeadersFooters:
            if (currentSet_ >= 0 && 3 * currentSet_ + inst < 6)
                hfText_[3 * currentSet_ + inst] = Utf16Text(b);
            break;
        case rt::kNamedShow:
            if (!namedShows_.empty()) namedShows_.back().name = Utf16Text(b, 60);
            break;
        case rt::kExEmbed:
            if (auto it = oleIndex_.find(currentOleId_); it != oleIndex_.end()) {
                OleObject& o = oleObjects_[it->second];
                if (inst == 1) o.menuName = Utf16Text(b, 259);
                if (inst == 2) o.progId = Utf16Text(b, 259);
                if (inst == 3) o.clipboardName = Utf16Text(b, 259);
            }
            break;
        case rt::kExHyperlink:
            if (currentHyperlinkId_ <= 0) break;
            // A link may hold several strings; each replaces the one before it under the same id,
            // so the last one stays.
            if (!hyperlinks_.empty() && hyperlinks_.back().id == currentHyperlinkId_)
                hyperlinks_.back().text = Utf16Text(b);
            else
                hyperlinks_.push_back({currentHyperlinkId_, Utf16Text(b)});
            break;
        case rt::kSound:
            if (sounds_.empty()) break;
            if (inst == 0) sounds_.back().name = Utf16Text(b, 259);
            if (inst == 1) sounds_.back().extension = Utf16Text(b, 7);
            if (inst == 2) sounds_.back().soundId = Utf16Text(b, 7);
            break;
        case rt::kExVideo:
        case rt::kExMIDIAudio:
        case rt::kExWAVAudioLink: {
            SoundRecord s;
            s.id = currentMediaId_;
            s.loops = currentMediaLoops_;
            s.name = Utf16Text(b, 259);
            sounds_.push_back(std::move(s));
            break;
        }
        default:
            break;
    }
}

void CPowerPointReader::ReadShowSettings(Bytes b) {
    static constexpr uint16_t kSchemeIndex[8] = {0, 2, 3, 1, 6, 8, 9, 10};
    // A missing byte reads as 255, which is neither 254 nor below 8, so the pen color stays as it
    // was.
    const uint8_t index = U8At(b, 3, 255);
    // 254 means that the first three bytes are the color itself. An index from 0 to 7 is
    // translated by the table instead, so that 1 becomes 2 and 3 becomes 1.
    if (index == 254) {
        show_.penRed = U8At(b, 0), show_.penGreen = U8At(b, 1), show_.penBlue = U8At(b, 2);
        show_.penKind = 0x70;
    } else if (index < 8) {
        show_.penKind = 0x60;
        show_.penIndex = kSchemeIndex[index];
    }
    show_.penSet = 1;
    // The first slide becomes zero-based, so a stored 1 gives 0 and a stored 0 gives -1. The last
    // slide is kept as stored.
    show_.firstSlide = int32_t(U16At(b, 8)) - 1;
    show_.lastSlide = U16At(b, 10);
    const uint16_t flags = U16At(b, 76);
    // Options are only added, never cleared. Flags of 0xA4 set bit 0 (from 0x80) and bit 24 (from
    // 0x20), and give kind 1, since 0x04 is tested before 0x08.
    if (flags & 0x80) show_.options |= 1;
    if (flags & 0x20) show_.options |= 1u << 24;
    show_.kind = (flags & 0x04) ? 1 : (flags & 0x08) ? 2 : 0;
}

void CPowerPointReader::AddGuide(int32_t type, int32_t pos) {
    if (type != 0 && type != 1) return;
    uint16_t& count = guides_.count[type];
    // Raised before the write, so the first guide of a type is in slot 1. Once the count is 50,
    // further guides overwrite slot 50.
    if (count < 50) ++count;
    guides_.pos[type][count] = GuidePosition(pos);
}

// The first atom with an id makes the object; a later one with the same id changes no field but
// the storage offset.
void CPowerPointReader::AddOleObject(Bytes b) {
    const uint32_t id = U32At(b, 8);
    OleObject* obj = nullptr;
    if (auto it = oleIndex_.find(id); it != oleIndex_.end()) obj = &oleObjects_[it->second];
    if (!obj) {
        // The map holds positions, not pointers, because the list moves its objects as it grows.
        // The size before the push is the new object's position.
        oleIndex_.emplace(id, oleObjects_.size());
        OleObject o;
        o.drawAspect = U32At(b, 0), o.type = U32At(b, 4), o.id = id;
        o.subType = U32At(b, 12), o.persistRef = U32At(b, 16), o.reserved = U32At(b, 20);
        oleObjects_.push_back(std::move(o));
        obj = &oleObjects_.back();
        currentOleId_ = id;
    }
    const uint32_t ref = U32At(b, 16);
    // Reference 0 means no storage. Any other is looked up in the persist table, which must be
    // filled by now; if it isn't found, hasStorageOffset is left as it was.
    if (ref == 0) return;
    if (auto it = persistIndex_.find(ref); it != persistIndex_.end()) {
        obj->storageOffset = persist_[it->second].offset;
        obj->hasStorageOffset = true;
    }
}

}  // namespace pptimport
