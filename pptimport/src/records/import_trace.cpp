/*
 * Writes an optional text trace of an import to a file. StartTrace chooses the path, opens the log
 * and writes the first line; the free Trace functions then accept a null log, so callers need not
 * test whether tracing is on. All output ends in Raw, which drops it when no file is open. Lines
 * are indented by two spaces per depth level and end in CR LF.
 */
#include "pptimport/src/records/import_trace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/codepage.h"
#include "platform/tempdir.h"

namespace pptimport {

TraceLog::TraceLog(const std::filesystem::path& path) {
    // An empty path gives a log without a file, whose methods write nothing.
    if (path.empty()) return;
    // The trace holds document content: private, never through a link.
    platform::OpenMode mode;
    mode.read = false;
    mode.create = mode.truncate = mode.noFollow = true;
    mode.permissions = 0600;
    file_ = platform::OpenOutputStream(path, mode);
}

TraceLog::~TraceLog() = default;

// Writing after this is harmless, since the output methods test file_.
void TraceLog::Close() {
    file_.reset();
}

void TraceLog::Raw(std::string_view s) {
    if (file_) std::fwrite(s.data(), 1, s.size(), file_.get());
}

void TraceLog::Prefix() {
    // A depth below zero, from an outdent too many, counts as zero; cast unchecked, it would ask
    // for a huge string.
    Raw(std::string(static_cast<size_t>(std::max(depth_, 0)) * 2, ' '));
}

void TraceLog::Line(std::string_view text) {
    if (!file_) return;
    Prefix();
    Raw(text);
    Raw("\r\n");
}

void TraceLog::LongText(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        size_t left = text.size() - at;
        size_t piece = left;
        // With at least 81 bytes left, a piece of up to 81 stays inside the text. 200 single-byte
        // characters give lines of 80, 80 and 40.
        if (left >= 81) {
            // A double-byte character is never split, so a piece may reach 81 bytes.
            piece = 0;
            while (piece < 80) piece += (static_cast<uint8_t>(text[at + piece]) & 0x80) ? 2 : 1;
        }
        Line(text.substr(at, piece));
        at += piece;
    }
}

void TraceLog::HexDump(std::span<const uint8_t> bytes) {
    if (!file_) return;
    for (size_t row = 0; row < bytes.size(); row += 16) {
        Prefix();
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08x: ", static_cast<unsigned>(row));
        Raw(buf);
        size_t n = std::min<size_t>(16, bytes.size() - row);
        for (size_t i = 0; i < 16; ++i) {
            // The eighth column is one wider to form a gap in mid-row. The format always yields
            // four characters and the view cuts them to this width; short rows are padded alike so
            // that the text column lines up.
            size_t width = i == 7 ? 4 : 3;
            if (i < n) {
                std::snprintf(buf, sizeof buf, "%02X  ", bytes[row + i]);
                Raw(std::string_view(buf, width));
            } else {
                Raw(std::string(width, ' '));
            }
        }
        std::string chars;
        for (size_t i = 0; i < n; ++i) {
            if (i == 8) chars.push_back(' ');
            uint8_t b = bytes[row + i];
            chars.push_back(b >= 0x20 ? static_cast<char>(b) : '.');
        }
        Raw(chars);
        Raw("\r\n");
    }
}

void TraceLog::WriteValue(const char* label, uint16_t value) {
    WriteValue(label, static_cast<uint32_t>(value));
}
// Widening to int32_t keeps the sign: -1 prints as :(-1)[0xffffffff], while the uint16_t 0xFFFF
// prints as :(65535)[0xffff].
void TraceLog::WriteValue(const char* label, int16_t value) {
    WriteValue(label, static_cast<int32_t>(value));
}
void TraceLog::WriteValue(const char* label, int32_t value) {
    WriteValue(label, static_cast<uint32_t>(value));
}
void TraceLog::WriteValue(const char* label, uint32_t value) {
    if (!file_) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, ":(%d)[0x%x]", static_cast<int32_t>(value), value);
    Line(std::string(label ? label : "") + buf);
}

void TraceLog::WriteNewlines(int n) {
    for (int i = 0; i < n; ++i) Raw("\r\n");
}

std::filesystem::path TracePath(const std::filesystem::path& folder) {
    if (folder.empty()) return {};
    std::filesystem::path tmp = folder / "tmp";
    // An empty path makes StartTrace return null, which turns tracing off.
    if (!platform::IsOwnFolder(tmp)) return {};
    return tmp / "dout.txt";
}

std::unique_ptr<TraceLog> StartTrace(const std::filesystem::path& folder, std::string_view text) {
    std::filesystem::path path = TracePath(folder);
    if (path.empty()) return nullptr;
    auto trace = std::make_unique<TraceLog>(path);
    trace->Line(text);
    return trace;
}

void TraceLine(TraceLog* trace, const char* text) {
    if (trace && text) trace->Line(text);
}

void TraceLongText(TraceLog* trace, const char* text, int64_t length) {
    if (!trace || !text) return;
    // A negative length means the text ends at its NUL; otherwise exactly that many bytes are
    // read, so they must exist.
    size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    trace->LongText(std::string_view(text, n));
}

void TraceWideText(TraceLog* trace, const char16_t* text, int64_t length) {
    if (!trace || !text) return;
    size_t n = 0;
    if (length < 0)
        while (text[n]) ++n;
    else
        n = static_cast<size_t>(length);
    // Converted before splitting, because LongText measures its pieces in bytes of the narrow
    // text.
    std::string narrow = platform::FromUtf16(std::u16string_view(text, n), platform::CodePage::Ansi);
    trace->LongText(narrow);
}

void TraceIndent(TraceLog* trace) {
    if (trace) trace->Indent();
}
void TraceOutdent(TraceLog* trace) {
    if (trace) trace->Outdent();
}

}  // namespace pptimport
