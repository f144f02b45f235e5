#pragma once
// The in-place text editor: a window over the platform's edit-window service that shows the texts of
// its view (pages of view objects), keeps a blinking caret, follows its text's size, paints every
// attached text with list numbering and tells its parent through numbered notifications what changed.
// The hidden shared container lays out and draws object texts through the same editor.
#include <cstdint>
#include <memory>
#include <vector>

#include "docmodel/kwstring.h"
#include "docmodel/char_format.h"
#include "docmodel/fwd.h"
#include "platform/edit_window.h"
#include "platform/text_input.h"
#include "render/fwd.h"
#include "richtext/text_edit_ops.h"
#include "richtext/text_view.h"

class QWidget;

namespace richtext {

using platform::LPARAM;
using platform::LRESULT;
using platform::WPARAM;

// Notifications to the parent window.
enum : UINT {
    kNotifyBullet = 1544,
    kNotifyCharAttrib = 1545,
    kNotifyColour = 1546,
    kNotifyParagFlags = 1547,
    kNotifyResized = 1554,
    kNotifyEscape = 1555,
    kNotifyTextChanged = 1556,
    kNotifyTab = 1557,
    kNotifyLevels = 1558,
    kNotifyButtonUp = 1559,
    kNotifyDragOut = 1560,
    kOutlineNotify = 2024,
    kOutlineTextChanged = 2028,
    kOutlineSelectionChanged = 2029,
};
constexpr UINT kCaretTimerId = 2830;
constexpr UINT kCaretBlinkMs = 500;
constexpr UINT kEditorId = 120;

class ZTextEdit : public platform::EditWindowHandler, public platform::TextInputHandler {
  public:
    // Without noCreate the window is made at once: hidden, empty, in `parent` (none when null).
    ZTextEdit(QWidget* parent, uint32_t style, bool noCreate);
    ~ZTextEdit() override;
    ZTextEdit(const ZTextEdit&) = delete;
    ZTextEdit& operator=(const ZTextEdit&) = delete;

    virtual bool Create(uint32_t style, const RECT& rect, QWidget* parent, UINT id);
    void Reset();
    platform::EditWindow* window() const { return window_.get(); }
    bool IsVisible() const;

    // The added operations.
    virtual void OnOutlineDeleteKey(bool backward);
    virtual void InsertFormattedText(const docmodel::KWString& text, ZCharFormat* format, bool recordUndo, uint32_t styleFollow,
                                     bool notify);
    virtual bool IsImeEnabled() { return true; }
    virtual void OnOutlineEnter(int kind, int modifiers);

    // Accessors.
    ZTextViewObject* GetViewObject(int page, int object) const;
    ZTextDoc* GetTextDoc(int page, int object) const;
    ZTextFormatCache* GetFormatCache(int page, int object) const;
    bool IsEmpty() const;
    bool IsOutlineMode() const;
    ZTextView* view() const { return view_.get(); }
    ZTextCaret* caret() const { return caret_.get(); }
    ZCharFormatPool* formatPool() const { return pool_; }
    docmodel::CVelmarDoc* document() const { return document_; }

    // Window messages.
    void OnPaint(platform::DeviceContext& dc, const RECT& update) override;
    void OnSize(int width, int height) override;
    void OnTimer(UINT id) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnRightUp(POINT client) override;

    // Notifications.
    LRESULT Notify(UINT message, WPARAM wParam, LPARAM lParam);
    void NotifyTextChanged();
    void NotifyTextChangedWith(const int32_t* record);

    // Caret, background, relayout.
    void StartCaretTimer(bool on);
    void ShowCaret(bool shown);
    void CheckBackground();
    void RelayoutAndInvalidate(bool remeasure, const RECT* selectionRect, bool forceFull);
    void InvalidateArea(const RECT* rect);
    // Nothing without a host view.
    void RecordUndo(int kind);

