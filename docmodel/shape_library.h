#pragma once
// Shape libraries: files in the native framing whose pages hold ready-made drawings. A CVelmarShape
// loads one and packs a page at a time into an object blob.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "docmodel/velmar_doc.h"

namespace docmodel {

// Reads the library at `path` into `doc`: 1, kNativeNotOurs (6510) for another magic, or
// kNativeReadFailed (6501) when the file does not open (the document then stays empty).
int LoadShapeLibrary(CVelmarDoc& doc, const std::filesystem::path& path);
// The number of slides of a document.
inline int GetPageCount(CVelmarDoc& doc) { return doc.slides().count(); }

class CVelmarShape : public CVelmarDoc {
  public:
    explicit CVelmarShape(std::shared_ptr<Context> context = nullptr) : CVelmarDoc(std::move(context)) {}
    ~CVelmarShape() override = default;

    // Closes the previous library and reads this one; the page count.
    int Open(const std::filesystem::path& path);
    // Empties the document; 0.
    int Close();
    // A blob of every object of the page; none for an index out of range or a page without objects.
    std::optional<std::vector<uint8_t>> PackPage(int index);

    const std::filesystem::path& path() const { return path_; }
    int32_t zoomPercent() const { return zoomPercent_; }

  private:
    std::filesystem::path path_;
    int32_t zoomPercent_ = 100;  // no operation changes it
};

}  // namespace docmodel
