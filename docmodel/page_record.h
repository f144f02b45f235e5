#pragma once
// One slide or master page: layers, page properties, its object chain and its attached records.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "docmodel/records.h"

namespace docmodel {

constexpr int kMaxLayers = 30;
constexpr int kMaxLayerName = 18;
constexpr int kMaxGuides = 50;
constexpr int kMaxPageObjects = 90000;

struct LayerEntry {
    uint16_t word0 = 0;
    uint16_t flags = 0;  // bit 0 set on every layer but the current one
    std::string name;    // ANSI, at most 18 bytes
};

// The 288 bytes of page properties.
struct PageProperties {
    std::array<uint8_t, 288> plain{};  // unnamed places, carried unchanged
    int16_t paperCode = 0;
    int16_t orientation = 0;
    int32_t width = 0, height = 0;  // document units
    int32_t derivedWidth = 0, derivedHeight = 0;
    uint16_t master = 0;  // 1-based index into the master set, 0 = none
    FillRecord background;
    uint16_t pageFlags = 0;         // 0x1 draw the master's objects, 0x4 use the master's background
    uint16_t firstNumber = 0;       // filled in by page-setup queries: the first slide number
    uint16_t notesOrientation = 0;  // and the notes master's orientation
    uint16_t value1080 = 0;
    uint16_t hidden = 0;
    std::string name;  // ANSI, at most 39 bytes
    std::array<uint8_t, 128> textField{};
};

struct GuideSet {
    uint16_t count = 0;
    std::array<int32_t, kMaxGuides> positions{};
    friend bool operator==(const GuideSet&, const GuideSet&) = default;
};
struct Guides {
    GuideSet horizontal, vertical;
    friend bool operator==(const Guides&, const Guides&) = default;
};

struct TimingBlock {
    uint16_t transition = 0;
    uint8_t speed = 0, direction = 0;
    uint16_t timingWord = 0;  // 0x4005 on a first slide
    std::optional<MediaReference> sound;
    std::array<uint8_t, 4> rest{};
};

struct ColourScheme {
    std::vector<ColorRecord> colors;  // at most 64
    std::array<uint8_t, 64> name{};
};

struct HeaderFooterRecord {
    std::array<uint8_t, 48> plain{};
    std::array<std::u16string, 3> texts;
};

struct TextStyleTable {
    uint16_t capacity = 0;
    std::vector<TextStyleRecord> entries;
};

struct PageRecord {
    std::array<uint8_t, 2040> plain{};  // unnamed places of the stored image
    uint16_t layerCount = 0;
    uint16_t currentLayer = 0;
    std::array<LayerEntry, kMaxLayers> layers;
    PageProperties props;
    uint16_t slideValue = 0;
    ObjectChain objects;
    RECT workRect;
    RECT centreScroll;        // centre x, centre y, scroll width, scroll height
    uint16_t masterKind = 0;  // 0 slide; 1 title, 2 slide, 4 notes, 8 handout master
    uint16_t word1310 = 0;
    Guides guides;
    int16_t pageForm = 0;
    TimingBlock timing;
    ColourScheme colourScheme;
    std::optional<std::string> note;  // UTF-8
    std::vector<int32_t> animationOrder;
    std::optional<HeaderFooterRecord> headerFooter;
    TextStyleTable textStyles;

    int32_t objectCount() const { return static_cast<int32_t>(objects.size()); }
};

// Layer table operations that need no document.
void InitLayerTable(PageRecord& page, int count, int current,
                    const std::array<LayerEntry, kMaxLayers>& entries);

}  // namespace docmodel
