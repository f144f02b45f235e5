#pragma once
// A document's own defaults for new objects, its recent colours, and the editing layer's tool-state
// block (held by the document's context) with its undo recorder.
#include <cstdint>
#include <vector>

#include "docmodel/fwd.h"
#include "docmodel/object_ops.h"
#include "platform/byte_cursor.h"

namespace docmodel {

class CDefaultPropertyManager {
  public:
    // Defaults come from `env` where the document sets none of its own; it outlives the manager.
    explicit CDefaultPropertyManager(const DocEnvironment& env) : env_(env) { ResetToSettings(); }
    explicit CDefaultPropertyManager(const DocEnvironment&&) = delete;
    virtual ~CDefaultPropertyManager() = default;

    void ResetToSettings();
    void GetFillDefaults(FillRecord& fill) const;
    void GetLineDefaults(LineRecord& line) const;
    void GetTextAttrDefaults(TextAttribute& attr) const;
    ColorRecord GetTextColorDefaults() const;
    void InitTextBlock(ObjectRecord& obj) const;
    // Resets, then reads the stored block; the bytes read (0 with `ok` false when it is cut short).
    size_t Read(platform::ByteReader& in, bool* ok = nullptr);

    bool hasFill() const { return hasFill_ != 0; }
    bool hasLine() const { return hasLine_ != 0; }
    bool hasText() const { return hasText_ != 0; }

  private:
    const DocEnvironment& env_;
    FillRecord fill_;
    LineRecord line_;
    TextAttribute text_;
    ColorRecord textColor_;
    uint16_t textColorTail_ = 0;
    uint32_t hasFill_ = 0, hasLine_ = 0, hasText_ = 0;
};

class CRecentColorManager {
  public:
    virtual ~CRecentColorManager() = default;
    // Empties the list, then reads the value, the count and the colours; returns the count read.
    int32_t Read(platform::ByteReader& in);
    const std::vector<COLORREF>& colours() const { return colours_; }
    uint32_t value() const { return value_; }
    void Add(COLORREF c) { colours_.push_back(c); }

  private:
    std::vector<COLORREF> colours_;
    uint32_t value_ = 0;
};

constexpr int32_t kNoAction = 22780;

// The editing layer's tool state.
struct DrawToolState {
    int32_t actionKey = kNoAction;  // the pending action; kNoAction when none
    uint16_t toolMode = 0;          // 0 selection; 16 table tool, 22 table creation, 18 handle tracking
    uint16_t spare = 0;
    uint16_t subType = 0;  // the table tool's 1 pen, 2 eraser; the other tools' variants and classes
    uint16_t variant = 0;  // the class variant given with an object class
    EditScratchRecord scratch;
    int32_t actionClosed = 1;
    void SetToolSubType(uint16_t t) { subType = t; }
};

// The undo recorder keeps nothing: the action key never leaves kNoAction, so no action is closed.
class CUndoRecorder {
  public:
    static void EndAction(DrawToolState& tools, int force);
    static int CheckAction(DrawToolState& tools, int32_t key, uint16_t mode, uint16_t subType, uint16_t value);
};

}  // namespace docmodel
