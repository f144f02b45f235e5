#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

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

const char* IconvName(CodePage cp) {
    switch (cp) {
        case CodePage::Ansi: return "CP949";
        case CodePage::Latin1: return "CP1252";
        case CodePage::Utf8: return "UTF-8";
    }
    return "CP949";
}

const IconvHandle& Decoder(CodePage cp) {
    static const IconvHandle ansi("UTF-16LE", IconvName(CodePage::Ansi));
    static const IconvHandle latin("UTF-16LE", IconvName(CodePage::Latin1));
    static const IconvHandle utf8("UTF-16LE", IconvName(CodePage::Utf8));
    return cp == CodePage::Utf8 ? utf8 : cp == CodePage::Latin1 ? latin : ansi;
}

const IconvHandle& Encoder(CodePage cp) {
    static const IconvHandle ansi(IconvName(CodePage::Ansi), "UTF-16LE");
    static const IconvHandle latin(IconvName(CodePage::Latin1), "UTF-16LE");
    static const IconvHandle utf8(IconvName(CodePage::Utf8), "UTF-16LE");
    return cp == CodePage::Utf8 ? utf8 : cp == CodePage::Latin1 ? latin : ansi;
}

// Length of the byte sequence that starts at `p` and that we step over as one bad character.
size_t BadSequenceLength(const unsigned char* p, size_t left, CodePage cp) {
    if (cp == CodePage::Ansi && left >= 2 && IsDbcsLeadByte(p[0], cp) && p[1] >= 0x41) return 2;
    return 1;
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

bool IsDbcsLeadByte(uint8_t byte, CodePage cp) {
    return cp == CodePage::Ansi && byte >= 0x81 && byte <= 0xFE;
}

std::u16string ToUtf16(std::string_view bytes, CodePage cp) {
    std::u16string out;
    if (bytes.empty()) return out;
    const IconvHandle& h = Decoder(cp);
    if (!h.ok()) {
        for (unsigned char c : bytes) out.push_back(c < 0x80 ? c : kReplacement);
        return out;
    }
    h.reset();
    std::vector<char> buf(bytes.size() * 2 + 16);
    auto* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outp = buf.data();
        size_t outLeft = buf.size();
        size_t r = iconv(h.cd, &in, &inLeft, &outp, &outLeft);
        size_t produced = buf.size() - outLeft;
        for (size_t i = 0; i + 1 < produced; i += 2)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buf[i]) |
                                                (static_cast<unsigned char>(buf[i + 1]) << 8)));
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (a truncated character at the end): one replacement, then go on.
        // CP1252's five unassigned bytes keep their byte value, as the system converter does.
        size_t skip = BadSequenceLength(reinterpret_cast<unsigned char*>(in), inLeft, cp);
        if (cp == CodePage::Latin1) {
            out.push_back(static_cast<unsigned char>(*in));
        } else {
            out.push_back(kReplacement);
        }
        in += skip;
        inLeft -= skip;
        h.reset();
    }
    return out;
}

std::string FromUtf16(std::u16string_view text, CodePage cp, char defaultChar, bool* usedDefault) {
    std::string out;
    if (usedDefault) *usedDefault = false;
    if (text.empty()) return out;
    const IconvHandle& h = Encoder(cp);
    auto markDefault = [&] {
        out.push_back(defaultChar);
        if (usedDefault) *usedDefault = true;
    };
    if (!h.ok()) {
        for (char16_t c : text) c < 0x80 ? out.push_back(static_cast<char>(c)) : markDefault();
        return out;
    }
    // Convert one character (or surrogate pair) at a time so that an unmappable one is replaced
    // without losing the rest; runs of ASCII go straight through.
    char inBuf[4];
    char outBuf[16];
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        size_t units = 1;
        if (IsSurrogate(c)) {
            bool pair = c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            if (!pair || cp != CodePage::Utf8) {
                if (pair) ++i;  // a pair outside the BMP has no CP949 or CP1252 form
                markDefault();
                continue;
            }
            units = 2;
        }
        for (size_t u = 0; u < units; ++u) {
            inBuf[2 * u] = static_cast<char>(text[i + u] & 0xFF);
            inBuf[2 * u + 1] = static_cast<char>(text[i + u] >> 8);
        }
        h.reset();
        char* in = inBuf;
        size_t inLeft = 2 * units;
        char* outp = outBuf;
        size_t outLeft = sizeof outBuf;
        if (iconv(h.cd, &in, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) {
            markDefault();
        } else {
            out.append(outBuf, sizeof outBuf - outLeft);
        }
        i += units - 1;
    }
    return out;
}

size_t Utf16Length(std::string_view bytes, CodePage cp) { return ToUtf16(bytes, cp).size(); }

size_t ByteLength(std::u16string_view text, CodePage cp) { return FromUtf16(text, cp).size(); }

}  // namespace platform
