/*
 * Loads the lists of designs, patterns, bullets, page forms, palettes, sounds, templates and
 * diagrams from text files in their folders, and scans a folder for clip art. Each list class
 * calls LoadList in its own constructor, which hands the lines to that class's ParseListLine.
 * Pictures are made on demand: the generic path tries a stored thumbnail file first, then a
 * preview through the CatalogueRenderers hooks, and GetItemThumbnail keeps the result in the item.
 * Diagrams and clip art open one library document at a time through Select, and GetObjectBlob
 * packs pages from it.
 */
#include "docmodel/catalogues.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "docmodel/palettes.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/paths.h"
#include "platform/picture_bitmap.h"
#include "platform/services.h"

namespace docmodel {

namespace {

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

// Splits at the first comma: no comma gives the whole text and an empty tail.
std::pair<std::string, std::string> SplitComma(std::string_view s) {
    const auto comma = s.find(',');
    if (comma == std::string_view::npos) return {std::string(s), {}};
    return {std::string(s.substr(0, comma)), std::string(s.substr(comma + 1))};
}

// The name before the first "=" and the rest; false when there is no "=" after the first byte.
bool SplitName(const std::string& line, std::string& name, std::string& rest) {
    const auto eq = line.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    name = line.substr(0, eq);
    rest = line.substr(eq + 1);
    return true;
}

std::string_view WithoutFolder(std::string_view s) {
    const auto sep = s.find_last_of("\\/");
    return sep == std::string_view::npos ? s : s.substr(sep + 1);
}

// A dot counts only after the last separator, so "a.b/c" comes back whole and "a.b/c.bmp" gives
// "a.b/c".
std::string_view WithoutExtension(std::string_view s) {
    const auto dot = s.rfind('.');
    const auto sep = s.find_last_of("\\/");
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return s;
    return s.substr(0, dot);
}

// Gives the extension without its dot, lowering ASCII letters only: "Foo.CLB" gives "clb". A stem
// as long as the input means there was no extension.
std::string LowerExtension(std::string_view s) {
    const std::string_view stem = WithoutExtension(s);
    if (stem.size() == s.size()) return {};
    std::string ext(s.substr(stem.size() + 1));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined simply counts as
    // no file.
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

std::optional<platform::Picture> DecodeFile(const std::filesystem::path& p) {
    if (!IsFile(p)) return std::nullopt;
    auto pic = platform::DecodePictureFile(p);
    if (!pic || pic->IsEmpty()) return std::nullopt;
    return pic;
}

}  // namespace

platform::Picture MakeTextBitmap(int width, int height, std::u16string_view text) {
    // Sizes of zero or less become 1, so there is a surface to draw on whatever the caller asks
    // for.
    platform::Bitmap surface(std::max(width, 1), std::max(height, 1));
    surface.Fill(0xFFFFFFFF);
    {
        platform::DeviceContext dc(surface);
        dc.SetBkMode(platform::TRANSPARENT);
        RECT r{0, 0, surface.Width(), surface.Height()};
        dc.DrawText(text, &r, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
    }
    return platform::FromBitmap(surface);
}

// One instance serves the whole process. Its hooks may be unset, so the code here tests each one
// before calling it.
CatalogueRenderer& CatalogueRenderers() {
    static CatalogueRenderer renderer;
    return renderer;
}

CVelmarContentsList::CVelmarContentsList(const std::filesystem::path& root, std::string_view subFolder,
                                         std::string_view extension)
    : extension_(extension) {
    // With an empty root folder_ stays empty, which makes LoadList a no-op and leaves ItemPath
    // with only absolute names to resolve.
    if (!root.empty()) folder_ = platform::FindIgnoringCase(root / std::filesystem::path(std::string(subFolder)));
}

CVelmarContentsList::~CVelmarContentsList() = default;

std::filesystem::path CVelmarContentsList::ItemPath(const std::string& file) const {
    const std::filesystem::path native = platform::Services::Current().Paths().ToNativeAnsi(file);
    // A name written with backslashes whose native form is absolute bypasses folder_, so it
    // resolves even for a list that has no folder.
    if (file.find('\\') != std::string::npos && native.is_absolute()) return platform::FindIgnoringCase(native);
    if (folder_.empty()) return {};
    return platform::FindIgnoringCase(folder_ / native);
}

// Returns 1 in every case, including a missing folder or list file, so the result does not tell
// whether anything was loaded; count() does.
int CVelmarContentsList::LoadList(std::string_view listName) {
    if (folder_.empty()) return 1;
    std::ifstream in(platform::FindIgnoringCase(folder_ / std::string(listName)), std::ios::binary);
    if (!in) return 1;
    std::string line;
    int index = 0;
    while (std::getline(in, line)) {
        // The stream is binary, so the carriage return of a CRLF line end is still there and would
        // otherwise stick to the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // The index counts non-empty lines, including those the parser turns down, so it can run
        // ahead of the item's position in items_.
        ParseListLine(line, index++);
    }
    return 1;
}

// The base drops the line. LoadList must therefore run from a derived constructor's body: during
// the base constructor a virtual call would still land here.
void CVelmarContentsList::ParseListLine(const std::string&, int) {}

int CVelmarContentsList::AddItem(const std::string& name, const std::string& file, const std::string& thumbnail,
                                 const std::string& extra, int32_t value) {
    // Only files that exist become items, the others being gathered in missing_, one per line.
    // Item indexes thus skip them: if the second of three listed files is absent, the third gets
    // index 1.
    if (!file.empty() && IsFile(ItemPath(file))) {
        auto item = std::make_unique<CVelmarContentsItem>();
        item->title = name;
        item->file = file;
        item->thumbnailFile = thumbnail;
        item->extra = extra;
        item->value = value;
        items_.push_back(std::move(item));
        return 1;
    }
    if (!missing_.empty()) missing_ += '\n';
    missing_ += file;
    return 0;
}

int CVelmarContentsList::MatchesExtension(std::string_view path) const {
    // Only the path is lowered, so extension_ has to be given in lower case. An empty extension_
    // accepts any path.
    return extension_.empty() || LowerExtension(path) == extension_ ? 1 : 0;
}

// Lists the file without checking that it exists and derives the other names from it:
// "birds/a.wav" gets the title "birds/a" and the thumbnail "birds/a.png".
void CVelmarContentsList::AddItemForFile(const std::string& path) {
    auto item = std::make_unique<CVelmarContentsItem>();
    item->title = std::string(WithoutExtension(path));
    item->file = path;
    item->thumbnailFile = std::string(WithoutExtension(path)) + ".png";
    items_.push_back(std::move(item));
}

std::optional<platform::Picture> CVelmarContentsList::RenderPreview(int, int, int, int) {
    return std::nullopt;
}

std::optional<platform::Picture> CVelmarContentsList::GetThumbnail(int index, int width, int height) {
    const CVelmarContentsItem* item = GetItem(index);
    if (!item) return std::nullopt;
    // An item without a thumbnail name gets an empty path, which DecodeFile turns down and which
    // also keeps the preview below from being saved. Calling ItemPath on the empty name would give
    // the folder instead.
    const std::filesystem::path path = item->thumbnailFile.empty() ? std::filesystem::path{} : ItemPath(item->thumbnailFile);
    if (auto pic = DecodeFile(path)) return pic;
    auto made = RenderPreview(index, width, height, 0);
    // Written beside the item once, so later runs load it.
    if (made && !path.empty() && CatalogueRenderers().save) CatalogueRenderers().save(*made, path);
    return made;
}

// Returns a pointer to a picture the list owns. The first successful request fixes the picture and
// its size, as later calls return the kept one whatever size they pass; the same holds for the
// placeholder. A failed attempt is not remembered and is tried again on the next call.
const platform::Picture* CVelmarContentsList::GetItemThumbnail(int index, int width, int height) {
    if (index < 0 || index >= count()) {
        if (!placeholder_) placeholder_ = MakeTextBitmap(width, height, u"없음");
        return &*placeholder_;
    }
    CVelmarContentsItem& item = *items_[static_cast<size_t>(index)];
    if (!item.thumbnail) item.thumbnail = GetThumbnail(index, width, height);
    return item.thumbnail ? &*item.thumbnail : nullptr;
}

const CVelmarContentsItem* CVelmarContentsList::GetItem(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

int CVelmarContentsList::GetItemFileName(int index, std::filesystem::path& out, bool withFolder) const {
    out.clear();
    const CVelmarContentsItem* item = GetItem(index);
    if (!item) return 0;
    out = withFolder ? ItemPath(item->file) : std::filesystem::path(item->file);
    return 1;
}

// The title comes from the file name, not from the item's title field: "sub/blue.sky.bmp" gives
// "blue.sky". The result is its length in bytes, 0 for a bad index.
int CVelmarContentsList::GetItemTitle(int index, std::string& out) const {
    out.clear();
    if (const CVelmarContentsItem* item = GetItem(index)) out = std::string(WithoutExtension(WithoutFolder(item->file)));
    return static_cast<int>(out.size());
}

// Compares with the item's folder part kept, so "sub/a.bmp" is found as "sub/a" but not as "a".
// Case matters, and the first match wins.
int CVelmarContentsList::IndexOfFileName(std::string_view name) const {
    const std::string_view want = WithoutExtension(name);
    for (int i = 0; i < count(); ++i)
        if (WithoutExtension(items_[static_cast<size_t>(i)]->file) == want) return i;
    return -1;
}

// Unlike IndexOfFileName, drops the folder from the item's file but not from the name asked for:
// "sub/a.bmp" is found as "a", and "sub/a" finds nothing.
const CVelmarContentsItem* CVelmarContentsList::FindItemByName(std::string_view name) const {
    const std::string_view want = WithoutExtension(name);
    for (const auto& item : items_)
        if (WithoutExtension(WithoutFolder(item->file)) == want) return item.get();
    return nullptr;
}

// Failure is -1 here, not the 0 that GetItemFileName gives, so the result must not be tested as a
// plain truth value.
int CVelmarContentsList::GetItemPathByName(std::string_view name, std::filesystem::path& out) const {
    out.clear();
    const CVelmarContentsItem* item = name.empty() ? nullptr : FindItemByName(name);
    if (!item) return -1;
    out = ItemPath(item->file);
    return 1;
}

std::string CVelmarContentsList::GetItemExtraByName(std::string_view name) const {
    const CVelmarContentsItem* item = FindItemByName(name);
    return item ? item->extra : std::string();
}

int CVelmarContentsList::GetPageformValue(int index) const {
    const CVelmarContentsItem* item = GetItem(index);
    return item ? item->value : 0;
}

int CVelmarContentsList::LoadPaletteColours(int index, std::vector<ColorRecord>& out, int room) const {
    out.clear();
    const CVelmarContentsItem* item = GetItem(index);
    if (!item) return 0;
    ColourPalette palette;
    palette.Load(ItemPath(item->file));
    // A negative room counts as 0, which keeps the end iterator below from falling before the
    // start. With 16 colours and room for 10, the first 10 are copied.
    const int n = std::min(palette.GetCount(), std::max(room, 0));
    out.assign(palette.colours().begin(), palette.colours().begin() + n);
    return n;
}

const platform::Picture* CVelmarContentsList::GetItemPicture(int index) {
    if (index < 0 || index >= count()) return nullptr;
    CVelmarContentsItem& item = *items_[static_cast<size_t>(index)];
    // Decoded on first use and kept in the item, which owns it. A failed decode leaves the slot
    // empty, so the next call tries again.
    if (!item.picture) item.picture = DecodeFile(ItemPath(item.file));
    return item.picture ? &*item.picture : nullptr;
}

// Averages a coarse grid of pixels rather than the whole picture. For 100 by 100 the step is 10
// and the samples sit at 5, 15 and so on to 95, making 100 reads; a side under 20 pixels is read
// at every position.
ColorRecord CVelmarContentsList::GetItemColorRecord(int patternIndex) {
    ColorRecord out;
    if (patternIndex < 0 || patternIndex >= count()) return out;
    const platform::Picture* picture = GetItemPicture(patternIndex);
    if (!picture) return out;
    const platform::Picture& pic = *picture;
    const int w = pic.Width(), h = pic.Height();
    const int sx = std::max(w / 10, 1), sy = std::max(h / 10, 1);
    uint64_t r = 0, g = 0, b = 0, n = 0;
    for (int y = sy / 2; y < h; y += sy)
        for (int x = sx / 2; x < w; x += sx) {
            const uint32_t px = pic.Pixel(x, y);
            r += (px >> 16) & 0xFF;
            g += (px >> 8) & 0xFF;
            b += px & 0xFF;
            ++n;
        }
    // No sample read: the all-zero record.
    if (n == 0) return out;
    // Integer division rounds down: one sample of 255 and one of 0 average to 127. The sums are
    // 64-bit, so they do not overflow on large pictures.
    out.entry.red = static_cast<uint8_t>(r / n);
    out.entry.green = static_cast<uint8_t>(g / n);
    out.entry.blue = static_cast<uint8_t>(b / n);
    return out;
}

CVelmarBackground::CVelmarBackground(const std::filesystem::path& root) : CVelmarContentsList(root, "Design", "dbk") {
    LoadList("backgroundlist");
}

CVelmarBackground::~CVelmarBackground() {
    // The list file is rewritten only when changed_ is set, so merely loading the catalogue leaves
    // it alone.
    if (changed_) SaveList();
}

int CVelmarBackground::SaveList() const {
    if (folder().empty()) return 0;
    std::ofstream out(platform::FindIgnoringCase(folder() / "backgroundlist"), std::ios::binary | std::ios::trunc);
    if (!out) return 0;
    for (int i = 0; i < count(); ++i) {
        const CVelmarContentsItem& item = *GetItem(i);
        // The field order must match ParseListLine, which reads extra back as the second field and
        // the thumbnail as the third.
        out << item.title << '=' << item.file << ',' << item.extra << ',' << item.thumbnailFile << '\n';
    }
    return out ? 1 : 0;
}

// The line "Blue=blue.dbk,blue.pal,blue.png" gives the file blue.dbk, the extra text blue.pal and
// the thumbnail blue.png. Fields left out at the end come through empty.
void CVelmarBackground::ParseListLine(const std::string& line, int) {
    std::string name, rest;
    if (!SplitName(line, name, rest)) return;
    auto [file, tail] = SplitComma(rest);
    auto [palette, thumbnail] = SplitComma(tail);
    file = Trim(file);
    if (name.empty() || file.empty()) return;
    AddItem(name, file, Trim(thumbnail), Trim(palette), 0);
}

std::optional<platform::Picture> CVelmarBackground::GetThumbnail(int index, int width, int height) {
    // Reached only by direct calls, since GetItemThumbnail answers a negative index with its own
    // placeholder.
    if (index < 0) return MakeTextBitmap(width, height, u"None");
    return CVelmarContentsList::GetThumbnail(index, width, height);
}

std::optional<platform::Picture> CVelmarBackground::RenderPreview(int index, int width, int height, int) {
    std::filesystem::path file;
    if (!CatalogueRenderers().design || !GetItem(index)) return std::nullopt;
    return CatalogueRenderers().design(index, width, height);
}

CVelmarBitmap::CVelmarBitmap(const std::filesystem::path& root) : CVelmarContentsList(root, "Media/Pattern", "bmp") {
    LoadList("bitmaplist");
}

void CVelmarBitmap::ParseListLine(const std::string& line, int) {
    std::string name, rest;
    if (!SplitName(line, name, rest)) return;
    auto [file, thumbnail] = SplitComma(rest);
    AddItem(name, Trim(file), Trim(thumbnail), {}, 0);
}

std::optional<platform::Picture> CVelmarBitmap::GetThumbnail(int index, int width, int height) {
    if (auto generic = CVelmarContentsList::GetThumbnail(index, width, height)) return generic;
    const CVelmarContentsItem* item = GetItem(index);
    if (!item) return std::nullopt;
    // An item that names no thumbnail file is shown by its own pattern bitmap, resampled when both
    // sizes are positive.
    auto pic = DecodeFile(ItemPath(item->thumbnailFile.empty() ? item->file : item->thumbnailFile));
    if (!pic || width <= 0 || height <= 0) return pic;
    return pic->Resampled(width, height);
}

CVelmarImageBullet::CVelmarImageBullet(const std::filesystem::path& root)
    : CVelmarContentsList(root, "ImageBullet", "") {
    LoadList("imagebulletlist");
}

void CVelmarImageBullet::ParseListLine(const std::string& line, int) {
    std::string name, rest;
    if (!SplitName(line, name, rest)) return;
    AddItem(Trim(name), Trim(rest), {}, {}, 0);
}

// The bullet picture serves as its own thumbnail, at its stored size; the requested size is
// ignored.
std::optional<platform::Picture> CVelmarImageBullet::GetThumbnail(int index, int, int) {
    const CVelmarContentsItem* item = GetItem(index);
    return item ? DecodeFile(ItemPath(item->file)) : std::nullopt;
}

CVelmarPageform::CVelmarPageform(const std::filesystem::path& programFolder)
    : CVelmarContentsList(programFolder, "Pageform", "") {
    LoadList("pageformlist");
}

void CVelmarPageform::ParseListLine(const std::string& line, int) {
    std::string name, rest;
    if (!SplitName(line, name, rest)) return;
    std::vector<std::string> tokens;
    std::string_view r = rest;
    // Stops after three fields, so "a.x,a.png,7,9" yields 7 as the third and ignores the rest. A
    // line with fewer than three is dropped.
    while (tokens.size() < 3) {
        const auto comma = r.find(',');
        tokens.emplace_back(r.substr(0, comma));
        if (comma == std::string_view::npos) break;
        r = r.substr(comma + 1);
    }
    if (tokens.size() < 3) return;
    // The number becomes the item's value, read back through GetPageformValue; text that does not
    // start with a number gives 0.
    AddItem(name, Trim(tokens[0]), Trim(tokens[1]), {}, static_cast<int32_t>(std::strtol(tokens[2].c_str(), nullptr, 10)));
}

CVelmarPalette::CVelmarPalette(const std::filesystem::path& root) : CVelmarContentsList(root, "Palette", "pal") {
    LoadList("palettelist");
}

void CVelmarPalette::ParseListLine(const std::string& line, int) {
    std::string name, rest;
    if (!SplitName(line, name, rest)) return;
    auto [file, thumbnail] = SplitComma(rest);
    file = Trim(file);
    // Checked before AddItem so that an absent palette is skipped silently instead of being noted
    // in missing_.
    if (!IsFile(ItemPath(file))) return;
    AddItem(name, file, Trim(thumbnail), {}, 0);
}

CVelmarSound::CVelmarSound(const std::filesystem::path& root) : CVelmarContentsList(root, "Media/Sound", "wav") {
    LoadList("soundlist");
}

void CVelmarSound::ParseListLine(const std::string& line, int) {
    std::string name, rest;
    if (!SplitName(line, name, rest)) return;
    // Sounds are listed without looking for the file.
    AddItemForFile(Trim(rest));
    // AddItemForFile has just appended an item, so the last index is valid. The title and ".png"
    // thumbnail it derived from the file name are then replaced by the listed name and no
    // thumbnail.
    auto* item = const_cast<CVelmarContentsItem*>(GetItem(count() - 1));
    item->title = Trim(name);
    item->thumbnailFile.clear();
}

CVelmarTemplate::CVelmarTemplate(const std::filesystem::path& root) : CVelmarContentsList(root, "Template", "pmx") {
    LoadList("templatelist");
}

void CVelmarTemplate::ParseListLine(const std::string& line, int) {
    std::string name, rest;
    if (!SplitName(line, name, rest)) return;
    auto [file, thumbnail] = SplitComma(rest);
    AddItem(name, Trim(file), Trim(thumbnail), {}, 0);
}

std::optional<platform::Picture> CVelmarTemplate::RenderPreview(int index, int width, int height, int) {
    std::filesystem::path file;
    if (!GetItemFileName(index, file, true)) return MakeTextBitmap(width, height, u"없음");
    if (!CatalogueRenderers().file) return std::nullopt;
    // Drawn at three times the size and resampled down, so a 100 by 75 preview starts as 300 by
    // 225. GetThumbnail then saves the small picture if the item names a thumbnail file.
    auto big = CatalogueRenderers().file(file, width * 3, height * 3);
    if (!big) return std::nullopt;
    return big->Resampled(width, height);
}

CVelmarClipShape::CVelmarClipShape(const std::filesystem::path& programFolder)
    : CVelmarContentsList(programFolder, "Diagram", "clb") {
    LoadList("shapelist");
}

void CVelmarClipShape::ParseListLine(const std::string& line, int) {
    // The whole line is the file, with no "name=" part; the title is what follows its last
    // separator.
    AddItem(std::string(WithoutFolder(line)), line, {}, {}, 0);
}

namespace {
// The library document, made again when it is asked for in another context.
void KeepLibrary(std::unique_ptr<CVelmarShape>& library, int& current, const std::shared_ptr<Context>& context) {
    // A null context accepts whatever library is already held. A new library resets current to -1,
    // which makes the caller's index test fail and the file open again.
    if (library && (!context || library->sharedContext() == context)) return;
    library = std::make_unique<CVelmarShape>(context);
    current = -1;
}
}  // namespace

// A bad index returns 0 and leaves the current library as it was. Selecting the same item again in
// the same context does not reopen the file; it only counts the pages.
int CVelmarClipShape::Select(int index, const std::shared_ptr<Context>& context) {
    std::filesystem::path file;
    if (!GetItemFileName(index, file, true)) return 0;
    KeepLibrary(library_, current_, context);
    if (index != current_) {
        library_->Open(file);
        current_ = index;
    }
    return GetPageCount(*library_);
}

std::optional<std::vector<uint8_t>> CVelmarClipShape::GetObjectBlob(int page) {
    // With nothing selected yet, the first item is opened. If the list is empty, current_ stays at
    // -1 and there is no blob.
    if (current_ < 0) Select(0);
    if (!library_ || current_ < 0) return std::nullopt;
    return library_->PackPage(page);
}

CVelmarClipart::CVelmarClipart(const std::filesystem::path& folder) : folder_(folder) {
    if (!folder_.empty()) ScanFolder();
}

void CVelmarClipart::ScanFolder() {
    std::error_code ec;
    std::vector<std::string> names;
    // A folder that cannot be opened gives no names, and an error midway ends the scan but keeps
    // those already found.
    for (std::filesystem::directory_iterator it(platform::FindIgnoringCase(folder_), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        const std::string name = it->path().filename().string();
        if (LowerExtension(name) == "clb") names.push_back(name);
    }
    // A stable order: by name.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // Applied after the sort, so an overfull folder keeps its first kCapacity names in byte
        // order, not whichever the directory listed first.
        if (count() >= kCapacity) break;
        std::string title(WithoutExtension(name));
        // Only the title is cut, by bytes; the entry keeps the full file name because Select opens
        // the file by it.
        if (title.size() > kMaxTitle) title.resize(kMaxTitle);
        entries_.push_back({name, title});
    }
}

const CVelmarClipart::Entry* CVelmarClipart::entry(int i) const {
    return i >= 0 && i < count() ? &entries_[static_cast<size_t>(i)] : nullptr;
}

int CVelmarClipart::Select(int index, const std::shared_ptr<Context>& context) {
    const Entry* e = entry(index);
    if (!e) return 0;
    KeepLibrary(library_, current_, context);
    if (index != current_) {
        library_->Open(platform::FindIgnoringCase(folder_) / e->fileName);
        current_ = index;
    }
    return GetPageCount(*library_);
}

std::optional<std::vector<uint8_t>> CVelmarClipart::GetObjectBlob(int page) {
    if (current_ < 0) Select(0);
    if (!library_ || current_ < 0) return std::nullopt;
    return library_->PackPage(page);
}

std::filesystem::path SharedTemplateFolder(const std::filesystem::path& programFolder) {
    if (programFolder.empty()) return {};
    // "/opt/app" gives "/opt/Shared/SlideTemplate". The argument must not end in a separator, or
    // parent_path would give the program folder itself.
    return platform::FindIgnoringCase(programFolder.parent_path() / "Shared" / "SlideTemplate");
}

Catalogues::Catalogues(const std::filesystem::path& programFolder, const std::filesystem::path& shared)
    : designs(shared),
      patterns(shared),
      diagrams(programFolder),
      bullets(shared),
      pageForms(programFolder),
      palettes(shared),
      sounds(shared),
      templates(shared),
      clipart(shared.empty() ? shared : shared / "CommonClipart"),
      buttons(programFolder.empty() ? programFolder : programFolder / "Button") {}

// Returns the pointer by reference so that a caller can set or clear it. It starts null and owns
// nothing, so it must be cleared before the object it points to goes.
Catalogues*& CurrentCatalogues() {
    static Catalogues* current = nullptr;
    return current;
}

// On false, out is left untouched. A listed pattern whose picture cannot be decoded still returns
// true, with the record GetItemColorRecord gives in that case.
bool CataloguePatternColour(const FillRecord& fill, ColorRecord& out) {
    const auto* pattern = std::get_if<PatternFill>(&fill.body);
    Catalogues* cats = CurrentCatalogues();
    if (!pattern || !cats || !cats->patterns.GetItem(pattern->value30)) return false;
    out = cats->patterns.GetItemColorRecord(pattern->value30);
    return true;
}

}  // namespace docmodel
