/*
 * Turns paragraphs into P and TEXT markup with matching plain text, reads such markup back in at a
 * caret, and packs text and markup into one block of bytes. Writing cuts each paragraph into runs
 * of equal format. Reading goes tag by tag: a P sets or splits a paragraph, a TEXT acquires a
 * character format, and the body that follows is inserted with that format until the run ends.
 * Attributes left out in writing are those the reader takes as zero, so the two sides have to
 * change together.
 */
#include "richtext/text_fragment.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/codepage.h"
#include "richtext/src/markup_scan.h"
#include "richtext/xml_formatter.h"

namespace richtext {

namespace {

std::string Utf8(std::u16string_view s) { return platform::FromUtf16(s, platform::CodePage::Utf8); }

std::string Quoted(const char* name, const std::string& value) { return std::string(" ") + name + "=\"" + value + "\""; }

// A run's line: attributes, the text in CDATA with its brackets escaped.
std::string RunLine(ZCharFormat* f, std::u16string_view text) {
    std::string out = "<TEXT ";
    if (f) {
        const ZCharAttrib& a = f->GetAttrib();
        out += AppendXmlIntAttribute("facecode", static_cast<int32_t>(a.faceCode()));
        out += AppendXmlIntAttribute("pointSize", a.GetPointSize());
        // Only the low eight flag bits are written, which is the range the reader accepts for this
        // attribute.
        out += AppendXmlIntAttribute("Attrib", a.GetFlags() & 0xFF);
        out += AppendXmlAttribute("color", ColourToText(f->GetColour()));
    }
    out += "> " + Utf8(WriteXmlCData(std::u16string(text))) + "</TEXT>\n";
    return out;
}

// Two separate format objects with equal keys count as one format, and so do two nulls; a null and
// a format do not.
bool SameFormat(ZCharFormat* a, ZCharFormat* b) { return a == b || (a && b && a->GetKey() == b->GetKey()); }

}  // namespace

std::string WriteXmlParagraphStart(const ZTextEditParag* p, bool withFormat) {
    // SetAll tells the reader to apply the record to the paragraph. Zero values are left out,
    // because the reader takes a missing number as 0.
    if (!p) return {};
    std::string out = "<P ParaId=\"" + std::to_string(p->GetIndex()) + "\" ";
    if (withFormat) {
        const ZParagFormat& f = p->format();
        out += " SetAll=\"Y\"";
        auto add = [&](const char* name, int64_t v) {
            if (v != 0) out += Quoted(name, std::to_string(v));
        };
        add("Format", f.flags);
        add("BulletType", f.bulletType);
        add("StartNum", f.startNumber);
        add("BulletCode", f.bulletCode);
        add("BulletSize", f.bulletSize);
        if (f.HasBulletColour()) {
            const std::string c = ColourToText(f.bulletColour);
            if (!c.empty()) out += Quoted("BulletColor", c);
        }
        add("LineGap", f.lineGap);
        add("ParaTopGap", f.topGap);
        add("ParaBottomGap", f.bottomGap);
        if (f.level > 0) add("Indent", f.level);
    }
    return out + ">\n";
}

std::string WriteXmlTextRunStart(const ZCharAttrib& a) {
    // The tag is left open, without its closing bracket, so the caller has to finish it.
    return "<TEXT " + AppendXmlIntAttribute("facecode", static_cast<int32_t>(a.faceCode())) +
           AppendXmlIntAttribute("pointSize", a.GetPointSize()) + AppendXmlIntAttribute("Attrib", a.GetFlags() & 0xFF);
}

// Text and markup are built in the same walk, so both cover the same characters. A null last means
// the first paragraph alone; a null cache or first gives an empty result.
TextFragment WriteXmlParagraphs(int selection, ZTextEditParag* first, ZTextEditParag* last, ZTextFormatCache* cache) {
    TextFragment out;
    if (!cache || !first) return out;
    if (!last) last = first;
    for (ZTextEditParag* p = first; p; p = p->next()) {
        const int n = p->GetCharCount();
        // The stored bounds are -1 where a paragraph has no selection, which the clamps turn into
        // an empty stretch at 0. A selection from 2 to 9 in five characters becomes 2 to 5.
        const int s = std::clamp(cache->SelectionStart(p, selection), 0, n);
        const int e = std::clamp(cache->SelectionEnd(p, selection), s, n);
        out.text += p->chars().GetText(s, e - s);
        if (p != last) out.text += u'\n';
        // A single paragraph passes on its paragraph format only if it is selected completely.
        // Over several, each one after the first does, even a last one that is cut short, and the
        // first does if it is selected from its start.
        const bool setAll = first == last ? (s == 0 && e == n) : (p != first || s == 0);
        out.xml += WriteXmlParagraphStart(p, setAll);
        if (n > 0) {
            if (s == e) {
                // A paragraph that has characters but none selected still writes a run of blanks,
                // in the format of its first character or else of the paragraph.
                out.xml += RunLine(p->chars().At(0).format ? p->chars().At(0).format : p->paragFormat(), u"  \n");
            }
            for (int i = s; i < e;) {
                // The run grows while the format stays the same: formats X, X, Y give the runs 0
                // to 2 and 2 to 3.
                int j = i + 1;
                while (j < e && SameFormat(p->chars().At(j).format, p->chars().At(i).format)) ++j;
                out.xml += RunLine(p->chars().At(i).format, p->chars().GetText(i, j - i));
                i = j;
            }
        }
        out.xml += "\n</P>\n\n";
        if (p == last) break;
    }
    return out;
}

namespace {

// The name and value pairs of one tag. Each item is split at its first "=", so a value may hold
// more of them, as the family attribute needs; items without one are dropped.
struct Attributes {
    std::vector<std::pair<std::string, std::string>> items;
    explicit Attributes(std::string rest) {
        std::vector<std::string> raw;
        ParseXmlAttributes(raw, rest);
        for (const std::string& item : raw) {
            const size_t eq = item.find('=');
            if (eq != std::string::npos) items.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        }
    }
    // Names are compared with their case, and the first of several equal names wins. The pointer
    // is good as long as this object lives.
    const std::string* Find(std::string_view name) const {
        for (const auto& [n, v] : items)
            if (n == name) return &v;
        return nullptr;
    }
    // A number clamped into [lo, hi]; `fallback` when absent or not a number.
    int64_t Int(std::string_view name, int64_t fallback, int64_t lo, int64_t hi) const {
        const std::string* v = Find(name);
        if (!v) return fallback;
        std::string_view s(*v);
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        int64_t n = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        // A number too long for 64 bits goes to the end of the range its sign points to.
        if (ec == std::errc::result_out_of_range) return s.front() == '-' ? lo : hi;
        // Reading stops at the first character that is no digit, so "12pt" counts as 12, while
        // "+5" gives the fallback.
        return ec == std::errc() ? std::clamp(n, lo, hi) : fallback;
    }
};

// Turns "&ob;x&cb;" back into "[x]" in one pass. What it puts out is not looked at again, and
// other uses of "&" stay as they are.
std::u16string UnescapeBrackets(std::u16string_view s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        if (s.substr(i, 4) == u"&ob;") out += u'[', i += 4;
        else if (s.substr(i, 4) == u"&cb;") out += u']', i += 4;
        else out += s[i++];
    }
    return out;
}

// Keeps its place in the markup between tags: whether a paragraph is open, whether a run is open,
// and how deep it is inside an element being passed over. A format is held exactly while a run is
// open, and EndRun gives it back. The view and the caret are borrowed.
class FragmentReader {
  public:
    FragmentReader(ZTextView* view, ZTextCaret* caret) : view_(view), caret_(caret) {}

