#pragma once
// The editing layer's input: a 16-bit event code, a 32-bit argument (input flags for pointer events)
// and a pointer (a device point for pointer events, a record for commands, null for queries).
#include <cstdint>

namespace editing {

enum ToolEvent : uint16_t {
    kEvCreateDefault = 1325,
    kEvSelectPrev = 1326,
    kEvSelectNext = 1327,
    kEvDelete = 1328,
    kEvCancel = 1329,
    kEvMove = 1331,
    kEvPress = 1332,
    kEvRelease = 1333,
    kEvPressRight = 1334,
    kEvReleaseRight = 1335,
    kEvToolLeft = 1336,
    kEvToolEntered = 1337,
    kEvEraseFeedback = 1344,
    kEvEraseFeedbackDC = 1345,
    kEvDrawFeedback = 1346,
    kEvDrawFeedbackDC = 1347,
    kEvDrawOverlay = 1350,
    kEvViewChanged = 1351,
    kEvDoubleClick = 1352,
    kEvBandQuery = 1353,
    kEvObjectChanged = 1369,
    kEvLeaveIfGone = 1370,
    kEvNudgeLeft = 1374,
    kEvNudgeRight = 1375,
    kEvNudgeUp = 1376,
    kEvNudgeDown = 1377,
    kEvCurrentObject = 1380,
    kEvDocumentChanged = 1382,
    kEvKeyTyped = 1384,
    kEvRelayoutAt = 1397,
    kEvRelayout = 1398,
    kEvFont = 1404,
    kEvToggleTextFlags = 1407,
    kEvPlaceEditor = 1408,
    kEvReadFormat = 1409,
    kEvReadLayoutWord = 1410,
    kEvReflow = 1411,
    kEvApplyAttribute = 1412,
    kEvTextFormat = 1413,
    kEvInsertString = 1415,
    kEvColour = 1416,
    kEvCreate = 1421,
    kEvAlive = 1422,
    kEvEndCellEdit = 1431,
    kEvCellFormat8 = 1432,
    kEvCellFormat32 = 1433,
    kEvCellFormat16 = 1434,
    kEvCellRangeDrag = 1442,
};

enum InputFlag : uint32_t {
    kInvertSnap = 0x10000,
    kCopyOrSymmetric = 0x20000,
    kConstrain = 0x40000,
    kThroughTransform = 0x100000,
    kSnapCreation = 0x200000,
};

// Tool modes of the tool state.
enum ToolMode : uint16_t {
    kModeSelect = 0,
    kModePointEdit = 1,
    kModeLine = 3,
    kModePolyline = 4,
    kModeFreehand = 5,
    kModeTextBox = 12,
    kModeTable = 16,
    kModeRotate = 17,
    kModeShapeHandles = 18,
    kModeTableCreate = 22,
    kModeCrop = 24,
    kModeCount = 25,
};

// Tracking states of the common handler.
enum TrackState : int32_t {
    kTrackIdle = 0,
    kTrackCrop = 95,
    kTrackHandles = 100,
};

}  // namespace editing
