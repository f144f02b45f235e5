#pragma once
// The point-edit commands on a working list of edit-point records. Each returns 1 when it changed
// the list (the caller then writes the list into the path), else 0.
#include <cstdint>
#include <functional>
#include <vector>

#include "editing/edit_points.h"

namespace editing {

using EditList = std::vector<EditPoint>;

// What the commands need of the view.
struct PointCommandEnv {
    POINT clientCentre{};       // middle of the view's client area, document units
    int32_t offsetFor20px = 0;  // 20 device pixels in document units
    std::function<void(int message)> message;  // an OK message box by string number
};

// Commands by event code; the digit keys of the point-edit tool send them.
enum PointCommand : int {
    kCmdAddPoints = 1354,
    kCmdDeletePoints = 1355,
    kCmdStraighten = 1356,
    kCmdCurve = 1357,
    kCmdMergeOrWeld = 1358,
    kCmdBreak = 1359,
    kCmdSelectSubpaths = 1360,
    kCmdReverse = 1361,
    kCmdJoinEnds = 1362,
    kCmdFitRuns = 1363,
    kCmdSmooth = 1364,
};
inline constexpr int kNoEndsMessage = 6632;

// One command; 1360 gives the number of points it selected, the others 1 or 0.
int RunPointCommand(int command, EditList& list, const PointCommandEnv& env);

int CountSelectedPoints(const EditList& list);
int AddEditPoints(EditList& list, const PointCommandEnv& env);
int DeleteEditPoints(EditList& list);
int SetSegmentKind(EditList& list, int command);
int MergeEditPoints(EditList& list);
int WeldEndPoints(EditList& list);
int BreakAtEditPoints(EditList& list);
int SelectEditSubpaths(EditList& list);
int ReverseEditSubpaths(EditList& list);
int JoinEditEnds(EditList& list, const PointCommandEnv& env);
int FitEditRuns(EditList& list);
int SmoothEditPoints(EditList& list);

// Subpaths of a list: [first, last] record indices, consecutive.
struct Subpath {
    size_t first = 0, last = 0;
    bool closed = false;
};
std::vector<Subpath> FindSubpaths(const EditList& list);

}  // namespace editing
