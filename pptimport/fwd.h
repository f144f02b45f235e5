#pragma once
// Names of the PowerPoint reader, its model, its storage and the conversion, for headers that pass
// them by pointer or reference only.

namespace pptimport {

class CPowerPointReader;
class CPptDrawObjectCtrl;
class ObjectItem;
class drawObject;
class CPptStyleItem;
class CTextboxStr;
class CImageCtrl;
class PptStorage;
class MemoryPptStorage;
class IImportProgress;
class PptTextSink;
struct ImportContext;
struct PptConvertedText;
class SvStream;
class ITobStream;
class ITobStorage;
class PropSetReader;
struct StreamListing;

}  // namespace pptimport
