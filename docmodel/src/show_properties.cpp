// What the slide show reads of a document: custom shows, slide timings, hidden slides, animation
// order; and the document's way into the PowerPoint import.
#include <algorithm>
#include <filesystem>

#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"

namespace docmodel {

namespace {

bool IsAnimated(const ObjectRecord& obj) { return obj.effect.has_value() && obj.effect->flags != 0; }

}  // namespace

int CVelmarDoc::GetCustomShowName(int n, std::string& name) const {
    if (n < 0 || n >= GetCustomShowCount()) return 0;
    const std::u16string& wide = namedSlideLists_[static_cast<size_t>(n)].name;
    name = platform::FromUtf16(wide);
    return 1;
}

int CVelmarDoc::SetCustomShow(int index, const NamedSlideList* record) {
    if (index < 0) {
        if (!record) return 0;
        namedSlideLists_.push_back(*record);
        return 1;
    }
    // Beyond the list there is nothing to replace or remove.
    if (index >= GetCustomShowCount()) return 0;
    if (record)
        namedSlideLists_[static_cast<size_t>(index)] = *record;
    else
        namedSlideLists_.erase(namedSlideLists_.begin() + index);
    return 1;
}

// A slide by index, n < 0 the current one; null outside the slides.
static PageRecord* ShowSlide(PageSet& slides, int n) { return slides.at(n < 0 ? slides.current : n); }

int CVelmarDoc::GetSlideTiming(TimingBlock& out, int n) {
    const PageRecord* page = ShowSlide(slides_, n);
    if (!page) return 0;
    out = page->timing;
    return 1;
}

int CVelmarDoc::SetSlideTiming(const TimingBlock& in, int n) {
    PageRecord* page = ShowSlide(slides_, n);
    if (!page) return 0;
    page->timing = in;
    return 1;
}

int CVelmarDoc::SetSlideHidden(bool hidden, int n) {
    PageRecord* page = ShowSlide(slides_, n);
    if (!page) return 0;
    page->props.hidden = hidden ? 1 : 0;
    return 1;
}

int CVelmarDoc::IsSlideHidden(int n) {
    const PageRecord* page = ShowSlide(slides_, n);
    return page && page->props.hidden ? 1 : 0;
}

// An index outside the slides means the current slide here.
static PageRecord* OrderSlide(PageSet& slides, int n) {
    PageRecord* page = slides.at(n);
    return page ? page : slides.at(slides.current);
}

int CVelmarDoc::IndexInAnimationOrder(int32_t id, int n) {
    const PageRecord* page = OrderSlide(slides_, n);
    if (!page) return -1;
    auto it = std::find(page->animationOrder.begin(), page->animationOrder.end(), id);
    return it == page->animationOrder.end() ? -1 : static_cast<int>(it - page->animationOrder.begin());
}

void CVelmarDoc::SyncAnimationOrder(int n) {
    PageRecord* page = OrderSlide(slides_, n);
    if (!page) return;
    std::vector<int32_t> animated;
    for (const auto& obj : page->objects)
        if (IsAnimated(*obj)) animated.push_back(obj->runningNumber);
    std::vector<int32_t>& order = page->animationOrder;
    if (animated.empty()) {
        order.clear();
        return;
    }
    if (animated.size() > order.size()) {
        for (int32_t id : animated)
            if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    } else if (animated.size() < order.size()) {
        std::vector<int32_t> kept;
        const size_t limit = std::min(order.size(), animated.size());
        for (size_t i = 0; i < limit; ++i)
            if (std::find(animated.begin(), animated.end(), order[i]) != animated.end()) kept.push_back(order[i]);
        // Nothing kept: the list stays as it was.
        if (!kept.empty()) order = std::move(kept);
    }
}

void CVelmarDoc::SortPageAnimations(int n) {
    PageRecord* page = n < 0 ? slides_.at(slides_.current) : slides_.at(n);
    if (!page) return;
    std::vector<int32_t> animated;
    for (const auto& obj : page->objects)
        if (IsAnimated(*obj)) animated.push_back(obj->runningNumber);
    std::vector<int32_t> order;
    order.reserve(animated.size());
    const auto listed = [&order](int32_t id) { return std::find(order.begin(), order.end(), id) != order.end(); };
    for (int32_t id : page->animationOrder)
        if (std::find(animated.begin(), animated.end(), id) != animated.end() && !listed(id)) order.push_back(id);
    for (int32_t id : animated)
        if (!listed(id)) order.push_back(id);
    page->animationOrder = std::move(order);
}

int CVelmarDoc::ImportPowerPoint(const FileImporter& reader, platform::FileDescriptor file,
                                 const std::filesystem::path& path, int mode, ReadMessage& message) {
    DeleteAllSlides();
    SetCutShort(false);
    if (AppendSlide() < 0) return 0;
    InitFirstSlide(*slides_.at(0));
    const int result = reader ? reader(*this, std::move(file), path, mode, message) : 0;
    if (result) {
        EnsureMasterPages(false);
        ApplyDefaultLayout();
    }
    return result;
}

void DeleteFilesInList(KWStringList& list) {
    while (!list.IsEmpty()) {
        std::unique_ptr<base::CObject> head(list.RemoveHead());
        const auto* path = dynamic_cast<const KWString*>(head.get());
        if (!path || path->GetLength() == 0) continue;
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(platform::FromUtf16(path->View(), platform::CodePage::Utf8)), ec);
    }
}

}  // namespace docmodel
