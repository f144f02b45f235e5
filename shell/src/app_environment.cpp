#include "shell/app_environment.h"

#include <algorithm>

#include "docmodel/doc_hooks.h"
#include "docmodel/object_ops.h"
#include "docmodel/record_io.h"
#include "platform/byte_cursor.h"
#include "platform/codepage.h"
#include "shell/settings_registry.h"
#include "shell/src/default_records.h"
#include "shell/src/setting_tables.h"

namespace shell {

using namespace docmodel;
using platform::ByteReader;
using platform::ByteWriter;

namespace {

constexpr const char* kAlterFonts = "바탕,토브렐바탕,토브렐돋움";
constexpr const char* kAlterFontsEng = "Arial,토브렐바탕,토브렐돋움";

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) out.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

std::u16string Wide(const std::string& utf8) {
    return platform::ToUtf16(utf8, platform::CodePage::Utf8);
}

}  // namespace

CAppEnvironment::CAppEnvironment(platform::Services& services, platform::SettingsStore& store,
                                 DocEnvironment& doc, const DocHooks* hooks)
    : services_(services),
      store_(store),
      doc_(doc),
      hooks_(hooks),
      brushHistory_(kBrushHistorySize, detail::SolidOf(128, 128, 128)) {
    FillDefaultRecords();
}

CAppEnvironment::~CAppEnvironment() = default;

void CAppEnvironment::FillDefaultRecords() {
    currentPen_ = detail::DefaultPen();
    secondPen_ = currentPen_;
    toolLine_ = currentPen_;
    currentBrush_ = detail::DefaultBrush();
    currentHatch_ = detail::DefaultHatch();
    currentGradient_ = detail::DefaultGradient();
    currentPattern_ = detail::DefaultPattern();
    currentVectorPattern_ = detail::DefaultVectorPattern();
    currentColor_ = detail::PlainColour(128, 128, 128);
    defaultColorRecord_ = detail::PlainColour(255, 255, 255);
    currentDefaults_ = detail::DefaultToolValues();
}

// ---- settings blocks ----

void CAppEnvironment::ReadIntTable(bool tools) {
    for (const auto& table : tools ? std::array{detail::ToolBlock(), detail::DialogBlock()}
                                   : std::array{detail::FirstBlock(), std::span<const detail::IntSetting>{}})
        for (const detail::IntSetting& s : table) {
            if (s.flags & detail::kWriteOnly) continue;
            int32_t v = RegReadInt(store_, kProgramSection, s.name, s.def);
            if (s.flags & detail::kNarrow) v = int16_t(v);
            ints_.*s.field = detail::ApplyRange(s, v);
        }
}

void CAppEnvironment::WriteIntTable(bool tools) {
    for (const auto& table : tools ? std::array{detail::ToolBlock(), detail::DialogBlock()}
                                   : std::array{detail::FirstBlock(), std::span<const detail::IntSetting>{}})
        for (const detail::IntSetting& s : table) {
            if (s.flags & detail::kReadOnly) continue;
            const int32_t v = ints_.*s.field;
            RegWriteInt(store_, kProgramSection, s.name, (s.flags & detail::kNarrow) ? int32_t(int16_t(v)) : v);
        }
}

void CAppEnvironment::LoadProgramSettings() {
    // This system only runs where the old helper library of the first block never applies.
    systemLevel_ = 3;
    ints_ = IntSettings{};
    ReadIntTable(false);
    ints_.editingOne = 1;
    defaultPage_ = PageProperties{};
    defaultPage_.paperCode = 125;
    defaultPage_.orientation = 1;
    defaultPage_.background = detail::SolidOf(255, 255, 255);
    int32_t w = 0, h = 0;
    if (hooks_ && hooks_->paperSize && hooks_->paperSize(125, 1, w, h)) {
        defaultPage_.width = w;
        defaultPage_.height = h;
    } else {
        defaultPage_.width = doc_.defaultPage.width;
        defaultPage_.height = doc_.defaultPage.height;
    }
    PublishToDocument();
}

