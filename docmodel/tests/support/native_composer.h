#pragma once
// Writes presentation files chunk by chunk, for tests, the fuzz seeds, the benchmark and the probe's
// sample file. Each helper lays out one chunk or one object kind as the reader expects it, so a test
// states the file it reads.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <optional>
#include <vector>

#include "types/wintypes.h"

namespace native_test {

// Writes bytes to a file, making its folders.
inline void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline void Put16(std::vector<uint8_t>& b, size_t o, uint16_t v) {
    b[o] = static_cast<uint8_t>(v);
    b[o + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(std::vector<uint8_t>& b, size_t o, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b[o + i] = static_cast<uint8_t>(v >> (8 * i));
}

// One object chunk: head, the 240-byte record image, then the data its offsets point to.
class ObjectChunk {
  public:
    static constexpr size_t kHead = 6;
    ObjectChunk(uint16_t kind, RECT frame, uint16_t tag = 112) : bytes_(kHead + 240, 0) {
        Put16(bytes_, 0, tag);
        Set16(0, kind);
        Set32(22, static_cast<uint32_t>(frame.left));
        Set32(26, static_cast<uint32_t>(frame.top));
        Set32(30, static_cast<uint32_t>(frame.right));
        Set32(34, static_cast<uint32_t>(frame.bottom));
        // The defining rectangle, from which a reader recomputes the frame.
        Set32(64, static_cast<uint32_t>(frame.left));
        Set32(68, static_cast<uint32_t>(frame.top));
        Set32(72, static_cast<uint32_t>(frame.right));
        Set32(76, static_cast<uint32_t>(frame.bottom));
        Set16(54, 0x7010);
    }
    void Set16(size_t recordOffset, uint16_t v) { Put16(bytes_, kHead + recordOffset, v); }
    void Set32(size_t recordOffset, uint32_t v) { Put32(bytes_, kHead + recordOffset, v); }
    // Appends data; returns its offset from the record start.
    uint32_t Append(std::span<const uint8_t> data) {
        const auto at = static_cast<uint32_t>(bytes_.size() - kHead);
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return at;
    }
    uint32_t AppendZeros(size_t n) { return Append(std::vector<uint8_t>(n, 0)); }
    uint32_t AppendChunk(const ObjectChunk& child) { return Append(child.Bytes()); }
    // The chunk with its length filled in.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out = bytes_;
        Put32(out, 2, static_cast<uint32_t>(out.size()));
        return out;
    }
    void SetTag(uint16_t tag) { Put16(bytes_, 0, tag); }

  private:
    std::vector<uint8_t> bytes_;
};

inline ObjectChunk Shape(uint16_t kind, RECT frame) {
    return ObjectChunk(kind, frame);
}

// A group whose members follow its image, in order.
inline ObjectChunk Group(RECT frame, std::vector<ObjectChunk> members, uint16_t tag = 112) {
    ObjectChunk g(10, frame, tag);
    g.Set16(80, static_cast<uint16_t>(members.size()));
    uint32_t first = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        members[i].SetTag(113);
        const uint32_t at = g.AppendChunk(members[i]);
        if (i == 0) first = at;
    }
    g.Set32(82, first);
    return g;
}

// A text box (kind 15) or text art (kind 9) with its stored text bytes and a given stored length.
inline ObjectChunk TextObject(uint16_t kind, RECT frame, const std::string& text, int32_t storedLength) {
    ObjectChunk t(kind, frame);
    t.Set32(176, static_cast<uint32_t>(storedLength));
    if (!text.empty()) t.Set32(180, t.Append(std::vector<uint8_t>(text.begin(), text.end())));
    return t;
}

inline ObjectChunk Polyline(RECT frame, const std::vector<POINT>& points) {
    ObjectChunk p(6, frame);
    std::vector<uint8_t> data(points.size() * 10, 0);
    for (size_t i = 0; i < points.size(); ++i) {
        Put32(data, 10 * i, static_cast<uint32_t>(points[i].x));
        Put32(data, 10 * i + 4, static_cast<uint32_t>(points[i].y));
    }
    p.Set16(80, static_cast<uint16_t>(points.size()));
    if (!data.empty()) p.Set32(82, p.Append(data));
    return p;
}

// Movie (21) or sound (22) with an item id and inline data.
inline ObjectChunk Media(uint16_t kind, RECT frame, int32_t itemId, std::vector<uint8_t> data) {
    ObjectChunk m(kind, frame);
    m.Set32(88, static_cast<uint32_t>(data.size()));
    if (!data.empty()) m.Set32(92, m.Append(data));
    m.Set32(96, static_cast<uint32_t>(itemId));
    return m;
}

// A picture that names a binary item.
inline ObjectChunk Picture(RECT frame, uint32_t itemId) {
    ObjectChunk p(8, frame);
    p.Set32(110, itemId);
    return p;
}

// An action button holding one object.
inline ObjectChunk ActionButton(RECT frame, ObjectChunk inner) {
    ObjectChunk a(20, frame);
    inner.SetTag(113);
    a.Set32(86, a.AppendChunk(inner));
    return a;
}

// An array of columns x rows copies of a template object.
inline ObjectChunk Array(RECT frame, ObjectChunk templ, int16_t columns, int16_t rows) {
    ObjectChunk a(12, frame);
    a.Set16(84, static_cast<uint16_t>(columns));
    a.Set16(86, static_cast<uint16_t>(rows));
    a.Set32(106, a.AppendZeros(static_cast<size_t>(columns * rows) * 8));
    templ.SetTag(113);
    a.Set32(80, a.AppendChunk(templ));
    return a;
}

// A table of empty cells, each optionally holding a text box.
inline ObjectChunk Table(RECT frame, int16_t columns, int16_t rows, bool cellTexts, const std::string& cellText = "cell") {
    ObjectChunk t(18, frame);
    t.Set16(88, static_cast<uint16_t>(columns));
    t.Set16(90, static_cast<uint16_t>(rows));
    const size_t n = static_cast<size_t>(columns * rows);
    const uint32_t cells = t.AppendZeros(n * 288);
    t.Set32(84, cells);
    if (cellTexts) {
        for (size_t i = 0; i < n; ++i) {
            ObjectChunk text = TextObject(15, frame, cellText, static_cast<int32_t>(cellText.size()));
            text.SetTag(113);
            const uint32_t at = t.AppendChunk(text);
            t.Set32(cells + 288 * i + 272, at);
        }
    }
    return t;
}

// An object with an action table of one entry that plays a sound item.
inline ObjectChunk WithSoundAction(ObjectChunk obj, int32_t itemId) {
    std::vector<uint8_t> entries(552, 0);
    Put32(entries, 520 + 16, static_cast<uint32_t>(itemId));
    const uint32_t at = obj.Append(entries);
    std::vector<uint8_t> head(16, 0);
    Put32(head, 0, 1);
    Put32(head, 4, at);
    obj.Set32(50, obj.Append(head));
    return obj;
}

// One build entry of an effect record: category, stored variant, speed, and the automatic start.
struct ComposedBuild {
    uint16_t category = 0;
    uint16_t variant = 0;
    uint16_t speed = 1;
    bool autoStart = false;
    int32_t delaySeconds = 0;
};

// An object with a 108-byte effect record: flags 0x1 with a build-in, 0x2 with a build-out.
inline ObjectChunk WithBuilds(ObjectChunk obj, std::optional<ComposedBuild> in, std::optional<ComposedBuild> out) {
    std::vector<uint8_t> e(108, 0);
    auto entry = [&](size_t at, const ComposedBuild& b) {
        Put16(e, at, b.speed);
        Put16(e, at + 2, b.category);
        Put16(e, at + 4, b.variant);
        e[at + 8] = b.autoStart ? 0x2 : 0;
        Put32(e, at + 34, static_cast<uint32_t>(b.delaySeconds));
    };
    uint16_t flags = 0;
    if (in) entry(4, *in), flags |= 0x1;
    if (out) entry(50, *out), flags |= 0x2;
    Put16(e, 0, flags);
    obj.Set32(60, obj.Append(e));
    return obj;
}

struct ComposedPage {
    std::vector<ObjectChunk> objects;
    int16_t layers = 1;
    uint16_t master = 1;
    uint16_t masterKind = 0;
    std::string name = "page";
    std::string textField;  // 128-byte field, used for the name of old files
    int32_t width = 0x4000 * 10, height = 0x4000 * 7;
    uint16_t guideCount = 0;  // horizontal guides, each at 1000 * (i + 1)
    std::string note;
    int32_t noteLength = -1;
    uint16_t schemeCount = 0;        // 14-byte colour entries
    int32_t soundItem = 0;           // a timing sound naming this item
    std::u16string footer;           // the first text of the header/footer record
    std::vector<int32_t> animation;  // stored pre-order numbers  // -1: the note's byte count (files before
                                     // 790 count 16-bit units)
    uint16_t tag = 220;
    uint16_t transition = 0;  // the slide's entry effect, with its speed and direction
    uint8_t transitionSpeed = 0, transitionDirection = 0;
};

struct ComposedItem {
    uint16_t kind = 2;
    uint32_t id = 0;
    std::vector<uint8_t> data;
    uint32_t storedSize = UINT32_MAX;  // UINT32_MAX: the data's size
};

struct ComposedShow {
    std::u16string name;
    std::vector<uint32_t> slides;
};

// A whole file. Pages and tail chunks are written in the order given.
struct FileComposer {
    uint32_t magic = 0x44525601;
    uint16_t version = 801;
    uint16_t firstSlideNumber = 1;
    int16_t slideCount = -1;  // -1: the number of slides given
    uint16_t styleTag = 320;
    std::vector<ComposedPage> slides;
    std::vector<ComposedPage> masters;
    std::vector<ComposedItem> items;
    std::vector<std::string> fonts;
    std::vector<ComposedShow> shows;
    bool endChunk = true;
    int16_t styleCount = 0;
    bool defaultsAfterTail = false;  // the default-property block after the end chunk's head
    std::vector<uint8_t> defaults = std::vector<uint8_t>(12, 0);
    std::vector<uint32_t> recentColours;
    std::vector<uint8_t> styleBytes;  // the stored entries, with their fills' data

