#pragma once
// The one map between the toolkit's keys and virtual-key codes, for the show window, the edit window
// and the synthetic input sent to them.
#include "types/wintypes.h"

namespace platform::detail {

// The virtual-key code of a toolkit key (Backtab is Tab), 0 for a key without one.
UINT VirtualKeyOf(int toolkitKey);
// The toolkit key of a virtual-key code (Backtab for Tab with Shift); Qt::Key_unknown for none.
int ToolkitKeyOf(UINT vk, bool shift);

}  // namespace platform::detail
