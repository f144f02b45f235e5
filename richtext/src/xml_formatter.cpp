/*
 * Writes and reads a line-based XML text over an archive. On the writing side depth_ and names_
 * form a stack: StartElement pushes a name, EndElement pops it and writes the matching close tag.
 * On the reading side FillLine gathers lines in pending_, ReadToken cuts one tag at a time from
 * its front, and ReadTag hands that tag over as UTF-8. ReadElementBody uses ReadTag to pass over a
 * whole element. The free functions work on a tag's text alone, without angle brackets:
 * attributes, comments, end tags and CDATA.
 */
#include "richtext/xml_formatter.h"

#include <algorithm>

#include "platform/codepage.h"

namespace richtext {

using platform::CodePage;

namespace {

std::u16string U16(const std::string& s) {
    return platform::ToUtf16(s, CodePage::Utf8);
}
std::string U8(const std::u16string& s) {
    return platform::FromUtf16(s, CodePage::Utf8);
}

template <class S>
S Trimmed(const S& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

// Folds only ASCII letters; other bytes must match exactly. The size test comes first because
// std::equal would otherwise read past the end of a shorter b.
bool SameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
               return low(x) == low(y);
           });
}

// A single pass that never rereads its own output, so "&amp;lt;" becomes "&lt;" and not "<". An
// ampersand that starts none of the five entities is copied as it stands.
std::string Unescaped(const std::string& v) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
    std::string out;
    for (size_t i = 0; i < v.size();) {
        bool done = false;
        if (v[i] == '&')
            for (const auto& [e, c] : kEntities)
                if (v.compare(i, std::char_traits<char>::length(e), e) == 0) {
                    out += c;
                    i += std::char_traits<char>::length(e);
                    done = true;
                    break;
                }
        if (!done) out += v[i++];
    }
    return out;
}

// Nesting of skipped elements deeper than any stored text: the rest is taken as damaged.
constexpr int kMaxSkipDepth = 64;

}  // namespace

// Both integers are accepted and ignored; the direction is taken from the archive once, here.
CXMLFormatter::CXMLFormatter(base::KArchive& ar, int, int) : ar_(ar), storing_(ar.IsStoring()) {}

void CXMLFormatter::Indent() {
    if (depth_ > 0) ar_.WriteString(std::string(static_cast<size_t>(depth_), ' '));
}

void CXMLFormatter::WriteLine(const std::string& text) {
    Indent();
    ar_.WriteString(text + "\n");
}

void CXMLFormatter::WriteText(const std::u16string& text) {
    WriteLine(U8(text));
}

// The attributes must bring their own leading space, as AppendXmlAttribute gives it. On false
// nothing was written or pushed, so the caller must not call EndElement for it: that would close
// the parent instead.
bool CXMLFormatter::StartElement(const std::string& name, const std::string* attributes) {
    if (depth_ >= kMaxDepth) return false;
    WriteLine("<" + name + (attributes ? *attributes : std::string()) + ">");
    names_[static_cast<size_t>(depth_++)] = name;
    return true;
}

void CXMLFormatter::EndElement() {
    if (depth_ <= 0) return;
    // Lowered before writing, so the close tag gets its open tag's indent and the index points at
    // the last pushed name.
    --depth_;
    WriteLine("</" + names_[static_cast<size_t>(depth_)] + ">");
}

void CXMLFormatter::WriteEmptyElement(const std::string& name, const std::string* attributes) {
    const bool none = !attributes || attributes->empty();
    WriteLine("<" + name + (none ? std::string(" ") : *attributes) + "/>");
}

void CXMLFormatter::WriteEmptyElementFromString(const std::string& name, const std::string& attributes) {
    WriteEmptyElement(name, attributes.empty() ? nullptr : &attributes);
}

// Appends one non-empty line to pending_, joined by a space so that a tag broken over two lines
// keeps its words apart. Once the archive runs out, ended_ stays set and ReadToken asks for no
// more.
bool CXMLFormatter::FillLine() {
    base::KString line;
    while (ar_.ReadString(line)) {
        if (line.IsEmpty()) continue;
        if (!pending_.empty()) pending_ += u' ';
        pending_ += U16(line.str());
        return true;
    }
    ended_ = true;
    return false;
}

// A '>' inside CDATA does not end the tag. In "<![CDATA[a>b]]>" firstClose is 10, but the section
// opens at 2, its "]]" is at 12, and the '>' after that, 14, is returned. npos means the end has
// not been read yet, and ReadToken then fetches another line.
size_t CXMLFormatter::FindTagEnd(const std::u16string& s, size_t firstClose) {
    size_t cdata = s.find(u"[CDATA[");
    if (cdata == std::u16string::npos || cdata > firstClose) return firstClose;
    for (;;) {
        const size_t close = s.find(u"]]", cdata);
        if (close == std::u16string::npos) return std::u16string::npos;
        const size_t gt = s.find(u'>', close);
        if (gt == std::u16string::npos) return std::u16string::npos;
        const size_t next = s.find(u"[CDATA[", close);
        if (next == std::u16string::npos || next > gt) return gt;
        cdata = next;
    }
}

