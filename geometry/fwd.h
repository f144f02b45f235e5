#pragma once
// Names of the drawing mapping, the table tools and the document objects, for headers that pass them
// by pointer or reference only.

namespace geometry {

class CVelmarDraw;
class TableTool;
class TableEditingLayer;
class DocumentObject;
struct CellRange;

}  // namespace geometry
