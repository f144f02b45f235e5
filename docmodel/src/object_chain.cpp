/*
 * Keeps the ordered chain of objects on a page, groups nested inside it, and the two-way links
 * between connectors and the objects they join. Searches by address or id cover only the top
 * level, while position numbers count in pre-order from 1, group members included. A link is held
 * twice, as an end in the connector and as an entry in the joined object, so both sides must
 * change together. Stored references are numbers until ResolveConnections turns them into
 * pointers. Chains own their records and links merely borrow them, so a record has to be
 * disconnected before it is freed.
 */
#include <algorithm>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"

namespace docmodel {

namespace {

// Compares addresses in this one chain and does not enter groups, so a group member yields -1 just
// like an object of another page.
int IndexIn(const ObjectChain& chain, const ObjectRecord* obj) {
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i].get() == obj) return static_cast<int>(i);
    return -1;
}

// A group is emitted before its members, and these before its next sibling: for A, a group G of B
// and C, then D, the order is A, G, B, C, D.
void WalkPreOrder(const ObjectChain& chain, std::vector<ObjectRecord*>& out) {
    for (const auto& obj : chain) {
        out.push_back(obj.get());
        if (const ObjectChain* members = GroupMembers(*obj)) WalkPreOrder(*members, out);
    }
}

}  // namespace

std::vector<ObjectRecord*> PreOrder(const PageRecord& page) {
    std::vector<ObjectRecord*> order;
    WalkPreOrder(page.objects, order);
    return order;
}

ObjectRecord* FindObjectAt(const PageRecord& page, int i) {
    if (i < 0 || i >= page.objectCount()) return nullptr;
    return page.objects[static_cast<size_t>(i)].get();
}

// Only top-level objects are searched, and the first match in chain order wins.
ObjectRecord* FindObjectById(const PageRecord& page, int32_t id) {
    for (const auto& obj : page.objects)
        if (obj->runningNumber == id) return obj.get();
    return nullptr;
}

ObjectRecord* FindPrevObject(const PageRecord& page, const ObjectRecord* obj) {
    const int i = IndexIn(page.objects, obj);
    // Index 0 has nothing before it and -1 means not found at the top level, so both give null.
    return i > 0 ? page.objects[static_cast<size_t>(i - 1)].get() : nullptr;
}

int CVelmarDoc::AppendObject(PageRecord& page, ObjectPtr&& obj) {
    return InsertObjectAfter(page, nullptr, std::move(obj));
}

// Ownership moves only when the insertion succeeds. A refusal returns 0 before anything is moved,
// so the caller's pointer still holds the record; AddConnectorObject relies on this to disconnect
// it. An anchor that is not at the top level is refused, and a null anchor means the end of the
// chain.
int CVelmarDoc::InsertObjectAfter(PageRecord& page, const ObjectRecord* after, ObjectPtr&& obj) {
    if (!obj || page.objectCount() >= kMaxPageObjects) return 0;
    size_t at = page.objects.size();
    if (after) {
        const int i = IndexIn(page.objects, after);
        if (i < 0) return 0;
        at = static_cast<size_t>(i) + 1;
    }
    // Numbering waits until the checks have passed, so a refused record stays as it came.
    NumberObjects(*obj);
    obj->paintWord = 0;
    obj->pendingPaint = 1;
    page.objects.insert(page.objects.begin() + static_cast<std::ptrdiff_t>(at), std::move(obj));
    return 1;
}

ObjectRecord* CVelmarDoc::InsertNewObjectAfter(const ObjectRecord* obj) {
    if (!currentPage_) return nullptr;
    ObjectPtr fresh = CreateDrawObject(currentPage_->currentLayer);
    // The address is taken before the move, which leaves fresh empty once the page accepts the
    // record.
    ObjectRecord* raw = fresh.get();
    return InsertObjectAfter(*currentPage_, obj, std::move(fresh)) ? raw : nullptr;
}

// Returns the former index, or -1 if the object is null or not at the top level. Links are left
// alone, so callers that free or hand out the record disconnect it themselves.
int CVelmarDoc::UnlinkObject(PageRecord& page, const ObjectRecord* obj, ObjectPtr* out) {
    const int i = obj ? IndexIn(page.objects, obj) : -1;
    if (i < 0) return -1;
    auto it = page.objects.begin() + i;
    if (out) *out = std::move(*it);
    page.objects.erase(it);
    return i;
}

