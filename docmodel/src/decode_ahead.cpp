#include "docmodel/decode_ahead.h"

#include <algorithm>
#include <exception>

#include "docmodel/bin_cache.h"
#include "docmodel/native_reader.h"
#include "docmodel/records.h"
#include "docmodel/velmar_doc.h"

namespace docmodel {
namespace {

// The pixel bytes a decode of the item would make, for still PNG and JPEG pictures whose header tells
// their size; nothing for the rest, which decode where they are drawn.
std::optional<int64_t> StillPictureBytes(const CVelmarCacheItem& item) {
    if (item.Data().empty() || item.DecodeFailed() || item.HasDecodedAhead() || item.FrameCount() > 0)
        return std::nullopt;
    const platform::ImageFormat format = platform::SniffImageFormat(item.Data());
    if (format != platform::ImageFormat::Png && format != platform::ImageFormat::Jpeg) return std::nullopt;
    const auto size = platform::HeaderPictureSize(item.Data());
    // Very large ones are left to the drawing, which knows whether they can be had at all.
    if (!size || int64_t{size->first} * size->second > int64_t{1} << 26) return std::nullopt;
    return int64_t{size->first} * size->second * 4;
}

void AddItem(uint16_t id, std::vector<uint16_t>& out) {
    if (id != 0 && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
}

void AddObjectItems(const ObjectRecord& obj, std::vector<uint16_t>& out) {
    if (const auto* pic = obj.as<PictureData>()) {
        if (pic->itemNumber > 0) AddItem(static_cast<uint16_t>(pic->itemNumber & 0xFFFF), out);
    } else if (const ObjectChain* members = GroupMembers(obj)) {
        for (const auto& m : *members) AddObjectItems(*m, out);
    } else if (const auto* table = obj.as<TableData>()) {
        for (const auto& cell : table->cells) AddItem(GetFillItemId(cell.fill), out);
    }
    if (const FillRecord* fill = ObjectFill(obj)) AddItem(GetFillItemId(*fill), out);
}

void AddPageItems(const PageRecord& page, bool objects, std::vector<uint16_t>& out) {
    AddItem(GetFillItemId(page.props.background), out);
    if (objects)
        for (const auto& obj : page.objects) AddObjectItems(*obj, out);
}

}  // namespace

std::vector<uint16_t> SlidePictureItems(CVelmarDoc& d) {
    std::vector<int> all(static_cast<size_t>(std::max<int>(d.slides().count(), 0)));
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    return SlidePictureItems(d, all);
}

std::vector<uint16_t> SlidePictureItems(CVelmarDoc& d, const std::vector<int>& slides) {
    std::vector<uint16_t> out;
    for (const int i : slides) {
        const PageRecord* slide = d.slides().at(i);
        if (!slide) continue;
        if (const PageRecord* master = d.masters().at(slide->props.master - 1))
            AddPageItems(*master, slide->props.pageFlags & 1, out);
        AddPageItems(*slide, true, out);
    }
    return out;
}

PictureDecodeAhead::PictureDecodeAhead(CVelmarDocBinCache& cache, std::vector<uint16_t> order, int threads,
                                       int64_t budget)
    : cache_(cache), order_(std::move(order)), budget_(budget) {
    for (int i = 0; i < std::max(threads, 1); ++i)
        workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
}

PictureDecodeAhead::~PictureDecodeAhead() {
    for (auto& w : workers_) w.request_stop();
    wake_.notify_all();
    workers_.clear();  // joins; the jobs left break their promises when they go
}

void PictureDecodeAhead::Work(std::stop_token stop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // Once stopped, what is left is dropped rather than decoded for nobody.
            if (!wake_.wait(lock, stop, [this] { return !jobs_.empty(); }) || stop.stop_requested()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job.result.set_value(platform::DecodePicture(job.bytes));
        } catch (...) {
            job.result.set_exception(std::current_exception());
        }
    }
}

void PictureDecodeAhead::Add(const std::vector<uint16_t>& items) {
    for (const uint16_t id : items) AddItem(id, order_);
}

void PictureDecodeAhead::Feed() {
    // A result is taken (or dropped with its item's data) once the item no longer waits for it.
    int64_t holding = 0;
    std::erase_if(held_, [&](const Held& h) {
        const CVelmarCacheItem* item = cache_.FindItem(h.id);
        if (!item || !item->HasDecodedAhead()) return true;
        holding += h.bytes;
        return false;
    });
    for (; next_ < order_.size(); ++next_) {
        CVelmarCacheItem* item = cache_.FindItem(order_[next_]);
        const std::optional<int64_t> bytes = item ? StillPictureBytes(*item) : std::nullopt;
        if (!bytes) continue;
        if (!held_.empty() && holding + *bytes > budget_) break;
        Job job{{item->Data().begin(), item->Data().end()}, {}};
        item->SetDecodedAhead(job.result.get_future());
        held_.push_back({item->GetId(), *bytes});
        holding += *bytes;
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
}

}  // namespace docmodel
