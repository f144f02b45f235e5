#pragma once
// A general tree of named nodes. Each node owns its children and one attached object; child slots are
// reserved in steps of 10.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/kstring.h"
#include "base/oblist.h"

namespace docmodel {

class CContentsTreeItem {
  public:
    CContentsTreeItem(CContentsTreeItem* parent, int32_t value, const base::KString& name)
        : parent_(parent), value_(value), name_(name) {}
    CContentsTreeItem(const CContentsTreeItem&) = delete;
    CContentsTreeItem& operator=(const CContentsTreeItem&) = delete;
    // Destroys the children, then the attached object.
    virtual ~CContentsTreeItem();

    // Destroys every child; capacity and count 0.
    virtual void RemoveAll();
    // Room for n more children: capacity becomes count + n rounded up to a multiple of 10. Returns 1.
    virtual int Reserve(int n);
    // Index of the child, -1 when absent.
    virtual int IndexOf(const CContentsTreeItem* child) const;
    // Appends the child (which the node then owns). Returns 1.
    virtual int Append(std::unique_ptr<CContentsTreeItem> child);
    // Takes the child out, closing the gap, and hands it back undestroyed; null when absent.
    virtual std::unique_ptr<CContentsTreeItem> Remove(const CContentsTreeItem* child);

    CContentsTreeItem* GetParent() const { return parent_; }
    int32_t GetValue() const { return value_; }
    const base::KString& GetName() const { return name_; }
    base::KString text2;
    base::KString text3;
    base::CObject* GetAttached() const { return attached_.get(); }
    void SetAttached(std::unique_ptr<base::CObject> object) { attached_ = std::move(object); }
    int GetCapacity() const { return capacity_; }
    int GetCount() const { return static_cast<int>(children_.size()); }
    CContentsTreeItem* GetChild(int index) const;

  private:
    CContentsTreeItem* parent_ = nullptr;  // not owned
    int32_t value_ = 0;
    base::KString name_;
    std::unique_ptr<base::CObject> attached_;
    int capacity_ = 0;
    std::vector<std::unique_ptr<CContentsTreeItem>> children_;
};

class CContentsTree : public CContentsTreeItem {
  public:
    using CContentsTreeItem::CContentsTreeItem;
    ~CContentsTree() override;
};

// The one root node "root" of the process (parent none, value 0), alive for the whole run.
CContentsTree& GetContentsRoot();

}  // namespace docmodel
