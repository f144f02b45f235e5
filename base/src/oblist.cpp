/*
 * Keeps a list of CObject pointers that is walked through POSITION values, where an empty POSITION
 * means no element. A walk takes its start from GetHeadPosition or GetTailPosition and passes it
 * to GetNext or GetPrev, which return the object and move the position on. RemoveHead, RemoveTail
 * and RemoveAt hand the pointer back undeleted, while RemoveAll deletes the objects if owns_ is
 * set. KObList adds access by index and a cursor.
 */
#include "base/oblist.h"

#include <iterator>

namespace base {

namespace {

// The unique_ptr deletes obj when the scope ends, and a null obj is accepted.
void Destroy(CObject* obj) {
    std::unique_ptr<CObject> owned(obj);
}

}  // namespace

CObList::~CObList() {
    RemoveAll();
}

POSITION CObList::AddHead(CObject* obj) {
    items_.push_front(obj);
    return POSITION(items_.begin());
}

POSITION CObList::AddTail(CObject* obj) {
    items_.push_back(obj);
    return POSITION(std::prev(items_.end()));
}

CObject* CObList::RemoveHead() {
    if (items_.empty()) return nullptr;
    CObject* obj = items_.front();
    items_.pop_front();
    return obj;
}

CObject* CObList::RemoveTail() {
    if (items_.empty()) return nullptr;
    CObject* obj = items_.back();
    items_.pop_back();
    return obj;
}

void CObList::RemoveAll() {
    // Tests for emptiness and not for a null result, because a stored pointer may itself be null.
    while (!items_.empty()) {
        CObject* obj = RemoveHead();
        if (owns_) Destroy(obj);
    }
}

POSITION CObList::GetHeadPosition() const {
    return items_.empty() ? POSITION() : POSITION(items_.begin());
}

POSITION CObList::GetTailPosition() const {
    return items_.empty() ? POSITION() : POSITION(std::prev(items_.end()));
}

CObject* CObList::GetNext(POSITION& pos) const {
    if (!pos) return nullptr;
    CObject* obj = *pos.it_;
    auto next = std::next(pos.it_);
    // After the last element pos becomes empty, which ends a loop that runs while pos is set.
    pos = next == items_.end() ? POSITION() : POSITION(next);
    return obj;
}

CObject* CObList::GetPrev(POSITION& pos) const {
    if (!pos) return nullptr;
    CObject* obj = *pos.it_;
    pos = pos.it_ == items_.begin() ? POSITION() : POSITION(std::prev(pos.it_));
    return obj;
}

CObject* CObList::GetAt(POSITION pos) const {
    return pos ? *pos.it_ : nullptr;
}

void CObList::SetAt(POSITION pos, CObject* obj) {
    if (pos) *pos.it_ = obj;
}

CObject* CObList::RemoveAt(POSITION pos) {
    if (!pos) return nullptr;
    CObject* obj = *pos.it_;
    items_.erase(pos.it_);
    return obj;
}

POSITION CObList::InsertBefore(POSITION pos, CObject* obj) {
    // An empty position means the head here, but the tail in InsertAfter.
    if (!pos) return AddHead(obj);
    return POSITION(items_.insert(pos.it_, obj));
}

POSITION CObList::InsertAfter(POSITION pos, CObject* obj) {
    if (!pos) return AddTail(obj);
    return POSITION(items_.insert(std::next(pos.it_), obj));
}

POSITION CObList::Find(const CObject* obj, POSITION after) const {
    // The search starts behind the given position, so passing the last hit finds the next
    // duplicate.
    auto it = after ? std::next(after.it_) : items_.begin();
    for (; it != items_.end(); ++it)
        if (*it == obj) return POSITION(it);
    return POSITION();
}

POSITION CObList::FindIndex(int index) const {
    if (index < 0 || index >= GetCount()) return POSITION();
    return POSITION(std::next(items_.begin(), index));
}

// Deletes the objects whatever owns_ says.
void DeleteAllObjects(CObList& list) {
    while (!list.IsEmpty()) Destroy(list.RemoveHead());
}

CObject* KObList::first() {
    cursor_ = 0;
    return current();
}

CObject* KObList::next() {
    // The cursor stops at count(), so further calls do not move it.
    if (cursor_ >= 0 && cursor_ < count()) ++cursor_;
    return current();
}

void KObList::insert(int index, CObject* obj) {
    // A negative index means the front. One at or past the end finds no position and appends, as
    // does inserting into an empty list.
    POSITION pos = FindIndex(index < 0 ? 0 : index);
    if (pos) {
        InsertBefore(pos, obj);
    } else {
        AddTail(obj);
    }
}

// Deletes the object along with its entry, so obj must not be used after true is returned. Just
// the first match goes.
bool KObList::remove(CObject* obj) {
    POSITION pos = Find(obj);
    if (!pos) return false;
    Destroy(RemoveAt(pos));
    return true;
}

}  // namespace base
