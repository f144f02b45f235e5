#include "pptimport/ppt_storage.h"

#include <algorithm>

#include "pptimport/propset.h"
#include "pptimport/storage.h"

namespace pptimport {
namespace {

// Read only, shared: the import never writes to the file it reads.
constexpr uint16_t kReadMode = 0x505;
// A stream larger than this is not a presentation's; refusing it keeps memory bounded.
constexpr uint64_t kMaxStreamSize = uint64_t(1) << 30;

class CompoundPptStorage : public PptStorage {
  public:
    // A storage inside another keeps the file's root open for as long as it lives.
    explicit CompoundPptStorage(TobPtr<ITobStorage> storage, TobPtr<ITobStorage> root = {})
        : root_(std::move(root)), storage_(std::move(storage)) {}

    std::optional<std::vector<uint8_t>> ReadStream(const std::string& name) override {
        std::u16string wide(name.begin(), name.end());
        TobPtr<ITobStream> stream;
        if (!Opened(storage_->OpenStream(wide.c_str(), kReadMode, stream), stream)) return std::nullopt;
        uint64_t size = 0;
        if (stream->GetSize(&size) != 0 || size > kMaxStreamSize) {
            damaged_ = true;
            return std::nullopt;
        }
        // Read in pieces: the stored size is only a claim, so memory grows with what the file really
        // holds. A stream whose chain ends early keeps what could be read.
        constexpr uint64_t kPiece = uint64_t(1) << 20;
        std::vector<uint8_t> bytes;
        while (bytes.size() < size) {
            const size_t at = bytes.size();
            const uint64_t want = std::min(kPiece, size - at);
            bytes.resize(at + static_cast<size_t>(want));
            uint32_t done = 0;
            stream->Read(bytes.data() + at, static_cast<uint32_t>(want), &done);
            bytes.resize(at + done);
            if (done < want) {
                damaged_ = true;
                break;
            }
        }
        return bytes;
    }

    bool ReadSummary(SummaryInfo& out) override {
        TobPtr<ITobStream> stream;
        const std::u16string name = u"\x05SummaryInformation";
        if (!Opened(storage_->OpenStream(name.c_str(), kReadMode, stream), stream)) return false;
        PropSetReader props;
        if (props.Read(stream.get()) == 0) return false;
        auto text = [&](uint32_t id, std::optional<std::u16string>& to) {
            if (std::u16string s; props.GetString(id, s)) to = std::move(s);
        };
        auto time = [&](uint32_t id, std::optional<uint64_t>& to) {
            if (uint32_t lo = 0, hi = 0; props.GetFileTime(id, lo, hi)) to = uint64_t(hi) << 32 | lo;
        };
        text(2, out.title), text(3, out.subject), text(4, out.author);
        text(5, out.keywords), text(6, out.comments), text(8, out.lastAuthor);
        time(10, out.editingTime), time(12, out.created), time(13, out.lastSaved), time(11, out.lastPrinted);
        return true;
    }

    std::unique_ptr<PptStorage> OpenSubStorage(const std::string& name) override {
        std::u16string wide(name.begin(), name.end());
        TobPtr<ITobStorage> sub;
        if (!Opened(storage_->OpenStorage(wide.c_str(), kReadMode, sub), sub)) return nullptr;
        return std::make_unique<CompoundPptStorage>(std::move(sub), root_ ? root_ : storage_);
    }

    bool SawDamage() const override { return damaged_; }

  private:
    // Whether an entry opened; one that the directory lists and the file cannot give is damage.
    template <typename T>
    bool Opened(uint32_t result, const TobPtr<T>& entry) {
        if (result == 0 && entry) return true;
        if (result != kResultNotFound) damaged_ = true;
        return false;
    }

    TobPtr<ITobStorage> root_;  // declared first: released after the storage inside it
    TobPtr<ITobStorage> storage_;
    bool damaged_ = false;
};

}  // namespace

std::unique_ptr<PptStorage> OpenPptStorage(const std::string& path) {
    TobPtr<ITobStorage> storage;
    if (OpenCompoundStorage(path, kReadMode, storage) != 0 || !storage) return nullptr;
    return std::make_unique<CompoundPptStorage>(std::move(storage));
}

std::unique_ptr<PptStorage> OpenPptStorage(platform::FileDescriptor file, const std::string& path,
                                           std::shared_ptr<platform::TemporaryFiles> files) {
    TobPtr<ITobStorage> storage;
    if (OpenCompoundStorage(std::move(file), path, kReadMode, storage, std::move(files)) != 0 || !storage)
        return nullptr;
    return std::make_unique<CompoundPptStorage>(std::move(storage));
}

}  // namespace pptimport
