/*
 * Loads what the program keeps in its folder: catalogues, palettes, and the number lists that
 * choose numbering styles and date fields. One routine runs the steps in order, since later steps
 * use the program folder and the objects set by earlier ones. The date list becomes a table of
 * field names, which is handed to the document and also decides which date fields may be expanded
 * to text.
 */
#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "docmodel/velmar_doc.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "shell/app_environment.h"

namespace shell {

namespace {

std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The numbers of a list file: lines without their "#" comments joined with commas, then cut at the
// commas. A token that is not a decimal number is passed over; a missing file gives no numbers.
std::vector<int> ReadNumberList(const std::filesystem::path& file) {
    std::vector<int> out;
    std::ifstream in(platform::FindIgnoringCase(file), std::ios::binary);
    if (!in) return out;
    std::string collected, line;
    while (std::getline(in, line)) {
        const std::string_view t = Trim(line);
        if (t.empty() || t.front() == '#') continue;
        // The comma goes in front of each line, so the joined text starts with an empty token,
        // which is passed over. The lines "1, 2" and "x,3" become ",1, 2,x,3" and give 1, 2 and 3.
        collected += ',';
        collected += t;
    }
    std::string_view rest = collected;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view token = Trim(rest.substr(0, comma));
        // After the last token rest becomes empty, which ends the loop; cutting at comma + 1 there
        // would start over from the front, as npos + 1 is 0.
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        int v = 0;
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
        // The whole token must have been read: "12a" stops early and is dropped, and a number too
        // large for an int fails by its error code.
        if (!token.empty() && ec == std::errc() && end == token.data() + token.size()) out.push_back(v);
    }
    return out;
}

struct DateKind {
    const char16_t* prefix;
    int count;
};
// The order matters twice. A number k in the list file picks entry k here, and the same positions
// in kExpansionPrefixes give the set number passed to the formatter.
constexpr DateKind kDateKinds[] = {{u"KDT", 18}, {u"KLDT", 11}, {u"HDT", 13}, {u"HLDT", 11}, {u"EDT", 15}};
// The expansion also knows a sixth set, which never enters the list of names.
constexpr const char16_t* kExpansionPrefixes[] = {u"KDT", u"KLDT", u"HDT", u"HLDT", u"EDT", u"ADT"};

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

std::string ParentFolderOf(std::string_view folder) {
    // One closing separator is dropped first, or the folder itself would come back: "C:\Prog\Bin\"
    // gives "C:\Prog". A name without a separator has no parent and gives an empty string.
    if (!folder.empty() && IsSeparator(folder.back())) folder.remove_suffix(1);
    const size_t cut = folder.find_last_of("\\/");
    if (cut == std::string_view::npos) return {};
    return std::string(folder.substr(0, cut));
}

std::string SharedTemplateFolderOf(std::string_view parent) {
    // Follows the parent's own style: a backslash anywhere in it selects backslashes, otherwise
    // slashes are used.
    const char sep = parent.find('\\') != std::string_view::npos ? '\\' : '/';
    std::string out(parent);
    out += sep;
    out += "Shared";
    out += sep;
    out += "SlideTemplate";
    return out;
}

int CAppEnvironment::LoadProgramData(const std::filesystem::path& programFolder, ProgramObjectsFactory makeObjects) {
    // Set before the loaders below, which build their file names from programFolder_.
    programFolder_ = programFolder;
    texts_.programCopy = programFolder.string();
    texts_.parent = ParentFolderOf(programFolder.string());
    texts_.sharedTemplates = SharedTemplateFolderOf(texts_.parent);
    texts_.temporary = services_.TempFolder().string();

    const platform::PathPolicy paths = services_.Paths();
    ProgramFolders folders;
    folders.program = programFolder;
    folders.sharedTemplates = paths.ResolveAnsi(texts_.sharedTemplates);
    folders.userData = texts_.userData;  // no user data folder is configured
    // Without a factory objects_ stays as it was. When it is null, the catalogue and palette steps
    // are passed over, while the number lists still load.
    if (makeObjects) objects_ = makeObjects();
    if (objects_) objects_->CreateCatalogues(folders);
    LoadNumberLists();
    if (objects_) objects_->CreateSoundCatalogue(folders);
    masterFile_ = programFolder / "basic.mas";
    LoadPalettes();
    LoadFolderSettings();
    return 1;
}

void CAppEnvironment::LoadPalettes() {
    if (!objects_ || !objects_->KeepsPalettes()) return;
    auto file = [&](const char* name) { return platform::FindIgnoringCase(programFolder_ / name); };
    // The custom palette is the user's: an installed program folder is not theirs to write, so it is
    // read from the user's data folder first, the program folder's copy standing in, and written back
    // to the user's folder.
    const std::filesystem::path userCustom = platform::UserDataFolder() / "custom.pal";
    if (!objects_->LoadPalette(PaletteSlot::Custom, userCustom)) objects_->LoadPalette(PaletteSlot::Custom, file("custom.pal"));
    // Asks for the colour count rather than the result of the load, so a file that loaded without
    // any colours also gets the built-in ones.
    if (objects_->PaletteColourCount(PaletteSlot::Custom) == 0) objects_->SetBuiltInColours(PaletteSlot::Custom);
    objects_->SetPaletteFile(PaletteSlot::Custom, programRun_ ? userCustom : std::filesystem::path{});
    objects_->LoadPalette(PaletteSlot::System, file("system.pal"));
    const struct {
        PaletteSlot slot;
        const char* name;
        const char16_t* failure;
    } boxed[] = {{PaletteSlot::Default, "default.pal", u"Cannot load default palette file"},
                 {PaletteSlot::Print, "print.pal", u"Cannot load print palette file"},
                 {PaletteSlot::PenColour, "pencolor.pal", u"Cannot load pen-color palette file"}};
    // The load stands first in the condition, so each palette is tried even when programRun_ is
    // false and no message may be shown. One failure does not keep the others from loading.
    for (const auto& p : boxed)
        if (!objects_->LoadPalette(p.slot, file(p.name)) && programRun_)
            services_.Messages().ShowText(p.failure);
}

void CAppEnvironment::LoadNumberLists() {
    numberingStyles_ = ReadNumberList(programFolder_ / "nbullet-.lst");
    dateTimeKinds_ = ReadNumberList(programFolder_ / "dt-.lst");
    // Must follow the reading of dateTimeKinds_, from which the names are built.
    BuildFieldNames();
}

void CAppEnvironment::BuildFieldNames() {
    fieldNamesBuilt_ = true;
    // Emptied first, so that building again does not list the names twice.
    fieldNames_.clear();
    auto add = [&](const DateKind& kind) {
        for (int i = 1; i <= kind.count; ++i) {
            std::u16string name = kind.prefix;
            for (char c : std::to_string(i)) name += char16_t(c);
            fieldNames_.push_back(std::move(name));
        }
    };
    // A missing list file and one without numbers look alike here, and both stand for all five
    // kinds: 18 + 11 + 13 + 11 + 15 = 68 names.
    if (dateTimeKinds_.empty()) {
        for (const DateKind& kind : kDateKinds) add(kind);
    } else {
        // Only the five known kinds; anything else in the file names none.
        for (int k : dateTimeKinds_)
            if (k >= 0 && k < 5) add(kDateKinds[k]);
    }
    doc_.dateFieldCodes = fieldNames_;
}

std::u16string CAppEnvironment::ExpandDateTimeField(std::u16string_view name) const {
    // Only names in the built table expand, so a kind left out by the date list gives an empty
    // text even though its prefix is known below.
    if (std::find(fieldNames_.begin(), fieldNames_.end(), name) == fieldNames_.end()) return {};
    for (int set = 0; set < 6; ++set) {
        const std::u16string_view prefix = kExpansionPrefixes[set];
        // No prefix occurs inside another ("KDT" is not part of "KLDT"), so the order in which the
        // sets are tried does not change the result.
        const size_t at = name.find(prefix);
        if (at == std::u16string_view::npos) continue;
        int n = 0;
        for (char16_t c : name.substr(at + prefix.size())) {
            // The limit is tested before the multiplication, so n does not pass 1000009 and cannot
            // overflow.
            if (c < u'0' || c > u'9' || n > 100000) return {};
            n = n * 10 + (c - u'0');
        }
        // Names count from 1 and the formatter's index from 0: "HDT13" is passed on as set 2,
        // index 12.
        return docmodel::FormatDateTimeField(set, n - 1);
    }
    return {};
}

int CAppEnvironment::IsFieldName(std::u16string_view name) {
    static constexpr const char16_t* kNames[] = {
        u"Header",   u"Footer",  u"SlideNumber", u"DateTime",   u"UserName",   u"AdminName",
        u"CompanyName", u"DivisionName", u"FileName", u"Title", u"Subject", u"AuthorName",
        u"DepName",  u"UserDepName", u"UserCompany", u"Slide/Number"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char16_t* n) { return name == n; }) ? 1 : 0;
}

}  // namespace shell