int CAppEnvironment::InitDefaultFontName() {
    defaultFontName_ = kDefaultFontFace;
    return 1;
}

void CAppEnvironment::LoadFolderSettings() {
    const std::string program = programFolder_.string();
    texts_.working = program;
    texts_.programCopy = program;
    std::string working;
    RegReadString(store_, kProgramSection, "WorkingDirectory", working, texts_.working);
    if (!working.empty()) texts_.working = working;
    RegWriteString(store_, kProgramSection, "ProgramDirectory", program);
    LoadToolSettings();
    UserIdentitySettings(1);
    RuleStringSettings(1);
    FontListSettings(1);
    PublishToDocument();
}

namespace {

struct TextSetting {
    const char* name;
    std::string TextSettings::*field;
    const char* def;  // null: the working folder
};

constexpr TextSetting kFolderTexts[] = {
    {"ImportDirectory", &TextSettings::importDir, nullptr},
    {"PatternDirectory", &TextSettings::patternDir, nullptr},
    {"ExportDirectory", &TextSettings::exportDir, nullptr},
    {"LastPaletteDirectory", &TextSettings::lastPaletteDir, nullptr},
    {"CustomPaletteName", &TextSettings::customPaletteName, "custom.pal"},
    {"StyleImportDirectory", &TextSettings::styleImportDir, nullptr},
    {"StyleExportDirectory", &TextSettings::styleExportDir, nullptr},
    {"ClipartOpenDirectory", &TextSettings::clipartOpenDir, nullptr},
    {"PrintFileDirectory", &TextSettings::printFileDir, nullptr},
    {"lastOpenFile", &TextSettings::lastOpenFile, "*.QDR"},
    {"lastImportFile", &TextSettings::lastImportFile, "*.*"},
    {"lastPtrnFile", &TextSettings::lastPtrnFile, "*.BMP"},
    {"lastColorFile", &TextSettings::lastColorFile, "*.PAL"},
    {"lastStyleFile", &TextSettings::lastStyleFile, "*.STY"},
    {"lastClipFile", &TextSettings::lastClipFile, "*.QCL"},
    {"lastPrintFile", &TextSettings::lastPrintFile, "*.PRN"},
    {"PrinterName", &TextSettings::printerName, ""},
    {"PrintToFileName", &TextSettings::printToFileName, ""},
};

constexpr const char* kCustomLists[] = {"PreviousCustomSoundFile", "PreviousCustomWebUrl", "PreviousCustomCommand"};

}  // namespace

