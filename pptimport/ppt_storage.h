#pragma once
// The narrow view of a compound file that the PowerPoint reader needs: the bytes of a named stream.
// The reader itself works on those bytes only, so tests and the fuzzer can hand it streams made in
// memory.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform {
class TemporaryFiles;
}

namespace pptimport {

// Strings and times of the summary-information property set; absent properties stay empty.
struct SummaryInfo {
    std::optional<std::u16string> title, subject, author, keywords, comments, lastAuthor;
    std::optional<uint64_t> editingTime, created, lastSaved, lastPrinted;  // 100 ns units
};

class PptStorage {
  public:
    virtual ~PptStorage() = default;
    // The whole stream, or nothing when the storage has no stream of that name (or it cannot be read).
    virtual std::optional<std::vector<uint8_t>> ReadStream(const std::string& name) = 0;
    // Strings and times of the summary-information property set; false when there is none.
    virtual bool ReadSummary(SummaryInfo& out) = 0;
    // A storage inside this one; null when there is none of that name.
    virtual std::unique_ptr<PptStorage> OpenSubStorage(const std::string& name) {
        (void)name;
        return nullptr;
    }
    // True once a stream or storage that the file lists could not be read, or read short of its size.
    virtual bool SawDamage() const { return false; }
};

// Opens a compound file read-only; null when it is not one.
std::unique_ptr<PptStorage> OpenPptStorage(const std::string& path);
// The same on a file already opened for reading (handed over), which `path` names; `files` names its
// temporary files (null: numbers of its own).
std::unique_ptr<PptStorage> OpenPptStorage(platform::FileDescriptor file, const std::string& path,
                                           std::shared_ptr<platform::TemporaryFiles> files = {});

// A storage of streams held in memory (fixtures, fuzzing).
class MemoryPptStorage : public PptStorage {
  public:
    void Put(std::string name, std::vector<uint8_t> bytes) {
        for (auto& [n, b] : streams_)
            if (n == name) {
                b = std::move(bytes);
                return;
            }
        streams_.push_back({std::move(name), std::move(bytes)});
    }
    std::optional<std::vector<uint8_t>> ReadStream(const std::string& name) override {
        for (const auto& [n, b] : streams_)
            if (n == name) return b;
        return std::nullopt;
    }
    bool ReadSummary(SummaryInfo&) override { return false; }

  private:
    std::vector<std::pair<std::string, std::vector<uint8_t>>> streams_;
};

}  // namespace pptimport
