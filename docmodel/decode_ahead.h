#pragma once
// Still pictures of a document decoded on worker threads before they are drawn. A worker decodes its own
// copy of an item's bytes and touches nothing else; the item takes the result on the drawing thread the
// first time it decodes, exactly as if it had decoded there.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/image.h"

namespace docmodel {

class CVelmarDoc;
class CVelmarDocBinCache;

// The items of the pictures and picture fills that drawing the slides in turn meets (each slide's master
// first), each once, in the order first met. With `slides`, only those slides (0-based), in that order.
std::vector<uint16_t> SlidePictureItems(CVelmarDoc& doc);
std::vector<uint16_t> SlidePictureItems(CVelmarDoc& doc, const std::vector<int>& slides);

class PictureDecodeAhead {
  public:
    // Decodes the items of `order` that are still PNG or JPEG pictures, in that order, on `threads`
    // workers (one at least); results not yet taken hold about `budget` bytes of pixels at most (one
    // picture beyond it when nothing else is held).
    PictureDecodeAhead(CVelmarDocBinCache& cache, std::vector<uint16_t> order, int threads, int64_t budget);
    // Decodes not yet started are dropped: their items decode for themselves.
    ~PictureDecodeAhead();
    PictureDecodeAhead(const PictureDecodeAhead&) = delete;
    PictureDecodeAhead& operator=(const PictureDecodeAhead&) = delete;

    // Appends items to the order, each once.
    void Add(const std::vector<uint16_t>& items);

    // Hands out further decodes as far as taken results free the budget; called on the drawing thread
    // between drawings.
    void Feed();

  private:
    struct Job {
        std::vector<uint8_t> bytes;
        std::promise<std::optional<platform::Picture>> result;
    };
    struct Held {
        uint16_t id;
        int64_t bytes;
    };
    void Work(std::stop_token stop);

    CVelmarDocBinCache& cache_;
    std::vector<uint16_t> order_;
    int64_t budget_;
    size_t next_ = 0;  // the next place in order_ to look at
    std::vector<Held> held_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Job> jobs_;
    std::vector<std::jthread> workers_;
};

}  // namespace docmodel