    static void Head(std::vector<uint8_t>& out, uint16_t tag, uint32_t length) {
        const size_t at = out.size();
        out.resize(at + 6, 0);
        Put16(out, at, tag);
        Put32(out, at + 2, length);
    }

    void Page(std::vector<uint8_t>& out, const ComposedPage& p, uint16_t tag) const {
        const size_t start = out.size();
        Head(out, tag, 0);
        std::vector<uint8_t> img(2040, 0);
        Put16(img, 0, static_cast<uint16_t>(p.layers));
        for (int i = 0; i < 30; ++i) {
            const std::string name = "Layer " + std::to_string(i + 1);
            std::copy(name.begin(), name.end(), img.begin() + 4 + 32 * i + 4);
        }
        Put16(img, 964, 256);
        Put32(img, 968, static_cast<uint32_t>(p.width));
        Put32(img, 972, static_cast<uint32_t>(p.height));
        Put16(img, 1002, p.master);
        Put16(img, 1068, 7);
        std::copy_n(p.name.begin(), std::min<size_t>(p.name.size(), 40), img.begin() + 1084);
        std::copy_n(p.textField.begin(), std::min<size_t>(p.textField.size(), 128), img.begin() + 1124);
        if (version < 787)
            Put16(img, 1254, static_cast<uint16_t>(p.objects.size()));
        else
            Put32(img, 1292, static_cast<uint32_t>(p.objects.size()));
        Put16(img, 1308, p.masterKind);
        Put16(img, 1718, p.transition);
        img[1720] = p.transitionSpeed;
        img[1721] = p.transitionDirection;
        Put16(img, 1312, p.guideCount);
        for (uint16_t i = 0; i < p.guideCount && i < 50; ++i) Put32(img, 1314 + 4 * i, 1000u * (i + 1));
        const size_t imgAt = out.size();
        out.insert(out.end(), img.begin(), img.end());
        if (!p.note.empty()) {
            Put32(out, imgAt + 1806, static_cast<uint32_t>(out.size()));
            Put32(out, imgAt + 1810,
                  static_cast<uint32_t>(p.noteLength >= 0 ? p.noteLength
                                                          : static_cast<int32_t>(p.note.size())));
            out.insert(out.end(), p.note.begin(), p.note.end());
        }
        if (p.schemeCount > 0) {
            Put16(out, imgAt + 1734, p.schemeCount);
            Put32(out, imgAt + 1738, static_cast<uint32_t>(out.size()));
            out.resize(out.size() + 14u * p.schemeCount, 0);
        }
        if (p.soundItem > 0) {
            const size_t at = out.size();
            Put32(out, imgAt + 1726, static_cast<uint32_t>(at));
            out.resize(at + 24, 0);
            Put32(out, at + 16, static_cast<uint32_t>(p.soundItem));
        }
        if (!p.footer.empty()) {
            const size_t at = out.size();
            Put32(out, imgAt + 1822, static_cast<uint32_t>(at));
            out.resize(at + 48, 0);
            Put32(out, at + 8, static_cast<uint32_t>(p.footer.size()));
            Put32(out, at + 12, static_cast<uint32_t>(out.size()));
            for (char16_t u : p.footer)
                out.insert(out.end(), {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)});
        }
        if (!p.animation.empty()) {
            Put32(out, imgAt + 1814, static_cast<uint32_t>(p.animation.size()));
            Put32(out, imgAt + 1818, static_cast<uint32_t>(out.size()));
            for (int32_t n : p.animation) {
                out.resize(out.size() + 4, 0);
                Put32(out, out.size() - 4, static_cast<uint32_t>(n));
            }
        }
        Put32(out, imgAt + 1256, static_cast<uint32_t>(out.size()));
        for (const auto& o : p.objects) {
            auto b = o.Bytes();
            Put16(b, 0, 112);
            out.insert(out.end(), b.begin(), b.end());
        }
        Put32(out, start + 2, static_cast<uint32_t>(out.size() - start));
    }

    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> out(256, 0);
        Put32(out, 128, magic);
        Put16(out, 228, version);
        Put16(out, 230, firstSlideNumber);
        // Info chunk.
        Head(out, 1, 6 + 1528);
        const size_t info = out.size();
        out.resize(info + 1528, 0);
        Put16(out, info,
              static_cast<uint16_t>(slideCount >= 0 ? slideCount : static_cast<int16_t>(slides.size())));
        const std::u16string title = u"Composed";
        for (size_t i = 0; i < title.size(); ++i) Put16(out, info + 88 + 2 * i, title[i]);
        // Text styles: the entries as given.
        Head(out, styleTag, static_cast<uint32_t>(8 + styleBytes.size()));
        out.resize(out.size() + 2, 0);
        Put16(out, out.size() - 2, static_cast<uint16_t>(styleCount));
        out.insert(out.end(), styleBytes.begin(), styleBytes.end());
        if (version >= 772) {
            const size_t start = out.size();
            Head(out, 740, 0);
            std::vector<uint8_t> body(4 + 34, 0);
            Put32(body, 0, static_cast<uint32_t>(shows.size()));
            for (const auto& s : shows) {
                std::vector<uint8_t> rec(128 + 4 * s.slides.size(), 0);
                Put32(rec, 0, static_cast<uint32_t>(s.slides.size()));
                for (size_t i = 0; i < s.name.size() && i < 59; ++i) Put16(rec, 8 + 2 * i, s.name[i]);
                for (size_t i = 0; i < s.slides.size(); ++i) Put32(rec, 128 + 4 * i, s.slides[i]);
                body.insert(body.end(), rec.begin(), rec.end());
            }
            out.insert(out.end(), body.begin(), body.end());
            Put32(out, start + 2, static_cast<uint32_t>(out.size() - start));
        }
        Put32(out, info + 4, static_cast<uint32_t>(out.size()));
        for (const auto& p : slides) Page(out, p, p.tag);
        if (version >= 801 && !defaultsAfterTail) out.insert(out.end(), defaults.begin(), defaults.end());
        for (const auto& m : masters) Page(out, m, 230);
        for (const auto& item : items) {
            const uint32_t stored =
                item.storedSize == UINT32_MAX ? static_cast<uint32_t>(item.data.size()) : item.storedSize;
            Head(out, 250, static_cast<uint32_t>(6 + 524 + item.data.size()));
            std::vector<uint8_t> h(524, 0);
            Put16(h, 0, item.kind);
            Put32(h, 4, item.id);
            Put32(h, 8, stored);
            out.insert(out.end(), h.begin(), h.end());
            out.insert(out.end(), item.data.begin(), item.data.end());
        }
        for (const auto& f : fonts) {
            Head(out, 260, static_cast<uint32_t>(6 + f.size()));
            out.insert(out.end(), f.begin(), f.end());
        }
        if (endChunk) Head(out, 990, 6);
        if (version >= 801 && defaultsAfterTail) {
            Put32(out, 232, static_cast<uint32_t>(out.size()));
            out.insert(out.end(), defaults.begin(), defaults.end());
        }
        if (version >= 801) {
            const size_t at = out.size();
            out.resize(at + 8 + 4 * recentColours.size(), 0);
            Put32(out, at + 4, static_cast<uint32_t>(recentColours.size()));
            for (size_t i = 0; i < recentColours.size(); ++i) Put32(out, at + 8 + 4 * i, recentColours[i]);
        }
        return out;
    }
};