int CVelmarDoc::CountAllObjects(const PageRecord& page) {
    int n = 0;
    for (const auto& obj : page.objects) n += 1 + (IsGroupObject(obj.get()) ? CountGroupMembers(*obj) : 0);
    return n;
}

// A nested group counts as one and adds its own members: a group holding a line and a group of two
// gives 1 + 1 + 2 = 4. An object without a member chain gives 0.
int CVelmarDoc::CountGroupMembers(const ObjectRecord& group) {
    const ObjectChain* members = GroupMembers(group);
    if (!members) return 0;
    int n = 0;
    for (const auto& m : *members) n += 1 + CountGroupMembers(*m);
    return n;
}

// Gives the 1-based pre-order position that FindObjectByIndex takes back. A null object or an
// empty page gives 0, and an object that is not on the page gives -1.
int CVelmarDoc::GetObjectIndex(const PageRecord& page, const ObjectRecord* obj) {
    if (page.objects.empty() || !obj) return 0;
    const auto order = PreOrder(page);
    auto it = std::find(order.begin(), order.end(), obj);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin()) + 1;
}

ObjectRecord* CVelmarDoc::FindObjectByIndex(int n) const {
    // While ResolveConnections runs, numbers refer to the page being resolved, which need not be
    // the current one.
    const PageRecord* page = resolving_ ? resolving_ : currentPage_;
    if (!page || n < 1) return nullptr;
    const auto order = PreOrder(*page);
    return n <= static_cast<int>(order.size()) ? order[static_cast<size_t>(n - 1)] : nullptr;
}

int32_t CVelmarDoc::GetPrevObjectId(const ObjectRecord* obj) const {
    const ObjectRecord* prev = currentPage_ ? FindPrevObject(*currentPage_, obj) : nullptr;
    return prev ? prev->runningNumber : -1;
}

ObjectRecord* CVelmarDoc::FindObjectById(int32_t id) const {
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    return id >= 0 && currentPage_ ? docmodel::FindObjectById(*currentPage_, id) : nullptr;
}

ObjectRecord* CVelmarDoc::FindSlideObjectById(int n, int32_t id) const {
    const PageRecord* page = slides_.at(n);
    return id >= 0 && page ? docmodel::FindObjectById(*page, id) : nullptr;
}

int CVelmarDoc::GetObjectCount(int n) const {
    const PageRecord* page = n < 0 ? currentPage_ : slides_.at(n);
    return page ? page->objectCount() : 0;
}

ObjectRecord* CVelmarDoc::GetPageObject(int n, int i) const {
    const PageRecord* page = slides_.at(n);
    return page ? FindObjectAt(*page, i) : nullptr;
}

ObjectRecord* CVelmarDoc::GetCurrentPageObject(int i) const {
    return currentPage_ ? FindObjectAt(*currentPage_, i) : nullptr;
}

int CVelmarDoc::SetObjectState(ObjectRecord* obj, uint16_t value) {
    if (!obj) return 0;
    obj->paintWord = value;
    return 1;
}

bool CVelmarDoc::IsObjectInPage(const ObjectRecord* obj) const {
    return currentPage_ && obj && IndexIn(currentPage_->objects, obj) >= 0;
}

// Removes objects from the connection lists they appear in, group members likewise, so that no
// connector or entry keeps pointing at a record about to be freed.
void CVelmarDoc::DisconnectAll(ObjectChain& chain) {
    for (auto& obj : chain) {
        DisconnectObject(*obj);
        if (ObjectChain* members = GroupMembers(*obj)) DisconnectAll(*members);
    }
}

int CVelmarDoc::DestroyObject(const ObjectRecord* obj, PageRecord* page) {
    if (!page) page = currentPage_;
    if (!page) return -1;
    ObjectPtr owned;
    // The record is unlinked first and parked in a chain of its own, so that DisconnectAll starts
    // from it and its members but not from its former neighbours. It is freed when that chain goes
    // out of scope, after the links are cut.
    const int position = UnlinkObject(*page, obj, &owned);
    if (position >= 0) {
        ObjectChain one;
        one.push_back(std::move(owned));
        DisconnectAll(one);
    }
    return position;
}

int CVelmarDoc::DeleteObject(const ObjectRecord* obj, PageRecord* page) {
    return obj ? DestroyObject(obj, page) : 0;
}

