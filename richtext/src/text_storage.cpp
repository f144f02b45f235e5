// The text storage form: a DOC element with the indent and tab tables, link sets, then one TEXTOBJ of
// P paragraphs holding TEXT runs (CDATA) or, when empty, a DF format. The reader is forgiving: it
// keeps what it has read when the form breaks off, and ignores what it does not know.
#include "richtext/text_storage.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>
#include <vector>

#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "richtext/src/markup_scan.h"
#include "richtext/src/text_style_entry.h"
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

// Whether a text of `kind` is written and read against its text style: it needs a drawing document
// with the kind's styles, and a view that grows with its text follows none.
bool LinksStyle(const ZTextDoc& doc, int kind, const ZTextViewSettings* view) {
    return kind != 0 && doc.drawingDoc() && !(view && view->mode == 1);
}

ZCharAttrib DefaultRunAttrib(int points) {
    ZCharAttrib a;
    a.SetPointSize(points);
    return a;
}

ZTextColour NoColour() {
    ZTextColour c;
    std::memset(c.b.data(), 0, c.b.size());
    return c;
}

class StoredTextReader {
  public:
    StoredTextReader(ZTextDoc& doc, ZTextFormatCache* cache, ZTextViewSettings* view, int fontMapping,
                     const StoredTextStyle& style)
        : doc_(doc), cache_(cache), view_(view), fontMapping_(fontMapping), style_(style),
          styleLink_(LinksStyle(doc, style.kind, view)), held_(doc.holdStyleSync) {
        // The form says what follows the style; nothing recomputes that while it is read.
        doc_.holdStyleSync = true;
    }
    ~StoredTextReader() {
        SetRunFormat(nullptr);
        doc_.holdStyleSync = held_;
    }
    StoredTextReader(const StoredTextReader&) = delete;
    StoredTextReader& operator=(const StoredTextReader&) = delete;

