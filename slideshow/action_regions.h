#pragma once
// Clickable regions of a slide and what their actions hand to the desktop, the frame clock of
// animated pictures, and the rehearsal clock.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "docmodel/fwd.h"
#include "platform/region.h"
#include "types/wintypes.h"

namespace platform {
class Services;
}

namespace slideshow {

enum : uint16_t { kTriggerTip = 1, kTriggerClick = 2 };
enum : uint16_t { kActionJump = 2, kActionWeb = 3, kActionOpen = 4, kActionMedia = 5, kActionMail = 8, kActionCustomShow = 9 };
enum : uint16_t { kJumpFirst = 0xFFF1, kJumpPrevious = 0xFFF2, kJumpNext = 0xFFF3, kJumpLast = 0xFFF4, kJumpEnd = 0xFFF5 };

// One region of the current slide with its action; the object is the slide's, not owned.
class CSlideObjectAction {
  public:
    CSlideObjectAction() = default;
    // The region's bounding box becomes the box; without a region the box stays empty. The entry's
    // text is read to its first zero, at most 256 characters.
    CSlideObjectAction(const platform::Region* region, const docmodel::ActionEntry* action,
                       docmodel::ObjectRecord* object);

    bool HitTest(POINT point) const;

    uint16_t trigger = 0;
    uint16_t kind = 0;
    uint16_t parameter = 0;
    std::u16string text;
    uint16_t soundId = 0;
    uint16_t soundItem = 0;
    std::u16string soundFile;
    docmodel::ObjectRecord* object = nullptr;
    RECT box{};
    std::optional<platform::Region> region;
};

// Milliseconds from `then` to `now` on the 32-bit tick, across its wrap.
inline DWORD TickDiff(DWORD now, DWORD then) {
    return static_cast<DWORD>(now - then);
}

// The address a web action opens: http and https only, "www." gets "http://"; nothing otherwise.
std::optional<std::string> WebAddressOf(std::u16string_view text);
// "mailto:" and the address alone (what follows a '?' is dropped), percent-encoded; nothing for an
// empty address.
std::optional<std::string> MailAddressOf(std::u16string_view text);
// A file that would run as a program: the exec bit, an ELF or "#!" start, a desktop entry, or a
// Windows program or script extension.
bool IsProgramFile(const std::filesystem::path& path);

// The rehearsal clock: whole seconds on the monotonic tick of `services` since Start.
class CStopWatch {
  public:
    explicit CStopWatch(platform::Services& services);
    void Start();
    // The seconds since Start; true when they changed (the text is formatted anew).
    bool Tick();
    void Stop() { running_ = false; }
    bool Running() const { return running_; }
    void FormatTime(std::u16string& out) const;
    const std::u16string& Text() const { return text_; }
    // Tests: a clock that has run this long.
    void SetElapsed(uint32_t seconds);

  private:
    platform::Services& services_;
    uint32_t startTick_ = 0;
    std::u16string text_;
    uint32_t base_ = 0;
    uint32_t elapsed_ = 0;
    bool running_ = false;
};

}  // namespace slideshow
