#pragma once
// Reading the program's own presentation files ("pmx") into a document, and the binary-item
// references of objects and pages.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/karchive.h"
#include "docmodel/bin_cache.h"
#include "docmodel/page_record.h"
#include "docmodel/fwd.h"
#include "docmodel/velmar_doc.h"

namespace docmodel {

// Result codes (message numbers).
constexpr int kNativeReadFailed = 6501;
constexpr int kNativeNotOurs = 6510;
constexpr int kNativeTooNew = 6515;
constexpr int kObjectNotAdded = 6619;

// Mode bit: read only the slide whose index is the mode's low 16 bits.
constexpr int kNativeOneSlide = 0x100000;

constexpr uint32_t kNativeMagicOld = 0x3622;
constexpr uint32_t kNativeMagicMid = 0x362279CA;
constexpr uint32_t kNativeMagic = 0x44525601;
constexpr uint32_t kShapeLibraryMagic = 0x36333412;

// Nested object chunks deeper than this are dropped.
constexpr int kMaxObjectNesting = 32;

class NativeProgress {
  public:
    virtual ~NativeProgress() = default;
    virtual void Report(int minimum, int maximum, int position, int visible) = 0;
};

// What a read file carries that the document has no member for yet; kept beside the document. Custom
// shows, show settings, the default text styles, the file's language fonts and the first slide number
// go into the document itself.
struct NativeFileExtras {
    std::array<uint8_t, 256> header{};
    std::array<uint8_t, 1528> info{};
    uint16_t version = 0;
    uint32_t magic = 0;
    bool compatibility = false;  // old text-art texts are not read
    std::vector<uint32_t> styleRemap;  // nothing fills it: every stored style number ends as "none"
    uint16_t styleLimit = 0;

    void Reset();
};

// Steps that later subsystems provide, in the document's context; unset means the step is not done yet.
struct NativeReadHooks {
    // Frame and bounds of an object from its data, after reading.
    std::function<void(ObjectRecord& obj)> recomputeGeometry;
    // The polyline geometry of files up to 779.
    std::function<void(ObjectRecord& obj)> rederivePolyline;
    // The font-set index a document gives an old text attribute's face name (UTF-8); 0 unset.
    std::function<uint16_t(CVelmarDoc& doc, const std::string& face)> addFontFaceSet;
    // Every object text of the read file laid out once; stored face codes mapped from the file's
    // language fonts with mapping mode 1, taken as they are with 0.
    std::function<void(CVelmarDoc& doc, int fontMapping)> layoutObjectTexts;
};

// Reads a whole file into `doc`: 0, or kNativeReadFailed / kNativeNotOurs / kNativeTooNew. On failure
// the document keeps what was read so far.
int ReadNativeFile(CVelmarDoc& doc, NativeFileExtras& extras, base::KArchive& archive, int mode,
                   NativeProgress* progress = nullptr);

// Reads a shape library (magic kShapeLibraryMagic) into `doc`: its pages and their objects, nothing
// else. kNativeNotOurs for another magic, else 1 (also when the file ends early).
int ReadShapeLibrary(CVelmarDoc& doc, NativeFileExtras& extras, base::KArchive& archive);

// The body of a binary-item chunk (tag 250) into a table of items.
void ReadBinaryItemChunk(CVelmarDocBinCache& items, std::span<const uint8_t> body);

// Binary-item references.
uint16_t GetFillItemId(const FillRecord& fill);
int AddBinaryReferences(CVelmarDocBinCache& cache, const ObjectRecord& obj);
int RemapFillItem(CVelmarDocBinCache& target, const CVelmarDocBinCache& source, FillRecord& fill);
int RemapMediaItem(CVelmarDocBinCache& target, const CVelmarDocBinCache& source, MediaReference& media);
int RemapObjectItems(CVelmarDocBinCache& target, const CVelmarDocBinCache& source, ObjectRecord& obj);
int RemapPageItems(CVelmarDocBinCache& target, const CVelmarDocBinCache& source, PageRecord& page);

// Movie and sound item ids, kept in the kind area's stored bytes.
int32_t MediaItemId(const ObjectRecord& obj, int which);
void SetMediaItemId(ObjectRecord& obj, int which, int32_t id);
int32_t OleItemId(const ObjectRecord& obj);
void SetOleItemId(ObjectRecord& obj, int32_t id);
// A picture's crop margins in pixels (record bytes 116..131, in the cache item's order: left, right,
// top, bottom); they reach its cache item when it is drawn. All zero for other kinds.
std::array<int32_t, 4> PictureCropMargins(const ObjectRecord& obj);
void SetPictureCropMargins(ObjectRecord& obj, const std::array<int32_t, 4>& margins);

}  // namespace docmodel
