// The presentation `pemora-probe sample` writes and `scripts/run` plays without a file: a few slides
// of the program's own format that show what the viewer does.
#include "sample_presentation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "docmodel/bin_cache.h"
#include "docmodel/object_ops.h"
#include "docmodel/record_io.h"
#include "docmodel/records.h"
#include "docmodel/tests/support/native_composer.h"
#include "platform/byte_cursor.h"

namespace probe {
namespace {

using native_test::ObjectChunk;

// Composes a small slide show in memory and returns its bytes. The helpers build upwards:
// paragraphs become a text form, the form or a shape becomes an object chunk, and a list of chunks
// becomes a page. Tables and links nest further data inside a chunk by appending it first and then
// storing the offset it landed at. SamplePresentation gathers master, slides, picture and fonts in
// one composer and builds last. Coordinates are whole units, 16384 to the inch, so a page is
// 163840 by 122880.
constexpr int32_t kInch = 16384;
constexpr int32_t kPageWidth = kInch * 10;
constexpr int32_t kPageHeight = kInch * 15 / 2;

RECT Box(double left, double top, double right, double bottom) {
    return {int32_t(left * kInch), int32_t(top * kInch), int32_t(right * kInch), int32_t(bottom * kInch)};
}

// One paragraph of the text storage form.
struct Para {
    std::string text;
    int size = 24;
    uint16_t format = 0x09;  // left, top
    // Zero leaves the Indent attribute out of the form.
    int level = 0;
    bool bold = false;
    // Zero means no colour is written, so black cannot be asked for explicitly here.
    COLORREF colour = 0;
    // Zero means no bullet; otherwise the UTF-16 code is written in decimal, '•' as 8226.
    char16_t bullet = 0;
};

std::string Colour(COLORREF c) {
    return "R=" + std::to_string(GetRValue(c)) + ",G=" + std::to_string(GetGValue(c)) + ",B=" + std::to_string(GetBValue(c));
}

// The text goes into a CDATA section as it is, so `<` and `&` need no escaping, but a text must
// not contain `]]>`, which would end the section early. Strings have to be UTF-8, as the header
// declares.
std::string TextForm(const std::vector<Para>& paras) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DOC IndendSpace=\"0,5|6,11|12,17|18,23|24,29|\" "
                      "UserTab=\"\" TabSize=\"10\">\n <TEXTOBJ virtual=\"0\">\n";
    for (const Para& p : paras) {
        out += "  <P";
        if (p.level > 0) out += " Indent=\"" + std::to_string(p.level) + "\"";
        out += " Format=\"" + std::to_string(p.format) + "\"";
        if (p.bullet) out += " BulletType=\"3\" BulletCode=\"" + std::to_string(int(p.bullet)) + "\"";
        out += ">\n   <TEXT pointSize=\"" + std::to_string(p.size) + "\" Attrib=\"" + (p.bold ? "8" : "0") + "\"";
        if (p.colour) out += " color=\"" + Colour(p.colour) + "\"";
        out += ">\n    <![CDATA[" + p.text + "]]>\n   </TEXT>\n  </P>\n";
    }
    return out + " </TEXTOBJ>\n</DOC>\n";
}

// Geometry stored as a reader expects it, with no line and no fill unless given.
ObjectChunk Placed(ObjectChunk o, RECT r, uint32_t fill = UINT32_MAX, int32_t lineWidth = -1) {
    return native_test::Painted(std::move(o), r, lineWidth >= 0 ? 80 : 0, fill != UINT32_MAX ? 112 : 0, fill,
                                std::max(lineWidth, 0));
}

ObjectChunk Text(RECT r, const std::vector<Para>& paras) {
    const std::string form = TextForm(paras);
    // The length passed is in bytes, not characters: a Hangul syllable takes three in UTF-8.
    return Placed(native_test::TextObject(docmodel::kTextBox, r, form, int32_t(form.size())), r);
}

// White text, readable only over the master's coloured band. The box sits 0.35 inch inside the
// band's top and bottom (0 to 1.6).
ObjectChunk Title(const std::string& text) {
    return Text(Box(0.6, 0.35, 9.4, 1.25), {{text, 32, 0x09, 0, true, RGB(255, 255, 255)}});
}

docmodel::ColorRecord Rgb(COLORREF c) {
    docmodel::ColorRecord r;
    r.entry = {GetRValue(c), GetGValue(c), GetBValue(c), 0, 1, 0, 0};
    return r;
}

// A table of texts: equal columns and rows over the frame, each cell framed by thin lines; the first
// row on a coloured ground.
ObjectChunk TextTable(RECT frame, const std::vector<std::vector<std::string>>& rows) {
    const auto nRows = int16_t(rows.size()), nColumns = int16_t(rows.front().size());
    ObjectChunk t = Placed(ObjectChunk(docmodel::kTable, frame), frame);
    t.Set16(88, uint16_t(nColumns));
    t.Set16(90, uint16_t(nRows));
    // Whole division may leave a few units over at the right and bottom: a frame 137625 wide with
    // 4 columns gives 34406 each, one unit short of the edge.
    const int32_t w = (frame.right - frame.left) / nColumns, h = (frame.bottom - frame.top) / nRows;
    platform::ByteWriter cells;
    std::vector<ObjectChunk> texts;
    for (int16_t r = 0; r < nRows; ++r)
        for (int16_t c = 0; c < nColumns; ++c) {
            docmodel::TableCell cell;
            cell.rect = {c * w, r * h, (c + 1) * w, (r + 1) * h};  // within the table's frame
            docmodel::SolidFill ground;
            // Row 0 is the blue heading, odd rows are tinted and the other even rows are white.
            ground.color = Rgb(r == 0 ? RGB(40, 90, 170) : r % 2 ? RGB(232, 238, 248) : RGB(255, 255, 255));
            cell.fill.body = ground;
            for (size_t side = 0; side < 4; ++side) {
                cell.lines[side].style = 1;
                cell.lines[side].width = 256;
                cell.lines[side].color = Rgb(RGB(90, 110, 150));
            }
            docmodel::WriteTableCell(cells, cell);
            const Para p{rows[size_t(r)][size_t(c)], 18, 0x24, 0, r == 0, r == 0 ? RGB(255, 255, 255) : RGB(30, 30, 30)};
            // Pushed in the same row-by-row order as the cell records, so one index serves both:
            // with 4 columns, row 1, column 0 is index 4.
            texts.push_back(Text(cell.rect, {p}));
        }
    std::vector<uint8_t> bytes = cells.take();
    // The cell records go in first because their offset is needed twice, for the table's own field
    // and for finding the cells patched below.
    const uint32_t at = t.Append(bytes);
    t.Set32(84, at);
    for (size_t i = 0; i < texts.size(); ++i) {
        texts[i].SetTag(113);
        // Puts the offset of the cell's text into that cell's record, already inside the table.
        // This relies on a written cell taking exactly kTableCellSize bytes.
        t.Set32(at + uint32_t(docmodel::kTableCellSize * i) + 272, t.AppendChunk(texts[i]));
    }
    return t;
}

// A click on the object opens the address; resting on it shows the address.
ObjectChunk WithLink(ObjectChunk obj, const std::u16string& address) {
    platform::ByteWriter entries;
    for (const uint16_t event : {1, 2}) {
        docmodel::ActionEntry e;
        e.event = event;
        e.kind = event == 1 ? 1 : 3;
        e.target = address;
        docmodel::WriteActionEntry(entries, e);
    }
    std::vector<uint8_t> bytes = entries.take();
    const uint32_t at = obj.Append(bytes);
    std::vector<uint8_t> head(docmodel::kActionTableHeadSize, 0);
    // The entry count; it must agree with the number of events in the loop above.
    native_test::Put32(head, 0, 2);
    native_test::Put32(head, 4, at);
    obj.Set32(50, obj.Append(head));
    return obj;
}

// A small landscape, as a 24-bit picture file: sky, sun, two hills and a lake.
std::vector<uint8_t> Landscape(int w, int h) {
    // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in
    // 16. The 54 is the file header (14) plus the info header (40).
    const size_t stride = (size_t(w) * 3 + 3) / 4 * 4, size = 54 + stride * size_t(h);
    std::vector<uint8_t> b(size, 0);
    b[0] = 'B', b[1] = 'M';
    native_test::Put32(b, 2, uint32_t(size));
    native_test::Put32(b, 10, 54);
    native_test::Put32(b, 14, 40);
    native_test::Put32(b, 18, uint32_t(w));
    // A positive height means the rows are stored bottom first, which the pixel address below
    // follows.
    native_test::Put32(b, 22, uint32_t(h));
    native_test::Put16(b, 26, 1);
    native_test::Put16(b, 28, 24);
    native_test::Put32(b, 34, uint32_t(stride * size_t(h)));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;  // v from the top
            double r = 120 + 100 * v, g = 170 + 60 * v, bl = 235;
            // Later shapes overwrite earlier ones, so the order runs from back to front. Distances
            // are in fractions of the picture, so at 448 by 282 the sun is an oval about 36 pixels
            // by 23 in radius.
            if (std::hypot(u - 0.78, v - 0.22) < 0.08) r = 255, g = 210, bl = 60;
            const double hill1 = 0.55 + 0.12 * std::cos((u - 0.3) * 7), hill2 = 0.62 + 0.08 * std::cos((u - 0.75) * 9);
            if (v > hill1) r = 70, g = 130, bl = 80;
            if (v > hill2) r = 50, g = 110 - 20 * v, bl = 60;
            if (v > 0.8) r = 60, g = 120 + 40 * (v - 0.8), bl = 200;
            // Row y = 0 is the top of the picture and lands in the last stored row. The bytes of a
            // pixel go blue, green, red.
            uint8_t* px = &b[54 + size_t(h - 1 - y) * stride + size_t(x) * 3];
            px[0] = uint8_t(std::clamp(bl, 0.0, 255.0));
            px[1] = uint8_t(std::clamp(g, 0.0, 255.0));
            px[2] = uint8_t(std::clamp(r, 0.0, 255.0));
        }
    }
    return b;
}