void CAppEnvironment::LoadToolSettings() {
    for (const TextSetting& t : kFolderTexts)
        RegReadString(store_, kProgramSection, t.name, texts_.*t.field, t.def ? t.def : texts_.working);
    RegReadString(store_, kProgramSection, "ThumbLastDirectory", texts_.thumbLastDirectory, "");
    if (texts_.thumbLastDirectory.empty()) texts_.thumbLastDirectory = (programFolder_ / "Clipart" / "gif").string();
    std::string history;
    RegReadString(store_, kProgramSection, "ThumbDirectoryHistory", history, "");
    thumbHistory_ = Split(history);
    for (size_t i = 0; i < customLists_.size(); ++i) {
        std::string list;
        RegReadString(store_, kProgramSection, kCustomLists[i], list, "");
        customLists_[i] = Split(list);
    }
    ReadIntTable(true);
    ints_.colourBarCells = {20, 20};
    ints_.colourBarZeros = {0, 0};

    FillDefaultRecords();
    {
        std::array<uint8_t, kLineRecordSize> img{};
        ByteWriter w;
        WriteLineRecord(w, currentPen_);
        std::copy(w.data().begin(), w.data().end(), img.begin());
        if (RegReadBinary(store_, kProgramSection, "CurrentPen", img)) {
            ByteReader in(img);
            ReadLineRecord(in, currentPen_);
        }
    }
    {
        std::array<uint8_t, 40> img{};
        for (size_t i = 0; i < 20; ++i) {
            img[2 * i] = uint8_t(currentDefaults_[i]);
            img[2 * i + 1] = uint8_t(uint16_t(currentDefaults_[i]) >> 8);
        }
        if (RegReadBinary(store_, kProgramSection, "CurrentDefaults", img))
            for (size_t i = 0; i < 20; ++i) currentDefaults_[i] = int16_t(img[2 * i] | (img[2 * i + 1] << 8));
    }
    ReadFill("CurrentHatch", currentHatch_, 48);
    ReadFill("CurrentGradient", currentGradient_, 64);
    ReadStopTable("CurrentGradientColor", currentGradient_);
    ReadFill("CurrentPattern", currentPattern_, 52);
    ReadFill("CurrentVectorPattern", currentVectorPattern_, 64);
    LoadBrushRecord("CurrentBrush", currentBrush_);

    const int32_t stored = RegReadInt(store_, kProgramSection, "PreviousBrushNumber", 6);
    brushHistory_.assign(kBrushHistorySize, detail::SolidOf(128, 128, 128));
    const uint8_t defaults[6][3] = {{128, 128, 128}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 0}, {0, 255, 255}};
    for (int i = 0; i < 6; ++i) brushHistory_[size_t(i)] = detail::SolidOf(defaults[i][0], defaults[i][1], defaults[i][2]);
    // The history holds 60 records; a count outside that is taken as the nearest that fits.
    brushCount_ = std::clamp<int>(int16_t(stored), 0, kBrushHistorySize);
    for (int n = 1; n <= brushCount_; ++n)
        LoadBrushRecord("PrevBrush" + std::to_string(n), brushHistory_[size_t(n - 1)]);
}

bool CAppEnvironment::ReadFill(std::string_view name, FillRecord& fill, size_t size) {
    std::array<uint8_t, kFillRecordSize> img{};
    ByteWriter w;
    const Slots none;
    WriteFillRecord(w, fill, &none);
    std::copy(w.data().begin(), w.data().end(), img.begin());
    if (!RegReadBinary(store_, kProgramSection, name, std::span(img).first(size))) return false;
    ByteReader in(img);
    // The stored pointer was an address of the program that wrote it: never taken.
    ReadFillRecord(in, fill);
    if (auto* g = std::get_if<GradientFill>(&fill.body)) {
        g->stops.reset();
        g->stopCount = std::clamp<int16_t>(g->stopCount, 0, kMaxGradientStops);
    }
    if (auto* p = std::get_if<PictureFill>(&fill.body)) {
        p->length = 0;
        p->data.reset();
    }
    return true;
}

void CAppEnvironment::WriteFill(std::string_view name, const FillRecord& fill, size_t size) {
    ByteWriter w;
    const Slots none;  // pointer places are written as 0
    FillRecord copy = fill;
    if (auto* p = std::get_if<PictureFill>(&copy.body)) p->length = 0;
    WriteFillRecord(w, copy, &none);
    RegWriteBinary(store_, kProgramSection, name, std::span(w.data()).first(size));
}

void CAppEnvironment::ReadStopTable(std::string_view name, FillRecord& fill) {
    auto* g = std::get_if<GradientFill>(&fill.body);
    if (!g) return;
    if (g->stopCount <= 0) {
        g->stopCount = 0;
        g->stops.reset();
        return;
    }
    std::array<uint8_t, kGradientStopsSize> img{};
    RegReadBinary(store_, kProgramSection, name, img);
    ByteReader in(img);
    GradientStops stops;
    ReadGradientStops(in, stops);
    g->stops = stops;
}

void CAppEnvironment::WriteStopTable(std::string_view name, const FillRecord& fill) {
    const auto* g = std::get_if<GradientFill>(&fill.body);
    if (!g) return;
    if (g->stopCount > 0) {
        ByteWriter w;
        WriteGradientStops(w, g->stops.value_or(GradientStops{}));
        RegWriteBinary(store_, kProgramSection, name, w.data());
    } else {
        RegDeleteSettingValue(store_, kProgramSection, name);
    }
}