// A small presentation with one of each common kind, used by tests (the probe writes it with
// `sample --fixture`) and as a fuzz seed.
// Stored geometry and colours for a drawing: the frame as geometric rectangle and bounds, a solid fill
// and a solid line of the given widths at the kind's places (fill offset 0: none).
inline ObjectChunk Painted(ObjectChunk o, RECT r, size_t lineAt, size_t fillAt, uint32_t fill, int32_t lineWidth = 0) {
    const int32_t v[4] = {r.left, r.top, r.right, r.bottom};
    for (size_t i = 0; i < 4; ++i) {
        o.Set32(6 + 4 * i, static_cast<uint32_t>(v[i]));
        o.Set32(64 + 4 * i, static_cast<uint32_t>(v[i]));
    }
    if (fillAt) {
        o.Set16(fillAt, 1);
        o.Set16(fillAt + 2, static_cast<uint16_t>(fill & 0xFFFF));
        o.Set16(fillAt + 4, static_cast<uint16_t>((fill >> 16) & 0xFF));
        o.Set16(fillAt + 6, 1);
    }
    if (lineAt) {
        o.Set16(lineAt, 1);
        o.Set32(lineAt + 2, static_cast<uint32_t>(lineWidth));
        o.Set16(lineAt + 14, 1);  // black
    }
    return o;
}