    int Read(std::string_view s) {
        // Pieces from the first callback are inserted, and only within an open run; those from the
        // second are dropped.
        ScanMarkup(
            s,
            [&](std::string_view body) {
                if (inRun_ && skipDepth_ == 0) Insert(body);
            },
            [](std::string_view) {}, [&](std::string_view tag) { Tag(std::string(tag)); });
        // The markup may end inside a run, whose format still has to be released.
        EndRun();
        return inserted_;
    }

  private:
    // Only ASCII letters are raised, so tag names match in either case; attribute names do not
    // pass through here.
    static std::string Upper(std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        return s;
    }

    void Tag(std::string tag) {
        if (tag.empty() || tag[0] == '?' || tag[0] == '!') return;
        const bool closing = tag[0] == '/';
        if (closing) tag.erase(0, 1);
        // The slash ends a name too, so "P/" is read as P. A closing tag's leading slash has to be
        // gone by then, or its name would be empty.
        const size_t sp = tag.find_first_of(" \t\r\n/");
        const std::string name = Upper(tag.substr(0, sp));
        std::string rest = sp == std::string::npos ? std::string() : tag.substr(sp);
        if (skipDepth_ > 0) {
            // Inside an element that is passed over: only its nesting counts.
            const bool selfClosing = !tag.empty() && tag.back() == '/';
            // Only the depth is counted, not the names: X, Y, /Y, /X take it through 1, 2, 1 and
            // 0, after which tags count again.
            if (closing) --skipDepth_;
            else if (!selfClosing) ++skipDepth_;
            return;
        }
        if (closing) {
            if (name == "TEXT") EndRun();
            else if (name == "P") EndRun(), inParag_ = false;
            return;
        }
        std::string trimmed = rest;
        // Trailing blanks go first, so that the slash of an empty element is found even with
        // spaces behind it.
        while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t' || trimmed.back() == '\r' || trimmed.back() == '\n'))
            trimmed.pop_back();
        const bool empty = !trimmed.empty() && trimmed.back() == '/';
        if (empty) trimmed.pop_back();
        if (name == "P") {
            // A new P or TEXT also ends a run whose closing tag is missing.
            EndRun();
            if (!empty) Paragraph(Attributes(trimmed));
        } else if (name == "TEXT" && inParag_) {
            EndRun();
            if (!empty) StartRun(Attributes(trimmed));
        } else if (!empty) {
            // Any other element is skipped with all it contains, and so is a TEXT outside a
            // paragraph.
            skipDepth_ = 1;
        }
    }

