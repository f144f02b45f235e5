#include "shell/src/setting_tables.h"

namespace shell::detail {

namespace {

using S = IntSettings;

constexpr IntSetting kFirst[] = {
    {"MaxUndoBuffer", &S::maxUndoBuffer, 20},
    {"MaxHistoryFile", &S::maxHistoryFile, 10},
    {"ShowStartupDialog", &S::showStartupDialog, 1},
    {"ShowNewPresentationMode", &S::showNewPresentationMode, 0},
    {"nSkinIndex", &S::skinIndex, 0},
    {"bFontPreview", &S::fontPreview, 1},
    {"bFontRecent", &S::fontRecent, 1},
    {"nFontRecentCount", &S::fontRecentCount, 5},
    {"bFontVertical", &S::fontVertical, 0},
    {"AutoSave", &S::autoSave, 1},
    {"AutoSaveDur", &S::autoSaveDur, 10},
    {"SaveOnIdle", &S::saveOnIdle, 1},
    {"SaveOnIdleDur", &S::saveOnIdleDur, 30},
    {"SaveBackup", &S::saveBackup, 0},
    {"SlideShowMonitorIndex", &S::slideShowMonitorIndex, 0},
    {"SelectFullEnclosed", &S::selectFullEnclosed, 1, kNarrow},
    {"ResizeAfterDraw", &S::resizeAfterDraw, 1, kNarrow},
    {"BlockConstrain", &S::blockConstrain, 4, kNarrow},
    {"CurveFitError", &S::curveFitError, 20, kNarrow},
    {"CurveFitLineThreshold", &S::curveFitLineThreshold, 50, kNarrow},
    {"CurveFitBy", &S::curveFitBy, 2, kNarrow},
    {"DuplicateOffsetX", &S::duplicateOffsetX, 6450},
    {"DuplicateOffsetY", &S::duplicateOffsetY, 6450},
    {"CrossHair", &S::crossHair, 0, kNarrow},
    {"KeyboardMoveX", &S::keyboardMoveX, 645},
    {"KeyboardMoveY", &S::keyboardMoveY, 645},
    {"CropMarkMarginMM", &S::cropMarkMarginMM, 10, kWide, Range::ElseDefault, 3, 100},
    {"ThumbnailMarginMM", &S::thumbnailMarginMM, 10, kWide, Range::ElseDefault, 1, 100},
    {"PrintTitleMarginMM", &S::printTitleMarginMM, 10, kWide, Range::ElseDefault, 5, 100},
    {"MaxWMFExtSize", &S::maxWMFExtSize, 1440, kWide, Range::Clamp, 100, 10000},
    {"TipofDayIndex", &S::tipOfDayIndex, 0, kWriteOnly},
    {"TipofDay", &S::tipOfDay, 0, kWriteOnly},
    {"UseLargeToolbar", &S::useLargeToolbar, 0, kWriteOnly},
    {"LogoSound", &S::logoSound, 0, kWriteOnly},
    {"PageSizeIndex", &S::pageSizeIndex, 0},
    {"PageSizeX", &S::pageSizeX, 600},
    {"PageSizeY", &S::pageSizeY, 480},
    {"ShowConnectablePoints", &S::showConnectablePoints, 1, kNarrow},
    {"UseSystemDithering", &S::useSystemDithering, 1, kNarrow},
    {"Dimension", &S::dimension, 1, kNarrow, Range::ElseDefault, 1, 4},
    {"PageBorder", &S::pageBorder, 1, kNarrow},
    {"RulerShow", &S::rulerShow, 1, kNarrow},
    {"PositiveRuler", &S::positiveRuler, 0, kNarrow},
    {"GuideLineShow", &S::guideLineShow, 0, kNarrow},
    {"nSameGridRatio", &S::sameGridRatio, 1, kNarrow},
    {"GridType", &S::gridType, 0, kNarrow},
    {"GridSnapMode", &S::gridSnapMode, 1, kNarrow},
    {"GridIntervalX", &S::gridIntervalX, 1290},
    {"GridIntervalY", &S::gridIntervalY, 1290},
    {"GridOffsetX", &S::gridOffsetX, 0},
    {"GridOffsetY", &S::gridOffsetY, 0},
    {"PSFilterOption", &S::psFilterOption, 13},
    {"PSFilterCurveFitError", &S::psFilterCurveFitError, 30},
    {"PSFilterLineThreshold", &S::psFilterLineThreshold, 30},
    {"LastCharSelectIdx", &S::lastCharSelectIdx, 0},
};

constexpr IntSetting kTools[] = {
    {"lastOpenFileIndex", &S::lastOpenFileIndex, 1},
    {"lastImportFileIndex", &S::lastImportFileIndex, 1},
    {"lastPatternFileIndex", &S::lastPatternFileIndex, 1},
    {"lastExportFileIndex", &S::lastExportFileIndex, 1},
    {"lastPrintFileIndex", &S::lastPrintFileIndex, 1},
    {"lastMetaFormat", &S::lastMetaFormat, 1},
    {"LastObjectSelectType", &S::lastObjectSelectType, 0},
    {"ThumbnailMode", &S::thumbnailMode, 1},
    {"ThumbnailSort", &S::thumbnailSort, 1},
    {"PrinterSetting", &S::printerSetting, 1},
    {"PrinterPaper", &S::printerPaper, 0},
    {"PrinterCopies", &S::printerCopies, 1},
    {"ShadowAngle", &S::shadowAngle, 3150},
    {"ShadowDepth", &S::shadowDepth, 3225},
    {"HFApplyAllSlide", &S::hfApplyAllSlide, 0},
    {"HFNotApplyCoverSlide", &S::hfNotApplyCoverSlide, 0},
    {"bNewSlideDialogQuery", &S::newSlideDialogQuery, 1},
    {"nNewSlideIndex", &S::newSlideIndex, 0},
    {"WindowLeft", &S::windowLeft, 0},
    {"WindowTop", &S::windowTop, 0},
    {"WindowRight", &S::windowRight, 0},
    {"WindowBottom", &S::windowBottom, 0},
    {"WindowMaximized", &S::windowMaximized, 0},
    {"ViewMaximized", &S::viewMaximized, 1},
    {"InformationBox", &S::informationBox, 1, kNarrow, Range::ElseZero, 0, 2},
    {"PaletteShow", &S::paletteShow, 1, kNarrow},
    {"PaletteType", &S::paletteType, 7, kNarrow},
    {"TwoLineColorBar", &S::twoLineColorBar, 1, kNarrow | kReadOnly},
};

constexpr IntSetting kDialog[] = {
    {"ObjectSizeonDlgX", &S::objectSizeOnDlgX, 12901},
    {"ObjectSizeonDlgY", &S::objectSizeOnDlgY, 12901},
    {"ObjectOriginonDlg", &S::objectOriginOnDlg, 1},
};

}  // namespace

std::span<const IntSetting> FirstBlock() {
    return kFirst;
}
std::span<const IntSetting> ToolBlock() {
    return kTools;
}
std::span<const IntSetting> DialogBlock() {
    return kDialog;
}

int32_t ApplyRange(const IntSetting& s, int32_t v) {
    switch (s.range) {
        case Range::None:
            return v;
        case Range::ElseDefault:
            return v < s.lo || v > s.hi ? s.def : v;
        case Range::ElseZero:
            return v < s.lo || v > s.hi ? 0 : v;
        case Range::Clamp:
            return v < s.lo ? s.lo : v > s.hi ? s.hi : v;
    }
    return v;
}

}  // namespace shell::detail
