/*
 * Keeps the ordered children of tree nodes, with ownership passing in through Append and back out
 * through Remove. Neither call touches the parent pointer, which is fixed at construction, so a
 * node should be built with the parent it will be appended to.
 */
#include "docmodel/src/contentstree.h"

#include <algorithm>

namespace docmodel {

namespace {

// Made before main and destroyed at exit.
CContentsTree g_contentsRoot(nullptr, 0, "root");

}  // namespace

CContentsTreeItem::~CContentsTreeItem() {
    // Not virtual dispatch here: the base's own removal.
    CContentsTreeItem::RemoveAll();
    attached_.reset();
}

void CContentsTreeItem::RemoveAll() {
    children_.clear();
    children_.shrink_to_fit();
    capacity_ = 0;
}

int CContentsTreeItem::Reserve(int n) {
    int needed = GetCount() + std::max(n, 0);
    if (capacity_ < needed) {
        // Rounds up to a multiple of 10: 10 stays 10 and 11 becomes 20.
        capacity_ = (needed + 9) / 10 * 10;
        children_.reserve(static_cast<size_t>(capacity_));
    }
    return 1;
}

int CContentsTreeItem::IndexOf(const CContentsTreeItem* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

int CContentsTreeItem::Append(std::unique_ptr<CContentsTreeItem> child) {
    Reserve(1);
    children_.push_back(std::move(child));
    return 1;
}

std::unique_ptr<CContentsTreeItem> CContentsTreeItem::Remove(const CContentsTreeItem* child) {
    int index = IndexOf(child);
    if (index < 0) return nullptr;
    // The pointer is moved out first, so the erase destroys only an empty slot and the child lives
    // on with the caller.
    std::unique_ptr<CContentsTreeItem> taken = std::move(children_[static_cast<size_t>(index)]);
    children_.erase(children_.begin() + index);
    return taken;
}

CContentsTreeItem* CContentsTreeItem::GetChild(int index) const {
    return index >= 0 && index < GetCount() ? children_[static_cast<size_t>(index)].get() : nullptr;
}

CContentsTree::~CContentsTree() = default;

CContentsTree& GetContentsRoot() {
    return g_contentsRoot;
}

}  // namespace docmodel
