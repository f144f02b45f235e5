#pragma once
// What the test tools print of an imported page: its shapes and the texts of its text bodies.
#include <functional>
#include <string>
#include <vector>

#include "pptimport/ppt_page.h"

namespace pptimport {

// The shapes of the page's shape tree: members of groups count, a group's own record does not.
int32_t CountShapes(const CPptDrawObjectCtrl& page);

// The shapes of the page's shape tree in the order CountShapes counts them.
std::vector<const ObjectItem*> PageShapes(const CPptDrawObjectCtrl& page);

// Whether one of the shape's actions plays a sound: its own medium or a sound of the action.
bool PlaysSound(const drawObject& shape);

// The text of each text body in shape-tree order, paragraph breaks as "\n".
std::vector<std::u16string> PageTexts(const CPptDrawObjectCtrl& page);

}  // namespace pptimport