    // Editing and formatting, as far as containers need them.
    void SetPlainText(const docmodel::KWString& text);
    // Plain text of every view object in order: appended to `wide` when given, else returned in the
    // ANSI code page.
    base::KString GetAllText(docmodel::KWString* wide, bool withBullets) const;
    docmodel::KWString GetAllTextW(bool withBullets) const;
    ZCharFormat* GetTypingFormat() const;
    void UpdateCaretFormat();
    void ApplyCharFormatAll(ZCharFormat* format, uint32_t mask);
    void ApplyAttribAll(const ZCharAttrib& attrib);
    void ApplyColourAll(const ZTextColour& colour);
    bool GetCaretParagFormat(ZParagFormat& out) const;
    uint16_t GetCaretParagFlags() const;
    void ApplyParagFormat(const ZParagFormat* format, uint32_t mask, bool wholeText, bool recordUndo);
    void SetParagFormatAll(const ZParagFormat& format, bool recordUndo);
    void SetZoomPercent(int percent);
    void SetZoom(int percent);
    void SetTextWidth(int width);
    void Redraw();
    void ClearDirty() { dirty_ = TextPos{}; }

    // Attaching texts.
    bool AttachText(std::unique_ptr<ZTextDoc> doc, int styleEdit, int styleSync, bool relayoutNow, bool keepView,
                    bool outline);
    void DetachText();
    bool AddViewObject(int page, std::unique_ptr<ZTextDoc> doc, int flags);
    bool AttachObject(std::unique_ptr<ZTextViewObject> object, int styleEdit, int styleSync, bool relayoutNow,
                      bool keepView, bool outline);
    bool AddExistingViewObject(int page, std::unique_ptr<ZTextViewObject> object);
    std::unique_ptr<ZTextViewObject> DetachDocument();
    int ResetLinks();
    bool SyncMasterStyles(int mode);
    void StoreLevelStyles();

    // Measuring, auto-size, painting.
    void AutoSize(render::KPainter* painter, bool resizeWindow);
    RECT MeasureText(render::KPainter* painter, const RECT& reference, int* widest);
    void OnSizeRelayout();
    void PaintAll(render::KPainter* painter, const RECT& update);
    void PaintObject(render::KPainter* painter, ZTextViewObject* object, const RECT& update, int yOffset);
    // The action regions of the first text's link runs, where the host placed the editor.
    int CollectParagRects(std::vector<CSlideObjectAction>& regions);
    void SetBackgroundColour(COLORREF colour);

    // Editing commands, keys, mouse, clipboard and the input method.
    void InsertStringAtCaret(const docmodel::KWString& text, bool recordUndo, bool notify);
    docmodel::KWString CutChars(const TextPos& pos, int count);
    int FontIndexForText(const base::KString& text) const;
    void SelectAll();
    void SetSelectAll(bool on);
    void DeleteSelectionIfAny(int selection);
    void DeleteSelection();
    RECT SelectionRect(const TextPos& start, const TextPos& end) const;
    bool GetCaretColour(ZTextColour& out) const;
    bool GetSelectionCharFormat(docmodel::TextAttributeSet& summary, uint32_t* scripts = nullptr);
    void ApplyCharFormat(ZCharFormat* format, uint32_t mask, bool wholeText);
    void ApplyFontChange(const ZFontFaceSet& settings, uint32_t request);
    void SetColour(const ZTextColour& colour);
    void ApplyColourToParagraphs(const ZTextColour& colour);
    void SetParagFormat(const ZParagFormat* format, uint32_t mask);
    void SetBulletFormat(const ZParagFormat& format, bool wholeText);
    void SetParaTopGap(int gap);
    void SetParaBottomGap(int gap);
    void SetParagAttrib(int value, uint32_t mask);
    void StepIndent(int step);
    void Indent() { StepIndent(1); }
    void Outdent() { StepIndent(-1); }
    void SetParagFlags(uint16_t flags);
    void DeleteForward();
    void DeleteKey(int kind, bool control);
    void Copy();
    void Cut();
    void Clear();
    void CopyToClipboard();
    // Pastes `block` (a private block) when given, else what the clipboard holds; true when text went in.
    bool Paste(const std::string* block = nullptr);
    // The edit commands of the host's menu.
    enum : UINT { kCmdCut = 57635, kCmdCopy = 57634, kCmdPaste = 57637, kCmdClear = 11110 };
    void OnCommand(UINT id);
    bool IsCommandEnabled(UINT id) const;

