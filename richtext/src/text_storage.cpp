// The text storage form: a DOC element with the indent and tab tables, link sets, then one TEXTOBJ of
// P paragraphs holding TEXT runs (CDATA) or, when empty, a DF format. The reader is forgiving: it
// keeps what it has read when the form breaks off, and ignores what it does not know.
#include "richtext/text_storage.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "richtext/src/markup_scan.h"
#include "richtext/xml_formatter.h"

using docmodel::KWString;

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
    StoredTextReader(ZTextDoc& doc, ZTextFormatCache* cache, ZTextViewSettings* view, int fontMapping)
        : doc_(doc), cache_(cache), view_(view), fontMapping_(fontMapping) {}
    ~StoredTextReader() { SetRunFormat(nullptr); }
    StoredTextReader(const StoredTextReader&) = delete;
    StoredTextReader& operator=(const StoredTextReader&) = delete;

    int Read(std::string_view s) {
        doc_.Reset();
        ScanMarkup(
            s,
            [&](std::string_view body) {
                if (inText_) text_ += UnescapeBrackets(platform::ToUtf16(body, platform::CodePage::Utf8));
                if (inLink_) linkText_ += body;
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
        if (inLink_) EndLinkAction();
        EndLinkSet();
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
            if (name == "HL" && inLink_) EndLinkAction();
            if (name == "HLS") EndLinkSet();
            return;
        }
        if (name == "DOC") {
            doc_.links().RemoveAll();
            Doc(ParseAttributes(rest));
        } else if (name == "HLS") {
            EndLinkSet();
            inLinkSet_ = true;
            linkNumber_ = static_cast<uint16_t>(ParseAttributes(rest).Int("Attrib", 0, 0, 0x7FFF));
            if (empty) EndLinkSet();
        } else if (name == "HL" && inLinkSet_) {
            inLink_ = true;
            linkKind_ = static_cast<uint16_t>(ParseAttributes(rest).Int("Attrib", 0, 0, 0xFFFF));
            linkText_.clear();
            if (empty) EndLinkAction();
        }
        else if (name == "P") Paragraph(ParseAttributes(rest));
        else if (name == "TEXT" || name == "DF") {
            if (inText_) EndRun();
            const Attributes a = ParseAttributes(rest);
            SetRunFormat(Format(a));
            runLink_ = name == "TEXT" ? a.Int("HL", -1, -1, 0x7FFF) : -1;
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
        f.flags = static_cast<uint16_t>(a.Int("Format", 0, 0, 0xFFFF));
        f.level = a.Int("Indent", 0, 0, ZTextDoc::kLevels - 1);
        f.bulletType = static_cast<uint16_t>(a.Int("BulletType", 0, 0, 0xFFFF));
        f.bulletCode = static_cast<uint16_t>(a.Int("BulletCode", 0, 0, 0xFFFF));
        f.bulletSize = static_cast<int16_t>(a.Int("BulletSize", 0, -32768, 32767));
        f.lineGap = static_cast<int16_t>(a.Int("LineGap", 0, -32768, 32767));
        f.topGap = static_cast<int16_t>(a.Int("ParaTopGap", 0, -32768, 32767));
        f.bottomGap = static_cast<int16_t>(a.Int("ParaBottomGap", 0, -32768, 32767));
        f.startNumber = static_cast<uint16_t>(a.Int("StartNum", 0, 0, 0xFFFF));
        if (const std::string* c = a.Find("BulletColor")) f.bulletColour = TextToColour(*c);
        f.continuation = a.Int("Continuation", 0, 0, 1) != 0;
        current_->SetFormatRecordRaw(f);
    }

    ZCharFormat* Format(const Attributes& a) {
        ZCharAttrib attrib;
        uint32_t face = static_cast<uint32_t>(a.Int("facecode", 0, 0, 0xFFFF));
        if (fontMapping_ > 0 && doc_.drawingDoc())
            face = static_cast<uint16_t>(doc_.drawingDoc()->MapFontIndex(static_cast<int>(face), fontMapping_));
        attrib.SetFaceCode(face);
        attrib.SetPointSize(a.Int("pointSize", 12, 1, 4000));
        attrib.SetFlags(static_cast<uint16_t>(a.Int("Attrib", 0, 0, 0xFF)));
        ZTextColour colour;
        if (const std::string* c = a.Find("color")) colour = TextToColour(*c);
        // A flag, not the link's number: only its lowest bit tells formats apart.
        const uint32_t link = a.Int("HL", -1, -1, 0x7FFF) >= 0 ? 1 : 0;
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
            const int n = current_->InsertText(at, KWString(std::u16string_view(text_)), cache_, view_, runFormat_);
            if (runLink_ >= 0) current_->SetLinkId(at, n, runLink_, cache_, view_);
        }
        text_.clear();
    }

    // One action of a link set: kind 9 a slide number, kind 1 a target, others both.
    void EndLinkAction() {
        inLink_ = false;
        if (!linkData_) linkData_ = std::make_unique<CZtextActionData>();
        std::u16string text = UnescapeBrackets(
            platform::ToUtf16(linkText_, ValidUtf8(linkText_) ? platform::CodePage::Utf8 : platform::CodePage::Ansi));
        if (text.size() > 255) text.resize(255);
        const int number = Clamped(linkText_, 0, 0, 0xFFFF);
        docmodel::ActionEntry e;
        e.kind = linkKind_;
        if (linkKind_ == 9) {
            e.event = 2;
            e.parameter = static_cast<uint16_t>(number);
        } else if (linkKind_ == 1) {
            e.event = 1;
            e.target = text;
        } else {
            e.event = 2;
            e.parameter = static_cast<uint16_t>(number);
            e.target = text;
        }
        auto& entries = linkData_->actions.entries;
        auto same = std::find_if(entries.begin(), entries.end(), [&](const auto& x) { return x.event == e.event; });
        if (same != entries.end()) *same = std::move(e);
        else entries.push_back(std::move(e));
        linkText_.clear();
    }

    // A link number read twice replaces the earlier set, which goes with it.
    void EndLinkSet() {
        if (inLinkSet_ && linkData_) doc_.links().Put(linkNumber_, std::move(linkData_));
        linkData_.reset();
        inLinkSet_ = false;
    }

    // Holds one reference on the format of the run being read.
    void SetRunFormat(ZCharFormat* f) {
        if (runFormat_) runFormat_->Release();
        runFormat_ = f;
    }

    ZTextDoc& doc_;
    ZTextFormatCache* cache_;
    ZTextViewSettings* view_;
    int fontMapping_;
    ZTextEditParag* current_ = nullptr;
    ZCharFormat* runFormat_ = nullptr;
    std::u16string text_;
    bool inText_ = false;
    int paragraphs_ = 0;
    int runLink_ = -1;
    bool inLinkSet_ = false, inLink_ = false;
    uint16_t linkNumber_ = 0, linkKind_ = 0;
    std::string linkText_;
    std::unique_ptr<CZtextActionData> linkData_;
};