ObjectPtr CVelmarDoc::DetachObject(const ObjectRecord* obj, int* position) {
    ObjectPtr owned;
    const int i = currentPage_ ? UnlinkObject(*currentPage_, obj, &owned) : -1;
    if (position) *position = i;
    // Only the object's own links are cut. Links held by a group's members stay, since the members
    // live on inside the detached group.
    if (owned) DisconnectObject(*owned);
    return owned;
}

// Connections.

int CVelmarDoc::LinkConnector(ObjectRecord& obj, uint16_t site, ObjectRecord* counterpart,
                              ObjectRecord* connector) {
    if (!obj.link) obj.link.emplace();
    LinkInfo& link = *obj.link;
    if (link.connectionCount < 0) link.connectionCount = 0;
    // The vector's size is the room and connectionCount the part in use. Room grows by four: the
    // first link makes it 4 and the fifth makes it 8. Growth stops before the size would pass the
    // range of the 16-bit count.
    if (static_cast<size_t>(link.connectionCount) >= link.connections.size()) {
        if (link.connections.size() + 4 > INT16_MAX) {
            ShowMessage("Cannot allocate for LinkInfo");
            return 0;
        }
        link.connections.resize(link.connections.size() + 4);
    }
    link.connections[static_cast<size_t>(link.connectionCount++)] = {
        0, site, {counterpart, 0}, {connector, 0}};
    return 1;
}

// Drops the first entry that names the connector and keeps the order of the rest. With two of four
// slots in use, a removal leaves one in use and still four slots; when none is in use the room is
// given up too.
int RemoveConnectorLink(ObjectRecord& obj, const ObjectRecord* connector) {
    if (!obj.link) return 0;
    LinkInfo& link = *obj.link;
    const int count = std::clamp<int>(link.connectionCount, 0, static_cast<int>(link.connections.size()));
    int removed = 0;
    for (int i = 0; i < count; ++i) {
        if (link.connections[static_cast<size_t>(i)].connector.object != connector) continue;
        link.connections.erase(link.connections.begin() + i);
        link.connections.emplace_back();  // the room stays
        --link.connectionCount;
        removed = 1;
        break;
    }
    if (link.connectionCount <= 0) {
        link.connections.clear();
        link.connectionCount = 0;
    }
    return removed;
}

// Bit 1 selects the start and bit 2 the end, so 3 detaches both. The link entry goes before the
// end is cleared, because the end is what leads to the joined object.
void CVelmarDoc::DetachConnectorEnds(ObjectRecord& connector, int bits) {
    auto* c = connector.as<ConnectorData>();
    if (!c) return;
    auto detach = [&](ConnectorEnd& end) {
        if (!end.object.object) return;
        RemoveConnectorLink(*end.object.object, &connector);
        end.object = {};
        end.site = 0;
    };
    if (bits & 1) detach(c->start);
    if (bits & 2) detach(c->end);
}

namespace {
void SetEnd(CVelmarDoc& doc, ObjectRecord& connector, const ConnectorEnd& given, bool start) {
    auto* c = connector.as<ConnectorData>();
    if (!c) return;
    ConnectorEnd& stored = start ? c->start : c->end;
    ObjectRecord* other = (start ? c->end : c->start).object.object;
    // An end that stays on the same object keeps its link entry and only takes the new values.
    // Otherwise the old entry is removed while stored still names the old object, which is why the
    // assignment comes last.
    if (stored.object.object != given.object.object) {
        doc.DetachConnectorEnds(connector, start ? 1 : 2);
        if (given.object.object) doc.LinkConnector(*given.object.object, given.side, other, &connector);
    }
    stored = given;
}
}  // namespace

void CVelmarDoc::SetConnectorStart(ObjectRecord& connector, const ConnectorEnd& end) {
    SetEnd(*this, connector, end, true);
}

void CVelmarDoc::SetConnectorEnd(ObjectRecord& connector, const ConnectorEnd& end) {
    SetEnd(*this, connector, end, false);
}