inline FileComposer SampleFile() {
    FileComposer f;
    const RECT r{16384, 16384, 16384 * 4, 16384 * 3};
    const RECT lower{16384, 16384 * 4, 16384 * 5, 16384 * 6};
    ComposedPage title;
    title.objects.push_back(TextObject(15, r, "Pemora", 6));
    title.objects.push_back(Painted(Shape(2, lower), lower, 80, 112, RGB(220, 60, 40), 512));
    title.objects.push_back(Painted(
        Group(r, {Painted(Shape(3, r), r, 80, 112, RGB(40, 90, 200)), Painted(Shape(1, r), r, 80, 0, 0, 1024),
                  Group(r, {Shape(2, r), Shape(7, r)})}),
        r, 0, 0, 0));
    ComposedPage second;
    second.objects.push_back(Picture(r, 1));
    second.objects.push_back(Polyline(r, {{0, 0}, {16384, 16384}, {32768, 0}}));
    second.objects.push_back(WithSoundAction(Shape(2, r), 2));
    second.objects.push_back(Table(r, 2, 2, true));
    second.objects.push_back(ActionButton(r, Shape(2, r)));
    f.slides = {title, second};
    ComposedPage master;
    master.masterKind = 2;
    master.master = 0;
    const RECT band{0, 16384 * 6, 16384 * 10, 16384 * 7};
    master.objects.push_back(Painted(Shape(2, band), band, 0, 112, RGB(200, 210, 230)));
    f.masters = {master};
    f.items = {{2, 1, std::vector<uint8_t>(64, 0x42)}, {22, 2, std::vector<uint8_t>(32, 0x11)}};
    f.fonts = {"Nanum Gothic"};
    f.shows = {{u"Short", {1, 2}}};
    return f;
}

