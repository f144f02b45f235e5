#pragma once
// Operations on all objects of a page: new objects on a page, copying and deleting a page's objects,
// the union of their frames, and the animated pictures of a slide with its master.
#include <cstdint>
#include <vector>

#include "docmodel/page_record.h"
#include "docmodel/fwd.h"

namespace docmodel {

class CVelmarDoc;

// A new record on the page's current layer, appended; null when the page refuses it (it is freed).
ObjectRecord* NewObjectOnPage(CVelmarDoc& doc, PageRecord& page);
// Copies every object of source to the end of destination, in order, each on its source's layer; a
// copy the destination refuses is freed and left out. The copies go to `out` when given. The count.
int CopyPageObjects(CVelmarDoc& doc, PageRecord& destination, const PageRecord& source,
                    std::vector<ObjectRecord*>* out);
// Deletes every object of the page; the count.
int DeletePageObjects(PageRecord& page);
// Union of the stored frames of the page's top-level objects; the count (0 leaves out untouched).
int GetObjectsBounds(const PageRecord& page, RECT& out);
// The delay of frame n of a picture object: from its own frame table, else from its item; 0 when
// there is neither or n lies past the frames.
uint32_t GetFrameDelay(CVelmarDoc& doc, const ObjectRecord& picture, int n);
// The multi-frame pictures drawn one frame at a time on slide n and its master, groups entered; the
// number collected.
int CollectAnimatedPictures(CVelmarDoc& doc, int n, std::vector<ObjectRecord*>& out);

}  // namespace docmodel
