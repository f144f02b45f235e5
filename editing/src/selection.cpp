// The layer of a view and its selection buffers: growth, the list operations and groups.
#include <algorithm>
#include <new>

#include "docmodel/context.h"
#include "docmodel/object_ops.h"
#include "docmodel/page_objects.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "geometry/tabletool.h"
#include "platform/services.h"

namespace editing {

namespace {

// Deeper nesting than any stored document holds; a crafted one is not searched further.
constexpr int kMaxNesting = 64;

// Compares addresses and does not read through `object`, so a caller may ask about a pointer whose
// object may already be gone. The search goes depth first into groups; table cells and array
// templates are not entered, so a text inside a cell counts as not held.
bool ChainHolds(const docmodel::ObjectChain& chain, const docmodel::ObjectRecord* object, int depth) {
    if (depth > kMaxNesting) return false;
    for (const auto& o : chain) {
        if (o.get() == object) return true;
        if (const docmodel::GroupData* g = o->as<docmodel::GroupData>())
            if (ChainHolds(g->members, object, depth + 1)) return true;
    }
    return false;
}

}  // namespace

// Returns the view's layer, making it on first use. When one exists, `services` and `context` are
// ignored. An editing state of another type fails the cast and is replaced by a new layer.
EditingLayer& Layer(render::CVelmarView& view, platform::Services& services,
                    std::shared_ptr<EditingContext> context) {
    if (auto* layer = dynamic_cast<EditingLayer*>(view.editingState())) return *layer;
    auto made = std::make_unique<EditingLayer>(view, services, std::move(context));
    // The reference is taken before the move because `made` no longer owns the layer afterwards.
    EditingLayer& layer = *made;
    view.SetEditingState(std::move(made));
    return layer;
}

// Returns null when the view has no layer yet; unlike Layer it creates nothing.
EditingLayer* FindLayer(const render::CVelmarView& view) {
    return dynamic_cast<EditingLayer*>(view.editingState());
}

// With a document the tool state is the one in its context. Without one the layer makes its own on
// demand, and values set there are not carried over when a document appears.
docmodel::DrawToolState& EditingLayer::tools() const {
    if (docmodel::CVelmarDoc* doc = document()) return doc->context().tools;
    if (!ownTools_) ownTools_ = std::make_unique<docmodel::DrawToolState>();
    return *ownTools_;
}

platform::MessageService& EditingLayer::messages() {
    return services_.Messages();
}

// The context itself must exist, but its recorder is optional; without one the batch is dropped.
void EditingLayer::RecordUndo(UndoBatch batch) {
    if (context_->recordUndo) context_->recordUndo(0, std::move(batch));
}

void EditingLayer::Notify(int code, const EditingHost::Note& note) {
    if (host_) host_->OnTrackNotify(code, note);
}

void EditingLayer::SetCursor(int code) {
    cursor = code;
    if (host_) host_->OnCursor(code);
}

void EditingLayer::SetCurrentCommand(int command) {
    toolCommand = command;
    if (host_) host_->OnCurrentCommand(command);
}

bool EditingLayer::InCurrentPage(const docmodel::ObjectRecord* object) const {
    const docmodel::CVelmarDoc* doc = document();
    const docmodel::PageRecord* page = doc ? doc->currentPage() : nullptr;
    return page && object && ChainHolds(page->objects, object, 0);
}

// All three arrays are allocated and filled before a member changes, so running out of memory
// leaves the old buffers and capacity in use. `capacity` must not be below the present size,
// because the whole old arrays are copied.
bool EditingLayer::GrowTo(int capacity) {
    try {
        std::vector<docmodel::ObjectRecord*> items(static_cast<size_t>(capacity), nullptr);
        std::vector<docmodel::ObjectRecord*> work(static_cast<size_t>(capacity), nullptr);
        std::vector<HandleRecord> handles(static_cast<size_t>(capacity));
        std::copy(selItems_.begin(), selItems_.end(), items.begin());
        std::copy(selWork_.begin(), selWork_.end(), work.begin());
        std::copy(selHandles_.begin(), selHandles_.end(), handles.begin());
        selItems_.swap(items);
        selWork_.swap(work);
        selHandles_.swap(handles);
        selCapacity_ = capacity;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Returns 1 when the buffers hold every object of the current page, or when there is no page, and
// 0 when they cannot grow. The buffers are not shrunk here.
int EditingLayer::EnsureSelectionCapacity() {
    const docmodel::CVelmarDoc* doc = document();
    const docmodel::PageRecord* page = doc ? doc->currentPage() : nullptr;
    if (!page) return 1;
    const int64_t needed = docmodel::CVelmarDoc::CountAllObjects(*page);
    if (needed <= selCapacity_) return 1;
    // Rounds up to a whole step in 64 bits, before the range check. With a step of 100, 101
    // objects would give (101 + 99) / 100 * 100 = 200.
    const int64_t capacity = (needed + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
    if (capacity > INT32_MAX) return 0;
    return GrowTo(static_cast<int>(capacity)) ? 1 : 0;
}

// Replaces the whole selection. It does not grow the buffers, so items beyond the capacity are cut
// off; call EnsureSelectionCapacity first. The result is the clamped `n`, which can exceed the
// number kept, since nulls are skipped. An identical list returns early without repainting or
// telling the host.
int EditingLayer::SetSelection(docmodel::ObjectRecord* const* objects, int n) {
    n = std::clamp(n, 0, selCapacity_);
    if (n == selCount_ && (n == 0 || std::equal(objects, objects + n, selItems_.begin()))) return n;
    RefreshSelection();
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (objects[i]) selItems_[static_cast<size_t>(count++)] = objects[i];
    selCount_ = count;
    RecalcSelectionFrame();
    UpdateSelectionInfo();
    return n;
}

docmodel::ObjectRecord* EditingLayer::GetSelectedAt(int index) const {
    return index >= 0 && index < selCount_ ? selItems_[static_cast<size_t>(index)] : nullptr;
}

// Swaps the pointer alone: count, frame and text state stay as they were, so the caller has to
// refresh them where they matter.
int EditingLayer::SetSelectedAt(int index, docmodel::ObjectRecord* object) {
    if (index < 0 || index >= selCount_) return 0;
    selItems_[static_cast<size_t>(index)] = object;
    return 1;
}

// Reaches the slots RefreshSelection left behind, so an object can be exchanged before
// RestorePreviousSelection reads them.
int EditingLayer::SetPreviousSelectedAt(int index, docmodel::ObjectRecord* object) {
    if (index < 0 || index >= prevSelCount_) return 0;
    selItems_[static_cast<size_t>(index)] = object;
    return 1;
}

// Does not look for duplicates; ToggleSelected does that before calling here.
void EditingLayer::AddToSelection(docmodel::ObjectRecord* object) {
    if (!object) return;
    // The result can be ignored because the next line tests the capacity: if growing failed, the
    // object is not added.
    EnsureSelectionCapacity();
    if (selCount_ >= selCapacity_) return;
    selItems_[static_cast<size_t>(selCount_++)] = object;
    RecalcSelectionFrame();
    UpdateSelectionInfo();
}

void EditingLayer::RemoveSelectedAt(int index) {
    if (index < 0 || index >= selCount_) return;
    // Runs while the list, count and frame still describe the old selection.
    InvalidateSelectionArea();
    // Items and handles shift together so that equal indexes keep belonging together. Removing
    // index 1 from A, B, C moves C to 1 and clears slot 2.
    std::copy(selItems_.begin() + index + 1, selItems_.begin() + selCount_, selItems_.begin() + index);
    std::copy(selHandles_.begin() + index + 1, selHandles_.begin() + selCount_, selHandles_.begin() + index);
    selItems_[static_cast<size_t>(--selCount_)] = nullptr;
    RecalcSelectionFrame();
    UpdateSelectionInfo();
}

void EditingLayer::ToggleSelected(docmodel::ObjectRecord* object) {
    for (int i = 0; i < selCount_; ++i)
        if (selItems_[static_cast<size_t>(i)] == object) return RemoveSelectedAt(i);
    AddToSelection(object);
}

// A negative `n` gives an empty copy, and an object listed twice is toggled twice.
void EditingLayer::ToggleWorkItems(int n) {
    n = std::min(n, selCapacity_);
    // The work array may be refilled by the operations below; toggle from a copy.
    const std::vector<docmodel::ObjectRecord*> items(selWork_.begin(), selWork_.begin() + std::max(n, 0));
    for (docmodel::ObjectRecord* o : items)
        if (o) ToggleSelected(o);
}

// Searches the first selCount_ slots, since later ones may still hold pointers of the previous
// selection.
bool EditingLayer::IsSelected(const docmodel::ObjectRecord* object) const {
    return object && std::find(selItems_.begin(), selItems_.begin() + selCount_, object) != selItems_.begin() + selCount_;
}

// Finds a group only if one of its members stands later in the list; a member listed before its
// group does not count.
docmodel::ObjectRecord* EditingLayer::FindSelectedGroup() const {
    for (int i = 0; i < selCount_; ++i) {
        docmodel::ObjectRecord* g = selItems_[static_cast<size_t>(i)];
        if (!docmodel::IsGroupObject(g)) continue;
        for (int j = i + 1; j < selCount_; ++j)
            if (docmodel::IsGroupMember(g, selItems_[static_cast<size_t>(j)])) return g;
    }
    return nullptr;
}

void EditingLayer::CollapseSelection() {
    if (FindSelectedGroup() && selCount_ > 1) {
        InvalidateSelectionArea();
        std::fill(selItems_.begin() + 1, selItems_.begin() + selCount_, nullptr);
        selCount_ = 1;
        RecalcSelectionFrame();
    }
}

// An empty or single selection gives true without a test that slot 0 is a group.
bool EditingLayer::AreAllInFirstGroup() const {
    if (selCount_ == 0) return true;
    for (int j = 1; j < selCount_; ++j)
        if (!docmodel::IsGroupMember(selItems_[0], selItems_[static_cast<size_t>(j)])) return false;
    return true;
}

// A later group is not counted itself; its own count is added instead. Each recursion starts at a
// higher index, so it ends.
int EditingLayer::CountSelectedMembers(int index) const {
    const docmodel::ObjectRecord* group = GetSelectedAt(index);
    if (!docmodel::IsGroupObject(group)) return 0;
    int n = 0;
    for (int j = index + 1; j < selCount_; ++j) {
        const docmodel::ObjectRecord* o = selItems_[static_cast<size_t>(j)];
        if (docmodel::IsGroupObject(o))
            n += CountSelectedMembers(j);
        else if (docmodel::IsGroupMember(group, o))
            ++n;
    }
    return n;
}

// Empties the selection but leaves the pointers in selItems_, with their number in prevSelCount_,
// for RestorePreviousSelection. The early return keeps that number intact when this is called
// again on an empty selection.
void EditingLayer::RefreshSelection() {
    if (selCount_ == 0) return;
    InvalidateSelectionArea();
    prevSelCount_ = selCount_;
    selCount_ = 0;
    selKinds_ = 0;
    rcSelFrameDoc_ = rcSelFrame_ = rcSelBounds_ = RECT{};
    UpdateSelectionInfo();
}

// Replaces the current selection with the remembered items that are still in the current page,
// closing gaps in place. The remembered count is used up, so a second call in a row leaves nothing
// selected.
int EditingLayer::RestorePreviousSelection() {
    int count = 0;
    for (int i = 0; i < prevSelCount_; ++i) {
        docmodel::ObjectRecord* o = selItems_[static_cast<size_t>(i)];
        if (InCurrentPage(o)) selItems_[static_cast<size_t>(count++)] = o;
    }
    selCount_ = count;
    prevSelCount_ = 0;
    RecalcSelectionFrame();
    UpdateSelectionInfo();
    return count;
}

// Relies on InCurrentPage comparing addresses, as the listed objects may no longer exist. Null
// slots are dropped too.
bool EditingLayer::DropDeletedFromSelection() {
    int kept = 0;
    for (int i = 0; i < selCount_; ++i) {
        docmodel::ObjectRecord* o = selItems_[static_cast<size_t>(i)];
        if (InCurrentPage(o)) {
            selHandles_[static_cast<size_t>(kept)] = selHandles_[static_cast<size_t>(i)];
            selItems_[static_cast<size_t>(kept++)] = o;
        }
    }
    const bool dropped = kept != selCount_;
    // Clears the tail so that no pointer to a removed object stays behind in the old slots.
    std::fill(selItems_.begin() + kept, selItems_.begin() + selCount_, nullptr);
    selCount_ = kept;
    // What the layer and its table tool hold of objects that left the page would dangle.
    for (docmodel::ObjectRecord** held : {&editTable, &bandObject, &hoverTextObject, &hoverTextGroup, &trackObject})
        if (*held && !InCurrentPage(*held)) *held = nullptr;
    if (tableTool_ && tableTool_->CurrentTable() && !InCurrentPage(tableTool_->CurrentTable()))
        tableTool_->SetCurrentTable(nullptr);
    if (dropped) {
        ComputeSelectionFrame();
        UpdateSelectionInfo();
    }
    return dropped;
}

}  // namespace editing