    void Paragraph(const Attributes& a) {
        inParag_ = true;
        ZTextDoc* doc = nullptr;
        ZTextEditParag* p = caret_->GetParag(&doc);
        // The first P of a fragment goes into the paragraph the caret is in; later ones split it,
        // unless they carry FormatOnly.
        const bool firstP = !seenParag_;
        seenParag_ = true;
        if (!p || !doc) return;
        ZParagFormat f;
        f.flags = 0;
        f.bulletColour = ZTextColour{};
        f.flags = static_cast<uint16_t>(a.Int("Format", 0, 0, 0xFFFF));
        f.bulletType = static_cast<uint16_t>(a.Int("BulletType", 0, 0, kBulletWingdings));
        f.bulletCode = static_cast<uint16_t>(a.Int("BulletCode", 0, 0, 0xFFFF));
        f.bulletSize = static_cast<int16_t>(a.Int("BulletSize", 0, 0, 100));
        if (const std::string* c = a.Find("BulletColor")) f.bulletColour = TextToColour(*c);
        f.startNumber = static_cast<uint16_t>(a.Int("StartNum", 0, 0, 0xFFFF));
        // Values outside the range are pulled to its nearest end, so a LineGap of 2000 is applied
        // as 900.
        f.lineGap = static_cast<int16_t>(a.Int("LineGap", 0, -100, 900));
        f.topGap = static_cast<int16_t>(a.Int("ParaTopGap", 0, 0, 900));
        f.bottomGap = static_cast<int16_t>(a.Int("ParaBottomGap", 0, 0, 900));
        f.level = static_cast<int32_t>(a.Int("Indent", 0, 0, ZTextDoc::kLevels - 1));
        const bool setAll = a.Find("SetAll") != nullptr;
        const bool formatOnly = a.Find("FormatOnly") != nullptr;
        ZTextFormatCache* cache = caret_->GetFormatCache();
        // With a selection present, a record marked SetAll formats the selected paragraphs and no
        // new paragraph is split off.
        if (setAll && view_->HasSelection(0)) {
            TextPos s, e;
            view_->SelectionStart(0, s);
            view_->SelectionEnd(0, e);
            if (ComparePositions(s, e, true) > 0) std::swap(s, e);
            ZTextDoc* sd = nullptr;
            ZTextFormatCache* sc = nullptr;
            ZTextEditParag* sp = view_->ParagAt(s, &sd, &sc);
            // If the end paragraph is not found in the text where the selection starts, the start
            // paragraph alone is formatted.
            ZTextEditParag* ep = sd ? sd->FindParagById(e.parag) : nullptr;
            if (sp) sd->ApplyParagFormat(f, kPfAll, sp, ep ? ep : sp, sc, &view_->settings);
            return;
        }
        if (!firstP && !formatOnly) {
            caret_->SplitParagraph(true);
            // Fetched again, since after the split the caret may be in another paragraph.
            p = caret_->GetParag(&doc);
            if (!p) return;
        }
        // The record describes the paragraph the following runs go into.
        if (setAll) doc->ApplyParagFormat(f, kPfAll, p, p, cache, &view_->settings);
    }