    void HandleKey(UINT modifiers, UINT code, const docmodel::KWString& text, bool isKey);
    void MoveCaret(int kind, bool extend, bool word);
    void MoveCaretBy(int kind, bool word);
    void HitTestView(POINT point, bool markBackgroundStale = true);
    void OnButtonDown(UINT modifiers, int x, int y);
    void OnMouseMoveTo(UINT modifiers, int x, int y);
    void OnButtonUp(UINT modifiers, int x, int y, bool left);
    void OnDoubleClick();
    void Undo();
    void Redo();
    void StepFontSize(int step) { StepSize(step, true); }
    void StepSize(int step, bool fontSize);
    int SetHyperlink(ZTextDoc* doc, int from, int to, const docmodel::ObjectActionTable* actions);
    void ReplaceLinkRef(ZTextDoc* doc, int newId, int oldId);
    ZTextUndoLink* undoLink() const { return undoLink_.get(); }

    // Window input.
    void OnKeyDown(UINT vk, UINT modifiers) override;
    void OnChar(char16_t ch) override;
    void OnMouseDown(POINT client, UINT modifiers, bool doubleClick) override;
    void OnMouseMove(POINT client, UINT modifiers, bool leftHeld) override;
    void OnMouseUp(POINT client, UINT modifiers) override;
    // The input method's steps.
    void OnImeStartComposition() override;
    void OnImeComposition(const std::u16string& text) override;
    void OnImeResult(const std::u16string& text) override;
    RECT ImeCaretRect() const override;
    int32_t compositionStart() const { return compositionStart_; }
    void RemoveComposition();
    void RunUndoStep(bool redo);
    int32_t compositionLength() const { return compositionLength_; }

    // Where the host put the editor (the view's placement rectangle) and the text's bounds.
    RECT placement{};
    RECT secondArea{};

    // Set by the text container.
    bool keepLayouts = false;
    int layoutOption = 0;
    docmodel::PageRecord* page = nullptr;
    ZTextHostView* hostView = nullptr;
    // The host's text undo, its text context's (the container's document's); unset, nothing is recorded.
    TextUndoSeams undoSeams;
    int styleSync = 0;
    int styleSyncDirty = 0;

    // The dirty position: all zero from the start, page -1 nothing pending.
    TextPos dirty() const { return dirty_; }
    void SetDirty(const TextPos& pos) { dirty_ = pos; }
    bool caretDrawn() const { return caretDrawn_; }
    int blinkPhase() const { return blinkPhase_; }
    UINT caretTimer() const { return caretTimer_; }

  protected:
    std::unique_ptr<platform::EditWindow> window_;
    std::unique_ptr<ZTextCaret> caret_;
    TextPos dirty_{};
    docmodel::CVelmarDoc* document_ = nullptr;
    int autoSizeDepth_ = 0;
    bool backgroundStale_ = true;
    bool fullRedraw_ = true;
    bool selecting_ = false;
    bool wordSelecting_ = false;
    POINT buttonDown_{};
    int32_t compositionStart_ = -1;
    int32_t compositionLength_ = -1;
    uint8_t pendingLead_[4]{};
    int16_t pendingBytes_ = 0;
    std::unique_ptr<ZTextUndoLink> undoLink_;
    UINT caretTimer_ = 0;
    int blinkPhase_ = 0;
    bool caretDrawn_ = false;
    int paintRetries_ = 0;  // how often in a row a paint was put off to take in a cut caret
    uint16_t lastParagFlags_ = 0;
    std::unique_ptr<ZTextView> view_;
    ZCharFormatPool* pool_ = nullptr;

  private:
    // The caret line in client pixels (x, top, bottom); false when the caret has no place.
    bool CaretLine(int& x, int& top, int& bottom);
    void DrawCaretLine(bool shown);
    void EnsureCaret();
    void TakeLinksFrom(ZTextDoc* doc);
};

// Selection 0 spans more than one view page, or runs from the start of the caret's page to its end.
bool SelectionCoversPages(const ZTextView& view, const TextPos& caret);

// The clipboard format of the editor's own data, registered once for all editors.
UINT TextEditClipboardFormat();

}  // namespace richtext
