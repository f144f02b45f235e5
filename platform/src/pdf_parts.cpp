// One print job drawn in parts: each part is a PDF file the toolkit's writer made with some of the
// job's sheets, in order. Joining renumbers each part's objects after those of the parts before it
// and hangs the parts' page trees under one new page tree, so every page keeps its own objects
// byte for byte. The text maps are mended once, on the joined file, as one job would have mended them.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"
#include "platform/src/pdf_text_map.h"

namespace platform {
namespace {

constexpr long kMaxObjects = 10'000'000;

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::optional<long> NumberAt(std::string_view text, size_t& at) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at >= text.size() || !IsDigit(text[at])) return std::nullopt;
    long v = 0;
    while (at < text.size() && IsDigit(text[at])) {
        if (v > kMaxObjects * 1000) return std::nullopt;
        v = v * 10 + (text[at++] - '0');
    }
    return v;
}

// The number after `key` in a dictionary's text (the object number of a reference).
std::optional<long> ValueOf(std::string_view dict, std::string_view key) {
    for (size_t at = dict.find(key); at != std::string_view::npos; at = dict.find(key, at + 1)) {
        size_t p = at + key.size();
        if (p < dict.size() && !IsSpace(dict[p])) continue;  // a longer name
        return NumberAt(dict, p);
    }
    return std::nullopt;
}

// Whether the text at `at` is "G R" after an object number: a reference.
bool ReferenceFollows(std::string_view text, size_t at) {
    size_t p = at;
    if (!NumberAt(text, p)) return false;
    while (p < text.size() && IsSpace(text[p])) ++p;
    return p < text.size() && text[p] == 'R' && (p + 1 == text.size() || !std::isalnum(static_cast<unsigned char>(text[p + 1])));
}

