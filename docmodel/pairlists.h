#pragma once
// Lists of wide strings and small pair objects kept in object lists that serve as linear maps: keys
// are unique (setting an existing key replaces its value), order is insertion order, every search runs
// from the head and the first match wins. Each list owns its entries.
#include <cstdint>
#include <memory>

#include "base/kstring.h"
#include "base/oblist.h"
#include "docmodel/kwstring.h"

namespace docmodel {

// An owning list of KWString entries.
class KWStringList : public base::CObList {
  public:
    explicit KWStringList(int blockSize = 10) : base::CObList(blockSize, true) {}
    KWStringList(const KWStringList& other) : base::CObList(10, true) { *this = other; }
    // Replaces the entries by copies of the other list's entries.
    KWStringList& operator=(const KWStringList& other);

    // A copy of the entry; empty for a null entry or an index outside the list.
    KWString GetAt(int index) const;
    // Appends a copy; returns its index.
    int AddTail(const KWString& text);
    // Index of the first entry equal to text, or -1.
    int Find(const KWString& text) const;
    // The pieces of text between separators, empty pieces kept except after a final separator.
    static KWStringList Split(char16_t separator, const KWString& text);
};

struct KWStringPairObj : base::CObject {
    KWStringPairObj(const KWString& k, const KWString& v) : key(k), value(v) {}
    KWString key;
    KWString value;
};

// The common part of the integer-keyed pairs.
struct KIntKeyPair : base::CObject {
    explicit KIntKeyPair(int32_t k) : key(k) {}
    int32_t key = 0;
};

struct KIntStrPairObj : KIntKeyPair {
    KIntStrPairObj(int32_t k, const base::KString& v) : KIntKeyPair(k), value(v) {}
    base::KString value;
};

struct KIntPtrPairObj : KIntKeyPair {
    KIntPtrPairObj(int32_t k, std::unique_ptr<base::CObject> v) : KIntKeyPair(k), value(std::move(v)) {}
    std::unique_ptr<base::CObject> value;
};

class WStringPairList : public base::CObList {
  public:
    WStringPairList() : base::CObList(10, true) {}
    KWStringPairObj* Find(const KWString& key) const;
    // The value of the key, or a shared empty string.
    const KWString& Lookup(const KWString& key) const;
    int SetAt(const KWString& key, const KWString& value);
    void CopyFrom(const WStringPairList& other);
    // Deletes every pair.
    void Destroy() { base::DeleteAllObjects(*this); }
};

class IntKeyList : public base::CObList {
  public:
    // Removes the first pair with the key and destroys it with its value; 1 when found.
    int RemoveKey(int32_t key);
    void Destroy() { base::DeleteAllObjects(*this); }

  protected:
    IntKeyList() : base::CObList(10, true) {}
    KIntKeyPair* FindKey(int32_t key) const;
    // The pair at index (null outside the list or for a null entry); stores its key when asked.
    KIntKeyPair* PairAt(int index, int32_t* key) const;
};

class IntStrList : public IntKeyList {
  public:
    KIntStrPairObj* Find(int32_t key) const;
    int SetAt(int32_t key, const base::KString& text);
    // The text of the index-th pair, null outside the list.
    const base::KString* GetValueAt(int index, int32_t* key = nullptr) const;
};

class IntPtrList : public IntKeyList {
  public:
    KIntPtrPairObj* Find(int32_t key) const;
    // The stored object, or null.
    base::CObject* Lookup(int32_t key) const;
    base::CObject* Get(int32_t key) const { return Lookup(key); }
    // Stores the object under the key, destroying the object the key held.
    int SetAt(int32_t key, std::unique_ptr<base::CObject> object);
    // Removes the pair and hands its object to the caller; null when the key is absent.
    std::unique_ptr<base::CObject> Detach(int32_t key);
    // The object of the index-th pair, null outside the list.
    base::CObject* GetValueAt(int index, int32_t* key = nullptr) const;
};

}  // namespace docmodel