bool CXMLFormatter::ReadToken(std::u16string& tag, std::u16string* before) {
    tag.clear();
    if (before) before->clear();
    for (;;) {
        const size_t lt = pending_.find(u'<');
        if (lt != std::u16string::npos) {
            if (lt > 0) {
                // Added to, not assigned: the text leaves pending_ at once, while the tag after it
                // may need several more lines.
                if (before) *before += pending_.substr(0, lt);
                pending_.erase(0, lt);
            }
            const size_t gt = pending_.find(u'>');
            const size_t end = gt == std::u16string::npos ? gt : FindTagEnd(pending_, gt);
            if (end != std::u16string::npos) {
                tag = Trimmed(pending_.substr(1, end - 1));
                pending_.erase(0, end + 1);
                return true;
            }
        }
        if (ended_ || !FillLine()) return false;
    }
}

bool CXMLFormatter::ReadTag(std::string& tag, std::string* before) {
    std::u16string t, b;
    const bool ok = ReadToken(t, before ? &b : nullptr);
    tag = U8(t);
    if (before) *before = U8(b);
    return ok;
}

// Skips everything up to the end tag of name, whose start tag has already been read. With name
// "a", the input <b><c/></x></b></a> pushes b, passes c, ignores the stray /x, then pops b and a.
// False means the input ended or the nesting reached kMaxSkipDepth, with the element only partly
// consumed.
bool CXMLFormatter::ReadElementBody(const std::string& tagRest, const std::string& name) {
    if (!tagRest.empty() && tagRest.back() == '/') return true;
    // Open elements are counted, not recursed into: deep input costs no stack.
    std::vector<std::string> open{name};
    std::string tag;
    while (ReadTag(tag, nullptr)) {
        if (tag.empty() || tag.back() == '/' || tag[0] == '!' || tag[0] == '?') continue;
        if (IsXmlEndTagOf(tag, open.back())) {
            open.pop_back();
            if (open.empty()) return true;
            continue;
        }
        if (tag[0] == '/') continue;
        if (open.size() >= kMaxSkipDepth) return false;
        open.push_back(FirstToken(tag));
    }
    return false;
}

std::string AppendXmlAttribute(const std::string& name, const std::string& value) {
    std::string out = " " + name + "=\"";
    for (char c : value) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '\'': out += "&apos;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

std::string AppendXmlIntAttribute(const std::string& name, int32_t value) {
    return AppendXmlAttribute(name, std::to_string(value));
}

// Brackets are replaced so that the text can hold neither "]]" nor "[CDATA[", the two marks
// FindTagEnd and ReadXmlCData search for: "a]]b" is stored as "a&cb;&cb;b".
std::u16string WriteXmlCData(const std::u16string& text) {
    std::u16string out = u"<![CDATA[";
    for (char16_t c : text) {
        if (c == u'[') out += u"&ob;";
        else if (c == u']') out += u"&cb;";
        else out += c;
    }
    return out + u"]]>";
}

// Appends name=value items without their quotes and leaves in text whatever could not be parsed.
// The result is the size of out, including entries it held before the call.
int ParseXmlAttributes(std::vector<std::string>& out, std::string& text) {
    std::u16string t = U16(text);
    auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; };
    while (!t.empty()) {
        const size_t eq = t.find(u'=');
        if (eq == std::u16string::npos || eq == 0) break;
        size_t v = eq + 1;
        while (v < t.size() && space(t[v])) ++v;
        std::u16string value;
        size_t next;
        std::u16string item;
        if (v < t.size() && (t[v] == u'"' || t[v] == u'\'')) {
            const size_t close = t.find(t[v], v + 1);
            // A quote that is never closed takes the rest of the text as its value.
            value = t.substr(v + 1, close == std::u16string::npos ? std::u16string::npos : close - v - 1);
            next = close == std::u16string::npos ? t.size() : close + 1;
            item = t.substr(0, eq + 1) + value;
        } else {
            size_t e = v;
            while (e < t.size() && !space(t[e])) ++e;
            item = t.substr(0, e);
            next = e < t.size() ? e + 1 : e;
        }
        std::string s = U8(Trimmed(item));
        const size_t at = s.find('=');
        // Entities are decoded only after the value was cut out, so a &quot; cannot end it early:
        // a="x &quot;y" gives a=x "y.
        out.push_back(s.substr(0, at + 1) + Unescaped(s.substr(at + 1)));
        t.erase(0, next);
    }
    text = U8(t);
    return static_cast<int>(out.size());
}

bool IsXmlCommentTag(const std::string& tag) {
    return tag.size() > 3 && tag.compare(0, 3, "!--") == 0;
}

bool IsXmlCommentTagW(const std::u16string& tag) {
    return tag.size() > 3 && tag.compare(0, 3, u"!--") == 0;
}

std::string FirstToken(const std::string& s) {
    const std::string t = Trimmed(s);
    const size_t e = t.find_first_of(" \t");
    return t.substr(0, e);
}

bool IsXmlEndTagOf(const std::string& tag, const std::string& name) {
    return tag.size() > 1 && tag[0] == '/' && SameNoCase(FirstToken(tag.substr(1)), name);
}

// Changes tag as well: on success it holds the still encoded content. If "]]" is missing, the
// prefix is already gone and text is left untouched.
bool ReadXmlCData(std::u16string& tag, std::u16string& text) {
    if (tag.compare(0, 8, u"![CDATA[") != 0) return false;
    tag.erase(0, 8);
    const size_t end = tag.find(u"]]");
    if (end == std::u16string::npos) return false;
    tag.resize(end);
    text.clear();
    for (size_t i = 0; i < tag.size();) {
        if (tag.compare(i, 4, u"&ob;") == 0) text += u'[', i += 4;
        else if (tag.compare(i, 4, u"&cb;") == 0) text += u']', i += 4;
        else text += tag[i++];
    }
    return true;
}

}  // namespace richtext
