#include "docmodel/pairlists.h"

namespace docmodel {

using base::CObList;
using base::CObject;
using base::KString;
using base::POSITION;

namespace {

template <typename T, typename List, typename Match>
T* FindFirst(const List& list, Match match) {
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        auto* entry = dynamic_cast<T*>(list.GetNext(pos));
        if (entry && match(*entry)) return entry;
    }
    return nullptr;
}

}  // namespace

KWStringList& KWStringList::operator=(const KWStringList& other) {
    if (this == &other) return *this;
    RemoveAll();
    for (POSITION pos = other.GetHeadPosition(); pos;)
        if (auto* s = dynamic_cast<KWString*>(other.GetNext(pos)))
            CObList::AddTail(std::make_unique<KWString>(*s));
    return *this;
}

KWString KWStringList::GetAt(int index) const {
    auto* s = dynamic_cast<KWString*>(CObList::GetAt(FindIndex(index)));
    return s ? *s : KWString();
}

int KWStringList::AddTail(const KWString& text) {
    CObList::AddTail(std::make_unique<KWString>(text));
    return GetCount() - 1;
}

int KWStringList::Find(const KWString& text) const {
    int index = 0;
    for (POSITION pos = GetHeadPosition(); pos; ++index) {
        auto* s = dynamic_cast<KWString*>(GetNext(pos));
        if (s && *s == text) return index;
    }
    return -1;
}

KWStringList KWStringList::Split(char16_t separator, const KWString& text) {
    KWStringList list;
    KWString rest(text), head;
    while (SplitAtChar(head, rest, separator)) list.AddTail(head);
    return list;
}

KWStringPairObj* WStringPairList::Find(const KWString& key) const {
    return FindFirst<KWStringPairObj>(*this, [&](const KWStringPairObj& p) { return p.key == key; });
}

const KWString& WStringPairList::Lookup(const KWString& key) const {
    static const KWString empty;
    const KWStringPairObj* pair = Find(key);
    return pair ? pair->value : empty;
}

int WStringPairList::SetAt(const KWString& key, const KWString& value) {
    if (KWStringPairObj* pair = Find(key)) {
        pair->value = value;
    } else {
        AddTail(std::make_unique<KWStringPairObj>(key, value));
    }
    return 1;
}

void WStringPairList::CopyFrom(const WStringPairList& other) {
    if (this == &other) return;
    for (POSITION pos = other.GetHeadPosition(); pos;)
        if (auto* pair = dynamic_cast<KWStringPairObj*>(other.GetNext(pos))) SetAt(pair->key, pair->value);
}

KIntKeyPair* IntKeyList::FindKey(int32_t key) const {
    return FindFirst<KIntKeyPair>(*this, [&](const KIntKeyPair& p) { return p.key == key; });
}

int IntKeyList::RemoveKey(int32_t key) {
    KIntKeyPair* pair = FindKey(key);
    if (!pair) return 0;
    std::unique_ptr<CObject> gone(RemoveAt(CObList::Find(pair)));
    return 1;
}

KIntKeyPair* IntKeyList::PairAt(int index, int32_t* key) const {
    auto* pair = dynamic_cast<KIntKeyPair*>(GetAt(FindIndex(index)));
    if (pair && key) *key = pair->key;
    return pair;
}

KIntStrPairObj* IntStrList::Find(int32_t key) const {
    return dynamic_cast<KIntStrPairObj*>(FindKey(key));
}

int IntStrList::SetAt(int32_t key, const KString& text) {
    if (KIntStrPairObj* pair = Find(key)) {
        pair->value = text;
    } else {
        AddTail(std::make_unique<KIntStrPairObj>(key, text));
    }
    return 1;
}

const KString* IntStrList::GetValueAt(int index, int32_t* key) const {
    auto* pair = dynamic_cast<KIntStrPairObj*>(PairAt(index, key));
    return pair ? &pair->value : nullptr;
}

KIntPtrPairObj* IntPtrList::Find(int32_t key) const {
    return dynamic_cast<KIntPtrPairObj*>(FindKey(key));
}

CObject* IntPtrList::Lookup(int32_t key) const {
    KIntPtrPairObj* pair = Find(key);
    return pair ? pair->value.get() : nullptr;
}

int IntPtrList::SetAt(int32_t key, std::unique_ptr<CObject> object) {
    if (KIntPtrPairObj* pair = Find(key)) {
        pair->value = std::move(object);
    } else {
        AddTail(std::make_unique<KIntPtrPairObj>(key, std::move(object)));
    }
    return 1;
}

std::unique_ptr<CObject> IntPtrList::Detach(int32_t key) {
    KIntPtrPairObj* pair = Find(key);
    if (!pair) return nullptr;
    std::unique_ptr<CObject> object = std::move(pair->value);
    std::unique_ptr<CObject> gone(RemoveAt(CObList::Find(pair)));
    return object;
}

CObject* IntPtrList::GetValueAt(int index, int32_t* key) const {
    auto* pair = dynamic_cast<KIntPtrPairObj*>(PairAt(index, key));
    return pair ? pair->value.get() : nullptr;
}

}  // namespace docmodel
