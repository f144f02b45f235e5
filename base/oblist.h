#pragma once
// Object lists: a doubly linked list of object pointers walked with positions. A plain CObList holds
// pointers it does not own; an owning list (KObList and the lists built on it by their owners) adopts
// the objects added to it and destroys them when cleared or destroyed, and hands ownership to the
// caller of RemoveHead/RemoveTail/RemoveAt.
#include <cstddef>
#include <list>
#include <memory>

#include "types/wintypes.h"

namespace base {

class CObject {
  public:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    virtual ~CObject() = default;
};

class CObList;

// Where an entry stands in a list; empty (false, equal to nullptr) past either end.
class POSITION {
  public:
    POSITION() = default;
    POSITION(std::nullptr_t) {}  // NOLINT: "no position" as a null
    explicit operator bool() const { return valid_; }
    friend bool operator==(const POSITION& a, const POSITION& b) {
        return a.valid_ == b.valid_ && (!a.valid_ || a.it_ == b.it_);
    }
    friend bool operator==(const POSITION& a, std::nullptr_t) { return !a.valid_; }

  private:
    friend class CObList;
    using Iter = std::list<CObject*>::iterator;
    explicit POSITION(Iter it) : it_(it), valid_(true) {}
    Iter it_{};
    bool valid_ = false;
};

class CObList {
  public:
    explicit CObList(int blockSize = 10) : blockSize_(blockSize) {}
    CObList(const CObList&) = delete;
    CObList& operator=(const CObList&) = delete;
    virtual ~CObList();

    int GetCount() const { return static_cast<int>(items_.size()); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return items_.empty(); }
    int GetBlockSize() const { return blockSize_; }

    // Head and tail; null for an empty list.
    CObject* GetHead() const { return items_.empty() ? nullptr : items_.front(); }
    CObject* GetTail() const { return items_.empty() ? nullptr : items_.back(); }
    POSITION AddHead(CObject* obj);
    POSITION AddTail(CObject* obj);
    POSITION AddHead(std::unique_ptr<CObject> obj) { return AddHead(obj.release()); }
    POSITION AddTail(std::unique_ptr<CObject> obj) { return AddTail(obj.release()); }
    // Remove without destroying; null for an empty list.
    CObject* RemoveHead();
    CObject* RemoveTail();
    // Unlinks every entry; an owning list destroys them.
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    // The object at pos; pos moves on (becomes empty past the end). Null for an empty pos.
    CObject* GetNext(POSITION& pos) const;
    CObject* GetPrev(POSITION& pos) const;
    CObject* GetAt(POSITION pos) const;
    void SetAt(POSITION pos, CObject* obj);
    // Unlinks the entry; pos must be a position of this list.
    CObject* RemoveAt(POSITION pos);
    POSITION InsertBefore(POSITION pos, CObject* obj);
    POSITION InsertAfter(POSITION pos, CObject* obj);
    // The first position holding obj (searching after `after` when given).
    POSITION Find(const CObject* obj, POSITION after = nullptr) const;
    // The position of the index-th entry, empty outside 0..count-1.
    POSITION FindIndex(int index) const;

  protected:
    // For lists that own their entries.
    CObList(int blockSize, bool owns) : blockSize_(blockSize), owns_(owns) {}
    bool OwnsEntries() const { return owns_; }

  private:
    mutable std::list<CObject*> items_;
    int blockSize_ = 10;
    bool owns_ = false;
};

// Removes the head entry and destroys it until the list is empty (null entries are only removed).
void DeleteAllObjects(CObList& list);

// An owning object list with a cursor: callers set the cursor to the head and move it on.
class KObList : public CObList {
  public:
    explicit KObList(int blockSize = 10) : CObList(blockSize, true) {}

    int count() const { return GetCount(); }
    // Cursor: first() sets it to the head, next() moves it; each returns the object now current.
    CObject* first();
    CObject* next();
    // The object at the cursor, null past the end.
    CObject* current() const { return at(cursor_); }
    // The index-th object, null outside the list.
    CObject* at(int index) const { return GetAt(FindIndex(index)); }
    // Inserts before the index-th entry (at the end when the index is the count or beyond).
    void insert(int index, CObject* obj);
    void insert(int index, std::unique_ptr<CObject> obj) { insert(index, obj.release()); }
    void append(CObject* obj) { AddTail(obj); }
    void append(std::unique_ptr<CObject> obj) { AddTail(std::move(obj)); }
    // Unlink an entry and hand it to the caller (null when there is none).
    std::unique_ptr<CObject> TakeHead() { return std::unique_ptr<CObject>(RemoveHead()); }
    std::unique_ptr<CObject> TakeTail() { return std::unique_ptr<CObject>(RemoveTail()); }
    std::unique_ptr<CObject> TakeAt(POSITION pos) { return std::unique_ptr<CObject>(RemoveAt(pos)); }
    // Removes and destroys the object; false when it is not in the list.
    bool remove(CObject* obj);
    // Removes and destroys every entry.
    void clear() {
        cursor_ = -1;
        RemoveAll();
    }

  private:
    // An index, so that removing entries never leaves the cursor on a freed node.
    int cursor_ = -1;
};

}  // namespace base
