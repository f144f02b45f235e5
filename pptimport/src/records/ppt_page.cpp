/*
 * Reads one page's records into its settings, colors, text styles and tree of drawing objects.
 * ParseSlideContainer and WalkChildren call each other down the containers, and HandleAtom stores
 * what the atoms hold. Atoms about a shape act on current_, the item made last, so the shape atom
 * has to come before its properties, text and anchor. The group depth and the marks for groups
 * entered and left tell CreateShapeItem where the next shape belongs. What the page doesn't hold
 * itself, such as its texts and inherited styles, is looked up through the reader.
 */
#include "pptimport/ppt_page.h"

#include "pptimport/ppt_reader.h"
#include "pptimport/src/records/atoms.h"
#include "pptimport/src/records/import_trace.h"
#include "pptimport/src/records/record_cursor.h"
#include "pptimport/src/records/record_names.h"
#include "pptimport/src/records/record_types.h"

namespace pptimport {
namespace {

// A null header, as for a record at the top, matches no type.
bool Is(const RecordHeader* h, uint16_t type) {
    return h && h->type == type;
}

constexpr uint16_t kVerticesProperty = 325;
constexpr uint16_t kSegmentInfoProperty = 326;

bool IsPageRecord(uint16_t t) {
    return t == rt::kSlide || t == rt::kNotes || t == rt::kMainMaster || t == rt::kHandout;
}

}  // namespace

// The reader is kept by reference, so it has to outlive the page. The persist id is the key under
// which the page later asks it for texts.
CPptDrawObjectCtrl::CPptDrawObjectCtrl(CPowerPointReader& reader, int32_t persistId, uint32_t offset)
    : reader_(reader), persistId_(persistId), offset_(offset) {}

CPptDrawObjectCtrl::~CPptDrawObjectCtrl() = default;

// Gives the item inside the top object, not the top object itself. Null when the index is out of
// range.
ObjectItem* CPptDrawObjectCtrl::GetObjectAt(int32_t n) const {
    if (n < 0 || n >= GetObjectCount()) return nullptr;
    return objects_[static_cast<size_t>(n)]->Child();
}

bool CPptDrawObjectCtrl::IsMasterBeingRead() const {
    return reader_.IsMasterBeingRead();
}

const CTextboxStr* CPptDrawObjectCtrl::GetTextbox(int32_t index) const {
    return reader_.FindText(persistId_, index);
}

const std::u16string* CPptDrawObjectCtrl::GetHeaderFooterText(int n) const {
    return n >= 0 && n < 3 && hfText_[n] ? &*hfText_[n] : nullptr;
}

// Tries this page, then its masters, and last the reader's own master styles. With ownOnly nothing
// but this page is searched, and a style it lacks gives null.
const CPptStyleItem* CPptDrawObjectCtrl::FindStyle(int32_t type, bool ownOnly) const {
    // Masters may name each other; a chain of masters is followed only so far.
    const CPptDrawObjectCtrl* page = this;
    // Eight pages at most are looked at: this one and up to seven masters. Two masters that name
    // each other therefore can't hold the loop.
    for (int hops = 0; hops < 8; ++hops) {
        if (const CPptStyleItem* s = page->styles_.FindStyle(type)) return s;
        // Only a negative reference names a master that can be followed; zero or more ends the
        // chain.
        if (ownOnly || page->masterRef >= 0) break;
        const CPptDrawObjectCtrl* master = reader_.GetMasterPageById(page->masterRef);
        if (!master || master == page) break;
        page = master;
    }
    return ownOnly ? nullptr : reader_.FindMasterStyle(type);
}

// Reads one record and its children. False is returned only when the record's length doesn't fit
// its container; WalkChildren then leaves the rest of that container, but the levels above go on
// reading.
bool CPptDrawObjectCtrl::ParseSlideContainer(RecordCursor& cursor, const RecordHeader* parent,
                                             const RecordHeader* grandparent) {
    (void)grandparent;
    auto peek = cursor.PeekHeader();
    if (!peek || peek->length > cursor.Left() - RecordHeader::kSize) {
        reader_.NoteDamage("a record runs past its container");
        return false;
    }
    // Outside all groups the mark is cleared at each record, so that the first shape atom inside
    // the outermost group is again taken as that group's own and makes no item.
    if (groupDepth_ == 0) shapeSeen_ = false;
    const Record r = *cursor.Next();
    TraceRecordHeader(reader_.Trace(), r.header);
    const RecordHeader& h = r.header;
    const uint16_t t = h.type;
    auto walk = [&] { return WalkChildren(cursor, r, parent); };

    if (IsPageRecord(t)) {
        TraceLine(reader_.Trace(), t == rt::kNotes ? "NoteMaster" : t == rt::kHandout ? "HandoutMaster" : "NewSlide");
        if (t == rt::kHandout) {
            pageCode = 6;
            reader_.AddPageId(persistId_, 1, 0);
        }
        return walk();
    }
    switch (t) {
        case rt::kHeadersFooters:
        case rt::kPPDrawing:
        case rt::kDggContainer:
        case rt::kDgContainer:
        case rt::kSpContainer:
        case rt::kAnimationInfo:
        case rt::kProgTags:
        case rt::kProgBinaryTag:
        case rt::kBinaryTagData:
            return walk();
        case rt::kBstoreContainer:
            if (Is(parent, rt::kDggContainer)) return walk();
            return true;
        case rt::kSolverContainer:
            if (Is(parent, rt::kDgContainer)) return walk();
            return true;
        case rt::kClientData:
            if (Is(parent, rt::kSpContainer)) return walk();
            return true;
        case rt::kInteractiveInfo:
            if (Is(parent, rt::kClientData)) return walk();
            return true;
        case rt::kMemoObjectAtom:
            // Made before the walk, because the memo's strings and properties inside apply to the
            // current item.
            CreateMemoItem();
            return walk();
        case rt::kSpgrContainer:
            if (!Is(parent, rt::kDgContainer) && !Is(parent, rt::kSpgrContainer)) return true;
            // The depth must be raised before the walk and lowered after it, as CreateShapeItem
            // chooses a shape's parent from it. The result of the walk is ignored so that the
            // depth is restored in any case.
            ++groupDepth_;
            lastEnteredDepth_ = groupDepth_;
            walk();
            leftGroup_ = true;
            --groupDepth_;
            // The current item was a member of the group that ends here, so the group's own item
            // becomes current again.
            current_ = current_ ? current_->GetParentGroup() : nullptr;
            return true;
        default:
            HandleAtom(h, r.body, parent, grandparent);
            return true;
    }
}

// The parent of this record becomes the children's grandparent, which HandleAtom needs to
// recognize the background shape. True is returned even after a damaged child or too deep nesting,
// so the records after this one are still read.
bool CPptDrawObjectCtrl::WalkChildren(RecordCursor& cursor, const Record& r, const RecordHeader* parent) {
    RecordCursor child = cursor.Child(r);
    if (child.TooDeep()) {
        reader_.NoteDamage("records nested too deep");
        return true;
    }
    TraceIndent(reader_.Trace());
    while (!child.AtEnd())
        if (!ParseSlideContainer(child, &r.header, parent)) break;
    TraceOutdent(reader_.Trace());
    return true;
}

// Stores one atom, mostly after checking that it is in the container it belongs to; a misplaced
// one is skipped without a note. Shape atoms also need a current item with a draw object, and are
// dropped when CreateShapeItem made none.
void CPptDrawObjectCtrl::HandleAtom(const RecordHeader& h, Bytes b, const RecordHeader* parent,
                                    const RecordHeader* grandparent) {
    drawObject* shape = current_ ? current_->GetDrawObject() : nullptr;
    const bool inSp = Is(parent, rt::kSpContainer);
    switch (h.type) {
        case rt::kSlideAtom:
            pageCode = I32At(b, 0);
            placeholderTypes[0] = U32At(b, 4);
            placeholderTypes[1] = U32At(b, 8);
            // A shorter atom leaves the references and flags at the values they had.
            if (b.size() >= 24) {
                masterRef = I32At(b, 12);
                notesRef = I32At(b, 16);
                slideFlags = U32At(b, 20);
            }
            break;
        case rt::kNotesAtom:
            masterRef = I32At(b, 0);
            // Notes whose master the reader knows become page code 4 and are entered in the page
            // table; other notes keep their code.
            if (reader_.GetMasterRefById(masterRef) >= 0) {
                pageCode = 4;
                reader_.AddPageId(persistId_, 1, 0);
            }
            break;
        case rt::kSSSlideInfoAtom:
            if (Is(parent, rt::kSlide) || Is(parent, rt::kMainMaster)) {
                const uint16_t f = U16At(b, 10);
                slideTime = I32At(b, 0);
                // The bits are gathered one by one: 0x0401 gives advance flags 1 | 2 = 3. The
                // sound below is kept only when bit 0x0010 is set, and is 0 otherwise.
                if (f & 0x0001) advanceFlags |= 1;
                if (f & 0x0400) advanceFlags |= 2;
                if (f & 0x0004) hidden = 1;
                transitionDirection = U8At(b, 8);
                transitionType = U8At(b, 9);
                transitionSpeed = U8At(b, 12);
                transitionSound = (f & 0x0010) ? U32At(b, 4) : 0;
                transitionStopsSound = (f & 0x0100) != 0;
            }
            break;
        case rt::kColorSchemeAtom:
            if (parent && IsPageRecord(parent->type) && h.instance == 1) SetColorScheme(b);
            break;
        case rt::kTxMasterStyleAtom:
            styles_.AddStyle(h.instance, b, reader_.Trace());
            break;
        case rt::kCString:
            if (Is(parent, rt::kHeadersFooters) && h.instance < 3) {
                hfText_[h.instance] = Utf16Text(b);
            } else if (Is(parent, rt::kMainMaster)) {
                if (b.size() >= 2)
                    pageName_ = Utf16Text(b);
                else
                    pageName_.reset();
            } else if (Is(parent, rt::kMemoObjectAtom) && current_ && current_->code == kMemoCode && shape) {
                shape->SetMemoString(h.instance, Utf16Text(b));
            }
            break;
        case rt::kHeadersFootersAtom:
            if (Is(parent, rt::kHeadersFooters)) {
                hfFlags_ = static_cast<uint16_t>(U8At(b, 2) + 0x1000);
                hfFormat_ = U8At(b, 0);
            }
            break;
        case rt::kBSE:
            if (Is(parent, rt::kBstoreContainer)) pictures_.push_back(BlipEntry::Parse(b));
            break;
        case rt::kDgg:
            if (Is(parent, rt::kDggContainer))
                for (int i = 0; i < 6; ++i) drawingWords[i] = U32At(b, size_t(4 * i));
            break;
        case rt::kSpgr:
            if (inSp) {
                // The rectangle waits here because the item it belongs to is made only by a shape
                // atom. It is handed over at the next shape atom that finds a current item.
                pendingGroupRect_ = {I32At(b, 0), I32At(b, 4), I32At(b, 8), I32At(b, 12)};
                pendingGroup_ = true;
            }
            break;
        case rt::kSp:
            if (!inSp) break;
            // The first shape atom in the outermost group stands for the drawing as a whole and
            // makes no item; those after it do. A shape outside all groups makes none either.
            if (groupDepth_ > 0 && shapeSeen_) CreateShapeItem(U32At(b, 4), b, h);
            if (pendingGroup_ && current_) {
                current_->SetGroupRect(pendingGroupRect_);
                pendingGroup_ = false;
            }
            shapeSeen_ = true;
            break;
        case rt::kOPT:
            // A shape container directly inside the drawing container is the page's background,
            // not a member of its groups.
            if (inSp) ParseShapeProperties(b, h, Is(grandparent, rt::kDgContainer));
            break;
        case rt::kClientTextbox:
            if (inSp && shape) shape->SetClientTextbox(b, *this, persistId_);
            break;
        case rt::kChildAnchor:
            if (inSp && shape) AnchorChild({I32At(b, 0), I32At(b, 4), I32At(b, 8), I32At(b, 12)});
            break;
        case rt::kClientAnchor:
            if (b.size() == 8 && shape) {
                // The atom gives top, left, right and bottom, so the first two words change
                // places: 100, 200, 500, 400 becomes left 200, top 100, right 500, bottom 400.
                const RECT rc{I16At(b, 2), I16At(b, 0), I16At(b, 4), I16At(b, 6)};
                current_->SetChildAnchor(rc);
                shape->SetAnchorRect(rc);
            }
            break;
        case rt::kConnectorRule:
            if (Is(parent, rt::kSolverContainer)) AddConnectorRule(b, parent);
            break;
        case rt::kInteractiveInfoAtom:
            if (Is(parent, rt::kInteractiveInfo) && U8At(b, 8) != 0 && shape) {
                Interaction i = ReadInteraction(b);
                i.event = parent->instance == 1 ? 1 : 0;
                shape->AddShapeInteraction(i);
            }
            break;
        case rt::kExBulletInfoAtom:
            if (Is(parent, rt::kBinaryTagData) && shape) {
                TextExtensionList list;
                ReadPP9Records(b, list, 0);
                shape->SetTextExtensions(std::move(list));
            }
            break;
        case rt::kExMasterStyleAtom:
            if (Is(parent, rt::kBinaryTagData) && h.instance < 2) {
                // These lists belong to the reader, not the page, so the latest atom replaces what
                // an earlier page left for the same instance.
                TextExtensionList& list = reader_.MasterTextExtension(h.instance);
                list.clear();
                ReadPP9Records(b, list, 1);
            }
            break;
        case rt::kExObjRefAtom:
            if (Is(parent, rt::kClientData) && shape) shape->SetOleObjectId(U32At(b, 0));
            break;
        case rt::kMemoPropertyAtom:
            if (current_ && current_->code == kMemoCode && shape) shape->SetMemoWords(b);
            break;
        case 0xF122:
            TraceLine(reader_.Trace(), "Office 2000 Power Point Tabel");
            break;
        case rt::kOEPlaceholderAtom:
            TracePrintf(reader_.Trace(), "nPlacementID=%d, nPlaceHolderAtom=%d, nSizeOfPlaceHolder=%d", I32At(b, 0),
                        U8At(b, 4), U8At(b, 5));
            if (Is(parent, rt::kClientData) && shape && b.size() >= 5) shape->SetPlaceholderId(U8At(b, 4));
            break;
        default:
            TraceLine(reader_.Trace(), "default(Not Defined...)");
            break;
    }
}

void CPptDrawObjectCtrl::SetColorScheme(Bytes b) {
    // Eight colors of 4 bytes each; any other size leaves the scheme and its count untouched. A
    // further scheme overwrites the colors and raises the count.
    if (b.size() != 32) return;
    for (size_t i = 0; i < 8; ++i) scheme_[i] = U32At(b, 4 * i);
    ++schemeCount_;
}

void CPptDrawObjectCtrl::AddConnectorRule(Bytes b, const RecordHeader* solver) {
    // The first solver container sets the limit for the whole page. With an instance of 2, a third
    // rule is dropped, even if it comes from another container.
    if (!ruleCapacity_) ruleCapacity_ = solver->instance;
    if (rules_.size() >= *ruleCapacity_) return;
    rules_.push_back({U32At(b, 0), U32At(b, 4), U32At(b, 8), U32At(b, 12), U32At(b, 16), U32At(b, 20)});
}

// Brings a member's rectangle from its group's space into the space outside it. The current item
// must exist and have a draw object, which the caller has checked.
void CPptDrawObjectCtrl::AnchorChild(const RECT& given) {
    RECT r = given;
    current_->SetChildAnchor(r);
    // An item without a parent group keeps the rectangle as given.
    if (GroupObject* parent = current_->GetParentGroup()) {
        parent->MapChildRect(r);
        // A group inside a group keeps its anchor in its parent's parent space, so that its own
        // members map through it in one step.
        if ((current_->shapeFlags & 0xF) == 3) current_->SetChildAnchor(r);
    }
    current_->GetDrawObject()->SetAnchorRect(r);
}

void CPptDrawObjectCtrl::AddTopObject(std::unique_ptr<DrawingObject> obj) {
    objects_.push_back(std::move(obj));
}

// Makes the item for a shape atom and hangs it at the top or into the right group. False means
// that no item was made.
bool CPptDrawObjectCtrl::CreateShapeItem(uint32_t flags, Bytes body, const RecordHeader& h) {
    int32_t code = h.instance;
    // Without a shape type the code comes from the flags: 0x201 has 0x200 in its third digit and
    // gives the group code, while 0xA00 gives 0xA00 itself.
    if (code == 0) code = (flags & 0xF00) == 0x200 ? kGroupCode : static_cast<int32_t>(flags & 0xFFF0);
    ObjectItem* prev = current_;
    // Cleared first, so that if no item can be made, the properties that follow don't land on the
    // previous shape.
    current_ = nullptr;
    auto take = [&](ObjectItem* item) {
        item->code = code;
        item->shapeFlags = flags;
        item->shapeId = U32At(body, 0);
        item->CreateDrawObject();
        current_ = item;
    };
    // Depth 1 is the drawing's outermost group, whose members are the page's top objects. A group
    // shape at depth 2 is such a member too, since it is read inside its own container.
    if (groupDepth_ < 2 || (groupDepth_ == 2 && code == kGroupCode)) {
        auto top = std::make_unique<DrawingObject>();
        ObjectItem* child = top->GetOrCreateGroup(code);
        if (!child) return false;
        // Only the owning pointer moves into the list, so the child pointer stays valid for the
        // next call.
        AddTopObject(std::move(top));
        take(child);
        return true;
    }
    if (!prev || !prev->IsGroup()) return false;
    const int32_t e = lastEnteredDepth_, d = groupDepth_;
    lastEnteredDepth_ = d;
    ObjectItem* node = prev;
    // Climbs one parent for each level between the deepest group entered last and this shape: from
    // depth 4 back to 3 is one step. Where there is no parent, the node stays.
    for (int32_t i = 0; i < e - d; ++i) {
        leftGroup_ = false;
        if (GroupObject* up = node->GetParentGroup()) node = up;
    }
    // Still set only when the loop took no step, as when one group has ended and another of the
    // same depth begins. The new one belongs beside the old, so one step up is needed.
    if (leftGroup_) {
        leftGroup_ = false;
        if (GroupObject* up = node->GetParentGroup()) node = up;
    }
    ObjectItem* member = node->GetOrCreateGroup(code);
    if (!member) return false;
    take(member);
    return true;
}

// Here the outer object gets the draw object, not its child as with other shapes, and
// ParseShapeProperties fills that one. A second background replaces the first.
void CPptDrawObjectCtrl::CreateBackgroundObject() {
    background_ = std::make_unique<DrawingObject>();
    if (ObjectItem* child = background_->GetOrCreateGroup(kPictureFrameCode)) child->code = kPictureFrameCode;
    background_->code = kPictureFrameCode;
    background_->CreateDrawObject();
}

void CPptDrawObjectCtrl::CreateMemoItem() {
    auto top = std::make_unique<DrawingObject>();
    ObjectItem* child = top->GetOrCreateGroup(kMemoCode);
    child->code = kMemoCode;
    child->CreateDrawObject();
    current_ = child;
    AddTopObject(std::move(top));
}

// Applies a property table: 6 bytes for each entry, then the data of the complex ones. Nothing is
// changed when the body is empty or shorter than its table; 3 entries need at least 18 bytes.
void CPptDrawObjectCtrl::ParseShapeProperties(Bytes b, const RecordHeader& h, bool background) {
    const size_t count = h.instance;
    if (b.empty() || b.size() < 6 * count) return;
    if (background) CreateBackgroundObject();
    drawObject* shape =
        background ? background_->GetDrawObject() : (current_ ? current_->GetDrawObject() : nullptr);
    if (!shape) return;
    if (!background) shape->ResetTextWrap();
    std::vector<OptEntry> entries(count);
    for (size_t i = 0; i < count; ++i) entries[i] = {U16At(b, 6 * i), U32At(b, 6 * i + 2)};
    shape->SetParameterTable(entries, b.subspan(6 * count));
    bool resolve = false;
    uint32_t nameLength = 0;
    for (const OptEntry& e : entries) {
        shape->SetProperty(e);
        const uint16_t id = e.Id();
        // With bit 2 clear the shadow type is forced to 6. With it set only a 6 is taken back to
        // 0, so any other type given by an earlier entry survives.
        if (id == 575) {
            if (!(e.value & 2))
                shape->SetShadowType(6);
            else if (shape->GetShadowType() == 6)
                shape->SetShadowType(0);
        }
        // Only noted here: the picture is resolved after the loop, when all entries have been
        // applied.
        if ((id == 260 || id == 267) && e.value != 0) resolve = true;
        if (id == 261 || id == 391) nameLength = e.value;
    }
    if (resolve) shape->ResolvePicture(reader_);
    Bytes rest = b.subspan(6 * count);
    if (nameLength > 0 && nameLength <= rest.size()) {
        shape->SetComplexData(Utf16Text(rest.first(nameLength)));
        rest = rest.subspan(nameLength);
    }
    // The vertex and segment arrays are complex properties of their own, each as long as its entry says
    // and in table order. An array's head gives its count, the room allocated (which may be larger) and
    // the element size: 8 for 32-bit pairs, 4 or 0xFFF0 for 16-bit pairs.
    const CParameterSet& set = shape->GetParameterSet();
    std::optional<Bytes> vertices, segments;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!(entries[i].idWord & 0x8000)) continue;
        // The index into the table, not the property id, finds the data. The first array of each
        // kind counts.
        if (entries[i].Id() == kVerticesProperty && !vertices) vertices = set.ComplexBytes(i);
        if (entries[i].Id() == kSegmentInfoProperty && !segments) segments = set.ComplexBytes(i);
    }
    if (vertices && vertices->size() >= 6) {
        const uint32_t n = U16At(*vertices, 0);
        const size_t size = U16At(*vertices, 4) == 8 ? 8 : 4;
        // The count may not exceed the room, nor the elements the bytes behind the 6-byte head: 5
        // vertices of size 8 need 46 bytes in all. An array that fails falls through to the search
        // below.
        if (n <= U16At(*vertices, 2) && size * n <= vertices->size() - 6) {
            shape->SetVertices(n, vertices->subspan(6), size, segments);
            return;
        }
    }
    if (rest.size() > 6 && U16At(rest, 0) == U16At(rest, 2)) {
        // Without a vertex entry that holds its array: the first array after the name, its segments
        // after it.
        const uint32_t n = U16At(rest, 0);
        const size_t size = U16At(rest, 4) == 8 ? 8 : 4;
        // More bytes than the vertices take are required: 5 vertices of size 4 need 20, so the
        // rest must be longer than 26.
        if (size * n < rest.size() - 6) shape->SetVertices(n, rest.subspan(6), size);
    }
}

}  // namespace pptimport
