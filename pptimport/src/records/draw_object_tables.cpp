// Which property id reaches which field of a shape, and the default adjust values of each shape code.
#include <array>

#include "pptimport/src/records/draw_object_tables.h"

namespace pptimport {
namespace {

using P = ShapeProperties;

// Searched from the top, so ids must be unique; the ascending order only helps the reader. Ids 327
// to 336 do not belong here, because SetProperty stores them before it looks at this table. A
// field may appear twice only if its store mode can combine values, as textBoolProps does with Or.
constexpr PropertySlot kBaseSlots[] = {
    {4, &P::rotation, Store::Raw},
    {128, &P::textId, Store::Raw},
    {129, &P::textLeft, Store::Raw},
    {130, &P::textTop, Store::Raw},
    {131, &P::textRight, Store::Raw},
    {132, &P::textBottom, Store::Raw},
    {133, &P::textWrap, Store::Raw},
    {135, &P::textAnchor, Store::Raw},
    {190, &P::textBoolProps, Store::Or},
    {191, &P::textBoolProps, Store::Or},
    {384, &P::fillType, Store::Raw},
    {385, &P::fillColor, Store::Raw},
    {386, &P::fillTransparency, Store::Transparency},
    {387, &P::fillBackColor, Store::FillBackColor},
    {388, &P::fillBackTransparency, Store::Transparency},
    {389, &P::fillCrMod, Store::Raw},
    {390, &P::fillBlip, Store::Raw},
    {392, &P::fillBlipFlags, Store::Raw},
    {393, &P::fillWidth, Store::Raw},
    {394, &P::fillHeight, Store::Raw},
    {395, &P::fillAngle, Store::Raw},
    {396, &P::fillFocus, Store::Raw},
    {397, &P::fillToLeft, Store::Raw},
    {398, &P::fillToTop, Store::Raw},
    {399, &P::fillToRight, Store::Raw},
    {400, &P::fillToBottom, Store::Raw},
    {401, &P::fillRectLeft, Store::Raw},
    {402, &P::fillRectTop, Store::Raw},
    {403, &P::fillRectRight, Store::Raw},
    {404, &P::fillRectBottom, Store::Raw},
    {405, &P::fillDztype, Store::Raw},
    {406, &P::fillShadePreset, Store::Raw},
    {408, &P::fillOriginX, Store::Raw},
    {409, &P::fillOriginY, Store::Raw},
    {410, &P::fillShapeOriginX, Store::Raw},
    {411, &P::fillShapeOriginY, Store::Raw},
    {412, &P::fillShadeType, Store::Raw},
    {443, &P::filled, Store::Bool},
    {444, &P::hitTestFill, Store::Bool},
    {447, &P::fillBoolProps, Store::Raw},
    {448, &P::lineColor, Store::Raw},
    {459, &P::lineWidth, Store::Raw},
    {461, &P::lineStyle, Store::Raw},
    {462, &P::lineDashing, Store::Raw},
    {464, &P::lineStartArrow, Store::Raw},
    {465, &P::lineEndArrow, Store::Raw},
    {466, &P::lineStartArrowWidth, Store::Raw},
    {467, &P::lineStartArrowLength, Store::Raw},
    {468, &P::lineEndArrowWidth, Store::Raw},
    {469, &P::lineEndArrowLength, Store::Raw},
    {511, &P::lineBoolProps, Store::Raw},
    {512, &P::shadowType, Store::Raw},
    {513, &P::shadowColor, Store::Raw},
    {517, &P::shadowOffsetX, Store::Raw},
    {518, &P::shadowOffsetY, Store::Raw},
    {772, &P::bwMode, Store::Raw},
    {831, &P::background, Store::Bool},
};

using Q = PictureProperties;

// Asked before kBaseSlots for picture frames, so an id listed in both would never reach the shared
// field there. The ids here, 256 to 319, fall in a gap of that table. Values are stored unchanged,
// which is why these rows carry no store mode.
constexpr PictureSlot kPictureSlots[] = {
    {256, &Q::cropTop},      {257, &Q::cropBottom},   {258, &Q::cropLeft},         {259, &Q::cropRight},
    {260, &Q::pictureIndex}, {262, &Q::pictureFlags}, {263, &Q::transparentColor}, {264, &Q::contrast},
    {265, &Q::brightness},   {266, &Q::gamma},        {267, &Q::pictureId},        {268, &Q::dblCrMod},
    {269, &Q::fillCrMod},    {270, &Q::lineCrMod},    {316, &Q::noHitTest},        {317, &Q::grey},
    {318, &Q::biLevel},      {319, &Q::active},
};

// One row serves up to five shape codes with the same defaults. Members left out are zero: {{2,
// 176}, {4000}} gives codes 2, 176, 0, 0, 0 and values 4000, 0, 0, 0, 0. A sixth code needs a
// second row.
struct AdjustRow {
    std::array<int16_t, 5> codes;  // 0 ends the list
    // 32 bits wide because angles are degrees times 65536: -90 degrees is -5898240.
    std::array<int32_t, 5> values;
};

// Angles are fixed degrees.
constexpr AdjustRow kAdjustRows[] = {
    {{2, 176}, {4000}},
    {{5, 127, 128, 184}, {10800}},
    {{7, 8, 9, 11}, {5000}},
    {{10}, {6000}},
    {{13, 67}, {16600, 5500}},
    {{15, 55}, {16000}},
    {{16}, {5500}},
    {{19}, {-90 * 65536}},
    {{21, 185, 186}, {3600}},
    {{22, 23, 183}, {5400}},
    {{41, 44, 47, 50}, {-8288, 24200, -3600}},
    {{42, 45, 48, 51}, {-10088, 24200, -3600}},
    {{43, 46, 49, 52}, {0, 24200, -7200, 21800, 25000}},
    {{53}, {5400, 2600}},
    {{54}, {5400, 19000}},
    {{57, 75, 84, 97, 98}, {2700}},
    {{58, 59, 60, 92}, {2600}},
    {{61, 62, 63, 106}, {700, 27000, 14400}},
    {{64, 188}, {2800, 10800, 0}},
    {{65}, {18900}},
    {{66, 68}, {5000, 5500}},
    {{69, 70}, {5000, 5000}},
    {{76}, {6500, 8500, 4300}},
    {{77, 79, 81, 82}, {5400, 5000, 3600, 8000}},
    {{78, 80}, {14000, 5000, 18000, 8000}},
    {{83}, {5000, 8000, 2500, 9000}},
    {{85, 86}, {1900}},
    {{87, 88}, {1900, 10800}},
    {{89, 90}, {9300, 18000, 6000}},
    {{91}, {15078, 2900}},
    {{93}, {16200, 5400}},
    {{94}, {16000, 5000}},
    {{95}, {180 * 65536, 5400}},
    {{96}, {17600}},
    {{99}, {180 * 65536, 0, 5000}},
    {{102, 105}, {13000, 19400, 14400}},
    {{103, 104}, {13000, 19400, 7200}},
    {{107}, {5400, 5400, 18900}},
    {{108}, {5400, 16200, 2700}},
    {{111, 117, 118, 119, 121}, {4320}},
    {{112}, {2590}},
    {{113}, {4270}},
    {{177}, {17280}},
    {{178, 179, 180, 181}, {-3600, 25000, 19000, 25000}},
    {{182}, {6500, 8500, 6000}},
    {{187}, {8000}},
};

}  // namespace

// Returns null for an unknown id, which SetProperty takes as "ignore this property". The pointer
// refers to a constant table, so it stays valid and the caller must not free it.
const PropertySlot* FindPropertySlot(uint16_t id) {
    for (const PropertySlot& s : kBaseSlots)
        if (s.id == id) return &s;
    return nullptr;
}

// Null means the id is not a picture property, and drawObjPictureFrame then hands it back to the
// shared handling.
const PictureSlot* FindPictureSlot(uint16_t id) {
    for (const PictureSlot& s : kPictureSlots)
        if (s.id == id) return &s;
    return nullptr;
}

// Compares the code with every entry of every row and copies the first match. Code 41, for
// instance, yields -8288, 24200, -3600, 0, 0. On false, out is not written, so the caller must
// have zeroed it, as SetDefaultAdjustValues does.
bool DefaultAdjustValues(int32_t code, int32_t out[5]) {
    // The unused places in a row's code list are 0, so without this test code 0 would match the
    // first row and get 4000.
    if (code <= 0) return false;
    for (const AdjustRow& row : kAdjustRows)
        for (int16_t c : row.codes)
            if (c == code) {
                for (int i = 0; i < 5; ++i) out[i] = row.values[static_cast<size_t>(i)];
                return true;
            }
    return false;
}

}  // namespace pptimport