// `text` (objects' dictionaries and arrays, no stream data) with each reference's object number moved
// by `shift`. Strings are copied as they are.
std::string Renumbered(std::string_view text, long shift) {
    std::string out;
    out.reserve(text.size() + 16);
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '(') {  // a literal string: balanced parentheses, backslash escapes
            int depth = 0;
            size_t j = i;
            for (; j < text.size(); ++j) {
                if (text[j] == '\\') {
                    ++j;
                } else if (text[j] == '(') {
                    ++depth;
                } else if (text[j] == ')' && --depth == 0) {
                    break;
                }
            }
            j = std::min(j + 1, text.size());
            out.append(text.substr(i, j - i));
            i = j;
        } else if (c == '%') {  // a comment, to the end of the line
            size_t j = text.find_first_of("\r\n", i);
            if (j == std::string_view::npos) j = text.size();
            out.append(text.substr(i, j - i));
            i = j;
        } else if (IsDigit(c) && (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '.' ||
                                              text[i - 1] == '-' || text[i - 1] == '+' || text[i - 1] == '/'))) {
            size_t j = i;
            const std::optional<long> n = NumberAt(text, j);
            if (n && (j == text.size() || IsSpace(text[j])) && ReferenceFollows(text, j)) {
                out += std::to_string(*n + shift);
            } else {
                out.append(text.substr(i, j - i));
            }
            i = j;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

// A part as the writer made it (a table of offsets, perhaps updates appended).
struct Part {
    std::string bytes;
    std::map<long, size_t> offsets;  // object number -> where "N G obj" starts, the latest version
    long size = 0;                   // one past the highest object number
    long root = 0;
    long info = 0;

    bool Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        const size_t sx = bytes.rfind("startxref");
        if (sx == std::string::npos) return false;
        size_t p = sx + 9;
        std::optional<long> xref = NumberAt(bytes, p);
        bool latest = true;
        for (int sections = 0; xref && sections < 64; ++sections) {
            if (*xref < 0 || size_t(*xref) >= bytes.size() || bytes.compare(size_t(*xref), 4, "xref") != 0) return false;
            p = size_t(*xref) + 4;
            for (;;) {
                size_t q = p;
                const std::optional<long> first = NumberAt(bytes, q);
                const std::optional<long> count = first ? NumberAt(bytes, q) : std::nullopt;
                if (!first || !count) break;
                if (*first < 0 || *count < 0 || *first + *count > kMaxObjects) return false;
                while (q < bytes.size() && IsSpace(bytes[q])) ++q;
                for (long k = 0; k < *count; ++k, q += 20) {
                    if (q + 18 > bytes.size()) return false;
                    size_t r = q;
                    const std::optional<long> offset = NumberAt(bytes, r);
                    if (!offset) return false;
                    if (bytes[q + 17] == 'n' && *first + k > 0) offsets.emplace(*first + k, size_t(*offset));
                }
                p = q;
            }
            const size_t trailer = bytes.find("trailer", p);
            if (trailer == std::string::npos) return false;
            const size_t end = bytes.find(">>", trailer);
            if (end == std::string::npos) return false;
            const std::string_view dict(bytes.data() + trailer, end - trailer);
            if (latest) {
                size = ValueOf(dict, "/Size").value_or(0);
                root = ValueOf(dict, "/Root").value_or(0);
                info = ValueOf(dict, "/Info").value_or(0);
                latest = false;
            }
            xref = ValueOf(dict, "/Prev");
        }
        if (size <= 0 || size > kMaxObjects || root <= 0) return false;
        for (const auto& [number, offset] : offsets)
            if (number >= size || offset >= bytes.size()) return false;
        return true;
    }

    // Where the object's value begins, after "N G obj".
    std::optional<size_t> ValueAt(long number) const {
        const auto it = offsets.find(number);
        if (it == offsets.end()) return std::nullopt;
        size_t p = it->second;
        if (!NumberAt(bytes, p) || !NumberAt(bytes, p)) return std::nullopt;
        while (p < bytes.size() && IsSpace(bytes[p])) ++p;
        if (bytes.compare(p, 3, "obj") != 0) return std::nullopt;
        return p + 3;
    }
    // An object that holds a number (a stream's length).
    std::optional<long> NumberObject(long number) const {
        std::optional<size_t> at = ValueAt(number);
        return at ? NumberAt(bytes, *at) : std::nullopt;
    }
    // The object's text from after "N G obj" up to "endobj", with a stream's data as a separate piece.
    struct Object {
        std::string_view head;    // the dictionary or value; for a stream, up to "stream"
        std::string_view stream;  // from "stream" to the end of "endstream", or empty
    };
    std::optional<Object> Get(long number) const {
        const std::optional<size_t> at = ValueAt(number);
        if (!at) return std::nullopt;
        const size_t p = *at;
        const size_t end = bytes.find("endobj", p), start = bytes.find("stream", p);
        if (end == std::string::npos) return std::nullopt;
        Object object;
        if (start == std::string::npos || start > end) {
            object.head = std::string_view(bytes).substr(p, end - p);
            return object;
        }
        object.head = std::string_view(bytes).substr(p, start - p);
        // The stream's length: a number, or the number an object holds.
        const size_t key = object.head.find("/Length");
        if (key == std::string_view::npos) return std::nullopt;
        size_t q = key + 7;
        std::optional<long> length = NumberAt(object.head, q);
        if (length && ReferenceFollows(object.head, q)) length = NumberObject(*length);
        size_t data = start + 6;
        if (data < bytes.size() && bytes[data] == '\r') ++data;
        if (data < bytes.size() && bytes[data] == '\n') ++data;
        if (!length || *length < 0 || data + size_t(*length) > bytes.size()) return std::nullopt;
        const size_t after = bytes.find("endstream", data + size_t(*length));
        if (after == std::string::npos) return std::nullopt;
        object.stream = std::string_view(bytes).substr(start, after + 9 - start);
        return object;
    }
};

std::filesystem::path TextMapPath(const std::filesystem::path& part) {
    std::filesystem::path p = part;
    p += ".text";
    return p;
}

}  // namespace

bool SavePartTextMap(const std::filesystem::path& part, const std::map<char16_t, char32_t>& drawn) {
    std::ofstream out(TextMapPath(part), std::ios::binary | std::ios::trunc);
    for (const auto& [code, character] : drawn) out << unsigned(code) << ' ' << unsigned(character) << '\n';
    return static_cast<bool>(out.flush());
}