// A connector is taken out of the lists of the objects it joins. Another object is taken out of
// its connectors' ends, and its own entries are then cleared. The result is 0 only for an object
// that is no connector and has no link in use.
int CVelmarDoc::DisconnectObject(ObjectRecord& obj) {
    if (auto* c = obj.as<ConnectorData>()) {
        for (ConnectorEnd* end : {&c->start, &c->end}) {
            if (end->object.object) RemoveConnectorLink(*end->object.object, &obj);
            end->object = {};
        }
        return 1;
    }
    if (!obj.link || obj.link->connectionCount < 1) return 0;
    LinkInfo& link = *obj.link;
    const size_t count = std::min<size_t>(static_cast<size_t>(link.connectionCount), link.connections.size());
    for (size_t i = 0; i < count; ++i) {
        LinkEntry& e = link.connections[i];
        ObjectRecord* connector = e.connector.object;
        if (!connector || connector->kind != kConnector) continue;
        if (auto* c = connector->as<ConnectorData>()) {
            if (c->start.object.object == &obj) c->start.object = {};
            if (c->end.object.object == &obj) c->end.object = {};
        }
        e.connector = {};
        e.counterpart = {};
    }
    // Entries whose connector was cleared move behind the kept ones, whose order is unchanged, and
    // the lowered count cuts them off.
    auto keptEnd = std::stable_partition(link.connections.begin(),
                                         link.connections.begin() + static_cast<std::ptrdiff_t>(count),
                                         [](const LinkEntry& e) { return e.connector.object != nullptr; });
    link.connectionCount = static_cast<int16_t>(keptEnd - link.connections.begin());
    if (link.connectionCount == 0) {
        link.connections.clear();
        if (link.siteCount == 0) obj.link.reset();
    }
    return 1;
}

int CVelmarDoc::ResolveObject(ObjectRecord& obj, int bound, const std::vector<ObjectRecord*>& order) {
    int resolved = 0;
    // A stored number outside 1..bound means none; one inside that finds nothing is reported.
    auto lookup = [&](ObjectRef& ref, const char* missing) {
        // The number is read before the reference is reset. A reference that already holds a
        // pointer and the number 0 would end up empty, so resolving must run once, on references
        // that still hold numbers.
        const int n = ref.number;
        ref = {};
        if (n < 1 || n > bound) return;
        if (n <= static_cast<int>(order.size()) && order[static_cast<size_t>(n - 1)]) {
            ref.object = order[static_cast<size_t>(n - 1)];
            ++resolved;
        } else if (missing) {
            ShowMessage(missing);
        }
    };
    if (auto* c = obj.as<ConnectorData>()) {
        lookup(c->start.object, nullptr);
        lookup(c->end.object, nullptr);
    }
    if (obj.link) {
        LinkInfo& link = *obj.link;
        const size_t count = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(link.connectionCount, 0)),
                                              link.connections.size());
        for (size_t i = 0; i < count; ++i) {
            lookup(link.connections[i].counterpart, "cannot find connected counterpart-Object with this one");
            lookup(link.connections[i].connector, "cannot find connected Connection-Object with this one");
        }
        auto keptEnd = std::stable_partition(
            link.connections.begin(), link.connections.begin() + static_cast<std::ptrdiff_t>(count),
            [](const LinkEntry& e) { return e.connector.object != nullptr; });
        link.connectionCount = static_cast<int16_t>(keptEnd - link.connections.begin());
        if (link.connectionCount == 0) {
            link.connections.clear();
            if (link.sites.empty()) obj.link.reset();
        }
    }
    return resolved;
}

// Walks a chain in pre-order; a group's members are resolved against a bound just past the group.
int CVelmarDoc::ResolveChain(ObjectChain& chain, int& number, int bound,
                             const std::vector<ObjectRecord*>& order) {
    int resolved = 0;
    for (auto& obj : chain) {
        // The counter is shared through the recursion and so follows the order built by PreOrder.
        // A group at position 2 with two members gives these a bound of 2 + 2 + 1 = 5; a stored 6
        // then counts as none.
        const int mine = ++number;
        resolved += ResolveObject(*obj, bound, order);
        if (ObjectChain* members = GroupMembers(*obj))
            resolved += ResolveChain(*members, number, mine + CountGroupMembers(*obj) + 1, order);
    }
    return resolved;
}

int CVelmarDoc::ResolveConnections(PageRecord& page) {
    resolving_ = &page;
    const auto order = PreOrder(page);
    const int total = static_cast<int>(order.size());
    int number = 0;
    const int resolved = ResolveChain(page.objects, number, total, order);
    // Entries come in as positions and leave as running numbers, with 0 for a position outside the
    // page. A second pass would misread running numbers as positions.
    for (int32_t& id : page.animationOrder) {
        const ObjectRecord* obj = id >= 1 && id <= total ? order[static_cast<size_t>(id - 1)] : nullptr;
        id = obj ? obj->runningNumber : 0;
    }
    resolving_ = nullptr;
    return resolved;
}

}  // namespace docmodel
