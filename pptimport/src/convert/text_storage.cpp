// Converted texts into the objects' text storage form (the UTF-8 XML that stored texts are read
// from), written without a text style: every value the runs carry is written out, so that a
// placeholder's text read against its style keeps its own.
#include <algorithm>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/object_ops.h"
#include "platform/codepage.h"
#include "pptimport/ppt_convert.h"
#include "richtext/char_format.h"
#include "richtext/xml_formatter.h"

using base::KArchive;
using base::KMemoryFile;

namespace pptimport {

using richtext::AppendXmlAttribute;
using richtext::AppendXmlIntAttribute;

namespace {

richtext::ZTextColour TextColour(const docmodel::ColorEntry& e) {
    richtext::ZTextColour c = richtext::ZTextColour::FromRgb(e.red, e.green, e.blue);
    if (e.kind == 128) c.b[4] = 0x80;
    if (e.marker == docmodel::kPaletteMarker) {
        c.b[5] = e.marker;
        c.b[6] = static_cast<uint8_t>(e.paletteIndex), c.b[7] = static_cast<uint8_t>(e.paletteIndex >> 8);
    }
    return c;
}

std::string Pairs(const std::vector<std::pair<int32_t, int32_t>>& pairs, bool swap) {
    std::string out;
    for (const auto& [a, b] : pairs)
        out += std::to_string(swap ? b : a) + "," + std::to_string(swap ? a : b) + "|";
    return out;
}

// Every colour written out, black and "no colour" too: a value left out would follow the text style.
std::string ColourText(const richtext::ZTextColour& c) {
    std::string text = richtext::ColourToText(c);
    if (c.b[0] == 0 && c.b[1] == 0 && c.b[2] == 0) text = "R=0,G=0,B=0" + text;
    return text;
}

// The format word holds the alignment and the vertical anchor bits (0x08 top, 0x10 bottom, 0x20
// middle); the text's own anchor, with its horizontal part, stands in the first paragraph.
// `listStart`: the paragraph opens a numbered list, the only place its start number is not 0 (the
// engine restarts the count at every paragraph that gives one).
std::string ParagraphAttributes(const PptTextRun& r, uint16_t anchor, bool first, bool listStart) {
    std::string a;
    if (r.level > 0) a += AppendXmlIntAttribute("Indent", r.level);
    a += AppendXmlIntAttribute("Format", r.alignment | (first ? anchor : anchor & 0x38));
    a += AppendXmlIntAttribute("BulletType", r.bulletKind);
    a += AppendXmlIntAttribute("BulletCode", r.bulletChar);
    a += AppendXmlIntAttribute("BulletSize", r.bulletKind ? static_cast<int32_t>(r.bulletSize) : 0);
    richtext::ZTextColour bullet;
    bullet.b[4] = 0x80;  // the bullet takes its characters' colour
    // A black bullet colour has always been left to the characters' colour.
    if (r.bulletKind && r.bulletColour && !richtext::ColourToText(TextColour(*r.bulletColour)).empty())
        bullet = TextColour(*r.bulletColour);
    a += AppendXmlAttribute("BulletColor", ColourText(bullet));
    a += AppendXmlIntAttribute("StartNum", r.bulletKind == 2 && listStart ? r.startNumber : 0);
    a += AppendXmlIntAttribute("LineGap", static_cast<int16_t>(r.lineSpacing));
    a += AppendXmlIntAttribute("ParaTopGap", r.spaceBefore);
    a += AppendXmlIntAttribute("ParaBottomGap", r.spaceAfter);
    if (r.continuation) a += AppendXmlIntAttribute("Continuation", 1);
    return a;
}

std::string RunAttributes(const PptTextRun& r, int link) {
    std::string a = AppendXmlIntAttribute("facecode", r.faceCode);
    a += AppendXmlIntAttribute("pointSize", r.pointSize > 0 ? r.pointSize : 18);
    a += AppendXmlIntAttribute("Attrib", r.charStyle & 0xFF);
    a += AppendXmlAttribute("color", ColourText(TextColour(r.colour)));
    if (link >= 0) a += AppendXmlIntAttribute("HL", link);
    return a;
}

// The link of each character of a run, -1 where none covers it (a later link wins).
std::vector<int> RunLinks(const PptConvertedText& text, const PptTextRun& r) {
    std::vector<int> ids(r.text.size(), -1);
    const int64_t begin = r.start, end = begin + static_cast<int64_t>(r.text.size());
    for (size_t i = 0; i < text.links.size(); ++i) {
        const int64_t from = std::max<int64_t>(text.links[i].first, begin);
        // The stored range ends before its last position.
        const int64_t to = std::min<int64_t>(text.links[i].last, end);
        for (int64_t p = from; p < to; ++p) ids[static_cast<size_t>(p - begin)] = static_cast<int>(i);
    }
    return ids;
}

void WriteRun(richtext::CXMLFormatter& f, const PptTextRun& r, const std::u16string& chars, int link) {
    const std::string attributes = RunAttributes(r, link);
    f.StartElement("TEXT", &attributes);
    f.WriteText(richtext::WriteXmlCData(chars));
    f.EndElement();
}

}  // namespace

std::string WritePptTextStorage(const PptConvertedText& text) {
    KMemoryFile file(1024);
    {
        KArchive ar(file, KArchive::store, 4096);
        richtext::CXMLVelmarFormatter f(ar);
        f.WriteLine("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        f.WriteLine("<!-- Solvenmarch ZTEXT utf8-->");
        std::string doc = AppendXmlAttribute(
            "IndendSpace", text.indents.empty() ? "0,5|6,11|12,17|18,23|24,29|" : Pairs(text.indents, false));
        doc += AppendXmlAttribute("UserTab", Pairs(text.tabs, true));
        doc += AppendXmlIntAttribute("TabSize", text.tabSize);
        f.StartElement("DOC", &doc);
        for (size_t i = 0; i < text.links.size(); ++i) {
            const auto& l = text.links[i];
            const std::string number = AppendXmlIntAttribute("Attrib", static_cast<int32_t>(i));
            f.StartElement("HLS", &number);
            const std::string over = AppendXmlIntAttribute("Attrib", 1);
            f.StartElement("HL", &over);
            f.WriteText(richtext::WriteXmlCData(l.target));
            f.EndElement();
            const std::string click = AppendXmlIntAttribute("Attrib", l.kind);
            f.StartElement("HL", &click);
            f.WriteText(richtext::WriteXmlCData(l.kind == 2 || l.kind == 9 ? platform::ToUtf16(std::to_string(l.value), platform::CodePage::Utf8)
                                                                           : l.target));
            f.EndElement();
            f.EndElement();
        }
        const std::string virt = AppendXmlIntAttribute("virtual", 0);
        f.StartElement("TEXTOBJ", &virt);
        bool open = false;
        const PptTextRun* previous = nullptr;  // the previous paragraph's first run
        for (size_t i = 0; i < text.runs.size(); ++i) {
            const PptTextRun& r = text.runs[i];
            if (r.newParagraph || !open) {
                if (open) f.EndElement();
                const bool listStart = !previous || previous->bulletKind != 2 || previous->level < r.level;
                const std::string para = ParagraphAttributes(r, text.anchor, !open, listStart);
                // A line after a line break goes on in its paragraph: it does not end a numbered list.
                if (!r.continuation) previous = &r;
                f.StartElement("P", &para);
                open = true;
                // A paragraph without characters carries its format in "DF".
                bool empty = true;
                for (size_t k = i; k < text.runs.size() && (k == i || !text.runs[k].newParagraph); ++k)
                    empty = empty && text.runs[k].text.empty();
                if (empty) f.WriteEmptyElementFromString("DF", RunAttributes(r, -1));
            }
            // Cut the run where its link changes.
            const std::vector<int> links = RunLinks(text, r);
            size_t from = 0;
            for (size_t k = 1; k <= r.text.size(); ++k) {
                if (k == r.text.size() || links[k] != links[from]) {
                    WriteRun(f, r, r.text.substr(from, k - from), links[from]);
                    from = k;
                }
            }
        }
        if (open) f.EndElement();
        f.EndElement();
        f.EndElement();
        f.WriteLine("");
        f.WriteLine("");
    }
    const auto bytes = file.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

void StorageTextSink::Store(docmodel::ObjectRecord& obj, PptConvertedText text) {
    const std::string form = WritePptTextStorage(text);
    docmodel::TextBody* body = nullptr;
    if (auto* box = obj.as<docmodel::TextBoxData>()) body = &box->text;
    else if (obj.textLayout) body = &obj.textLayout->text;
    if (!body) return;
    body->bytes.assign(form.begin(), form.end());
    body->length = static_cast<int32_t>(body->bytes.size());
}

}  // namespace pptimport
