// The text storage form: a DOC element with the indent and tab tables, link sets, then one TEXTOBJ of
// P paragraphs holding TEXT runs (CDATA) or, when empty, a DF format. The reader is forgiving: it
// keeps what it has read when the form breaks off, and ignores what it does not know.
#include "richtext/text_storage.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/codepage.h"
#include "richtext/src/markup_scan.h"
#include "richtext/xml_formatter.h"

namespace richtext {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool ValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<uint8_t>(s[i]);
        const size_t more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        if (more == 9 || i + more >= s.size() + (more == 0)) return false;
        for (size_t k = 1; k <= more; ++k)
            if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

// A number attribute clamped into [lo, hi]; fallback when absent or not a number.
int64_t Number(std::string_view v, int64_t fallback) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec == std::errc::result_out_of_range) return v.front() == '-' ? INT32_MIN : INT32_MAX;
    return ec == std::errc() ? n : fallback;
}

int Clamped(std::string_view v, int64_t fallback, int64_t lo, int64_t hi) {
    return static_cast<int>(std::clamp(Number(v, fallback), lo, hi));
}

struct Attributes {
    std::vector<std::pair<std::string, std::string>> items;
    const std::string* Find(std::string_view name) const {
        for (const auto& [n, v] : items)
            if (n == name) return &v;
        return nullptr;
    }
    int Int(std::string_view name, int64_t fallback, int64_t lo, int64_t hi) const {
        const std::string* v = Find(name);
        return v ? Clamped(*v, fallback, lo, hi) : static_cast<int>(fallback);
    }
};

Attributes ParseAttributes(std::string rest) {
    Attributes a;
    std::vector<std::string> raw;
    ParseXmlAttributes(raw, rest);
    for (const std::string& item : raw) {
        const size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        a.items.emplace_back(item.substr(0, eq), item.substr(eq + 1));
    }
    return a;
}

// "a,b|c,d|" pairs.
std::vector<std::pair<int, int>> Pairs(const std::string& s) {
    std::vector<std::pair<int, int>> out;
    size_t at = 0;
    while (at < s.size() && out.size() < 64) {
        size_t bar = s.find('|', at);
        if (bar == std::string::npos) bar = s.size();
        const std::string_view item(s.data() + at, bar - at);
        const size_t comma = item.find(',');
        if (comma != std::string_view::npos)
            out.emplace_back(Clamped(item.substr(0, comma), 0, -32768, 32767),
                             Clamped(item.substr(comma + 1), 0, -32768, 32767));
        at = bar + 1;
    }
    return out;
}

constexpr std::pair<std::u16string_view, char16_t> kEntities[] = {
    {u"&ob;", u'['}, {u"&cb;", u']'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'},
    {u"&apos;", u'\''}};

// CDATA escapes only its brackets; text outside it uses the XML entities too.
std::u16string Unescape(std::u16string_view s, size_t entities = std::size(kEntities)) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        bool done = false;
        if (s[i] == u'&')
            for (size_t k = 0; k < entities && !done; ++k)
                if (const auto& [e, c] = kEntities[k]; s.substr(i, e.size()) == e) {
                    out += c, i += e.size(), done = true;
                }
        if (!done) out += s[i++];
    }
    return out;
}

std::u16string UnescapeBrackets(std::u16string_view s) { return Unescape(s, 2); }

class StoredTextReader {
  public:
    StoredTextReader(ZTextDoc& doc, ZTextFormatCache* cache, ZTextViewSettings* view)
        : doc_(doc), cache_(cache), view_(view) {}
    ~StoredTextReader() { SetRunFormat(nullptr); }
    StoredTextReader(const StoredTextReader&) = delete;
    StoredTextReader& operator=(const StoredTextReader&) = delete;

    int Read(std::string_view s) {
        doc_.Reset();
        ScanMarkup(
            s,
            [&](std::string_view body) {
                if (inText_) text_ += UnescapeBrackets(platform::ToUtf16(body, platform::CodePage::Utf8));
            },
            [&](std::string_view raw) {
                if (!inText_) return;
                // Text outside CDATA, trimmed of the layout's line breaks and indents.
                while (!raw.empty() && (raw.front() == '\n' || raw.front() == '\r' || raw.front() == ' ' || raw.front() == '\t')) raw.remove_prefix(1);
                while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
                text_ += Unescape(platform::ToUtf16(raw, platform::CodePage::Utf8));
            },
            [&](std::string_view tag) { Tag(std::string(tag)); });
        if (inText_) EndRun();
        return paragraphs_;
    }

