#pragma once
// Making new drawing objects of every kind. A create form returns a new record in no page; an add
// form also appends it to the current page and gives null (freeing the record) when the page refuses.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "docmodel/fwd.h"
#include "docmodel/velmar_doc.h"
#include "types/wintypes.h"

namespace docmodel {

// What object creation needs of the geometry layer, in the document's context; unset, the step is left
// out.
struct CreationHooks {
    // The default adjust values of a preset shape type.
    std::function<void(int shapeType, std::array<int32_t, 8>& adjust)> presetDefaults;
    // Frame, bounds and text area of an object from its data.
    std::function<void(ObjectRecord& obj)> updateGeometry;
};

constexpr int kClassActionButton = 100;
constexpr int kClassPresetShape = 31;

ObjectPtr CreateLineObject(CVelmarDoc& doc, const RECT& rect, const LineRecord* line);
ObjectRecord* AddLineObject(CVelmarDoc& doc, const RECT& rect, const LineRecord* line);
ObjectPtr CreateRectObject(CVelmarDoc& doc, const RECT& rect, bool noDefaults);
ObjectRecord* AddRectObject(CVelmarDoc& doc, const RECT& rect, bool noDefaults);
ObjectPtr CreateEllipseObject(CVelmarDoc& doc, const RECT& rect);
ObjectRecord* AddEllipseObject(CVelmarDoc& doc, const RECT& rect);
ObjectPtr CreatePieObject(CVelmarDoc& doc, const RECT& rect, int16_t startAngle, int16_t secondAngle);
ObjectRecord* AddPieObject(CVelmarDoc& doc, const RECT& rect, int16_t startAngle, int16_t secondAngle);
ObjectPtr CreatePolygonObject(CVelmarDoc& doc, const RECT& rect, int16_t corners, int16_t parameter);
ObjectRecord* AddPolygonObject(CVelmarDoc& doc, const RECT& rect, int16_t corners, int16_t parameter);
ObjectPtr CreateFreeformObject(CVelmarDoc& doc, std::vector<PathPoint> points);
ObjectRecord* AddFreeformObject(CVelmarDoc& doc, std::vector<PathPoint> points);
// The record: start point, end point, four extension values.
ObjectRecord* AddDimensionLineObject(CVelmarDoc& doc, const std::array<int32_t, 8>& record);

ObjectPtr CreateTableObject(CVelmarDoc& doc, const RECT& rect, int style, int columns, int rows);
ObjectRecord* AddTableObject(CVelmarDoc& doc, const RECT& rect, int style, int columns, int rows);
// Border style 0-11 (base style mod 6, variant style / 6) over every cell.
void ApplyTableStyle(ObjectRecord& table, int style);

ObjectPtr CreateTextObject(CVelmarDoc& doc, RECT& rect, const char* text);
ObjectRecord* AddTextObject(CVelmarDoc& doc, RECT& rect, const char* text);
void InitTextObject(CVelmarDoc& doc, ObjectRecord& obj, RECT& rect, const char* text);

struct ConnectorEndPlace {
    ObjectRecord* object = nullptr;
    int32_t x = 0, y = 0;
    uint16_t site = 0;
};
ObjectPtr CreateConnectorObject(CVelmarDoc& doc, const ConnectorEndPlace& start, const ConnectorEndPlace& end,
                                int16_t connectorType, uint16_t arrowCode);
ObjectRecord* AddConnectorObject(CVelmarDoc& doc, const ConnectorEndPlace& start, const ConnectorEndPlace& end,
                                 int16_t connectorType, uint16_t arrowCode);
ObjectPtr CreateGroupObject(CVelmarDoc& doc);

ObjectPtr CreateObjectOfClass(CVelmarDoc& doc, int item, int classCode, const RECT* rect);
ObjectRecord* AddObjectOfClass(CVelmarDoc& doc, int item, int classCode, const RECT* rect);
ObjectPtr CreateActionButton(CVelmarDoc& doc, int item, const RECT* rect);
// Restores the blob's objects into the target button's inner group; the number added.
int InsertObjectBlob(CVelmarDoc& doc, std::span<const uint8_t> blob, ObjectRecord* actionButton);
ObjectPtr CreatePresetShapeObject(CVelmarDoc& doc, int shapeType, int16_t value, const RECT* rect);

// Pictures, sounds and movies; fileType -1 detects it from the path.
struct PictureParams {
    uint16_t word = 1;
    std::array<int32_t, 3> values{};
};
ObjectPtr CreateObjectFromFile(CVelmarDoc& doc, const std::string& path, int fileType, RECT& rect, bool noCache,
                               const PictureParams* params);
ObjectPtr CreatePictureObject(CVelmarDoc& doc, const std::string& path, int fileType, const RECT& rect,
                              const PictureParams* params);
ObjectPtr CreateSoundObject(CVelmarDoc& doc, const std::string& path, int fileType, RECT& rect, bool noCache);
ObjectPtr CreateMovieObject(CVelmarDoc& doc, const std::string& path, int fileType, const RECT& rect, bool noCache);
uint16_t AddBinaryFromFile(CVelmarDoc& doc, const std::string& path);
// An OLE object on its item (the binary item of its stored preview; 0 for none).
ObjectPtr CreateOleObject(CVelmarDoc& doc, int32_t oleItem, const RECT* rect);

// Moves each record of the list into a fresh record of the current page; the list then holds them.
void ReplaceWithNewObjects(CVelmarDoc& doc, std::vector<ObjectPtr>& list, std::vector<ObjectRecord*>& placed,
                           bool relayout);
// The same, and every value of the id map that named an old record names its new one.
void ReplaceWithNewObjectsMapped(CVelmarDoc& doc, std::map<int32_t, ObjectRecord*>& idMap,
                                 std::vector<ObjectPtr>& list, std::vector<ObjectRecord*>& placed, bool relayout);

}  // namespace docmodel
