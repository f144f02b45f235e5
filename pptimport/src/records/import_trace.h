#pragma once
// The import trace: a diagnostic text file written while a PowerPoint file is read (record headers,
// hex dumps, labelled values). It is written only when the user asks for it by making a folder "tmp"
// inside the program's per-user temporary folder; the file is "dout.txt" there. Each import holds its
// own trace; every call does nothing while it has none.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace pptimport {

class TraceLog {
  public:
    // Opens `path` for writing; without a file the log drops everything.
    explicit TraceLog(const std::filesystem::path& path);
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    bool HasFile() const { return file_ != nullptr; }
    void Close();
    void Line(std::string_view text);
    void LongText(std::string_view text);
    void HexDump(std::span<const uint8_t> bytes);
    void WriteValue(const char* label, uint16_t value);
    void WriteValue(const char* label, int16_t value);
    void WriteValue(const char* label, int32_t value);
    void WriteValue(const char* label, uint32_t value);
    void WriteNewlines(int n);
    void Indent() { ++depth_; }
    void Outdent() { --depth_; }
    int Depth() const { return depth_; }

  private:
    void Raw(std::string_view s);
    void Prefix();
    platform::OutputStream file_;
    int depth_ = 0;
};

// Where the trace goes for the program's temporary folder `folder`, or empty when the user has not
// asked for one there.
std::filesystem::path TracePath(const std::filesystem::path& folder);

// An import's trace, started when asked for in `folder` with `text` as its first line; null when none
// is asked for. The import holds it and closes it when it ends.
std::unique_ptr<TraceLog> StartTrace(const std::filesystem::path& folder, std::string_view text);
// Lines of an import's trace; nothing happens without one (`trace` null).
void TraceLine(TraceLog* trace, const char* text);
// length -1: up to the terminating zero.
void TraceLongText(TraceLog* trace, const char* text, int64_t length);
void TraceWideText(TraceLog* trace, const char16_t* text, int64_t length);
void TraceIndent(TraceLog* trace);
void TraceOutdent(TraceLog* trace);

}  // namespace pptimport