bool JoinPrintedParts(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& out) {
    if (parts.empty()) return false;
    std::vector<Part> read(parts.size());
    std::vector<long> shifts, pageTrees;
    long shift = 0, count = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        Part& part = read[k];
        if (!part.Read(parts[k])) return false;
        const std::optional<Part::Object> catalog = part.Get(part.root);
        const std::optional<long> pages = catalog ? ValueOf(catalog->head, "/Pages") : std::nullopt;
        const std::optional<Part::Object> tree = pages ? part.Get(*pages) : std::nullopt;
        if (!tree) return false;
        count += ValueOf(tree->head, "/Count").value_or(0);
        shifts.push_back(shift);
        pageTrees.push_back(*pages);
        shift += part.size - 1;
    }
    // The new catalog and page tree come after every part's objects.
    const long catalog = shift + 1, tree = shift + 2;
    std::string joined;
    {
        const std::string& first = read[0].bytes;
        const size_t object = first.find(" 0 obj");
        const size_t line = object == std::string::npos ? std::string::npos : first.rfind('\n', object);
        joined = line == std::string::npos ? std::string() : first.substr(0, line + 1);
        if (joined.compare(0, 5, "%PDF-") != 0) joined = "%PDF-1.4\n";
    }
    std::vector<size_t> offsets(size_t(tree), 0);  // by object number - 1; 0 for a free number
    std::map<char16_t, char32_t> drawn;
    for (size_t k = 0; k < parts.size(); ++k) {
        const Part& part = read[k];
        for (const auto& entry : part.offsets) {
            const long number = entry.first;
            if (number == part.root) continue;
            const std::optional<Part::Object> object = part.Get(number);
            if (!object) return false;
            offsets[size_t(shifts[k] + number - 1)] = joined.size();
            joined += std::to_string(shifts[k] + number) + " 0 obj";
            std::string head = Renumbered(object->head, shifts[k]);
            if (number == pageTrees[k]) {
                const size_t open = head.find("<<");
                if (open == std::string::npos) return false;
                head.insert(open + 2, "\n/Parent " + std::to_string(tree) + " 0 R");
            }
            joined += head;
            joined.append(object->stream);
            if (!object->stream.empty()) joined += '\n';
            joined += "endobj\n";
        }
        // Each part's wrong codes; the first sheet's answer wins, as in one job.
        std::ifstream text(TextMapPath(parts[k]));
        unsigned code = 0, character = 0;
        while (text >> code >> character)
            if (code > 0 && code < 0x10000 && character <= 0x10FFFF) drawn.emplace(char16_t(code), char32_t(character));
    }
    offsets[size_t(catalog - 1)] = joined.size();
    joined += std::to_string(catalog) + " 0 obj\n<<\n/Type /Catalog\n/Pages " + std::to_string(tree) + " 0 R\n>>\nendobj\n";
    offsets[size_t(tree - 1)] = joined.size();
    joined += std::to_string(tree) + " 0 obj\n<<\n/Type /Pages\n/Kids [";
    for (size_t k = 0; k < parts.size(); ++k) joined += " " + std::to_string(shifts[k] + pageTrees[k]) + " 0 R";
    joined += " ]\n/Count " + std::to_string(count) + "\n>>\nendobj\n";
    const size_t xref = joined.size();
    joined += "xref\n0 " + std::to_string(tree + 1) + "\n0000000000 65535 f \n";
    char entry[32];
    for (const size_t at : offsets) {
        std::snprintf(entry, sizeof entry, at ? "%010zu 00000 n \n" : "%010zu 00001 f \n", at);
        joined += entry;
    }
    joined += "trailer\n<<\n/Size " + std::to_string(tree + 1) + "\n/Root " + std::to_string(catalog) + " 0 R\n";
    if (read[0].info > 0 && read[0].offsets.count(read[0].info)) joined += "/Info " + std::to_string(read[0].info) + " 0 R\n";
    joined += ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    {
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(joined.data(), std::streamsize(joined.size()));
        if (!file.flush()) return false;
    }
    return MendTextMaps(out.string(), drawn);
}

}  // namespace platform
