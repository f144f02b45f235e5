#pragma once
// The shade word that the parts of a shaded preset group carry in their fills.
#include <cstdint>

#include "docmodel/fwd.h"

namespace geometry {

// The shade word a group part's fill carries (at its 16th byte), signed.
int16_t GetFillShadeWord(const docmodel::FillRecord& fill);
void SetFillShadeWord(docmodel::FillRecord& fill, int16_t word);

}  // namespace geometry
