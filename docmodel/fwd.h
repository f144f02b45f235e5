#pragma once
// Names of the document model's records and classes, for headers that pass them by pointer or
// reference only.
#include <memory>
#include <vector>

namespace docmodel {

struct ColorEntry;
struct ColorRecord;
struct LineRecord;
struct GradientStops;
struct NoFill;
struct SolidFill;
struct TwoColorFill;
struct GradientFill;
struct PatternFill;
struct PictureFill;
struct OtherFill;
struct FillRecord;
struct TextAttribute;
struct InsetBlock;
struct TextBody;
struct TextLayoutRecord;
struct ShadowRecord;
struct ObjectTransform;
struct ObjectRef;
struct LinkEntry;
struct LinkInfo;
struct MediaReference;
struct ActionEntry;
struct ObjectActionTable;
struct EffectEntry;
struct ObjectEffectRecord;
struct PathPoint;
struct PointList;
struct TextStyleRecord;
struct PictureFrame;
struct TextFrameRecord;
struct TableCell;
struct ConnectorEnd;
struct LineData;
struct RectData;
struct EllipseData;
struct PathData;
struct PolygonData;
struct PictureData;
struct TextData;
struct GroupData;
struct ArrayGrid;
struct ArrayData;
struct TextBoxData;
struct DimensionData;
struct ConnectorData;
struct TableData;
struct ActionButtonData;
struct MediaData;
struct PresetData;
struct OleData;
struct UnitsData;
struct ObjectRecord;

using ObjectPtr = std::unique_ptr<ObjectRecord>;
// A chain of objects in drawing order (a page's objects or a group's members). Objects are held by
// pointer so that connector ends and connection entries may refer to them while the chain changes.
using ObjectChain = std::vector<ObjectPtr>;

class CVelmarDoc;
struct Context;
struct DocEnvironment;
struct DocHooks;
struct DrawToolState;
struct PageRecord;
struct ColourScheme;
struct HeaderFooterRecord;
class ZTextContainer;
class DocTextServices;
class CVelmarContentsList;
class CVelmarDocBinCache;
class FrameCache;
class CVelmarCacheItem;
class KWString;

}  // namespace docmodel