    void StartRun(const Attributes& a) {
        ZTextDoc* doc = nullptr;
        if (!caret_->GetParag(&doc) || !doc || !doc->pool()) return;
        ZCharFormatPool* pool = doc->pool();
        ZLanguageFontTable* fonts = pool->fontTable();
        ZCharAttrib attrib;
        if (const std::string* family = a.Find("family"); family && family->find('=') != std::string::npos && fonts &&
                                                           fonts->count() < 0xFFFF)
            attrib.SetFaceCode(fonts->AddEntryText(platform::ToUtf16(*family, platform::CodePage::Utf8)));
        // Read after the family, so a code that exists in this table wins over it. A code the
        // table does not have is ignored.
        const int64_t face = a.Int("facecode", -1, -1, 0xFFFF);
        if (face >= 0 && fonts && face < fonts->count()) attrib.SetFaceCode(static_cast<uint32_t>(face));
        const int64_t size = a.Int("pointSize", 0, 0, 4000);
        if (size > 0) attrib.SetPointSize(static_cast<int>(size));
        attrib.SetFlags(static_cast<uint16_t>(a.Int("Attrib", 0, 0, 0xFF)));
        ZTextColour colour;
        if (const std::string* c = a.Find("color")) colour = TextToColour(*c);
        // The reference is kept until EndRun. Tag calls EndRun before each StartRun, as
        // overwriting the pointer would lose the reference of an earlier run.
        format_ = pool->Acquire(attrib, colour, 0);
        inRun_ = format_ != nullptr;
    }

    void Insert(std::string_view body) {
        std::u16string text = UnescapeBrackets(platform::ToUtf16(body, platform::CodePage::Utf8));
        // A run holds no paragraph breaks.
        std::replace_if(text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
        ZTextEditParag* p = caret_->GetParag();
        if (!p || text.empty()) return;
        // Counting the paragraph's characters before and after gives what really went in, whatever
        // length the text had.
        const int before = p->GetCharCount();
        caret_->InsertPlain(docmodel::KWString(std::u16string_view(text)), format_, 0);
        inserted_ += p->GetCharCount() - before;
    }

    void EndRun() {
        // Does nothing when no run is open, so it can be called at each boundary without a test.
        if (format_) format_->Release();
        format_ = nullptr;
        inRun_ = false;
    }

    ZTextView* view_;
    ZTextCaret* caret_;
    ZCharFormat* format_ = nullptr;
    bool inRun_ = false;
    bool inParag_ = false;
    bool seenParag_ = false;
    int skipDepth_ = 0;
    int inserted_ = 0;
};

}  // namespace

// Returns the number of characters inserted, which is 0 for markup that only sets formats.
int ReadXmlFragment(std::string_view xml, ZTextView* view, ZTextCaret* caret) {
    if (!view || !caret) return 0;
    FragmentReader reader(view, caret);
    return reader.Read(xml);
}

// The block is an eight-character length, the ANSI text, the markup and a closing zero. "Hello"
// begins with seven spaces and a 5. The length counts bytes of the converted text, not UTF-16
// units, and text past the largest eight-digit number is cut to match.
std::string MakeTextEditBlock(std::u16string_view text, std::string_view xml) {
    const std::string ansi = platform::FromUtf16(text, platform::CodePage::Ansi);
    char head[32];
    std::snprintf(head, sizeof head, "%8d", static_cast<int>(std::min<size_t>(ansi.size(), 99999999)));
    std::string out = head;
    out += ansi.substr(0, 99999999);
    out += xml;
    out += '\0';
    return out;
}

// The result points into the block, which therefore has to outlive it. With a length of 5 the
// markup starts at byte 13.
std::optional<std::string_view> TextEditBlockFragment(std::string_view block) {
    if (block.size() < 8) return std::nullopt;
    std::string_view field = block.substr(0, 8);
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    size_t n = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), n);
    // The whole field has to be one number, and the text it announces has to fit behind it. The
    // subtraction cannot wrap, as shorter blocks were turned away above.
    if (ec != std::errc() || end != field.data() + field.size() || n == 0 || n > block.size() - 8) return std::nullopt;
    std::string_view rest = block.substr(8 + n);
    while (!rest.empty() && rest.back() == '\0') rest.remove_suffix(1);
    if (rest.empty() || rest.front() != '<') return std::nullopt;
    return rest;
}

}  // namespace richtext
