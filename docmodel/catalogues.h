#pragma once
// Resource catalogues: the program's folders of ready-made designs, patterns, clip shapes and clip
// art, picture bullets, page forms, palettes, sounds and templates. Each catalogue lists its folder's
// items from a plain text list file (clip art scans its folder instead) and hands out paths, names,
// thumbnails and per-kind values by index or by name.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docmodel/fwd.h"
#include "docmodel/shape_library.h"
#include "platform/image.h"

namespace docmodel {

struct CVelmarContentsItem {
    std::string title;          // as the list line gives it
    std::string file;           // relative to the catalogue folder unless it is a full path
    std::string extra;          // a design's palette file
    std::string thumbnailFile;  // in the catalogue folder; empty when none
    int32_t value = 0;          // a page form's number
    std::optional<platform::Picture> thumbnail;  // made on first request
    std::optional<platform::Picture> picture;    // a pattern's own picture, kept apart from its thumbnail
};

class CVelmarContentsList {
  public:
    CVelmarContentsList(const std::filesystem::path& root, std::string_view subFolder, std::string_view extension);
    virtual ~CVelmarContentsList();
    CVelmarContentsList(const CVelmarContentsList&) = delete;
    CVelmarContentsList& operator=(const CVelmarContentsList&) = delete;

    // Reads the list file of the folder line by line; a missing file leaves the catalogue empty.
    int LoadList(std::string_view listName);
    virtual void ParseListLine(const std::string& line, int index);
    virtual std::optional<platform::Picture> GetThumbnail(int index, int width, int height);
    virtual int MatchesExtension(std::string_view path) const;
    virtual void AddItemForFile(const std::string& path);
    virtual std::optional<platform::Picture> RenderPreview(int index, int width, int height, int flag);

    // 1 when the file exists and the item was added; else the file joins the missing-files text.
    int AddItem(const std::string& name, const std::string& file, const std::string& thumbnail,
                const std::string& extra, int32_t value);
    // The item's kept thumbnail (made at the first size asked), or outside the list the placeholder:
    // "없음" on white at the first size asked.
    const platform::Picture* GetItemThumbnail(int index, int width, int height);
    // The item's own picture (a pattern's file), decoded once and kept; null outside the list or when
    // the file cannot be read.
    const platform::Picture* GetItemPicture(int index);
    const CVelmarContentsItem* GetItem(int index) const;
    int GetItemFileName(int index, std::filesystem::path& out, bool withFolder) const;
    int GetItemTitle(int index, std::string& out) const;
    int IndexOfFileName(std::string_view name) const;
    // Case-sensitive, on the file's name without folder and extension.
    const CVelmarContentsItem* FindItemByName(std::string_view name) const;
    int GetItemPathByName(std::string_view name, std::filesystem::path& out) const;
    std::string GetItemExtraByName(std::string_view name) const;
    int GetPageformValue(int index) const;
    // Reads the item's palette file; the colours copied (at most `room`).
    int LoadPaletteColours(int index, std::vector<ColorRecord>& out, int room) const;
    // The average colour of the pattern item a fill names; all zero outside the list or when no pixel
    // can be read.
    ColorRecord GetItemColorRecord(int patternIndex);

    int count() const { return static_cast<int>(items_.size()); }
    const std::filesystem::path& folder() const { return folder_; }
    const std::string& extension() const { return extension_; }
    const std::string& missingFiles() const { return missing_; }

  protected:
    std::filesystem::path ItemPath(const std::string& file) const;

  private:
    std::filesystem::path folder_;
    std::string extension_;
    std::optional<platform::Picture> placeholder_;
    std::string missing_;
    std::vector<std::unique_ptr<CVelmarContentsItem>> items_;
};

// The previews of designs and templates; unset, there are none. `design`: the first slide of an empty
// document that took design `index` of the design catalogue; `file`: the first page of a presentation
// file.
struct CatalogueRenderer {
    std::function<std::optional<platform::Picture>(int index, int width, int height)> design;
    std::function<std::optional<platform::Picture>(const std::filesystem::path& file, int width, int height)> file;
    // Stores a rendered thumbnail beside its item, in the format the file name asks for; false when
    // it could not be written.
    std::function<bool(const platform::Picture& picture, const std::filesystem::path& path)> save;
};
CatalogueRenderer& CatalogueRenderers();

// A width x height picture on white with `text` centred on one line (at least 1 x 1).
platform::Picture MakeTextBitmap(int width, int height, std::u16string_view text);

class CVelmarBackground : public CVelmarContentsList {
  public:
    explicit CVelmarBackground(const std::filesystem::path& root);
    // Writes the list back when it was marked changed.
    ~CVelmarBackground() override;
    void SetChanged() { changed_ = true; }
    // One "title=file,palette,thumbnail" line per item.
    int SaveList() const;
    void ParseListLine(const std::string& line, int index) override;
    std::optional<platform::Picture> GetThumbnail(int index, int width, int height) override;
    std::optional<platform::Picture> RenderPreview(int index, int width, int height, int flag) override;