void CAppEnvironment::LoadBrushRecord(std::string_view name, FillRecord& fill) {
    if (!ReadFill(name, fill, kFillRecordSize)) return;
    ReadStopTable(std::string(name) + "Adi", fill);
}

void CAppEnvironment::SaveBrushRecord(std::string_view name, const FillRecord& fill) {
    WriteFill(name, fill, kFillRecordSize);
    WriteStopTable(std::string(name) + "Adi", fill);
}

void CAppEnvironment::UserIdentitySettings(int read) {
    const std::pair<const char*, std::string TextSettings::*> ids[] = {{"UserName", &TextSettings::userName},
                                                                       {"CompanyName", &TextSettings::companyName},
                                                                       {"AdminName", &TextSettings::adminName},
                                                                       {"DivisionName", &TextSettings::divisionName}};
    for (const auto& [name, field] : ids)
        if (read)
            RegReadString(store_, kProgramSection, name, texts_.*field, "");
        else
            RegWriteString(store_, kProgramSection, name, texts_.*field);
}

void CAppEnvironment::RuleStringSettings(int read) {
    if (read) {
        ints_.useRuleString = RegReadInt(store_, kProgramSection, "UseRuleString", 0);
        RegReadString(store_, kProgramSection, "RuleStringEnd", texts_.ruleStringEnd, "");
        RegReadString(store_, kProgramSection, "RuleStringStart", texts_.ruleStringStart, "");
    } else {
        RegWriteInt(store_, kProgramSection, "UseRuleString", ints_.useRuleString);
        RegWriteString(store_, kProgramSection, "RuleStringEnd", texts_.ruleStringEnd);
        RegWriteString(store_, kProgramSection, "RuleStringStart", texts_.ruleStringStart);
    }
}

void CAppEnvironment::FontListSettings(int read) {
    if (!read) return;  // the lists are only read
    RegReadString(store_, kProgramSection, "AlterFontList", texts_.alterFontList, kAlterFonts);
    RegReadString(store_, kProgramSection, "AlterFontListEng", texts_.alterFontListEng, kAlterFontsEng);
}

void CAppEnvironment::SaveToolSettings() {
    RegWriteString(store_, kProgramSection, "WorkingDirectory", texts_.working);
    for (const TextSetting& t : kFolderTexts) RegWriteString(store_, kProgramSection, t.name, texts_.*t.field);
    RegWriteString(store_, kProgramSection, "ThumbDirectoryHistory", Join(thumbHistory_));
    for (size_t i = 0; i < customLists_.size(); ++i)
        RegWriteString(store_, kProgramSection, kCustomLists[i], Join(customLists_[i]));
    WriteIntTable(true);

    ByteWriter pen;
    WriteLineRecord(pen, currentPen_);
    RegWriteBinary(store_, kProgramSection, "CurrentPen", pen.data());
    ByteWriter colour;
    WriteColorRecord(colour, currentColor_);
    RegWriteBinary(store_, kProgramSection, "CurrentColor", colour.data());
    std::array<uint8_t, 40> defaults{};
    for (size_t i = 0; i < 20; ++i) {
        defaults[2 * i] = uint8_t(currentDefaults_[i]);
        defaults[2 * i + 1] = uint8_t(uint16_t(currentDefaults_[i]) >> 8);
    }
    RegWriteBinary(store_, kProgramSection, "CurrentDefaults", defaults);
    WriteFill("CurrentHatch", currentHatch_, 48);
    WriteFill("CurrentGradient", currentGradient_, 64);
    WriteStopTable("CurrentGradientColor", currentGradient_);
    WriteFill("CurrentPattern", currentPattern_, 52);
    WriteFill("CurrentVectorPattern", currentVectorPattern_, 64);
    SaveBrushRecord("CurrentBrush", currentBrush_);

    const std::array<uint8_t, 2> count = {uint8_t(brushCount_), uint8_t(brushCount_ >> 8)};
    RegWriteBinary(store_, kProgramSection, "PreviousBrushNumber", count);
    for (int n = 1; n <= brushCount_; ++n)
        SaveBrushRecord("PrevBrush" + std::to_string(n), brushHistory_[size_t(n - 1)]);
    ByteWriter page;
    WritePageProperties(page, defaultPage_);
    RegWriteBinary(store_, kProgramSection, "DefaultPageInfo", std::span(page.data()).first(160));
}