  private:
    void Tag(std::string tag) {
        if (tag.empty() || tag[0] == '?' || tag[0] == '!') return;
        const bool closing = tag[0] == '/';
        if (closing) tag.erase(0, 1);
        const bool empty = !tag.empty() && tag.back() == '/';
        if (empty) tag.pop_back();
        const size_t sp = tag.find_first_of(" \t\r\n");
        const std::string name = tag.substr(0, sp);
        const std::string rest = sp == std::string::npos ? std::string() : tag.substr(sp + 1);
        if (closing) {
            if (name == "TEXT" && inText_) EndRun();
            return;
        }
        if (name == "DOC") Doc(ParseAttributes(rest));
        else if (name == "P") Paragraph(ParseAttributes(rest));
        else if (name == "TEXT" || name == "DF") {
            if (inText_) EndRun();
            SetRunFormat(Format(ParseAttributes(rest)));
            if (name == "TEXT" && !empty) inText_ = true, text_.clear();
            else if (name == "DF" && current_ && current_->GetCharCount() == 0) current_->SetParagFormat(runFormat_);
        }
    }

    void Doc(const Attributes& a) {
        if (const std::string* v = a.Find("IndendSpace")) {
            const auto pairs = Pairs(*v);
            std::array<IndentPair, ZTextDoc::kLevels> table = doc_.GetIndentTable();
            for (size_t k = 0; k < pairs.size() && k < table.size(); ++k)
                table[k] = {pairs[k].first, pairs[k].second};
            doc_.SetIndentTable(table.data());
        }
        if (const std::string* v = a.Find("UserTab")) {
            std::vector<UserTab> tabs;
            for (const auto& [kind, position] : Pairs(*v)) {
                if (tabs.size() >= size_t(ZTextDoc::kMaxUserTabs)) break;
                tabs.push_back({position, kind});
            }
            doc_.SetUserTabs(tabs);
        }
        // A tab size of 0 would make every tab stop at the same place.
        doc_.tabSize = a.Int("TabSize", 10, 1, 1000);
    }

    void Paragraph(const Attributes& a) {
        if (inText_) EndRun();
        current_ = paragraphs_ == 0 ? doc_.first() : doc_.NewParag(doc_.last(), nullptr, false);
        ++paragraphs_;
        ZParagFormat f;
        f.flags = static_cast<uint16_t>(a.Int("Format", 9, 0, 0xFFFF));
        f.level = a.Int("Indent", 0, 0, ZTextDoc::kLevels - 1);
        f.bulletType = static_cast<uint16_t>(a.Int("BulletType", 0, 0, 0xFFFF));
        f.bulletCode = static_cast<uint16_t>(a.Int("BulletCode", 0, 0, 0xFFFF));
        f.bulletSize = static_cast<int16_t>(a.Int("BulletSize", 0, -32768, 32767));
        f.lineGap = static_cast<int16_t>(a.Int("LineGap", 0, -32768, 32767));
        f.topGap = static_cast<int16_t>(a.Int("ParaTopGap", 0, -32768, 32767));
        f.bottomGap = static_cast<int16_t>(a.Int("ParaBottomGap", 0, -32768, 32767));
        f.startNumber = static_cast<uint16_t>(a.Int("StartNumber", 0, 0, 0xFFFF));
        current_->SetFormatRecordRaw(f);
    }

    ZCharFormat* Format(const Attributes& a) {
        ZCharAttrib attrib;
        attrib.SetFaceCode(static_cast<uint32_t>(a.Int("facecode", 0, 0, 0xFFFF)));
        attrib.SetPointSize(a.Int("pointSize", 12, 1, 4000));
        attrib.SetFlags(static_cast<uint16_t>(a.Int("Attrib", 0, 0, 0xFF)));
        ZTextColour colour;
        if (const std::string* c = a.Find("color")) colour = TextToColour(*c);
        const uint32_t link = static_cast<uint32_t>(a.Int("HL", -1, -1, 0x7FFF) + 1);
        return doc_.pool() ? doc_.pool()->Acquire(attrib, colour, link) : nullptr;
    }

