#pragma once
// Turns a PowerPoint 97-2003 file, read by the reader into its own model, into the pages, masters,
// objects, styles and settings of a document.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "docmodel/file_reader.h"
#include "pptimport/context.h"
#include "docmodel/records.h"
#include "types/wintypes.h"

namespace docmodel {
class CVelmarDoc;
struct PageRecord;
struct LineRecord;
struct FillRecord;
struct ObjectActionTable;
struct TimingBlock;
}  // namespace docmodel

namespace pptimport {

class CPowerPointReader;
class CPptDrawObjectCtrl;
class drawObject;
struct Interaction;

// Progress on the scale 0..999 (then (0, 0, 0, 0) when the run ends).
class IImportProgress {
  public:
    virtual ~IImportProgress() = default;
    virtual void SetProgress(int min, int max, int position, int show) = 0;
};

// One paragraph run of a converted text: its characters (line breaks removed, 160 read as a space)
// and the formats the run walk gave it.
struct PptTextRun {
    std::u16string text;
    int32_t start = 0;  // where the run's characters begin in the shape's text
    bool newParagraph = false;
    // The paragraph goes on after a line break (11) of the file: no bullet, no gap above.
    bool continuation = false;
    uint16_t charStyle = 0;    // 0x08 bold, 0x01 italic, 0x02 underline, 0x80 emboss, 0x10 shadow,
                               // 0x20 superscript, 0x40 subscript
    int32_t pointSize = 0;     // 0 when not given
    int32_t faceCode = 0;      // working-table font index, 0 when not given
    docmodel::ColorEntry colour;
    uint16_t alignment = 1;    // 1 left, 4 centre, 2 right, 256 justify, 512 distributed
    int32_t level = 0;
    int32_t lineSpacing = 0;  // per cent above 100 (65436 for a fixed spacing)
    int32_t spaceBefore = 0, spaceAfter = 0;
    uint16_t bulletKind = 0;   // 0 none, 2 numbered, 3 symbol, 4 picture, 5 round
    uint16_t bulletChar = 0;
    uint16_t startNumber = 0;  // numbered bullets: the list's first number, 0 when not given
    uint32_t bulletSize = 100;
    std::optional<docmodel::ColorEntry> bulletColour;  // none: the bullet takes the text's colour
};

// What the text conversion hands over for one object.
struct PptConvertedText {
    std::vector<PptTextRun> runs;
    struct Link {
        int32_t first = 0, last = 0;
        uint16_t kind = 0, value = 0;
        std::u16string target;
    };
    std::vector<Link> links;
    uint16_t anchor = 8;
    std::vector<std::pair<int32_t, int32_t>> indents, tabs;
    int32_t tabSize = 10;  // the default tab step, in the engine's units
    // The field code that stands in the text ("<*SlideNumber*>" ...), empty for none.
    std::u16string fieldCode;
    // The paragraphs' plain text, joined by "\n".
    std::u16string PlainText() const;
};

// Where converted texts go. The document's text container is not there yet, so a sink takes each
// text; an import is given one in its context (by default the storage-form writer below).
class PptTextSink {
  public:
    virtual ~PptTextSink() = default;
    virtual void Store(docmodel::ObjectRecord& obj, PptConvertedText text) = 0;
};

// Writes each text in the objects' text storage form (as its stored text).
class StorageTextSink final : public PptTextSink {
  public:
    void Store(docmodel::ObjectRecord& obj, PptConvertedText text) override;
};
// The storage form of a converted text, without a text style.
std::string WritePptTextStorage(const PptConvertedText& text);

constexpr uint32_t kImportOneSlide = 0x100000;

// Fills the document from the file; the number of slides converted, 0 with `message` set when the
// file could not be opened or is too damaged to give a slide (and `messageId`, when given, set to
// the number of the message's string; 0 without a message). With kImportOneSlide only the slide at
// position (flags & 0xFFFF) gets its contents; the others stay empty pages. `firstSlideObjects`, when
// given, receives the converted objects of the first slide as they were placed. The import is given
// `context`.
int ImportPowerPointFile(docmodel::CVelmarDoc& doc, const std::string& path,
                         std::vector<docmodel::ObjectRecord*>* firstSlideObjects, std::string& message,
                         uint32_t flags, IImportProgress* progress, uint32_t* messageId = nullptr,
                         const ImportContext& context = {});
// The same on a file already opened for reading (handed over), which `path` names in messages: the
// reader the program's composition hands, with its engine's context, to whoever opens PowerPoint files.
int ReadPowerPointFile(docmodel::CVelmarDoc& doc, platform::FileDescriptor file, const std::filesystem::path& path,
                       int mode, docmodel::ReadMessage& message, const ImportContext& context);
// The same on an opened reader (tests, fuzzing); the import is given the reader's context.
int ConvertPowerPoint(docmodel::CVelmarDoc& doc, CPowerPointReader& reader, const std::string& path,
                      uint32_t flags, IImportProgress* progress);

// Maps and small conversions.
int MapPptMasterKind(int pageCode);
int MasterKindToPageMode(int kind);
// The 1-based document master number of the master with that persist reference, 0 when none; the
// table holds (document master index or -1, persist reference) per master-list position.
int FindMasterPosition(const std::vector<std::pair<int32_t, int32_t>>& table, int32_t ref);
int MapPptSchemeColorIndex(uint32_t index);
int MapPptTextType(int type);
int MapPptSlideLayout(int code);
int MapPptConnectionSite(int site);
int MapPptPlaceholderKind(int kind);
// Contrast 0..100 of a ratio: the table's nearest key.
int LookupPptContrast(float ratio);
// The eight scheme colours into palette entries; the count written.
int CopyPptColorScheme(const uint32_t scheme[8], std::vector<docmodel::ColorRecord>& out, int count,
                       const std::vector<docmodel::ColorRecord>* current);
void ConvertPptTransition(const CPptDrawObjectCtrl& page, docmodel::TimingBlock& out);
// The slide's sound: one of the file's own sounds, kept as a binary item of the document, or the
// stop of the sound that plays.
void ConvertPptTransitionSound(docmodel::CVelmarDoc& doc, const CPowerPointReader& reader,
                               const CPptDrawObjectCtrl& page, docmodel::TimingBlock& out);
void ConvertPptLine(const CPptDrawObjectCtrl* page, docmodel::LineRecord& line, const drawObject& shape);
void ConvertPptFill(const CPptDrawObjectCtrl* page, docmodel::FillRecord& fill, const drawObject& shape,
                    docmodel::CVelmarDoc* doc, const CPowerPointReader* reader);
void ConvertPptActions(const CPowerPointReader* reader, docmodel::ObjectActionTable& table,
                       const std::vector<Interaction>& records);
int NormalizeAngle(int r);
int AdjustRotationForFlips(int r, int kind, uint32_t flags);
RECT SwapRectForRotation(const RECT& r, int angle);
int32_t PptToModel(int32_t v);
int32_t ConnectorBend(int32_t a, int32_t b, int32_t v);
// A free-form's points fitted into its anchor.
void FitPointsToAnchor(std::vector<POINT>& points, const RECT& anchor);
// The path points of a freeform's vertices (already placed), flagged from its segment bytes.
std::vector<docmodel::PathPoint> FreeformPoints(const drawObject& shape, const std::vector<POINT>& pts);
// The rounded box's two corner values from adjust value `adjust` and the prepared rectangle.
std::pair<int16_t, int16_t> RoundedCorners(int32_t adjust, const RECT& r);
// Adds a pattern picture to the document's pictures with its two palette colours replaced. The file
// (the reader's shared picture) is never written; only a BMP has its palette at byte 54, other
// formats are added as they are.
uint16_t AddRecolouredPattern(docmodel::CVelmarDoc& doc, const std::string& path, uint32_t fore, uint32_t back);
// Adds a raster picture to the document's pictures with every pixel of `key` (a COLORREF) made
// transparent, as a PNG; a picture that cannot be decoded, or has no pixel of that colour, is added
// as it is. The file itself is never written.
uint16_t AddKeyedPicture(docmodel::CVelmarDoc& doc, const std::string& path, const char16_t* name, uint32_t key);
// Inserts a field code into the runs: in place of the first "*", else in front.
void InsertPptField(int placeholderType, PptConvertedText& text);
// Line spacing of a paragraph format from its stored value.
int32_t ConvertPptLineSpacing(int32_t stored);
// The engine's line gap for a fixed line spacing (negative, eighths of a point) at a point size.
int32_t ConvertPptFixedLineSpacing(int32_t stored, int32_t pointSize);
// A paragraph's gap before or after, per cent of its first line, from its stored value and point size.
int32_t ConvertPptParagraphGap(int32_t stored, int32_t pointSize);
struct PptBullet {
    uint16_t kind = 0, ch = 0;
    uint16_t start = 0;  // a numbered list's first number, 0 when not given
};
PptBullet MapPptStyleBullet(int mask, uint16_t ch, const std::u16string& face);
// The bullet a character of a face stands for, whatever the mask.
PptBullet MapPptFaceBullet(uint16_t ch, const std::u16string& face);
void ConvertPptTextLink(uint8_t action, uint8_t jump, std::u16string& target, uint16_t& kind, uint16_t& value);
int SplitWideTextAt(std::u16string& first, std::u16string& text, char16_t ch);

}  // namespace pptimport
