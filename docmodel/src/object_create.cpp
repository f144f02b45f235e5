/*
 * Builds new drawing objects and, through the Add functions, puts them on the current page. A
 * Create function makes a loose record on the current layer, sets its kind, fills the data of that
 * kind and hands ownership to the caller; its Add partner places the record and returns a borrowed
 * pointer, or null when the page refuses it. Catalogue shapes are restored from a binary blob and
 * grouped when there are several. The kind has to be set before the data is touched, and geometry
 * is updated after the fields are filled.
 */
#include "docmodel/object_create.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "base/kstring.h"
#include "docmodel/attrib_blocks.h"
#include "docmodel/catalogues.h"
#include "docmodel/context.h"
#include "docmodel/designs.h"
#include "docmodel/kwstring.h"
#include "docmodel/native_reader.h"
#include "docmodel/object_blob.h"
#include "docmodel/object_ops.h"
#include "docmodel/picture_type.h"
#include "platform/codepage.h"

namespace docmodel {

using platform::ByteReader;

namespace {

constexpr int32_t kInch = 0x4000;

// Offsets count from the start of the record and areaPlain begins at byte 80, so an offset below
// 80 must not be passed. The low byte goes first: 0x1234 at offset 92 puts 0x34 in element 12 and
// 0x12 in element 13.
void PutPlain16(ObjectRecord& obj, size_t recordOffset, uint16_t v) {
    obj.areaPlain[recordOffset - 80] = static_cast<uint8_t>(v);
    obj.areaPlain[recordOffset - 79] = static_cast<uint8_t>(v >> 8);
}
void PutPlain32(ObjectRecord& obj, size_t recordOffset, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) obj.areaPlain[recordOffset - 80 + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The record belongs to the caller and is on no page yet; without a current page it gets layer 0.
// Callers use the typed data pointer unchecked, which relies on the kind being set here.
ObjectPtr NewRecord(CVelmarDoc& doc, uint16_t kind) {
    const PageRecord* page = doc.currentPage();
    ObjectPtr obj = CreateDrawObject(page ? page->currentLayer : 0);
    obj->setKind(kind);
    return obj;
}

// The callback is optional. Without one the frames stay as the creating function set them, so code
// that reads a frame afterwards cannot count on a recalculated one.
void UpdateGeometry(const CVelmarDoc& doc, ObjectRecord& obj) {
    if (const auto& update = doc.context().creation.updateGeometry) update(obj);
}

void SetFill(ObjectRecord& obj, const FillRecord& fill, bool keepTransparency) {
    SetObjectFill(obj, fill, kFillOwn, keepTransparency);
}

// Goes through the generic setters, so it also serves a record whose kind is not known here, such
// as one restored from a blob. DefaultFillLine instead writes straight into a data type known at
// compile time.
void ApplyDefaults(CVelmarDoc& doc, ObjectRecord& obj) {
    FillRecord fill;
    doc.defaultProperties().GetFillDefaults(fill);
    SetFill(obj, fill, true);
    LineRecord line;
    doc.defaultProperties().GetLineDefaults(line);
    SetObjectLineStyleAll(obj, line);
}

// Fill and line of a new shape from the document's defaults.
template <class Data>
void DefaultFillLine(CVelmarDoc& doc, Data& d) {
    doc.defaultProperties().GetFillDefaults(d.fill);
    doc.defaultProperties().GetLineDefaults(d.line);
}

ObjectRecord* Append(CVelmarDoc& doc, ObjectPtr obj) {
    PageRecord* page = doc.currentPage();
    if (!obj || !page) return nullptr;
    ObjectRecord* raw = obj.get();
    // A refused record is freed with `obj`.
    return doc.AppendObject(*page, std::move(obj)) ? raw : nullptr;
}

FillRecord SolidOf(const ColorRecord& colour) {
    // Type 1 has to give a body that holds a SolidFill, since std::get throws for any other
    // alternative.
    FillRecord f = FillRecord::OfType(1);
    std::get<SolidFill>(f.body).color = colour;
    return f;
}

void SetCellLines(TableCell& c, int side, int32_t width, uint16_t style) {
    c.lines[static_cast<size_t>(side)].width = width;
    c.lines[static_cast<size_t>(side)].style = style;
}

std::u16string AnsiToUnits(const std::string& s) {
    // The text is copied into a string of its own before the temporary KWString goes away.
    return std::u16string(KWString(base::KString(s)).View());
}

}  // namespace

ObjectPtr CreateLineObject(CVelmarDoc& doc, const RECT& rect, const LineRecord* line) {
    ObjectPtr obj = NewRecord(doc, kLine);
    obj->frame = rect;
    auto* d = obj->as<LineData>();
    // A given line replaces the defaults whole; nothing is merged.
    if (line)
        d->line = *line;
    else
        doc.defaultProperties().GetLineDefaults(d->line);
    obj->state = 1;
    return obj;
}
ObjectRecord* AddLineObject(CVelmarDoc& doc, const RECT& rect, const LineRecord* line) {
    return Append(doc, CreateLineObject(doc, rect, line));
}

ObjectPtr CreateRectObject(CVelmarDoc& doc, const RECT& rect, bool noDefaults) {
    ObjectPtr obj = NewRecord(doc, kRectangle);
    obj->frame = rect;
    auto* d = obj->as<RectData>();
    // With noDefaults the fill and line stay as the fresh record has them, for callers such as
    // AddBuiltInButtonFace that set the fill themselves.
    if (!noDefaults) DefaultFillLine(doc, *d);
    d->roundV = d->roundH = 0;
    return obj;
}
ObjectRecord* AddRectObject(CVelmarDoc& doc, const RECT& rect, bool noDefaults) {
    return Append(doc, CreateRectObject(doc, rect, noDefaults));
}

ObjectPtr CreateEllipseObject(CVelmarDoc& doc, const RECT& rect) {
    ObjectPtr obj = NewRecord(doc, kEllipse);
    obj->frame = rect;
    auto* d = obj->as<EllipseData>();
    DefaultFillLine(doc, *d);
    // The data type is shared with the pie. Here the angles span 0 to 3600, whereas
    // CreatePieObject stores the two angles it is given without ordering or limiting them.
    d->startAngle = 0;
    d->endAngle = 3600;
    d->arcStyle = 0;
    return obj;
}
ObjectRecord* AddEllipseObject(CVelmarDoc& doc, const RECT& rect) {
    return Append(doc, CreateEllipseObject(doc, rect));
}

ObjectPtr CreatePieObject(CVelmarDoc& doc, const RECT& rect, int16_t startAngle, int16_t secondAngle) {
    ObjectPtr obj = NewRecord(doc, kPie);
    obj->frame = rect;
    auto* d = obj->as<EllipseData>();
    DefaultFillLine(doc, *d);
    d->startAngle = startAngle;
    d->endAngle = secondAngle;
    d->arcStyle = 0;
    return obj;
}
ObjectRecord* AddPieObject(CVelmarDoc& doc, const RECT& rect, int16_t startAngle, int16_t secondAngle) {
    return Append(doc, CreatePieObject(doc, rect, startAngle, secondAngle));
}

ObjectPtr CreatePolygonObject(CVelmarDoc& doc, const RECT& rect, int16_t corners, int16_t parameter) {
    ObjectPtr obj = NewRecord(doc, kPolygon);
    obj->frame = rect;
    auto* d = obj->as<PolygonData>();
    DefaultFillLine(doc, *d);
    d->corners = corners;
    d->mode = parameter;
    return obj;
}
ObjectRecord* AddPolygonObject(CVelmarDoc& doc, const RECT& rect, int16_t corners, int16_t parameter) {
    return Append(doc, CreatePolygonObject(doc, rect, corners, parameter));
}

ObjectPtr CreateFreeformObject(CVelmarDoc& doc, std::vector<PathPoint> points) {
    ObjectPtr obj = NewRecord(doc, kShape);
    auto* d = obj->as<PathData>();
    // The points arrive by value and are moved on, so a caller that moves its vector in pays for
    // no copy of the outline.
    d->points = std::move(points);
    DefaultFillLine(doc, *d);
    d->fillMode = 1;
    return obj;
}
ObjectRecord* AddFreeformObject(CVelmarDoc& doc, std::vector<PathPoint> points) {
    return Append(doc, CreateFreeformObject(doc, std::move(points)));
}

ObjectRecord* AddDimensionLineObject(CVelmarDoc& doc, const std::array<int32_t, 8>& record) {
    ObjectPtr obj = NewRecord(doc, kDimension);
    auto* d = obj->as<DimensionData>();
    doc.defaultProperties().GetLineDefaults(d->line);
    // Elements 0 and 1 of the record are the start point, 2 and 3 the end point, and 4 to 7 the
    // extensions.
    d->start = {record[0], record[1]};
    d->end = {record[2], record[3]};
    for (size_t i = 0; i < 4; ++i) d->extensions[i] = record[4 + i];
    obj->state = 1;
    return Append(doc, std::move(obj));
}

// Cell rectangles are relative to the table's own corner, and cell sizes are rounded down: a width
// of 1000 over three columns gives cells of 333, the last ending at 999. Counts that are not
// positive or are too large give a table with its style and frame but no cells.
ObjectPtr CreateTableObject(CVelmarDoc& doc, const RECT& rect, int style, int columns, int rows) {
    ObjectPtr obj = NewRecord(doc, kTable);
    auto* d = obj->as<TableData>();
    d->style = static_cast<uint16_t>(style);
    obj->frame = rect;
    if (columns <= 0 || rows <= 0 || columns > INT16_MAX || rows > INT16_MAX || int64_t(columns) * rows > 1000000)
        return obj;
    const int32_t width = std::abs(rect.right - rect.left), height = std::abs(rect.bottom - rect.top);
    const int32_t w = width / columns, h = height / rows;
    d->columns = static_cast<int16_t>(columns);
    d->rows = static_cast<int16_t>(rows);
    // The stored extents are one more than the distance between the edges: 0 to 1000 is kept as
    // 1001.
    PutPlain32(*obj, 92, static_cast<uint32_t>(width + 1));
    PutPlain32(*obj, 96, static_cast<uint32_t>(height + 1));
    // Cells start from the default line and so keep its colour and other fields; ApplyTableStyle
    // later changes only width and style.
    LineRecord line = doc.context().environment.defaultLine1;
    line.width = 645;
    d->cells.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            TableCell& c = d->cells[static_cast<size_t>(i) * static_cast<size_t>(columns) + static_cast<size_t>(j)];
            c.rect = {j * w, i * h, (j + 1) * w, (i + 1) * h};
            c.flags = 0;
            c.fill = FillRecord{};
            c.lines.fill(line);
        }
    ApplyTableStyle(*obj, style);
    return obj;
}
ObjectRecord* AddTableObject(CVelmarDoc& doc, const RECT& rect, int style, int columns, int rows) {
    return Append(doc, CreateTableObject(doc, rect, style, columns, rows));
}

// The style number packs two choices: style 7 gives 7 % 6 = 1 for the borders and 7 / 6 = 1 for
// the variant that marks the first cell. A table without cells, rows or columns is left unchanged.
void ApplyTableStyle(ObjectRecord& table, int style) {
    auto* d = table.as<TableData>();
    if (!d || d->cells.empty() || d->columns <= 0 || d->rows <= 0) return;
    const int base = style % 6, variant = style / 6;
    const int lastRow = d->rows - 1, lastColumn = d->columns - 1;
    enum { kLeft, kTop, kRight, kBottom, kFifth };
    // Widths and styles of the two edges of row or column k of n, per base style.
    auto edges = [&](int k, int last, int32_t& w1, uint16_t& s1, int32_t& w2, uint16_t& s2) {
        switch (base) {
            case 0: w1 = w2 = 645; s1 = s2 = 1; break;
            // The outer edges and the line after the first row or column are wide. For four rows
            // the pairs are 1290/1290, 1290/645, 645/645 and 645/1290, so the two cells at a
            // shared edge agree on its width.
            case 1:
                s1 = s2 = 1;
                w1 = k <= 1 ? 1290 : 645;
                w2 = k == 0 ? 1290 : 645;
                if (k == last) w2 = 1290;
                break;
            case 2: w1 = w2 = 1290; s1 = s2 = 1; break;
            // Follows the pattern of case 1 with styles in place of widths: 1 where that one is
            // wide, 4 elsewhere.
            case 3:
                w1 = w2 = 645;
                s1 = k <= 1 ? 1 : 4;
                s2 = k == 0 ? 1 : 4;
                if (k == last) s2 = 1;
                break;
            // Only the outer edges take style 1: for three rows the pairs are 1/4, 4/4 and 4/1.
            case 4:
                w1 = w2 = 645;
                s1 = k == 0 ? 1 : 4;
                s2 = k == last ? 1 : 4;
                break;
            default: w1 = w2 = 645; s1 = s2 = 4; break;
        }
    };
    for (int i = 0; i <= lastRow; ++i)
        for (int j = 0; j <= lastColumn; ++j) {
            const size_t at = static_cast<size_t>(i) * static_cast<size_t>(d->columns) + static_cast<size_t>(j);
            if (at >= d->cells.size()) return;
            TableCell& c = d->cells[at];
            // Bits are added to what the cell already has. Starting from 0, a table of two rows
            // and two columns gets 0x03, 0x07, 0x0B and 0x0F, row by row.
            c.flags |= 0x01 | 0x02;
            if (i == lastRow) c.flags |= 0x08;
            if (j == lastColumn) c.flags |= 0x04;
            int32_t w1 = 0, w2 = 0;
            uint16_t s1 = 0, s2 = 0;
            edges(i, lastRow, w1, s1, w2, s2);
            SetCellLines(c, kTop, w1, s1);
            SetCellLines(c, kBottom, w2, s2);
            edges(j, lastColumn, w1, s1, w2, s2);
            SetCellLines(c, kLeft, w1, s1);
            SetCellLines(c, kRight, w2, s2);
        }
    TableCell& first = d->cells.front();
    // Only styles 6 to 9 get here, and the fifth line is then as wide as the widest border of the
    // base style. Other styles clear the bit, so restyling an existing table leaves no old mark on
    // its first cell.
    if (base <= 3 && variant == 1) {
        first.flags |= 0x0010;
        SetCellLines(first, kFifth, base == 1 || base == 2 ? 1290 : 645, 1);
    } else {
        first.flags &= static_cast<uint16_t>(~0x0010);
    }
}

void InitTextObject(CVelmarDoc& doc, ObjectRecord& obj, RECT& rect, const char* text) {
    obj.setKind(kTextBox);
    // The caller's rectangle is changed as well: one without width becomes 28800 wide and one
    // without height 7200 high. The test is for equality, so a rectangle with swapped edges is
    // kept as given.
    if (rect.right == rect.left) rect.right = rect.left + 28800;
    if (rect.bottom == rect.top) rect.bottom = rect.top + 7200;
    obj.frame = rect;
    auto* d = obj.as<TextBoxData>();
    d->fill = SolidOf(doc.context().environment.defaultColor);
    d->text.clear();
    d->text.length = 0;
    if (text && *text) {
        const size_t n = std::strlen(text);
        // Two zero bytes follow the text but are not counted: a text of two characters takes four
        // bytes and has length 2. Null and empty text both leave the length at 0.
        d->text.bytes.assign(text, text + n);
        d->text.bytes.resize(n + 2, 0);
        d->text.length = static_cast<int32_t>(n);
    }
    d->attr = doc.context().environment.defaultTextAttr;
    d->frame = TextFrameRecord{};
    doc.SetDefaultTextInsets(obj);
}

ObjectPtr CreateTextObject(CVelmarDoc& doc, RECT& rect, const char* text) {
    ObjectPtr obj = NewRecord(doc, kTextBox);
    InitTextObject(doc, *obj, rect, text);
    return obj;
}
ObjectRecord* AddTextObject(CVelmarDoc& doc, RECT& rect, const char* text) {
    return Append(doc, CreateTextObject(doc, rect, text));
}

ObjectPtr CreateConnectorObject(CVelmarDoc& doc, const ConnectorEndPlace& start, const ConnectorEndPlace& end,
                                int16_t connectorType, uint16_t arrowCode) {
    ObjectPtr obj = NewRecord(doc, kConnector);
    obj->frame = {start.x, start.y, end.x, end.y};
    auto* d = obj->as<ConnectorData>();
    d->style = connectorType;
    d->segments = {};
    d->start = ConnectorEnd{{start.object, 0}, start.x, start.y, 0, start.site};
    d->end = ConnectorEnd{{end.object, 0}, end.x, end.y, 0, end.site};
    // A joined object gets an entry that names the connector and the object at the other end,
    // which is null if that end is free. The entries point at the record before it is on a page,
    // so a connector that is dropped has to be disconnected first.
    if (start.object) doc.LinkConnector(*start.object, start.site, end.object, obj.get());
    if (end.object) doc.LinkConnector(*end.object, end.site, start.object, obj.get());
    obj->state = 1;
    doc.defaultProperties().GetLineDefaults(d->line);
    // Code 0 keeps the ends of the default line. Code 1 sets both ends to 0, code 2 sets only the
    // second to 9, and codes from 3 up set both to 9.
    if (arrowCode != 0) {
        d->line.startEnd = arrowCode < 3 ? 0 : 9;
        d->line.endEnd = arrowCode == 1 ? 0 : 9;
    }
    return obj;
}
ObjectRecord* AddConnectorObject(CVelmarDoc& doc, const ConnectorEndPlace& start, const ConnectorEndPlace& end,
                                 int16_t connectorType, uint16_t arrowCode) {
    ObjectPtr obj = CreateConnectorObject(doc, start, end, connectorType, arrowCode);
    ObjectRecord* raw = obj.get();
    PageRecord* page = doc.currentPage();
    if (page && doc.AppendObject(*page, std::move(obj))) return raw;
    // Refused: the ends must not keep a connector that is about to go.
    if (obj) doc.DisconnectObject(*obj);
    return nullptr;
}

ObjectPtr CreateGroupObject(CVelmarDoc& doc) {
    ObjectPtr obj = NewRecord(doc, kGroup);
    auto* d = obj->as<GroupData>();
    d->flagWord = 0;
    d->mainPart = 0;
    return obj;
}

namespace {

// Restores the blob's objects into fresh records of the current layer; stops at the first failure.
std::vector<ObjectPtr> RestoreBlobObjects(CVelmarDoc& doc, std::span<const uint8_t> blob, BlobHead& head,
                                          size_t& used) {
    std::vector<ObjectPtr> out;
    // Counts bytes from the end of the head, not from the start of the blob; MergeTrailingItems
    // adds the head size back.
    used = 0;
    if (!ReadBlobHead(blob, head)) return out;
    ByteReader in(blob.subspan(kBlobHeadSize));
    const uint16_t layer = doc.currentPage() ? doc.currentPage()->currentLayer : 0;
    // The count in the head is only an upper limit. Input that ends early or a record that fails
    // to restore ends the loop, and the objects read before it are kept.
    for (uint32_t i = 0; i < head.count && in.remaining() > 0; ++i) {
        ObjectPtr obj = CreateDrawObject(layer);
        int counter = 0;
        if (RestoreDrawObject(*obj, in, &counter) == 0) break;
        // Restoring fills the record from the blob, so the layer is set again afterwards to keep
        // the object on the current one.
        obj->layer = layer;
        out.push_back(std::move(obj));
    }
    used = in.pos();
    // References are resolved after the whole list is read, when an object that follows can be
    // found too. The collected pointers survive moves of the list, since only the owners move and
    // the records stay in place.
    std::vector<ObjectRecord*> order;
    for (auto& o : out) CollectMapOrder(order, *o);
    ResolveBlobReferences(order);
    return out;
}

// Binary items that trail the blob's objects, merged into the document for the objects that use them.
void MergeTrailingItems(CVelmarDoc& doc, std::span<const uint8_t> blob, const BlobHead& head, size_t used,
                        ObjectRecord& result) {
    // The byte count in the head leaves out the head itself, which is why the head size is added
    // to find the end. The end is also capped by the blob's real size, so a count that is too
    // large cannot lead past the data.
    if (head.byteCount <= used + kBlobTrailSlack) return;
    const size_t end = std::min<size_t>(kBlobHeadSize + head.byteCount, blob.size());
    size_t pos = kBlobHeadSize + used;
    CVelmarDocBinCache items;
    while (pos + 6 <= end) {
        ByteReader r(blob.subspan(pos, 6));
        // A chunk is a 16-bit tag, a 32-bit length that includes these six bytes, and the payload:
        // length 26 means 20 payload bytes and a step of 26. A length below 6 ends the loop,
        // because 0 would never advance and the payload size would wrap around. Tags other than
        // 250 are stepped over.
        const uint16_t tag = r.u16();
        const uint32_t length = r.u32();
        if (length < 6 || length > end - pos) break;
        if (tag == 250) ReadBinaryItemChunk(items, blob.subspan(pos + 6, length - 6));
        pos += length;
    }
    if (items.GetCount() > 0) RemapObjectItems(doc.GetBinCache(), items, result);
}

}  // namespace

// Returns how many objects went into the button's inner group. Without a button that has such a
// group the result is 0 and the restored objects are freed on return.
int InsertObjectBlob(CVelmarDoc& doc, std::span<const uint8_t> blob, ObjectRecord* actionButton) {
    BlobHead head;
    size_t used = 0;
    std::vector<ObjectPtr> objects = RestoreBlobObjects(doc, blob, head, used);
    int n = 0;
    ActionButtonData* button = actionButton ? actionButton->as<ActionButtonData>() : nullptr;
    ObjectChain* inner = button && button->inner ? GroupMembers(*button->inner) : nullptr;
    for (auto& obj : objects)
        if (inner) {
            inner->push_back(std::move(obj));
            ++n;
        }
    return n;
}

// Action buttons and preset shapes are built in code; other class codes select a diagram
// catalogue, whose item arrives as a blob of one or more objects. The result is null if there is
// no catalogue, the item is negative or has no blob, or no object could be restored.
ObjectPtr CreateObjectOfClass(CVelmarDoc& doc, int item, int classCode, const RECT* rect) {
    if (classCode == kClassActionButton) {
        ObjectPtr button = CreateActionButton(doc, item, rect);
        ColorRecord fillColour, lineColour;
        if (GetSchemeColor(doc, 6, fillColour)) SetFill(*button, SolidOf(fillColour), true);
        if (GetSchemeColor(doc, 5, lineColour))
            if (auto* d = button->as<ActionButtonData>(); d && d->inner)
                for (auto& m : *GroupMembers(*d->inner))
                    if (LineRecord* l = ObjectLine(*m)) {
                        l->color = lineColour;
                        if (l->style == 0) l->style = 1;
                    }
        return button;
    }
    if (classCode == kClassPresetShape) return CreatePresetShapeObject(doc, item, 0, rect);
    Catalogues* cats = CurrentCatalogues();
    if (!cats || item < 0 || cats->diagrams.Select(classCode, doc.sharedContext()) <= 0) return nullptr;
    std::optional<std::vector<uint8_t>> blob = cats->diagrams.GetObjectBlob(item);
    if (!blob) return nullptr;
    BlobHead head;
    size_t used = 0;
    std::vector<ObjectPtr> objects = RestoreBlobObjects(doc, *blob, head, used);
    if (objects.empty()) return nullptr;
    ObjectPtr result;
    // Several objects are gathered in a group so that the caller gets a single one; an object that
    // comes alone is returned without a wrapper.
    if (objects.size() > 1) {
        result = CreateGroupObject(doc);
        for (auto& o : objects) {
            ApplyDefaults(doc, *o);
            AppendGroupChild(*result, std::move(o));
        }
    } else {
        result = std::move(objects.front());
    }
    ApplyDefaults(doc, *result);
    MergeTrailingItems(doc, *blob, head, used, *result);
    UpdateGeometry(doc, *result);
    // Runs after the geometry update, because the offsets are differences from the frame at that
    // point. From 0, 0, 100, 100 to 10, 20, 210, 120 they are 10, 20, 110, 20. Without a rectangle
    // or a hook the object keeps its present place.
    if (const auto& move = doc.context().hooks.moveResizeObject; rect && move) {
        const RECT& f = result->frame;
        move(*result, {rect->left - f.left, rect->top - f.top, rect->right - f.right,
                                           rect->bottom - f.bottom});
    }
    return result;
}
ObjectRecord* AddObjectOfClass(CVelmarDoc& doc, int item, int classCode, const RECT* rect) {
    return Append(doc, CreateObjectOfClass(doc, item, classCode, rect));
}

namespace {

// Closed outlines of the buttons' pictures on a 100 x 100 grid, by picture code: the stand-in for a
// button catalogue that is not installed.
struct IconOutline {
    std::vector<POINT> points;
};
const std::vector<IconOutline>* ButtonIcon(int picture) {
    // Built once on first use and never changed, so the returned pointers stay valid while the
    // program runs normally. A code that is not listed gives null.
    static const std::map<int, std::vector<IconOutline>> icons = {
        {14, {{{{20, 10}, {85, 50}, {20, 90}}}}},                                         // forward
        {13, {{{{80, 10}, {15, 50}, {80, 90}}}}},                                         // back
        {16, {{{{15, 10}, {68, 50}, {15, 90}}}, {{{72, 10}, {85, 10}, {85, 90}, {72, 90}}}}},  // end
        {15, {{{{15, 10}, {28, 10}, {28, 90}, {15, 90}}}, {{{85, 10}, {32, 50}, {85, 90}}}}},  // beginning
        {32, {{{{50, 8}, {92, 48}, {80, 48}, {80, 92}, {58, 92}, {58, 66}, {42, 66}, {42, 92}, {20, 92},
                {20, 48}, {8, 48}}}}},  // home
        {27, {{{{30, 30}, {32, 18}, {42, 10}, {58, 10}, {68, 18}, {70, 30}, {66, 40}, {56, 48}, {56, 64},
                {44, 64}, {44, 44}, {54, 37}, {57, 30}, {55, 23}, {50, 21}, {45, 23}, {43, 30}}},
              {{{44, 72}, {56, 72}, {56, 86}, {44, 86}}}}},  // help
        {30, {{{{42, 8}, {58, 8}, {58, 24}, {42, 24}}},
              {{{34, 34}, {58, 34}, {58, 82}, {66, 82}, {66, 92}, {34, 92}, {34, 82}, {42, 82}, {42, 44},
                {34, 44}}}}},  // information
        {29, {{{{18, 40}, {36, 14}, {54, 40}, {44, 40}, {44, 68}, {68, 68}, {68, 22}, {82, 22}, {82, 82},
                {28, 82}, {28, 40}}}}},  // return
        {38, {{{{20, 8}, {62, 8}, {80, 26}, {80, 92}, {20, 92}}}, {{{62, 8}, {62, 26}, {80, 26}}}}},  // document
        {36, {{{{10, 36}, {30, 36}, {54, 12}, {54, 88}, {30, 64}, {10, 64}}},
              {{{64, 34}, {72, 28}, {72, 72}, {64, 66}}},
              {{{78, 22}, {86, 16}, {86, 84}, {78, 78}}}}},  // sound
        {35, {{{{8, 30}, {64, 30}, {64, 74}, {8, 74}}}, {{{64, 46}, {92, 30}, {92, 74}, {64, 58}}}}},  // movie
    };
    const auto it = icons.find(picture);
    return it == icons.end() ? nullptr : &it->second;
}

// The face (a rectangle that leaves the bevel its tenth on every side) and the picture's outlines,
// darkest of the face's shades.
void AddBuiltInButtonFace(CVelmarDoc& doc, ObjectRecord& group, int picture, const RECT& r) {
    // Taking a twelfth off both sides leaves ten twelfths, so the margin is a tenth of the face,
    // the measure by which CreateActionButton goes outwards again. For a button from 0 to 16384
    // the margin is 1365 and the face runs from 1365 to 15019. The sizes are 64-bit so that the
    // subtraction cannot overflow.
    const int64_t w = int64_t{r.right} - r.left, h = int64_t{r.bottom} - r.top;
    const RECT face{static_cast<int32_t>(r.left + w / 12), static_cast<int32_t>(r.top + h / 12),
                    static_cast<int32_t>(r.right - w / 12), static_cast<int32_t>(r.bottom - h / 12)};
    ObjectPtr rect = CreateRectObject(doc, face, true);
    // Set directly, so that they hold the face even when no geometry callback is installed.
    rect->rect = rect->bounds = face;
    rect->as<RectData>()->fill = SolidOf(ColorRecord{});
    UpdateGeometry(doc, *rect);
    // The face has to be the first member: CreateActionButton colours that one and measures the
    // bevel from its frame.
    AppendGroupChild(group, std::move(rect));
    const std::vector<IconOutline>* icon = ButtonIcon(picture);
    if (!icon) return;
    const int64_t fw = int64_t{face.right} - face.left, fh = int64_t{face.bottom} - face.top;
    // The picture fills a centred square of six tenths of the face's shorter side. With a face
    // from 1365 to 15019 both ways, the side is 8192 and the corner lies at 4096, 4096, so grid
    // point 20, 10 lands on 5734, 4915.
    const int64_t side = std::min(fw, fh) * 6 / 10;
    const int64_t x0 = face.left + (fw - side) / 2, y0 = face.top + (fh - side) / 2;
    for (const IconOutline& outline : *icon) {
        std::vector<PathPoint> pts;
        for (const POINT& p : outline.points)
            pts.push_back({static_cast<int32_t>(x0 + side * p.x / 100), static_cast<int32_t>(y0 + side * p.y / 100),
                           static_cast<uint16_t>(pts.empty() ? 3 : 2)});
        // The outline ends on a copy of its first point with code 0x201A, after a first point with
        // code 3 and further ones with code 2. The bevel strips follow the same scheme.
        pts.push_back({pts.front().x, pts.front().y, 0x201A});
        ObjectPtr part = NewRecord(doc, kShape);
        auto* path = part->as<PathData>();
        path->points = std::move(pts);
        path->fillMode = 1;
        FillRecord fill = FillRecord::OfType(1);
        auto& colour = std::get<SolidFill>(fill.body).color.entry;
        colour.red = colour.green = colour.blue = 0;  // the shade: the face at its darkest
        colour.kind = 1;
        path->fill = fill;
        path->line = LineRecord{};
        UpdateGeometry(doc, *part);
        AppendGroupChild(group, std::move(part));
    }
}

}  // namespace

ObjectPtr CreateActionButton(CVelmarDoc& doc, int item, const RECT* rect) {
    ObjectPtr obj = NewRecord(doc, kActionButton);
    PutPlain16(*obj, 80, static_cast<uint16_t>(item));
    PutPlain16(*obj, 82, 0);
    obj->frame = rect ? *rect : RECT{0, 0, kInch, kInch};
    auto* d = obj->as<ActionButtonData>();
    // The inner group must exist before InsertObjectBlob is called, as that function adds its
    // objects to it and would otherwise drop them.
    d->inner = CreateGroupObject(doc);
    Catalogues* cats = CurrentCatalogues();
    bool fromCatalogue = false;
    // A catalogue blob that yields no object counts as not found, so the built-in face steps in. A
    // negative item gets neither and is left with the bevel alone.
    if (item >= 0 && cats && cats->buttons.Select(0, doc.sharedContext()) > 0)
        if (auto blob = cats->buttons.GetObjectBlob(item)) fromCatalogue = InsertObjectBlob(doc, *blob, obj.get()) > 0;
    ObjectRecord& group = *d->inner;
    // Without the catalogue's item the button still has its face and picture.
    const bool builtIn = item >= 0 && !fromCatalogue;
    if (builtIn) AddBuiltInButtonFace(doc, group, item, obj->frame);
    auto& g = *group.as<GroupData>();
    if (!g.members.empty()) {
        g.flagWord = 1;
        g.mainPart = 0;
        ColorRecord face;
        if (GetSchemeColor(doc, 6, face)) SetFill(*g.members.front(), SolidOf(face), true);
        // Parts after the face take their shade from their own red value: a red of 178 puts 178 in
        // value16. This has to come before the bevel strips are added, because their value16 is
        // chosen from kShades and would be overwritten with their red of 100.
        for (size_t i = 1; i < g.members.size(); ++i)
            if (FillRecord* f = ObjectFill(*g.members[i]))
                if (auto* s = std::get_if<SolidFill>(&f->body)) {
                    s->value16 = s->color.entry.red;
                    s->value18 = 0;
                }
    }
    // Updated before the strips join, so the frame read below does not include them. The built-in
    // case measures the face alone, whose frame was set directly and does not depend on the
    // callback.
    UpdateGeometry(doc, group);
    const RECT r = builtIn ? GroupMembers(group)->front()->frame : group.frame;
    // Extends the measured rectangle by a tenth on every side and makes the strips a tenth of the
    // result. A face from 1365 to 15019 gives dw 13653, x 0, a 16383 and sa 1638, which brings the
    // bevel back to the edges of a button of 16384.
    const int32_t dw = r.right - r.left - 1, dh = r.bottom - r.top - 1;
    const int32_t x = r.left - dw / 10, y = r.top - dh / 10;
    const int32_t a = dw * 12 / 10, b = dh * 12 / 10;
    const int32_t sa = a / 10, sb = b / 10;
    // In order these are left, right, top and bottom. The first two are rectangles of full height;
    // the last two are trapezoids that narrow inwards and overlap them at the corners.
    const std::array<std::array<POINT, 4>, 4> strips = {{
        {{{x, y}, {x + sa, y}, {x + sa, y + b}, {x, y + b}}},
        {{{x + a, y}, {x + a, y + b}, {x + a - sa, y + b}, {x + a - sa, y}}},
        {{{x, y}, {x + a, y}, {x + a - sa, y + sb}, {x + sa, y + sb}}},
        {{{x, y + b}, {x + sa, y + b - sb}, {x + a - sa, y + b - sb}, {x + a, y + b}}},
    }};
    // One shade for each strip, in the order above: left 228, right 28, top 178 and bottom 78. The
    // orders of the two arrays must stay in step.
    static constexpr int16_t kShades[] = {228, 28, 178, 78};
    for (size_t s = 0; s < strips.size(); ++s) {
        std::vector<PathPoint> pts;
        pts.push_back({strips[s][0].x, strips[s][0].y, 3});
        for (size_t i = 1; i < 4; ++i) pts.push_back({strips[s][i].x, strips[s][i].y, 2});
        pts.push_back({strips[s][0].x, strips[s][0].y, 0x201A});
        ObjectPtr strip = NewRecord(doc, kShape);
        auto* p = strip->as<PathData>();
        p->points = std::move(pts);
        p->fillMode = 1;
        FillRecord fill = FillRecord::OfType(1);
        auto& solid = std::get<SolidFill>(fill.body);
        solid.color.entry.red = solid.color.entry.green = solid.color.entry.blue = solid.color.entry.fourth = 100;
        solid.color.entry.kind = 1;
        solid.value16 = kShades[s];
        solid.value18 = 9;
        solid.alpha = 0;
        p->fill = fill;
        p->line = LineRecord{};
        p->line.style = 1;
        p->line.width = 0;
        p->line.typeCode = 0x410;
        p->line.color.entry.kind = 1;
        UpdateGeometry(doc, *strip);
        AppendGroupChild(group, std::move(strip));
    }
    UpdateGeometry(doc, *obj);
    return obj;
}

ObjectPtr CreatePresetShapeObject(CVelmarDoc& doc, int shapeType, int16_t value, const RECT* rect) {
    ObjectPtr obj = NewRecord(doc, kPreset);
    auto* d = obj->as<PresetData>();
    d->shapeType = static_cast<int16_t>(shapeType);
    PutPlain16(*obj, 194, static_cast<uint16_t>(value));
    PutPlain16(*obj, 196, 0);
    // Reset before the optional callback, so the values are defined even when nothing supplies
    // defaults for the shape type.
    d->adjust = {};
    if (const auto& defaults = doc.context().creation.presetDefaults) defaults(shapeType, d->adjust);
    const RECT r = rect ? *rect : RECT{0, 0, kInch, kInch};
    d->shapeRect = r;
    // The subtraction is done in double, so far-apart edges do not overflow. A square of 16384 has
    // a diagonal of 23170 after the fraction is cut off.
    const double dx = double(r.right) - r.left, dy = double(r.bottom) - r.top;
    d->anchorLength = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
    // Tenths of a degree, counter-clockwise on the screen (y grows downwards).
    double angle = std::atan2(-dy, dx) * 1800.0 / 3.141592;
    // A diagonal that runs down the screen gives a negative angle, which a full turn brings into
    // range. For a square it is about -450, which becomes just under 3150 and is cut to 3149 by
    // the cast. A rectangle without extent gives 0.
    if (angle < 0) angle += 3600.0;
    d->anchorAngle = static_cast<int16_t>(angle);
    DefaultFillLine(doc, *d);
    UpdateGeometry(doc, *obj);
    return obj;
}

// Type -1 asks GetPictureType to determine the type from the path. The type then decides between
// picture, sound and movie, and one outside the listed values gives null. The rectangle is passed
// by reference because CreateSoundObject changes its size.
ObjectPtr CreateObjectFromFile(CVelmarDoc& doc, const std::string& path, int fileType, RECT& rect, bool noCache,
                               const PictureParams* params) {
    if (fileType == -1) fileType = GetPictureType(path);
    if (fileType == 2 || fileType == 4 || fileType == 5 || (fileType >= 7 && fileType <= 16) || fileType == 21)
        return CreatePictureObject(doc, path, fileType, rect, params);
    if (fileType == 30 || fileType == 31) return CreateSoundObject(doc, path, fileType, rect, noCache);
    if (fileType == 40 || fileType == 41) return CreateMovieObject(doc, path, fileType, rect, noCache);
    return nullptr;
}

// The cache entry is named after the last part of the path, with both slash forms accepted as
// separators; a path without one is used whole.
uint16_t AddBinaryFromFile(CVelmarDoc& doc, const std::string& path) {
    const std::u16string name = AnsiToUnits(path.substr(path.find_last_of("\\/") == std::string::npos
                                                            ? 0
                                                            : path.find_last_of("\\/") + 1));
    return doc.GetBinCache().AddFile(base::KString(path), name.c_str());
}

namespace {
void PutFileName(ObjectRecord& obj, const std::u16string& units) {
    const size_t slash = units.find_last_of(u"\\/");
    const std::u16string name = units.substr(slash == std::u16string::npos ? 0 : slash + 1).substr(0, 30);
    // The name field covers 30 units at offsets 164 to 223. Positions past the end of the name are
    // written as zero, so nothing older remains in them.
    for (size_t i = 0; i < 30; ++i) PutPlain16(obj, 164 + 2 * i, i < name.size() ? name[i] : 0);
}

ObjectPtr CreateMedia(CVelmarDoc& doc, uint16_t kind, const std::string& path, int fileType, const RECT& rect,
                      bool noCache) {
    ObjectPtr obj = NewRecord(doc, kind);
    obj->frame = rect;
    PutPlain16(*obj, 80, static_cast<uint16_t>(fileType));
    PutPlain16(*obj, 82, 0);
    auto* d = obj->as<MediaData>();
    d->path = AnsiToUnits(path).substr(0, 254);
    d->dataLength = 0;
    // With noCache the file is not added to the document and the item id is 0; the object then has
    // only its path. The path is stored in both cases, cut to 254 units.
    SetMediaItemId(*obj, 0, noCache ? 0 : AddBinaryFromFile(doc, path));
    ActionEntry play;
    play.event = 2;
    play.kind = 5;
    // The table is replaced as a whole, so the new object starts with this one action.
    obj->actions = ObjectActionTable{{play}};
    UpdateGeometry(doc, *obj);
    return obj;
}
}  // namespace

ObjectPtr CreatePictureObject(CVelmarDoc& doc, const std::string& path, int fileType, const RECT& rect,
                              const PictureParams* params) {
    ObjectPtr obj = NewRecord(doc, kPicture);
    obj->frame = rect;
    auto* d = obj->as<PictureData>();
    d->pictureType = static_cast<int16_t>(fileType);
    // Missing parameters count as default ones, so the fields below are written either way.
    const PictureParams p = params ? *params : PictureParams{};
    d->frameCount = static_cast<int16_t>(p.word);
    d->flags = static_cast<uint32_t>(p.values[0]);
    PutPlain32(*obj, 88, static_cast<uint32_t>(p.values[1]));
    PutPlain32(*obj, 92, static_cast<uint32_t>(p.values[2]));
    d->itemNumber = AddBinaryFromFile(doc, path);
    const std::u16string units = AnsiToUnits(path);
    // The path is kept in two forms: up to 254 units of it here, and just the file name, up to 30
    // units, in the plain area.
    d->path = units.substr(0, 254);
    PutFileName(*obj, units);
    UpdateGeometry(doc, *obj);
    return obj;
}

ObjectPtr CreateSoundObject(CVelmarDoc& doc, const std::string& path, int fileType, RECT& rect, bool noCache) {
    // The size asked for is ignored: the right and bottom edges are moved to make a square of
    // kInch, and the caller sees the change. Movies keep the rectangle they are given.
    rect.right = rect.left + kInch;
    rect.bottom = rect.top + kInch;
    return CreateMedia(doc, kSound, path, fileType, rect, noCache);
}

ObjectPtr CreateMovieObject(CVelmarDoc& doc, const std::string& path, int fileType, const RECT& rect, bool noCache) {
    return CreateMedia(doc, kMovie, path, fileType, rect, noCache);
}

ObjectPtr CreateOleObject(CVelmarDoc& doc, int32_t oleItem, const RECT* rect) {
    ObjectPtr obj = NewRecord(doc, kOle);
    SetOleItemId(*obj, oleItem);
    // Without a rectangle the frame stays as the fresh record has it.
    if (rect) obj->frame = *rect;
    UpdateGeometry(doc, *obj);
    return obj;
}

void ReplaceWithNewObjects(CVelmarDoc& doc, std::vector<ObjectPtr>& list, std::vector<ObjectRecord*>& placed,
                           bool relayout) {
    // Sized before the page is checked, so placed matches list index by index even when nothing
    // can be placed. A null in it marks an entry that was empty or did not get onto the page.
    placed.assign(list.size(), nullptr);
    PageRecord* page = doc.currentPage();
    if (!page) return;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        // The contents move into a new record, so a placed object has a new address and pointers
        // to the old one no longer apply. ReplaceWithNewObjectsMapped exists to carry an id map
        // across this change.
        ObjectPtr fresh = CreateDrawObject(page->currentLayer);
        *fresh = std::move(*list[i]);
        if (relayout) UpdateGeometry(doc, *fresh);
        ObjectRecord* raw = fresh.get();
        if (!doc.AppendObject(*page, std::move(fresh))) continue;
        list[i].reset();
        placed[i] = raw;
    }
}

void ReplaceWithNewObjectsMapped(CVelmarDoc& doc, std::map<int32_t, ObjectRecord*>& idMap,
                                 std::vector<ObjectPtr>& list, std::vector<ObjectRecord*>& placed, bool relayout) {
    // The old addresses are noted first, because placed entries are reset in list. They serve only
    // for comparison afterwards and must not be dereferenced, since those records are gone.
    std::vector<const ObjectRecord*> old;
    for (auto& o : list) old.push_back(o.get());
    ReplaceWithNewObjects(doc, list, placed, relayout);
    // Going upwards without a break is sound: a new record can reuse the address of an old one
    // freed earlier, which has a lower index and is already behind the loop. Entries whose object
    // was not placed keep their pointer.
    for (auto& [id, obj] : idMap)
        for (size_t i = 0; i < old.size(); ++i)
            if (old[i] && obj == old[i] && placed[i]) obj = placed[i];
}

}  // namespace docmodel
