#include "docmodel/palettes.h"

#include <array>
#include <fstream>

#include "docmodel/doc_hooks.h"
#include "docmodel/record_io.h"
#include "platform/byte_cursor.h"
#include "platform/paths.h"

namespace docmodel {

using platform::ByteReader;
using platform::ByteWriter;

namespace {

constexpr size_t kHeadSize = 256;
constexpr size_t kBlockHeadSize = 8;

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path, bool& opened) {
    std::ifstream in(platform::FindIgnoringCase(path), std::ios::binary);
    opened = in.is_open();
    if (!opened) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WriteWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(platform::FindIgnoringCase(path), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The head and block head; false for a wrong magic. `count` is 0 unless the block is a data block.
bool ReadDataHead(ByteReader& r, int& count) {
    r.skip(128);
    const uint32_t magic = r.u32();
    r.skip(kHeadSize - 132);
    if (!r.ok() || magic != kDataFileMagic) return false;
    const uint16_t tag = r.u16();
    r.u32();
    const int16_t n = r.i16();
    count = r.ok() && tag == kDataBlockTag && n > 0 ? n : 0;
    return true;
}

void WriteDataHead(ByteWriter& w, const std::array<uint8_t, kHeadSize>& head, int count) {
    w.bytes(head);
    w.u16(kDataBlockTag);
    w.u32(kBlockHeadSize);
    w.u16(static_cast<uint16_t>(count));
}

void PutText(std::array<uint8_t, kHeadSize>& head, size_t at, std::string_view text, size_t room) {
    const size_t n = std::min(text.size(), room - 1);
    std::copy_n(text.begin(), n, head.begin() + static_cast<std::ptrdiff_t>(at));
}

constexpr uint8_t kBuiltIn[24][3] = {
    {255, 255, 255}, {0, 0, 0},     {38, 0, 196},   {0, 96, 220},  {0, 152, 236},  {0, 235, 255},
    {0, 192, 146},   {25, 166, 77}, {64, 135, 0},   {147, 143, 0}, {221, 160, 0},  {164, 99, 0},
    {132, 61, 0},    {90, 11, 28},  {93, 0, 83},    {96, 0, 124},  {103, 0, 197},  {76, 0, 197},
    {0, 0, 255},     {0, 255, 255}, {0, 255, 0},    {255, 255, 0}, {255, 0, 0},    {255, 0, 255},
};

}  // namespace

ColourPalette::~ColourPalette() {
    if (changed_ && !path_.empty()) Save(path_);
}

int ColourPalette::Load(const std::filesystem::path& path) {
    path_ = path;
    name_ = path.stem().string();
    colours_.clear();
    capacity_ = 0;
    bool opened = false;
    const std::vector<uint8_t> bytes = ReadWholeFile(path, opened);
    if (!opened) return 0;
    ByteReader r(bytes);
    int count = 0;
    if (!ReadDataHead(r, count)) return 0;
    if (count > 0) {
        // A file shorter than its count leaves the rest as zero records.
        colours_.resize(static_cast<size_t>(count));
        capacity_ = count;
        for (auto& c : colours_) {
            if (r.remaining() < kColorRecordSize) break;
            ReadColorRecord(r, c);
        }
    }
    for (size_t j = 0; j < colours_.size(); ++j) {
        colours_[j].entry.marker = kPaletteMarker;
        colours_[j].entry.paletteIndex = static_cast<uint16_t>(j);
    }
    return 1;
}

int ColourPalette::Save(const std::filesystem::path& path) const {
    std::array<uint8_t, kHeadSize> head{};
    PutText(head, 0, "Drovo Palette Data File", 128);
    for (size_t i = 0; i < 4; ++i) head[128 + i] = static_cast<uint8_t>(kDataFileMagic >> (8 * i));
    PutText(head, 132, kPaletteFileText, 64);
    const std::u16string date = TodayString();
    PutText(head, 196, std::string(date.begin(), date.end()), 60);
    ByteWriter w;
    WriteDataHead(w, head, GetCount());
    for (const auto& c : colours_) WriteColorRecord(w, c);
    // The user's data folder, where the custom palette goes, may not be there yet.
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    return WriteWholeFile(path, w.data()) ? 1 : 0;
}

void ColourPalette::SetDefault() {
    colours_.clear();
    capacity_ = 0;
    name_.clear();
    for (const auto& rgb : kBuiltIn) {
        ColorRecord c;
        c.entry.red = rgb[0];
        c.entry.green = rgb[1];
        c.entry.blue = rgb[2];
        c.entry.kind = 1;
        Append(c);
    }
    changed_ = true;
}

void ColourPalette::Append(const ColorRecord& colour) {
    if (GetCount() >= capacity_) capacity_ += 50;
    colours_.push_back(colour);
    changed_ = true;
}

ColorRecord ColourPalette::GetColour(int index) const {
    if (colours_.empty() || index < 0) return ColorRecord{};
    return colours_[static_cast<size_t>(index) % colours_.size()];
}

PresetPreviewPainter& PresetPreviews() {
    static PresetPreviewPainter painter;
    return painter;
}

GradientPresets::GradientPresets(const std::filesystem::path& folder) {
    if (!folder.empty()) {
        filePath_ = folder / "drovo.grd";
        Load(filePath_);
    }
    BuildPreviews();
}

GradientPresets::~GradientPresets() {
    if (changed_ && !filePath_.empty()) Save(filePath_);
    FreeAll();
}

void GradientPresets::FreeAll() {
    previews_.clear();
    presets_.clear();
}

void GradientPresets::Load(const std::filesystem::path& path) {
    loadedPath_ = path;
    FreeAll();
    bool opened = false;
    const std::vector<uint8_t> bytes = ReadWholeFile(path, opened);
    if (!opened) return;
    ByteReader r(bytes);
    int count = 0;
    if (!ReadDataHead(r, count)) return;
    for (int i = 0; i < count && r.remaining() >= kFillRecordSize; ++i) {
        ByteReader img = r.sub(kFillRecordSize);
        ByteReader raw = img;
        raw.skip(42);
        const int16_t stopCount = raw.i16();
        const uint32_t reference = raw.u32();
        FillRecord fill;
        ReadFillRecord(img, fill);
        // The stored reference only says whether a 160-byte table follows; only a gradient keeps it.
        if (stopCount >= 1 && reference != 0) {
            ByteReader table = r.sub(std::min(kGradientStopsSize, r.remaining()));
            if (auto* g = std::get_if<GradientFill>(&fill.body); g && table.remaining() == kGradientStopsSize) {
                GradientStops stops;
                ReadGradientStops(table, stops);
                g->stops = stops;
                g->stopCount = std::min<int16_t>(g->stopCount, kMaxGradientStops);
            }
        }
        if (auto* g = std::get_if<GradientFill>(&fill.body); g && !g->stops) g->stopCount = 0;
        if (auto* p = std::get_if<PictureFill>(&fill.body)) p->length = 0;
        presets_.push_back(std::move(fill));
    }
}

void GradientPresets::Save(const std::filesystem::path& path) {
    std::array<uint8_t, kHeadSize> head{};
    for (size_t i = 0; i < 4; ++i) head[128 + i] = static_cast<uint8_t>(kDataFileMagic >> (8 * i));
    ByteWriter w;
    WriteDataHead(w, head, count());
    for (FillRecord& fill : presets_) {
        auto* g = std::get_if<GradientFill>(&fill.body);
        if (g && (g->stopCount <= 0 || !g->stops)) {
            g->stopCount = 0;
            g->stops.reset();
        }
        Slots none;  // no other reference is written
        if (g && g->stops) none.pointers[0] = 1;
        ByteWriter rec;
        WriteFillRecord(rec, fill, &none);
        w.bytes(rec.data());
        // A reader takes a table after any record whose places 42 and 44 say so: keep the two in step.
        ByteReader raw(rec.data());
        raw.skip(42);
        const int16_t stopCount = raw.i16();
        const uint32_t reference = raw.u32();
        if (stopCount >= 1 && reference != 0) {
            if (g && g->stops)
                WriteGradientStops(w, *g->stops);
            else
                w.zeros(kGradientStopsSize);
        }
    }
    WriteWholeFile(path, w.data());
}

const FillRecord* GradientPresets::GetPreset(int index) const {
    return index >= 0 && index < count() ? &presets_[static_cast<size_t>(index)] : nullptr;
}

int GradientPresets::BuildPreviews() {
    previews_.assign(presets_.size(), std::nullopt);
    if (!PresetPreviews()) return count();
    for (size_t i = 0; i < presets_.size(); ++i) previews_[i] = PresetPreviews()(presets_[i], kPreviewSize, kPreviewSize);
    return count();
}

const platform::Picture* GradientPresets::preview(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= previews_.size() || !previews_[static_cast<size_t>(index)])
        return nullptr;
    return &*previews_[static_cast<size_t>(index)];
}

}  // namespace docmodel