  private:
    bool changed_ = false;
};
class CVelmarBitmap : public CVelmarContentsList {
  public:
    explicit CVelmarBitmap(const std::filesystem::path& root);
    void ParseListLine(const std::string& line, int index) override;
    std::optional<platform::Picture> GetThumbnail(int index, int width, int height) override;
};
class CVelmarImageBullet : public CVelmarContentsList {
  public:
    explicit CVelmarImageBullet(const std::filesystem::path& root);
    void ParseListLine(const std::string& line, int index) override;
    std::optional<platform::Picture> GetThumbnail(int index, int width, int height) override;
};
class CVelmarPageform : public CVelmarContentsList {
  public:
    explicit CVelmarPageform(const std::filesystem::path& programFolder);
    void ParseListLine(const std::string& line, int index) override;
};
class CVelmarPalette : public CVelmarContentsList {
  public:
    explicit CVelmarPalette(const std::filesystem::path& root);
    void ParseListLine(const std::string& line, int index) override;
};
class CVelmarSound : public CVelmarContentsList {
  public:
    explicit CVelmarSound(const std::filesystem::path& root);
    void ParseListLine(const std::string& line, int index) override;
};
class CVelmarTemplate : public CVelmarContentsList {
  public:
    explicit CVelmarTemplate(const std::filesystem::path& root);
    void ParseListLine(const std::string& line, int index) override;
    std::optional<platform::Picture> RenderPreview(int index, int width, int height, int flag) override;
};
class CVelmarClipShape : public CVelmarContentsList {
  public:
    explicit CVelmarClipShape(const std::filesystem::path& programFolder);
    void ParseListLine(const std::string& line, int index) override;
    // Opens library `index`, read in `context` (null: the one it was read in, else a bare one).
    int Select(int index, const std::shared_ptr<Context>& context = nullptr);
    std::optional<std::vector<uint8_t>> GetObjectBlob(int page);

  private:
    int current_ = -1;
    std::unique_ptr<CVelmarShape> library_;
};

// A scanned folder of clip files ("clb").
class CVelmarClipart {
  public:
    static constexpr int kCapacity = 300;
    static constexpr size_t kMaxTitle = 59;
    struct Entry {
        std::string fileName;  // whole, so that every listed file opens
        std::string title;     // without extension, at most 59 bytes
    };
    explicit CVelmarClipart(const std::filesystem::path& folder);
    virtual ~CVelmarClipart() = default;

    void ScanFolder();
    // Opens library `index`, read in `context` (null: the one it was read in, else a bare one).
    int Select(int index, const std::shared_ptr<Context>& context = nullptr);
    std::optional<std::vector<uint8_t>> GetObjectBlob(int page);
    int count() const { return static_cast<int>(entries_.size()); }
    const Entry* entry(int i) const;

  private:
    int current_ = -1;
    std::vector<Entry> entries_;
    std::filesystem::path folder_;
    std::unique_ptr<CVelmarShape> library_;
};

// Every catalogue, made from the program folder and the shared template folder.
struct Catalogues {
    Catalogues(const std::filesystem::path& programFolder, const std::filesystem::path& sharedTemplates);
    CVelmarBackground designs;
    CVelmarBitmap patterns;
    CVelmarClipShape diagrams;
    CVelmarImageBullet bullets;
    CVelmarPageform pageForms;
    CVelmarPalette palettes;
    CVelmarSound sounds;
    CVelmarTemplate templates;
    CVelmarClipart clipart;
    CVelmarClipart buttons;
};
// The shared template folder of a program folder: its parent's "Shared/SlideTemplate".
std::filesystem::path SharedTemplateFolder(const std::filesystem::path& programFolder);

// The catalogues the program made at start, or null before then.
Catalogues*& CurrentCatalogues();
// The colour the current pattern catalogue gives a pattern fill's pattern; false for another fill, or
// without the catalogues or the pattern.
bool CataloguePatternColour(const FillRecord& fill, ColorRecord& out);

}  // namespace docmodel