std::string Utf8(std::u16string_view s) { return platform::FromUtf16(s, platform::CodePage::Utf8); }

// The run attributes; DF leaves out what equals the default look (face 0, 12 points, no bits).
std::string RunAttributes(const ZCharFormat* f, bool againstDefault) {
    ZCharAttrib fallback;
    fallback.SetPointSize(12);
    const ZCharAttrib& a = f ? f->GetAttrib() : fallback;
    std::string out;
    if (!againstDefault || a.faceCode() != 0) out += AppendXmlIntAttribute("facecode", static_cast<int32_t>(a.faceCode()));
    if (!againstDefault || a.GetPointSize() != 12) out += AppendXmlIntAttribute("pointSize", a.GetPointSize());
    if (!againstDefault || (a.GetFlags() & 0xFF) != 0) out += AppendXmlIntAttribute("Attrib", a.GetFlags() & 0xFF);
    const std::string colour = f ? ColourToText(f->GetColour()) : std::string();
    if (!colour.empty()) out += AppendXmlAttribute("color", colour);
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

int LoadStoredText(ZTextDoc& doc, std::string_view bytes, ZTextFormatCache* cache, ZTextViewSettings* view,
                   int fontMapping) {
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
    StoredTextReader reader(doc, cache, view, fontMapping);
    return reader.Read(bytes);
}

std::string SaveStoredText(const ZTextDoc& doc) {
    // One blank of indent per open element.
    auto line = [](int depth, const std::string& text) { return std::string(size_t(depth), ' ') + text + "\n"; };
    std::string out = line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + line(0, "<!-- Solvenmarch ZTEXT utf8-->");
    std::string indents;
    for (const IndentPair& p : doc.GetIndentTable())
        indents += std::to_string(p.first) + "," + std::to_string(p.other) + "|";
    std::string tabs;
    for (const UserTab& t : doc.userTabs()) tabs += std::to_string(t.kind) + "," + std::to_string(t.position) + "|";
    out += line(0, "<DOC" + AppendXmlAttribute("IndendSpace", indents) + AppendXmlAttribute("UserTab", tabs) +
                       AppendXmlIntAttribute("TabSize", doc.tabSize) + ">");
    // Links are numbered from 0 in the map's order; runs name them by that number.
    std::vector<uint16_t> written;
    for (const auto& [key, data] : doc.links().entries()) {
        if (!data) continue;
        out += line(1, "<HLS" + AppendXmlIntAttribute("Attrib", static_cast<int32_t>(written.size())) + ">");
        for (const docmodel::ActionEntry& e : data->actions.entries) {
            out += line(2, "<HL" + AppendXmlIntAttribute("Attrib", e.kind) + ">");
            const std::u16string value =
                e.kind == 2 || e.kind == 9 ? std::u16string(KWString(std::to_string(e.parameter).c_str()).View()) : e.target;
            out += line(3, Utf8(CData(value)));
            out += line(2, "</HL>");
        }
        out += line(1, "</HLS>");
        written.push_back(key);
    }
    auto linkIndex = [&](int id) -> int {
        for (size_t i = 0; i < written.size(); ++i)
            if (written[i] == id) return static_cast<int>(i);
        return -1;
    };
    out += line(1, "<TEXTOBJ" + AppendXmlIntAttribute("virtual", doc.virtualValue) + ">");
    for (const ZTextEditParag* p = doc.first(); p; p = p->next()) {
        const ZParagFormat& f = p->format();
        std::string a;
        if (f.level > 0) a += AppendXmlIntAttribute("Indent", f.level);
        if (f.flags) a += AppendXmlIntAttribute("Format", f.flags);
        if (f.bulletType) a += AppendXmlIntAttribute("BulletType", f.bulletType);
        if (f.bulletCode) a += AppendXmlIntAttribute("BulletCode", f.bulletCode);
        if (f.bulletSize) a += AppendXmlIntAttribute("BulletSize", f.bulletSize);
        if (f.HasBulletColour())
            if (const std::string c = ColourToText(f.bulletColour); !c.empty()) a += AppendXmlAttribute("BulletColor", c);
        if (f.startNumber) a += AppendXmlIntAttribute("StartNum", f.startNumber);
        if (f.lineGap) a += AppendXmlIntAttribute("LineGap", f.lineGap);
        if (f.topGap) a += AppendXmlIntAttribute("ParaTopGap", f.topGap);
        if (f.bottomGap) a += AppendXmlIntAttribute("ParaBottomGap", f.bottomGap);
        if (f.continuation) a += AppendXmlIntAttribute("Continuation", 1);
        out += line(2, "<P" + a + ">");
        const ZParagChars& chars = p->chars();
        if (chars.GetCount() == 0) out += line(3, "<DF" + RunAttributes(p->paragFormat(), true) + " />");
        for (int i = 0; i < chars.GetCount();) {
            int j = i + 1;
            while (j < chars.GetCount() && chars.At(j).format == chars.At(i).format &&
                   chars.At(j).linkId == chars.At(i).linkId)
                ++j;
            std::string attrs = RunAttributes(chars.At(i).format, false);
            const ZCharFormat* rf = chars.At(i).format;
            if (rf && rf->link() > 0)
                if (const int n = linkIndex(chars.At(i).linkId); n >= 0) attrs += AppendXmlIntAttribute("HL", n);
            out += line(3, "<TEXT" + attrs + ">");
            out += line(4, Utf8(CData(chars.GetText(i, j - i))));
            out += line(3, "</TEXT>");
            i = j;
        }
        out += line(2, "</P>");
    }
    out += line(1, "</TEXTOBJ>") + line(0, "</DOC>") + "\n\n";
    return out;
}

}  // namespace richtext
