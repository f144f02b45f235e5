#pragma once
// Private to the native reader: the pictures of old files.
#include "docmodel/bin_cache.h"
#include "docmodel/velmar_doc.h"

namespace docmodel {

// Files below 784 embed their pictures' frames: each becomes a binary item.
void FixUpOldFile(CVelmarDoc& doc, CVelmarDocBinCache& items);

}  // namespace docmodel
