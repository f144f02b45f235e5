#include "platform/codepage.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// UTF-16 in the machine's byte order, so that iconv reads and writes char16_t arrays as they lie.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// One conversion descriptor per direction and code page, opened on first use. The UI is one thread.
struct IconvHandle {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    IconvHandle(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (ok()) iconv_close(cd);
    }
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
    void reset() const {
        if (ok()) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
};

std::string IconvName(CodePage cp) {
    switch (cp) {
        case CodePage::Ansi:
            return "CP949";
        case CodePage::Latin1:
            return "CP1252";
        case CodePage::Utf8:
            return "UTF-8";
        case CodePage::MacRoman:
            return "MACINTOSH";
    }
    return "CP" + std::to_string(uint32_t(cp));
}

// Descriptors by direction and code page, kept for the life of the process.
const IconvHandle& Handle(CodePage cp, bool decode) {
    static std::mutex lock;
    static std::map<std::pair<uint32_t, bool>, std::unique_ptr<IconvHandle>> handles;
    std::lock_guard guard(lock);
    auto& h = handles[{uint32_t(cp), decode}];
    if (!h) {
        const std::string name = IconvName(cp);
        h = decode ? std::make_unique<IconvHandle>(kUtf16, name.c_str())
                   : std::make_unique<IconvHandle>(name.c_str(), kUtf16);
    }
    return *h;
}

const IconvHandle& Decoder(CodePage cp) {
    return Handle(cp, true);
}

const IconvHandle& Encoder(CodePage cp) {
    return Handle(cp, false);
}

// Length of the byte sequence that starts at `p` and that we step over as one bad character.
size_t BadSequenceLength(const unsigned char* p, size_t left, CodePage cp) {
    if (left >= 2 && IsDbcsLeadByte(p[0], cp) && p[1] >= (cp == CodePage::Ansi ? 0x41 : 0x40)) return 2;
    return 1;
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Decodes `bytes`, handing the UTF-16 units to `emit(const char16_t*, size_t)` in pieces.
template <class Emit>
void Decode(std::string_view bytes, CodePage cp, Emit&& emit) {
    if (bytes.empty()) return;
    const IconvHandle& h = Decoder(cp);
    if (!h.ok()) {
        for (unsigned char c : bytes) {
            const char16_t unit = c < 0x80 ? c : kReplacement;
            emit(&unit, 1);
        }
        return;
    }
    h.reset();
    char16_t buf[4096];
    auto* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        auto* outp = reinterpret_cast<char*>(buf);
        size_t outLeft = sizeof buf;
        const size_t r = iconv(h.cd, &in, &inLeft, &outp, &outLeft);
        const int error = errno;
        const size_t produced = (sizeof buf - outLeft) / sizeof(char16_t);
        if (produced > 0) emit(buf, produced);
        if (r != static_cast<size_t>(-1)) break;
        if (error == E2BIG) continue;
        // EILSEQ or EINVAL (a truncated character at the end): one replacement, then go on.
        // CP1252's five unassigned bytes keep their byte value, as the system converter does.
        // The converter may report a bad sequence after taking every byte: nothing is left to skip.
        if (inLeft == 0) {
            const char16_t unit = kReplacement;
            emit(&unit, 1);
            break;
        }
        const size_t skip = BadSequenceLength(reinterpret_cast<unsigned char*>(in), inLeft, cp);
        const char16_t unit = cp == CodePage::Latin1 ? static_cast<unsigned char>(*in) : kReplacement;
        emit(&unit, 1);
        in += skip;
        inLeft -= skip;
        h.reset();
    }
}

// Encodes `text`, handing the bytes to `emit(const char*, size_t)` in pieces; true when a character
// had to become `defaultChar`.
template <class Emit>
bool Encode(std::u16string_view text, CodePage cp, char defaultChar, Emit&& emit) {
    if (text.empty()) return false;
    bool usedDefault = false;
    const IconvHandle& h = Encoder(cp);
    if (!h.ok()) {
        for (char16_t c : text) {
            const char byte = c < 0x80 ? static_cast<char>(c) : defaultChar;
            usedDefault |= c >= 0x80;
            emit(&byte, 1);
        }
        return usedDefault;
    }
    h.reset();
    char buf[8192];
    const auto* start = reinterpret_cast<const char*>(text.data());
    auto* in = const_cast<char*>(start);
    size_t inLeft = text.size() * sizeof(char16_t);
    while (inLeft > 0) {
        char* outp = buf;
        size_t outLeft = sizeof buf;
        const size_t r = iconv(h.cd, &in, &inLeft, &outp, &outLeft);
        const int error = errno;
        if (outLeft < sizeof buf) emit(buf, sizeof buf - outLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (error == E2BIG) continue;
        // An unmappable character or a lone surrogate becomes one default character; a pair outside
        // the BMP, which CP949 and CP1252 cannot hold, is one character too.
        const size_t i = static_cast<size_t>(in - start) / sizeof(char16_t);
        if (inLeft < sizeof(char16_t) || i >= text.size()) {
            emit(&defaultChar, 1);
            usedDefault = true;
            break;
        }
        const size_t units =
            IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
        emit(&defaultChar, 1);
        usedDefault = true;
        in += units * sizeof(char16_t);
        inLeft -= units * sizeof(char16_t);
        h.reset();
    }
    return usedDefault;
}

}  // namespace

bool IsDbcsLeadByte(uint8_t byte, CodePage cp) {
    switch (uint32_t(cp)) {
        case 932:
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case 936:
        case 949:
        case 950:
            return byte >= 0x81 && byte <= 0xFE;
        case 1361:
            return (byte >= 0x84 && byte <= 0xD3) || (byte >= 0xD8 && byte <= 0xDE) || (byte >= 0xE0 && byte <= 0xF9);
        default:
            return false;
    }
}

CodePage CodePageOfCharset(int charset) {
    static constexpr std::pair<int, uint32_t> kSets[] = {
        {0, 1252},   {1, 949},    {77, 10000}, {128, 932},  {129, 949},  {130, 1361},
        {134, 936},  {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
        {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250},
    };
    for (const auto& [set, cp] : kSets)
        if (set == charset) return CodePage(cp);
    return CodePage::Latin1;
}

std::u16string ToUtf16(std::string_view bytes, CodePage cp) {
    std::u16string out;
    out.reserve(bytes.size());
    Decode(bytes, cp, [&](const char16_t* units, size_t n) { out.append(units, n); });
    return out;
}

std::string FromUtf16(std::u16string_view text, CodePage cp, char defaultChar, bool* usedDefault) {
    std::string out;
    out.reserve(text.size() * (cp == CodePage::Utf8 ? 3 : 2));
    const bool used =
        Encode(text, cp, defaultChar, [&](const char* bytes, size_t n) { out.append(bytes, n); });
    if (usedDefault) *usedDefault = used;
    return out;
}

size_t Utf16Length(std::string_view bytes, CodePage cp) {
    size_t count = 0;
    Decode(bytes, cp, [&](const char16_t*, size_t n) { count += n; });
    return count;
}

size_t ByteLength(std::u16string_view text, CodePage cp) {
    size_t count = 0;
    Encode(text, cp, '?', [&](const char*, size_t n) { count += n; });
    return count;
}

}  // namespace platform
