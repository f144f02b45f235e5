#pragma once
// Colour palettes and gradient presets: the program's ready-made colour lists and fills, each kept in
// one of the system's data files (a 256-byte head with the data magic at 128, then a counted block).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docmodel/records.h"
#include "platform/image.h"

namespace docmodel {

constexpr uint32_t kDataFileMagic = 0x756578CA;
constexpr uint16_t kDataBlockTag = 640;

// The text every written palette file carries at 132 (at most 63 bytes are written).
inline constexpr std::string_view kPaletteFileText = "Pemora Viewer";

class ColourPalette {
  public:
    ColourPalette() = default;
    ~ColourPalette();
    ColourPalette(const ColourPalette&) = delete;
    ColourPalette& operator=(const ColourPalette&) = delete;

    // 1 when the file opened and carries the magic; the palette is emptied first in every case.
    int Load(const std::filesystem::path& path);
    // 1 when written.
    int Save(const std::filesystem::path& path) const;
    // The 24 built-in colours, unmarked.
    void SetDefault();
    void Append(const ColorRecord& colour);
    // Colour `index`, taken modulo the count; 14 zero bytes for an empty palette or a negative index.
    ColorRecord GetColour(int index) const;
    int GetCount() const { return static_cast<int>(colours_.size()); }
    int capacity() const { return capacity_; }
    bool changed() const { return changed_; }
    const std::filesystem::path& path() const { return path_; }
    // Where a changed palette is written when it is destroyed (the loaded file until set).
    void SetPath(const std::filesystem::path& path) { path_ = path; }
    const std::string& name() const { return name_; }
    const std::vector<ColorRecord>& colours() const { return colours_; }

  private:
    std::vector<ColorRecord> colours_;
    int capacity_ = 0;
    bool changed_ = false;
    std::filesystem::path path_;
    std::string name_;
};

// Draws a preset into a width x height preview on white; unset, presets get no previews.
using PresetPreviewPainter = std::function<std::optional<platform::Picture>(const FillRecord&, int, int)>;
PresetPreviewPainter& PresetPreviews();

class GradientPresets {
  public:
    static constexpr int kPreviewSize = 48;
    // Reads "drovo.grd" in the folder and builds the previews.
    explicit GradientPresets(const std::filesystem::path& folder);
    ~GradientPresets();
    GradientPresets(const GradientPresets&) = delete;
    GradientPresets& operator=(const GradientPresets&) = delete;

    void Load(const std::filesystem::path& path);
    void Save(const std::filesystem::path& path);
    const FillRecord* GetPreset(int index) const;
    int BuildPreviews();
    void FreeAll();
    int count() const { return static_cast<int>(presets_.size()); }
    const platform::Picture* preview(int index) const;
    const std::filesystem::path& filePath() const { return filePath_; }
    void SetChanged() { changed_ = true; }

  private:
    std::vector<FillRecord> presets_;
    std::vector<std::optional<platform::Picture>> previews_;
    bool changed_ = false;
    std::filesystem::path loadedPath_ = "drovo.grd";
    std::filesystem::path filePath_;
};

}  // namespace docmodel