native_test::ComposedPage Slide(std::vector<ObjectChunk> objects, uint16_t transition = 0, uint8_t direction = 0) {
    native_test::ComposedPage p;
    p.width = kPageWidth;
    p.height = kPageHeight;
    p.objects = std::move(objects);
    p.transition = transition;
    p.transitionSpeed = 1;
    p.transitionDirection = direction;
    return p;
}

}  // namespace

std::vector<uint8_t> SamplePresentation() {
    native_test::FileComposer f;
    const COLORREF ink = RGB(30, 40, 60), accent = RGB(40, 90, 170);

    // The master: a title band above and a thin rule below.
    native_test::ComposedPage master = Slide({});
    master.masterKind = 2;
    master.master = 0;
    const RECT band = Box(0, 0, 10, 1.6), rule = Box(0.6, 7.0, 9.4, 7.06);
    master.objects.push_back(Placed(native_test::Shape(docmodel::kRectangle, band), band, RGB(40, 90, 170)));
    master.objects.push_back(Placed(native_test::Shape(docmodel::kRectangle, rule), rule, RGB(40, 90, 170)));
    // The master is copied here, so its objects have to be added before this line.
    f.masters = {master};

    // A title slide of its own: a light ground over the master, the title and a subtitle.
    const RECT ground = Box(0, 0, 10, 7.5), stripe = Box(0, 4.6, 10, 4.7);
    // The ground covers the whole page, including the master's band. That is why this slide sets
    // its own coloured title: the white one from Title would be lost on it.
    f.slides.push_back(Slide({
        Placed(native_test::Shape(docmodel::kRectangle, ground), ground, RGB(246, 248, 252)),
        Placed(native_test::Shape(docmodel::kRectangle, stripe), stripe, accent),
        Text(Box(0.8, 2.2, 9.2, 3.6), {{"페모라 뷰어", 48, 0x24, 0, true, accent}}),
        Text(Box(0.8, 3.6, 9.2, 4.4), {{"발표 파일을 열면 바로 슬라이드 쇼가 시작됩니다", 24, 0x24, 0, false, ink}}),
        Text(Box(0.8, 5.0, 9.2, 5.6), {{"다음 슬라이드로: 클릭, Space, →   끝내기: Esc", 18, 0x24, 0, false, RGB(90, 100, 120)}}),
    }));

    // Bullet text in two levels; it enters by a build, one click after the slide.
    ObjectChunk bullets = Text(Box(0.8, 1.9, 9.2, 6.8),
                               {{"여는 파일", 28, 0x09, 0, false, ink, u'•'},
                                {"자체 발표 파일 (.pmx)", 22, 0x09, 1, false, ink, u'–'},
                                {"PowerPoint 97-2003 파일 (.ppt, .pps, .pot)", 22, 0x09, 1, false, ink, u'–'},
                                {"보여 주는 것", 28, 0x09, 0, false, ink, u'•'},
                                {"화면 전환과 개체 나타내기", 22, 0x09, 1, false, ink, u'–'},
                                {"하이퍼링크와 실행 단추", 22, 0x09, 1, false, ink, u'–'},
                                {"슬라이드, 유인물, 슬라이드 노트 인쇄", 28, 0x09, 0, false, ink, u'•'}});
    // The builds must be attached before the slide is made, because the object list takes a copy
    // of `bullets`.
    bullets = native_test::WithBuilds(bullets, native_test::ComposedBuild{1, 0, 2}, std::nullopt);
    native_test::ComposedPage second = Slide({Title("이 뷰어로 할 수 있는 일"), bullets}, 2, 0);
    second.animation = {2};
    f.slides.push_back(second);

    f.slides.push_back(Slide({Title("파일 형식과 기능"),
                              TextTable(Box(0.8, 2.0, 9.2, 6.4), {{"파일", "확장자", "쇼", "인쇄"},
                                                                  {"자체 발표 파일", ".pmx", "예", "예"},
                                                                  {"PowerPoint 발표", ".ppt", "예", "예"},
                                                                  {"PowerPoint 쇼", ".pps", "예", "예"},
                                                                  {"PowerPoint 서식", ".pot", "예", "예"}})},
                             4, 0));

    const RECT picture = Box(1.5, 1.9, 8.5, 6.3);
    // Reaches 0.05 inch beyond the picture on all four sides, leaving a white margin around it.
    ObjectChunk frame = Placed(native_test::Shape(docmodel::kRectangle, Box(1.45, 1.85, 8.55, 6.35)),
                               Box(1.45, 1.85, 8.55, 6.35), RGB(255, 255, 255), 256);
    // The picture object is given no pixels, only the number 1, which has to match the number in
    // the `f.items` entry below.
    f.slides.push_back(Slide({Title("그림"), frame, Placed(native_test::Picture(picture, 1), picture),
                              Text(Box(1.5, 6.35, 8.5, 6.9), {{"그림 파일도 슬라이드와 함께 그려집니다", 18, 0x0C, 0, false, ink}})},
                             1, 2));
    // 448 by 282 has nearly the proportions of the 7.0 by 4.4 inch box (1.589 against 1.591), so
    // the picture is hardly distorted.
    f.items = {{docmodel::kBinKindBmp, 1, Landscape(448, 282)}};

    const RECT button = Box(2.5, 3.0, 7.5, 4.8);
    // The ellipse and the words lying over it are separate objects, so both carry the address;
    // otherwise only part of the button would respond.
    f.slides.push_back(Slide({Title("하이퍼링크"),
                              WithLink(Placed(native_test::Shape(docmodel::kEllipse, button), button, RGB(255, 200, 80), 384),
                                       u"https://www.example.com/"),
                              WithLink(Text(Box(2.5, 3.45, 7.5, 4.35), {{"누르면 누리집이 열립니다", 24, 0x24, 0, true, ink}}),
                                       u"https://www.example.com/"),
                              Text(Box(0.8, 5.6, 9.2, 6.6),
                                   {{"쇼를 끝내려면 Esc를 누르세요", 20, 0x0C, 0, false, RGB(90, 100, 120)}})},
                             2, 3));
    f.fonts = {"kr=맑은 고딕,en=Arial"};
    return f.Build();
}

}  // namespace probe