// A shape library: head, info chunk, an empty text-style chunk, then pages with old bodies.
inline std::vector<uint8_t> Library(uint16_t version, const std::vector<std::vector<ObjectChunk>>& pages) {
    std::vector<uint8_t> out(256, 0);
    Put32(out, 128, 0x36333412u);
    Put16(out, 228, version);
    const size_t info = out.size() + 6;
    FileComposer::Head(out, 1, 6 + 1528);
    out.resize(info + 1528, 0);
    Put16(out, info, static_cast<uint16_t>(pages.size()));
    FileComposer::Head(out, 4711, 8);  // the style chunk's tag is not looked at
    out.resize(out.size() + 2, 0);
    Put32(out, info + 4, static_cast<uint32_t>(out.size()));
    const size_t bodySize = version < 514 ? 1280 : 2050;
    for (const auto& objects : pages) {
        const size_t start = out.size();
        FileComposer::Head(out, 220, 0);
        const size_t body = out.size();
        out.resize(body + bodySize, 0);
        Put16(out, body, 1);  // one layer
        Put32(out, body + 968, 163840);
        Put32(out, body + 972, 122880);
        Put16(out, body + 1222, static_cast<uint16_t>(objects.size()));
        Put32(out, body + 1224, static_cast<uint32_t>(out.size()));
        for (const auto& o : objects) {
            const auto b = o.Bytes();
            out.insert(out.end(), b.begin(), b.end());
        }
        Put32(out, start + 2, static_cast<uint32_t>(out.size() - start));
    }
    return out;
}

// A file of one slide and four masters (title, slide, notes, handout) holding 1, 2, 3 and 4 rectangles;
// with storedKinds their master kinds are in the file.
inline std::vector<uint8_t> FourMasters(bool storedKinds) {
    FileComposer f;
    f.slides = {ComposedPage{}};
    for (int i = 0; i < 4; ++i) {
        ComposedPage m;
        m.master = 0;
        if (storedKinds) m.masterKind = static_cast<uint16_t>(1 << i);
        for (int j = 0; j <= i; ++j) m.objects.push_back(Shape(2, {1000, 1000, 9000, 5000}));
        f.masters.push_back(m);
    }
    return f.Build();
}

}  // namespace native_test
