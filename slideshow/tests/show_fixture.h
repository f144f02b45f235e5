#pragma once
// The show window played with synthetic input on small documents, on a fake clock, with recording
// shell and media services. Slides are drawn in their own colours and objects, unless left out, as
// rectangles of their own colours at their bounds (taken as device pixels).
#include <gtest/gtest.h>

#include "slideshow/slide_show.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/native_reader.h"
#include "docmodel/object_ops.h"
#include "docmodel/tests/support/native_composer.h"
#include "docmodel/velmar_doc.h"
#include "platform/clock.h"
#include "platform/dc.h"
#include "platform/font.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/window.h"
#include "slideshow/context.h"
#include "slideshow/show_seams.h"

namespace show_test {

using namespace slideshow;
using platform::SendKey;

// Each slide in its own colour; remembers what it was asked to leave out.
inline COLORREF SlideColour(int slide) { return RGB(20 + 30 * slide, 90, 160); }
inline COLORREF ObjectColour(int32_t number) { return RGB(200, 10 * number, 40); }

struct TestDrawer final : PageDrawer {
    RECT DrawPageToDC(docmodel::CVelmarDoc& doc, int slide, platform::DeviceContext& dc, const RECT& client,
                      uint32_t flags, std::span<const int32_t> leftOut) override {
        if (onDraw) onDraw(slide);
        dc.FillSolidRect(client, SlideColour(slide));
        if (const docmodel::PageRecord* page = doc.slides().at(slide))
            for (const auto& obj : page->objects)
                if (std::find(leftOut.begin(), leftOut.end(), obj->runningNumber) == leftOut.end()) Draw(dc, *obj);
        lastFlags = flags;
        leftOuts.emplace_back(leftOut.begin(), leftOut.end());
        slides.push_back(slide);
        return client;
    }
    // What the drawings of one slide left out, in order.
    std::vector<std::vector<int32_t>> LeftOutsOf(int slide) const {
        std::vector<std::vector<int32_t>> out;
        for (size_t i = 0; i < slides.size(); ++i)
            if (slides[i] == slide) out.push_back(leftOuts[i]);
        return out;
    }
    RECT DrawObjectAlone(docmodel::CVelmarDoc&, int, platform::DeviceContext& dc, const RECT&,
                         docmodel::ObjectRecord& obj) override {
        Draw(dc, obj);
        return obj.bounds;
    }
    platform::Region ObjectRegion(docmodel::CVelmarDoc&, int, const RECT&, const docmodel::ObjectRecord& obj) override {
        return platform::Region::Rect(obj.bounds);
    }
    // A held action button draws in its pressed look: here the colour's complement.
    static void Draw(platform::DeviceContext& dc, const docmodel::ObjectRecord& obj) {
        if (obj.bounds.right <= obj.bounds.left) return;
        const auto* button = obj.as<docmodel::ActionButtonData>();
        const COLORREF c = ObjectColour(obj.runningNumber);
        dc.FillSolidRect(obj.bounds, button && (button->state & 2) ? (~c & 0xFFFFFF) : c);
    }
    uint32_t lastFlags = 0;
    std::function<void(int slide)> onDraw;       // as each drawing starts
    std::vector<std::vector<int32_t>> leftOuts;  // of every drawing
    std::vector<int> slides;                     // of every drawing
};

struct DialogHost final : ShowHost {
    void PostShowFinished() override { ++finished; }
    bool RunPrintDialog(platform::Window&) override {
        if (during) during();
        return true;
    }
    bool RunAboutDialog(platform::Window&) override { return true; }
    std::function<void()> during;
    int finished = 0;
};

constexpr SIZE kSize{160, 120};

class ShowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scoped_.Time(clock_).Messages(messages_).Shell(shell_).Media(media_);
    }
    void TearDown() override {
        if (show_) show_->EndShow(FALSE);
        platform::RunEventLoopFor(0);
    }
    void Slides(int n) {
        while (doc_->slides().count() < n) doc_->AppendSlide();
        for (int i = 0; i < n; ++i) {
            docmodel::TimingBlock t;
            doc_->SetSlideTiming(t, i);
        }
    }
    void Timing(int slide, uint16_t type, uint16_t word = 0, uint8_t speed = 1, uint8_t dir = 0) {
        docmodel::TimingBlock t;
        t.transition = type;
        t.timingWord = word;
        t.speed = speed;
        t.direction = dir;
        doc_->SetSlideTiming(t, slide);
    }
    void Settings(const ShowSettings& s) { s.Write(doc_->showSettings()); }
    // An object of `kind` at `bounds` (device pixels) on a slide.
    docmodel::ObjectRecord* AddObject(int slide, int32_t number, RECT bounds, uint16_t kind = docmodel::kRectangle) {
        auto obj = std::make_unique<docmodel::ObjectRecord>();
        obj->setKind(kind);
        obj->runningNumber = number;
        obj->bounds = bounds;
        docmodel::ObjectRecord* raw = obj.get();
        doc_->slides().at(slide)->objects.push_back(std::move(obj));
        return raw;
    }
    void Begin(int mode = 0, SIZE size = kSize) {
        show_ = new CSlideShow(context_, u"show", mode, -1, -1, false, size);
        show_->UsePageDrawer(drawer_);
        if (host_) show_->UseHost(host_);
        show_->Window().UseManualTimers(&clock_);
        show_->onShowEnded = [this] { ended_ = true; };
        show_->onSlideShown = [this](int s) { shown_.push_back(s); };
        show_->Start(doc_.get());
        Run(20);
    }
    void Run(int ms) {
        if (show_ && !ended_) show_->Window().RunTimers(ms);
        Settle();
    }
    // Posted commands and the deferred deletion run; a show that ended is gone.
    void Settle() {
        platform::RunEventLoopFor(0);
        if (ended_) show_ = nullptr;
    }
    void Keys(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            ASSERT_TRUE(show_) << "show ended before " << n;
            ASSERT_TRUE(SendKey(show_->Window(), n)) << n;
            Settle();
        }
    }
    void Click(int button, bool control = false) {
        platform::SendMouseButton(show_->Window(), button, true, {10, 10}, control);
        if (!ended_) platform::SendMouseButton(show_->Window(), button, false, {10, 10}, control);
        Settle();
    }
    COLORREF ScreenAt(int x, int y) { return show_->Window().Backing().GetPixel(x, y); }

    platform::FakeClock clock_;
    platform::RecordingMessageSink messages_;
    platform::RecordingShellService shell_;
    platform::RecordingMediaService media_;
    platform::ScopedServices scoped_;
    TestDrawer drawer_;
    // What the fixture's shows share (on the services above), and the host each is given, if any.
    std::shared_ptr<ShowContext> context_ = std::make_shared<ShowContext>(platform::Services::Current());
    std::shared_ptr<ShowHost> host_;
    std::unique_ptr<docmodel::CVelmarDoc> doc_ = std::make_unique<docmodel::CVelmarDoc>();
    CSlideShow* show_ = nullptr;
    bool ended_ = false;
    std::vector<int> shown_;
};

}  // namespace show_test
