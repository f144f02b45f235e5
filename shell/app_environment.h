#pragma once
// The one program-wide environment: the "Program" settings read at start-up and written at exit, the
// program's data folders, the default records new objects and pages take, the field names of the
// header and footer, and the program-wide catalogues and palettes it keeps until exit.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "docmodel/environment.h"
#include "docmodel/page_record.h"
#include "docmodel/fwd.h"
#include "shell/program_objects.h"

namespace platform {
class Services;
class SettingsStore;
}

namespace shell {

constexpr const char* kProgramSection = "Program";
constexpr int kBrushHistorySize = 60;
constexpr const char* kDefaultFontFace = "굴림";

// Integer settings; 16-bit ones keep their low 16 bits, sign-extended.
struct IntSettings {
    int32_t maxUndoBuffer = 0, maxHistoryFile = 0, showStartupDialog = 0, showNewPresentationMode = 0,
            skinIndex = 0, fontPreview = 0, fontRecent = 0, fontRecentCount = 0, fontVertical = 0,
            autoSave = 0, autoSaveDur = 0, saveOnIdle = 0, saveOnIdleDur = 0, saveBackup = 0,
            slideShowMonitorIndex = 0;
    int32_t selectFullEnclosed = 0, resizeAfterDraw = 0, blockConstrain = 0, curveFitError = 0,
            curveFitLineThreshold = 0, curveFitBy = 0, editingOne = 0, duplicateOffsetX = 0,
            duplicateOffsetY = 0, crossHair = 0, keyboardMoveX = 0, keyboardMoveY = 0;
    int32_t tipOfDay = 0, tipOfDayIndex = 0, useLargeToolbar = 0, logoSound = 0;
    int32_t cropMarkMarginMM = 0, thumbnailMarginMM = 0, printTitleMarginMM = 0, maxWMFExtSize = 0;
    int32_t pageSizeIndex = 0, pageSizeX = 0, pageSizeY = 0;
    int32_t showConnectablePoints = 0, useSystemDithering = 0, dimension = 0, pageBorder = 0, rulerShow = 0,
            positiveRuler = 0, guideLineShow = 0, sameGridRatio = 0, gridType = 0, gridSnapMode = 0,
            gridIntervalX = 0, gridIntervalY = 0, gridOffsetX = 0, gridOffsetY = 0;
    int32_t psFilterOption = 0, psFilterCurveFitError = 0, psFilterLineThreshold = 0, lastCharSelectIdx = 0;
    // Tool settings.
    int32_t lastOpenFileIndex = 0, lastImportFileIndex = 0, lastPatternFileIndex = 0, lastExportFileIndex = 0,
            lastPrintFileIndex = 0, lastMetaFormat = 0, lastObjectSelectType = 0, thumbnailMode = 0,
            thumbnailSort = 0, printerSetting = 0, printerPaper = 0, printerCopies = 0, shadowAngle = 0,
            shadowDepth = 0, hfApplyAllSlide = 0, hfNotApplyCoverSlide = 0, newSlideDialogQuery = 0,
            newSlideIndex = 0, windowLeft = 0, windowTop = 0, windowRight = 0, windowBottom = 0,
            windowMaximized = 0, viewMaximized = 0, informationBox = 0, paletteShow = 0, paletteType = 0,
            twoLineColorBar = 0, objectSizeOnDlgX = 0, objectSizeOnDlgY = 0, objectOriginOnDlg = 0,
            useRuleString = 0;
    std::array<int32_t, 2> colourBarCells{}, colourBarZeros{};
};

// Folder and file texts, UTF-8.
struct TextSettings {
    std::string working, sharedTemplates, parent, temporary, programCopy, userData;
    std::string importDir, patternDir, exportDir, lastPaletteDir, customPaletteName, styleImportDir,
        styleExportDir, clipartOpenDir, printFileDir;
    std::string lastOpenFile, lastImportFile, lastPtrnFile, lastColorFile, lastStyleFile, lastClipFile,
        lastPrintFile;
    std::string thumbLastDirectory, printerName, printToFileName;
    std::string userName, adminName, companyName, divisionName;
    std::string ruleStringEnd, ruleStringStart, alterFontList, alterFontListEng;
};

// The program folder without its last component (a trailing separator passed over first); empty when
// it has no separator. Backslashes and slashes both separate.
std::string ParentFolderOf(std::string_view programFolder);
// The parent folder's "Shared\SlideTemplate", written with the parent's own separator.
std::string SharedTemplateFolderOf(std::string_view parent);

class CAppEnvironment {
  public:
    // The document-facing part of the environment lives in the model's block, which the
    // environment fills. The program's folders and messages are those of `services`; the default
    // page's paper size is the one `hooks` knows (null: none).
    CAppEnvironment(platform::Services& services, platform::SettingsStore& store,
                    docmodel::DocEnvironment& doc, const docmodel::DocHooks* hooks = nullptr);
    ~CAppEnvironment();
    CAppEnvironment(const CAppEnvironment&) = delete;
    CAppEnvironment& operator=(const CAppEnvironment&) = delete;

    // Start-up, in this order.
    void LoadProgramSettings();
    int InitDefaultFontName();
    // The program-wide objects are made by `makeObjects`; without one the environment makes none.
    int LoadProgramData(const std::filesystem::path& programFolder, ProgramObjectsFactory makeObjects = nullptr);
    // Exit: writes everything back and frees the program-wide objects.
    void SaveProgramSettings();

