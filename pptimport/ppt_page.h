#pragma once
// One imported page (slide, notes page, master or handout) with its own values and its shape tree.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pptimport/ppt_shapes.h"
#include "pptimport/ppt_text.h"

namespace pptimport {

class CPowerPointReader;
class RecordCursor;
struct RecordHeader;

// The six words of a connector rule: rule id, shapes A and B, the connector, the sites on A and B.
struct CConnectorInfo {
    uint32_t ruleId = 0, shapeA = 0, shapeB = 0, connector = 0, siteA = 0, siteB = 0;
};

// The first 36 bytes of a picture entry of the page's own picture list.
struct BlipEntry {
    uint8_t winType = 0;
    uint8_t macType = 0;
    std::array<uint8_t, 16> uid{};
    uint16_t tag = 0;
    uint32_t size = 0;
    uint32_t refCount = 0;
    uint32_t offset = 0;
    uint8_t usage = 0;
    uint8_t nameLength = 0;
    static BlipEntry Parse(std::span<const uint8_t> body);
};

class CPptDrawObjectCtrl {
  public:
    CPptDrawObjectCtrl(CPowerPointReader& reader, int32_t persistId, uint32_t offset);
    virtual ~CPptDrawObjectCtrl();

    // Walks one record at the cursor and its children; false only when the record is longer than the
    // bytes left.
    bool ParseSlideContainer(RecordCursor& cursor, const RecordHeader* parent,
                             const RecordHeader* grandparent);

    int32_t GetPersistRef() const { return persistId_; }
    uint32_t GetStreamOffset() const { return offset_; }
    const CPptStyleItem* FindStyle(int32_t type, bool ownOnly) const;
    int32_t GetMaxStyleType() const { return styles_.GetMaxType(); }
    uint32_t GetHeaderFooterFlags() const { return uint32_t(hfFlags_) | uint32_t(hfFormat_) << 16; }
    const std::u16string* GetHeaderFooterText(int n) const;
    uint32_t GetSchemeColor(int n) const { return n >= 0 && n < 8 ? scheme_[static_cast<size_t>(n)] : 0; }
    int32_t GetSchemeCount() const { return schemeCount_; }
    // The count starts at -1: one scheme taken leaves it at 0.
    bool HasColorScheme() const { return schemeCount_ >= 0; }
    int32_t GetObjectCount() const { return static_cast<int32_t>(objects_.size()); }
    ObjectItem* GetObjectAt(int32_t n) const;
    DrawingObject* GetBackgroundObject() const { return background_.get(); }
    bool IsMasterBeingRead() const;
    const CTextboxStr* GetTextbox(int32_t index) const;
    const std::u16string* GetPageName() const { return pageName_ ? &*pageName_ : nullptr; }
    const std::vector<CConnectorInfo>& ConnectorRules() const { return rules_; }
    const std::vector<BlipEntry>& PictureEntries() const { return pictures_; }

    int32_t pageCode = 0;
    uint32_t placeholderTypes[2] = {0, 0};
    int32_t masterRef = 0;
    int32_t notesRef = -1;
    uint32_t slideFlags = 0;
    int32_t hidden = 0;
    int32_t slideTime = 0;
    uint16_t advanceFlags = 0;
    uint8_t transitionDirection = 0;  // byte 8 of the show-info atom
    uint8_t transitionType = 0;       // byte 9: the effect
    uint16_t transitionSpeed = 0;
    uint32_t transitionSound = 0;      // the sound collection's id of the sound the slide starts with
    bool transitionStopsSound = false;  // the slide stops the sound that plays
    uint32_t drawingWords[6] = {};

    CPowerPointReader& Reader() const { return reader_; }

  private:
    bool WalkChildren(RecordCursor& cursor, const struct Record& r, const RecordHeader* parent);
    void HandleAtom(const RecordHeader& h, std::span<const uint8_t> body, const RecordHeader* parent,
                    const RecordHeader* grandparent);
    void ParseShapeProperties(std::span<const uint8_t> body, const RecordHeader& h, bool background);
    bool CreateShapeItem(uint32_t flags, std::span<const uint8_t> body, const RecordHeader& h);
    void CreateBackgroundObject();
    void CreateMemoItem();
    void AddTopObject(std::unique_ptr<DrawingObject> obj);
    void SetColorScheme(std::span<const uint8_t> body);
    void AnchorChild(const RECT& r);
    void AddConnectorRule(std::span<const uint8_t> body, const RecordHeader* solver);

    CPowerPointReader& reader_;
    int32_t persistId_;
    uint32_t offset_;
    CPptStyleCtrl styles_;
    int32_t schemeCount_ = -1;
    std::array<uint32_t, 8> scheme_{};
    ObjectItem* current_ = nullptr;
    std::vector<std::unique_ptr<DrawingObject>> objects_;
    std::unique_ptr<DrawingObject> background_;
    RECT pendingGroupRect_{};
    bool pendingGroup_ = false;
    std::vector<BlipEntry> pictures_;
    int32_t groupDepth_ = 0;
    int32_t lastEnteredDepth_ = 0;
    bool leftGroup_ = false;
    bool shapeSeen_ = false;
    std::vector<CConnectorInfo> rules_;
    std::optional<uint32_t> ruleCapacity_;
    uint16_t hfFlags_ = 0;
    uint16_t hfFormat_ = 0;
    std::optional<std::u16string> hfText_[3];
    std::optional<std::u16string> pageName_;
};

}  // namespace pptimport