    int Read(std::string_view s) {
        doc_.Reset();
        ScanMarkup(
            s,
            [&](std::string_view body) {
                if (inText_) text_ += UnescapeBrackets(platform::ToUtf16(body, platform::CodePage::Utf8));
                else if (inParagraph_) ParagraphText(UnescapeBrackets(platform::ToUtf16(body, platform::CodePage::Utf8)));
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
            if (name == "P") {
                if (inText_) EndRun();
                inParagraph_ = false;
            }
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
        else if (name == "P") {
            Paragraph(ParseAttributes(rest));
            inParagraph_ = !empty;
        } else if (name == "TEXT" || name == "DF") {
            if (inText_) EndRun();
            const Attributes a = ParseAttributes(rest);
            SetRunFormat(Format(a, runFollow_));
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
        const int level = a.Int("Indent", 0, 0, ZTextDoc::kLevels - 1);
        // Once one paragraph found its style the rest count as styled; one whose own lookup finds
        // nothing then has empty bases (the default look, as the writer's).
        styleAttrib_ = DefaultRunAttrib(12);
        styleColour_ = NoColour();
        ZParagFormat f;
        f.flags = 0;
        StyleLook look;
        if (styleLink_ && LookUpTextStyle(&doc_, style_.kind, level, style_.page, look)) {
            styleFound_ = true;
            styleAttrib_ = look.attrib;
            styleColour_ = look.colour;
            f = look.format;
        }
        // Characters directly inside the paragraph: the style's look, else the default face at 24 points.
        currentAttrib_ = styleFound_ ? styleAttrib_ : DefaultRunAttrib(24);
        f.level = level;
        uint32_t follow = styleFound_ ? kFollowParagraphWhole : 0;
        auto field = [&](const char* name, uint32_t bit, auto& into, int64_t lo, int64_t hi) {
            if (!a.Find(name)) return;
            into = static_cast<std::remove_reference_t<decltype(into)>>(a.Int(name, 0, lo, hi));
            follow &= ~bit;
        };
        field("Format", kPfFlags, f.flags, 0, 0xFFFF);
        field("BulletType", kPfBulletType, f.bulletType, 0, 0xFFFF);
        field("StartNum", kPfStartNumber, f.startNumber, 0, 0xFFFF);
        field("BulletCode", kPfBulletCode, f.bulletCode, 0, 0xFFFF);
        field("BulletSize", kPfBulletSize, f.bulletSize, -32768, 32767);
        field("LineGap", kPfLineGap, f.lineGap, -32768, 32767);
        field("ParaTopGap", kPfTopGap, f.topGap, -32768, 32767);
        field("ParaBottomGap", kPfBottomGap, f.bottomGap, -32768, 32767);
        if (const std::string* c = a.Find("BulletColor")) {
            f.bulletColour = TextToColour(*c);
            follow &= ~kPfBulletColour;
        }
        f.continuation = a.Int("Continuation", 0, 0, 1) != 0;
        current_->SetFormatRecordRaw(f);
        current_->SetStyleFollowFlags(follow);
    }

    // A run's look: the style's, or the default one, with what the element carries.
    ZCharFormat* Format(const Attributes& a, uint32_t& follow) {
        ZCharAttrib attrib = styleFound_ ? styleAttrib_ : DefaultRunAttrib(12);
        ZTextColour colour = styleFound_ ? styleColour_ : NoColour();
        follow = styleFound_ ? kFollowCharWhole : 0;
        if (const std::string* family = a.Find("family")) {
            docmodel::DocTextServices* fonts = doc_.drawingDoc() ? doc_.drawingDoc()->textServices() : nullptr;
            attrib.SetFaceCode(fonts ? static_cast<uint32_t>(std::max(0, fonts->AddFaces({*family, "", ""}))) : 0);
            follow &= ~kFollowFace;
        }
        if (a.Find("facecode")) {
            uint32_t face = static_cast<uint32_t>(a.Int("facecode", 0, 0, 0xFFFF));
            if (fontMapping_ > 0 && doc_.drawingDoc())
                face = static_cast<uint16_t>(doc_.drawingDoc()->MapFontIndex(static_cast<int>(face), fontMapping_));
            attrib.SetFaceCode(face);
            follow &= ~kFollowFace;
        }
        if (const int size = a.Int("pointSize", 0, 0, 4000); size > 0) {
            attrib.SetPointSize(size);
            follow &= ~kFollowSize;
        }
        if (a.Find("Attrib")) {
            attrib.SetFlags(static_cast<uint16_t>(a.Int("Attrib", 0, 0, 0xFF)));
            follow &= ~kFollowBits;
        }
        if (const std::string* c = a.Find("color")) {
            colour = TextToColour(*c);
            follow &= ~kFollowColour;
        }
        // A flag, not the link's number: only its lowest bit tells formats apart.
        const uint32_t link = a.Int("HL", -1, -1, 0x7FFF) >= 0 ? 1 : 0;
        return doc_.pool() ? doc_.pool()->Acquire(attrib, colour, link) : nullptr;
    }

    // Text directly inside "P", outside any run.
    void ParagraphText(const std::u16string& text) {
        if (!current_ || text.empty() || !doc_.pool()) return;
        ZCharFormat* f = doc_.pool()->Acquire(currentAttrib_, styleColour_, 0);
        Append(text, f, kFollowCharWhole, -1);
        if (f) f->Release();
    }

    void EndRun() {
        inText_ = false;
        if (!current_) {
            current_ = doc_.first();
            paragraphs_ = std::max(paragraphs_, 1);
        }
        Append(text_, runFormat_, runFollow_, runLink_);
        text_.clear();
    }

    void Append(std::u16string text, ZCharFormat* format, uint32_t follow, int link) {
        // Line breaks inside a run split nothing: the paragraph holds them as spaces.
        std::replace_if(text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
        const int room = ZParagChars::kMaxCount - current_->GetCharCount();
        if (room <= 0 || text.empty()) return;
        if (text.size() > size_t(room)) text.resize(size_t(room));
        const int at = current_->GetCharCount();
        if (at == 0 && format) current_->SetParagFormat(format);
        const int n = current_->InsertText(at, KWString(std::u16string_view(text)), cache_, view_, format);
        for (int i = at; i < at + n; ++i) current_->chars().At(i).styleFollow = follow;
        if (link >= 0) current_->SetLinkId(at, n, link, cache_, view_);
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
    StoredTextStyle style_;
    bool styleLink_;
    bool held_;
    bool styleFound_ = false;
    ZCharAttrib styleAttrib_, currentAttrib_;
    ZTextColour styleColour_;
    ZTextEditParag* current_ = nullptr;
    bool inParagraph_ = false;
    ZCharFormat* runFormat_ = nullptr;
    uint32_t runFollow_ = 0;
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

// A colour that differs from what the reader starts with: its text, or, where the text form would
// leave it out (black, no colour), the parts that say so.
std::string ColourAttribute(const char* name, const ZTextColour& c) {
    std::string text = ColourToText(c);
    if (c.b[0] == 0 && c.b[1] == 0 && c.b[2] == 0) text = "R=0,G=0,B=0" + text;
    return AppendXmlAttribute(name, text);
}

// When a run's colour is written: when its text is not empty (the reader starts from no colour), when
// it differs from the style's the reader starts from, or always (the reader starts from a style the
// writer does not compare with).
enum class ColourRule { kNotEmpty, kDiffers, kAlways };

// The run attributes: face, size and bits against a base when one is given (only what differs), else
// all of them.
std::string RunAttributes(const ZCharAttrib& a, const ZTextColour& colour, const ZCharAttrib* base,
                          ColourRule rule, const ZTextColour& baseColour) {
    std::string out;
    if (!base || a.faceCode() != base->faceCode()) out += AppendXmlIntAttribute("facecode", static_cast<int32_t>(a.faceCode()));
    if (!base || a.GetPointSize() != base->GetPointSize()) out += AppendXmlIntAttribute("pointSize", a.GetPointSize());
    if (!base || (a.GetFlags() & 0xFF) != (base->GetFlags() & 0xFF)) out += AppendXmlIntAttribute("Attrib", a.GetFlags() & 0xFF);
    if (rule == ColourRule::kNotEmpty) {
        if (const std::string c = ColourToText(colour); !c.empty()) out += AppendXmlAttribute("color", c);
    } else if (rule == ColourRule::kAlways || !CompareTextColours(colour, baseColour)) {
        out += ColourAttribute("color", colour);
    }
    return out;
}

// The paragraph attributes against the format the reader starts with (the style's, or an empty one).
std::string ParagraphAttributes(const ZParagFormat& f, const ZParagFormat* base) {
    static const ZParagFormat kEmpty = [] {
        ZParagFormat e;
        e.flags = 0;
        return e;
    }();
    const ZParagFormat& b = base ? *base : kEmpty;
    std::string a;
    if (f.level > 0) a += AppendXmlIntAttribute("Indent", f.level);
    if (f.flags != b.flags) a += AppendXmlIntAttribute("Format", f.flags);
    if (f.bulletType != b.bulletType) a += AppendXmlIntAttribute("BulletType", f.bulletType);
    if (f.bulletCode != b.bulletCode) a += AppendXmlIntAttribute("BulletCode", f.bulletCode);
    if (f.bulletSize != b.bulletSize) a += AppendXmlIntAttribute("BulletSize", f.bulletSize);
    // Having no bullet colour is a value of its own, against a style's as against none.
    if (!CompareTextColours(f.bulletColour, b.bulletColour) || f.HasBulletColour() != b.HasBulletColour())
        a += ColourAttribute("BulletColor", f.bulletColour);
    if (f.startNumber != b.startNumber) a += AppendXmlIntAttribute("StartNum", f.startNumber);
    if (f.lineGap != b.lineGap) a += AppendXmlIntAttribute("LineGap", f.lineGap);
    if (f.topGap != b.topGap) a += AppendXmlIntAttribute("ParaTopGap", f.topGap);
    if (f.bottomGap != b.bottomGap) a += AppendXmlIntAttribute("ParaBottomGap", f.bottomGap);
    // An author's line break inside a converted paragraph: only converted texts have one.
    if (f.continuation) a += AppendXmlIntAttribute("Continuation", 1);
    return a;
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
                   int fontMapping, const StoredTextStyle& style) {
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
    StoredTextReader reader(doc, cache, view, fontMapping, style);
    return reader.Read(bytes);
}

std::string SaveStoredText(const ZTextDoc& doc, const StoredTextStyle& style, const ZTextViewSettings* view) {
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
    const bool styleLink = LinksStyle(doc, style.kind, view);
    const bool styleEdit = styleLink && view && view->styleEdit;
    bool styleFound = false;
    const ZCharAttrib plainAttrib = DefaultRunAttrib(12);
    const ZTextColour plainColour = NoColour();
    out += line(1, "<TEXTOBJ" + AppendXmlIntAttribute("virtual", doc.virtualValue) + ">");
    for (const ZTextEditParag* p = doc.first(); p; p = p->next()) {
        const ZParagFormat& f = p->format();
        // Once one paragraph found its style the rest count as styled: one whose own lookup finds
        // nothing is written against empty bases.
        StyleLook look;
        const bool found = styleLink && LookUpTextStyle(&doc, style.kind, f.level, style.page, look);
        styleFound = styleFound || found;
        ZParagFormat styleFormat;
        styleFormat.flags = 0;
        ZCharAttrib styleAttrib = plainAttrib;
        ZTextColour styleColour = plainColour;
        if (found) {
            styleFormat = look.format;
            styleAttrib = look.attrib;
            styleColour = look.colour;
        }
        const ZParagChars& chars = p->chars();
        // An edited style is the paragraph itself: written whole, and the style takes its look.
        const bool against = styleFound && !styleEdit;
        out += line(2, "<P" + ParagraphAttributes(f, against ? &styleFormat : nullptr) + ">");
        if (chars.GetCount() == 0) {
            const ZCharFormat* own = p->paragFormat();
            const ZCharAttrib& a = own ? own->GetAttrib() : plainAttrib;
            const ZTextColour& c = own ? own->GetColour() : plainColour;
            // Without a style the empty paragraph's format leaves out what equals the default look.
            out += line(3, "<DF" +
                               (styleFound ? RunAttributes(a, c, nullptr, ColourRule::kAlways, c)
                                           : RunAttributes(a, c, &plainAttrib, ColourRule::kNotEmpty, c)) +
                               " />");
        }
        for (int i = 0; i < chars.GetCount();) {
            int j = i + 1;
            while (j < chars.GetCount() && chars.At(j).format == chars.At(i).format &&
                   chars.At(j).linkId == chars.At(i).linkId)
                ++j;
            const ZCharFormat* rf = chars.At(i).format;
            const ZCharAttrib& a = rf ? rf->GetAttrib() : plainAttrib;
            const ZTextColour& c = rf ? rf->GetColour() : plainColour;
            std::string attrs = against     ? RunAttributes(a, c, &styleAttrib, ColourRule::kDiffers, styleColour)
                                : styleFound ? RunAttributes(a, c, nullptr, ColourRule::kAlways, c)
                                             : RunAttributes(a, c, nullptr, ColourRule::kNotEmpty, c);
            if (rf && rf->link() > 0)
                if (const int n = linkIndex(chars.At(i).linkId); n >= 0) attrs += AppendXmlIntAttribute("HL", n);
            out += line(3, "<TEXT" + attrs + ">");
            out += line(4, Utf8(CData(chars.GetText(i, j - i))));
            out += line(3, "</TEXT>");
            i = j;
        }
        out += line(2, "</P>");
        if (styleEdit && found) {
            const ZCharFormat* first = chars.GetCount() > 0 ? chars.At(0).format : p->paragFormat();
            StoreTextStyleLook(*doc.drawingDoc(), look, style.kind, f.level, first ? first->GetAttrib() : styleAttrib,
                               first ? first->GetColour() : styleColour, f, nullptr);
        }
    }
    out += line(1, "</TEXTOBJ>") + line(0, "</DOC>") + "\n\n";
    return out;
}

}  // namespace richtext