    // Parts of the loading, callable alone.
    void LoadNumberLists();
    void BuildFieldNames();
    void LoadFolderSettings();
    void LoadToolSettings();
    void SaveToolSettings();
    void UserIdentitySettings(int read);
    void RuleStringSettings(int read);
    void FontListSettings(int read);
    void LoadBrushRecord(std::string_view name, docmodel::FillRecord& fill);
    void SaveBrushRecord(std::string_view name, const docmodel::FillRecord& fill);

    std::u16string ExpandDateTimeField(std::u16string_view name) const;
    static int IsFieldName(std::u16string_view name);

    // Getters of the default records.
    docmodel::PageProperties GetDefaultPageInfo() const;
    void SetDefaultPageInfo(const docmodel::PageProperties& page);
    docmodel::LineRecord GetDefaultLineAttr1() const { return currentPen_; }
    docmodel::LineRecord GetDefaultLineAttr2() const { return secondPen_; }
    docmodel::FillRecord GetDefaultFillAttr() const;
    int16_t GetCurrentDefault(int n) const;
    docmodel::ColorRecord GetDefaultColorRecord() const { return defaultColorRecord_; }
    docmodel::TextAttribute GetDefaultTextAttr() const;
    static docmodel::ColorRecord GetDefaultColor();
    // The 40-byte default shadow record, all zero until a tool sets it.
    std::array<uint8_t, 40> GetDefaultShadow() const { return defaultShadow_; }
    // The editing tools' own 32-byte current record.
    docmodel::LineRecord GetCurrentLineRecord() const { return toolLine_; }
    void SetCurrentLineRecord(const docmodel::LineRecord& record) { toolLine_ = record; }

    const IntSettings& ints() const { return ints_; }
    IntSettings& ints() { return ints_; }
    const TextSettings& texts() const { return texts_; }
    TextSettings& texts() { return texts_; }
    int systemLevel() const { return systemLevel_; }
    const std::filesystem::path& programFolder() const { return programFolder_; }
    const std::filesystem::path& masterFile() const { return masterFile_; }
    const std::string& defaultFontName() const { return defaultFontName_; }
    const std::vector<int>& numberingStyles() const { return numberingStyles_; }
    const std::vector<int>& dateTimeKinds() const { return dateTimeKinds_; }
    const std::vector<std::u16string>& fieldNames() const { return fieldNames_; }
    const std::vector<std::string>& thumbFolderHistory() const { return thumbHistory_; }
    std::array<std::vector<std::string>, 3>& customLists() { return customLists_; }
    const std::vector<docmodel::FillRecord>& brushHistory() const { return brushHistory_; }
    int brushHistoryCount() const { return brushCount_; }
    const docmodel::FillRecord& currentBrush() const { return currentBrush_; }
    const docmodel::FillRecord& currentGradient() const { return currentGradient_; }
    docmodel::DocEnvironment& doc() { return doc_; }
    ProgramObjects* programObjects() { return objects_.get(); }
    // The program's own run: palette files that cannot be read are told in a box, and a changed
    // custom palette is written back at exit. Off, palettes that cannot be read stay empty without a
    // word and nothing is written.
    void SetProgramRun(bool on) { programRun_ = on; }
    // "GuideLineShow", as an imported file gives it: kept for the settings and for new documents.
    void SetGuideLineShow(uint16_t value);

  private:
    void ReadIntTable(bool tools);
    void WriteIntTable(bool tools);
    void FillDefaultRecords();
    void PublishToDocument();
    bool ReadFill(std::string_view name, docmodel::FillRecord& fill, size_t size);
    void WriteFill(std::string_view name, const docmodel::FillRecord& fill, size_t size);
    void ReadStopTable(std::string_view name, docmodel::FillRecord& fill);
    void WriteStopTable(std::string_view name, const docmodel::FillRecord& fill);
    void LoadPalettes();

    platform::Services& services_;
    platform::SettingsStore& store_;
    docmodel::DocEnvironment& doc_;
    const docmodel::DocHooks* hooks_;
    int systemLevel_ = 3;
    IntSettings ints_;
    TextSettings texts_;
    std::filesystem::path programFolder_, masterFile_;
    std::string defaultFontName_;
    std::vector<int> numberingStyles_, dateTimeKinds_;
    std::vector<std::u16string> fieldNames_;
    bool fieldNamesBuilt_ = false;
    bool programRun_ = true;
    std::vector<std::string> thumbHistory_;
    std::array<std::vector<std::string>, 3> customLists_;

    docmodel::FillRecord currentBrush_, currentHatch_, currentGradient_, currentPattern_, currentVectorPattern_;
    docmodel::LineRecord currentPen_, secondPen_, toolLine_;
    docmodel::ColorRecord currentColor_, defaultColorRecord_;
    std::array<int16_t, 20> currentDefaults_{};
    std::array<uint8_t, 40> defaultShadow_{};
    std::vector<docmodel::FillRecord> brushHistory_;
    int brushCount_ = 0;
    docmodel::PageProperties defaultPage_;

    std::unique_ptr<ProgramObjects> objects_;
};

}  // namespace shell
