#pragma once
// The picture store: every picture of the document's picture list written out as a file of its own
// in the per-user temporary folder, removed again with the store.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {
class TemporaryFiles;
}

namespace pptimport {

struct BlipEntry;

class CEmbedImage {
  public:
    CEmbedImage() = default;
    CEmbedImage(const CEmbedImage&) = delete;
    CEmbedImage& operator=(const CEmbedImage&) = delete;
    virtual ~CEmbedImage();

    // Writes the file of one picture record (its 8-byte head and body), named by `files`, and keeps its
    // path; a picture larger than `limit` bytes is not written.
    bool WriteBlipFile(platform::TemporaryFiles& files, const BlipEntry& entry, std::span<const uint8_t> record,
                       size_t limit = SIZE_MAX);
    size_t FileSize() const { return size_; }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    size_t size_ = 0;
};

class CImageCtrl {
  public:
    // `pictures` is the "Pictures" stream, or nothing when the file has none; the picture files are
    // named by `files` (null: numbers of its own).
    CImageCtrl(std::shared_ptr<const std::vector<uint8_t>> pictures, std::shared_ptr<platform::TemporaryFiles> files);
    virtual ~CImageCtrl() = default;

    bool Init(int32_t count);
    // Handles the next picture entry; true when a file was written.
    bool ExtractBlip(std::span<const uint8_t> bseBody);
    // Whether the entry names picture bytes that the "Pictures" stream does not hold (or there is
    // no such stream); an entry of 24 bytes or less names none.
    bool BytesMissing(std::span<const uint8_t> bseBody) const;
    // Picture n, counted from 1; null without a file.
    const std::string* GetFilePath(int32_t n) const;
    int32_t Used() const { return used_; }

    // What all picture files of one store may take on disk together.
    static constexpr size_t kTotalLimit = size_t(1) << 30;

  private:
    std::shared_ptr<const std::vector<uint8_t>> pictures_;
    std::shared_ptr<platform::TemporaryFiles> files_;
    std::vector<std::unique_ptr<CEmbedImage>> entries_;
    bool hasArray_ = false;
    int32_t used_ = 0;
    size_t written_ = 0;
};

}  // namespace pptimport