void CAppEnvironment::SaveProgramSettings() {
    WriteIntTable(false);
    SaveToolSettings();
    UserIdentitySettings(0);
    RuleStringSettings(0);
    FontListSettings(0);
    if (objects_) {
        objects_->Teardown();
        objects_.reset();
    }
}

// ---- the model's block ----

void CAppEnvironment::SetGuideLineShow(uint16_t value) {
    ints_.guideLineShow = static_cast<int16_t>(value);
    doc_.viewTailWords[1] = value;
}

void CAppEnvironment::PublishToDocument() {
    doc_.defaultLine1 = currentPen_;
    doc_.defaultLine2 = secondPen_;
    CopyFillData(doc_.defaultFill, currentBrush_);
    doc_.defaultColor = GetDefaultColor();
    TextAttribute text;
    text.size = 240;
    text.sizeUnits = int16_t(240 * 16384 / 1440 + 5);
    text.widthPercent = 100;
    doc_.defaultTextAttr = text;
    doc_.viewWords = {uint16_t(ints_.dimension), uint16_t(ints_.pageBorder), uint16_t(ints_.useSystemDithering),
                      uint16_t(ints_.rulerShow)};
    doc_.viewLongs = {0, 0};
    doc_.viewTailWords = {uint16_t(ints_.positiveRuler), uint16_t(ints_.guideLineShow)};
    ByteWriter grid;
    grid.u16(uint16_t(ints_.gridType));
    grid.u16(uint16_t(ints_.gridSnapMode));
    grid.i32(ints_.gridIntervalX);
    grid.i32(ints_.gridIntervalY);
    grid.i32(ints_.gridOffsetX);
    grid.i32(ints_.gridOffsetY);
    std::copy(grid.data().begin(), grid.data().end(), doc_.viewBlock.begin());
    doc_.dimension = int16_t(ints_.dimension);
    doc_.userName = Wide(texts_.userName);
    doc_.userCompany = Wide(texts_.companyName);
    doc_.userDepartment = Wide(texts_.divisionName);
    doc_.userFurther = Wide(texts_.adminName);
    doc_.defaultPage = GetDefaultPageInfo();
    doc_.dateFieldCodes = fieldNames_;
}

PageProperties CAppEnvironment::GetDefaultPageInfo() const {
    PageProperties p = defaultPage_;
    p.background = detail::SolidOf(255, 255, 255);
    p.master = 0;  // a new page takes its master from the document
    return p;
}

void CAppEnvironment::SetDefaultPageInfo(const PageProperties& page) {
    defaultPage_ = page;
    defaultPage_.derivedWidth = page.width;
    defaultPage_.derivedHeight = page.height;
    std::fill(defaultPage_.plain.begin() + 20, defaultPage_.plain.begin() + 36, uint8_t{0});
    doc_.defaultPage = GetDefaultPageInfo();
}

FillRecord CAppEnvironment::GetDefaultFillAttr() const {
    FillRecord out;
    CopyFillData(out, currentBrush_);
    return out;
}

int16_t CAppEnvironment::GetCurrentDefault(int n) const {
    return n >= 0 && n < 20 ? currentDefaults_[size_t(n)] : 0;
}

TextAttribute CAppEnvironment::GetDefaultTextAttr() const {
    return doc_.defaultTextAttr;
}

ColorRecord CAppEnvironment::GetDefaultColor() {
    ColorRecord c;
    c.entry.kind = 1;
    c.entry.marker = kPaletteMarker;
    c.entry.paletteIndex = 2;
    return c;
}

}  // namespace shell
