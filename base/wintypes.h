#pragma once
// The value types live below base and platform; this name stays for the code that includes it here.
#include "types/wintypes.h"