    void EndRun() {
        inText_ = false;
        if (!current_) {
            current_ = doc_.first();
            paragraphs_ = std::max(paragraphs_, 1);
        }
        // Line breaks inside a run split nothing: the paragraph holds them as spaces.
        std::replace_if(text_.begin(), text_.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
        const int room = ZParagChars::kMaxCount - current_->GetCharCount();
        if (room > 0 && !text_.empty()) {
            if (text_.size() > size_t(room)) text_.resize(size_t(room));
            const int at = current_->GetCharCount();
            if (at == 0 && runFormat_) current_->SetParagFormat(runFormat_);
            current_->InsertText(at, KWString(std::u16string_view(text_)), cache_, view_, runFormat_);
        }
        text_.clear();
    }

    // Holds one reference on the format of the run being read.
    void SetRunFormat(ZCharFormat* f) {
        if (runFormat_) runFormat_->Release();
        runFormat_ = f;
    }

    ZTextDoc& doc_;
    ZTextFormatCache* cache_;
    ZTextViewSettings* view_;
    ZTextEditParag* current_ = nullptr;
    ZCharFormat* runFormat_ = nullptr;
    std::u16string text_;
    bool inText_ = false;
    int paragraphs_ = 0;
};

std::string Utf8(std::u16string_view s) { return platform::FromUtf16(s, platform::CodePage::Utf8); }

std::string RunAttributes(ZCharFormat* f) {
    if (!f) return AppendXmlIntAttribute("pointSize", 12);
    const ZCharAttrib& a = f->GetAttrib();
    std::string out = AppendXmlIntAttribute("facecode", static_cast<int32_t>(a.faceCode()));
    out += AppendXmlIntAttribute("pointSize", a.GetPointSize());
    out += AppendXmlIntAttribute("Attrib", a.GetFlags() & 0xFF);
    const std::string colour = ColourToText(f->GetColour());
    if (!colour.empty()) out += AppendXmlAttribute("color", colour);
    if (f->link() > 0) out += AppendXmlIntAttribute("HL", static_cast<int32_t>(f->link()) - 1);
    return out;
}

std::u16string CData(std::u16string_view text) {
    std::u16string out = u"<![CDATA[";
    for (char16_t c : text) {
        if (c == u'[') out += u"&ob;";
        else if (c == u']') out += u"&cb;";
        else out += c;
    }
    return out + u"]]>";
}

}  // namespace

bool IsStoredXml(std::string_view bytes) {
    if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
    while (!bytes.empty() && (bytes.front() == ' ' || bytes.front() == '\t' || bytes.front() == '\r' ||
                              bytes.front() == '\n'))
        bytes.remove_prefix(1);
    return bytes.substr(0, 5) == "<?xml";
}

std::u16string DecodeStoredPlainText(std::string_view bytes) {
    if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
    return platform::ToUtf16(bytes, ValidUtf8(bytes) ? platform::CodePage::Utf8 : platform::CodePage::Ansi);
}

int LoadStoredText(ZTextDoc& doc, std::string_view bytes, ZTextFormatCache* cache, ZTextViewSettings* view) {
    // Stored lengths may count a closing zero.
    while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
    if (!IsStoredXml(bytes)) {
        doc.Reset();
        std::u16string text = DecodeStoredPlainText(bytes);
        std::erase(text, u'\r');
        if (!text.empty()) doc.SetPlainText(KWString(std::u16string_view(text)), cache, view);
        int n = 0;
        for (ZTextEditParag* p = doc.first(); p; p = p->next()) ++n;
        return n;
    }
    StoredTextReader reader(doc, cache, view);
    return reader.Read(bytes);
}

std::string SaveStoredText(const ZTextDoc& doc) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- Solvenmarch ZTEXT utf8-->\n";
    std::string indents;
    for (const IndentPair& p : doc.GetIndentTable())
        indents += std::to_string(p.first) + "," + std::to_string(p.other) + "|";
    out += "<DOC" + AppendXmlAttribute("IndendSpace", indents) + AppendXmlIntAttribute("TabSize", doc.tabSize) + ">\n";
    out += "  <TEXTOBJ" + AppendXmlIntAttribute("virtual", doc.virtualValue) + ">\n";
    for (const ZTextEditParag* p = doc.first(); p; p = p->next()) {
        const ZParagFormat& f = p->format();
        std::string a;
        if (f.level > 0) a += AppendXmlIntAttribute("Indent", f.level);
        a += AppendXmlIntAttribute("Format", f.flags);
        if (f.bulletType) a += AppendXmlIntAttribute("BulletType", f.bulletType);
        if (f.bulletCode) a += AppendXmlIntAttribute("BulletCode", f.bulletCode);
        if (f.bulletSize) a += AppendXmlIntAttribute("BulletSize", f.bulletSize);
        if (f.lineGap) a += AppendXmlIntAttribute("LineGap", f.lineGap);
        if (f.topGap) a += AppendXmlIntAttribute("ParaTopGap", f.topGap);
        if (f.bottomGap) a += AppendXmlIntAttribute("ParaBottomGap", f.bottomGap);
        out += "    <P" + a + ">\n";
        const ZParagChars& chars = p->chars();
        if (chars.GetCount() == 0) out += "      <DF" + RunAttributes(p->paragFormat()) + "/>\n";
        for (int i = 0; i < chars.GetCount();) {
            int j = i + 1;
            while (j < chars.GetCount() && chars.At(j).format == chars.At(i).format) ++j;
            out += "      <TEXT" + RunAttributes(chars.At(i).format) + ">\n        ";
            out += Utf8(CData(chars.GetText(i, j - i))) + "\n      </TEXT>\n";
            i = j;
        }
        out += "    </P>\n";
    }
    out += "  </TEXTOBJ>\n</DOC>\n";
    return out;
}

}  // namespace richtext
