#pragma once
// Shell service: what a presentation may hand to the desktop. Web and mail addresses go to the
// desktop's handler of their scheme, documents to the handler of their file type, and a program
// starts directly, without a shell. Deciding whether a program may run is the caller's business.
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class ShellService {
  public:
    virtual ~ShellService() = default;
    // An http, https or mailto address; any other scheme is refused (false).
    virtual bool OpenAddress(const std::string& url) = 0;
    virtual bool OpenDocument(const std::filesystem::path& path) = 0;
    virtual bool RunProgram(const std::filesystem::path& path) = 0;
};

class DesktopShellService final : public ShellService {
  public:
    bool OpenAddress(const std::string& url) override;
    bool OpenDocument(const std::filesystem::path& path) override;
    bool RunProgram(const std::filesystem::path& path) override;
};

// Keeps every call and opens nothing.
class RecordingShellService final : public ShellService {
  public:
    struct Call {
        std::string what;  // "address", "document" or "program"
        std::string target;
    };
    bool OpenAddress(const std::string& url) override { return Add("address", url); }
    bool OpenDocument(const std::filesystem::path& path) override { return Add("document", path.string()); }
    bool RunProgram(const std::filesystem::path& path) override { return Add("program", path.string()); }
    const std::vector<Call>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }

  private:
    bool Add(const char* what, std::string target) {
        calls_.push_back({what, std::move(target)});
        return true;
    }
    std::vector<Call> calls_;
};

}  // namespace platform
