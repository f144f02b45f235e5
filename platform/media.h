#pragma once
// Media service: one player per show window, for sounds and for movies shown in a box of the window.
// Playing fails softly: a missing device, an error or a missing codec is logged and nothing plays.
#include <memory>
#include <string>
#include <vector>

#include "types/wintypes.h"

namespace platform {

class Window;

// Where a player is with its medium.
enum class MediaState { Idle, Playing, Ended, Failed };

class MediaPlayer {
  public:
    virtual ~MediaPlayer() = default;
    virtual void SetFileName(const std::string& path) = 0;
    // How many times the medium plays; 0 repeats it until stopped.
    virtual void SetPlayCount(int count) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // The video area, in the window's client pixels, shown; Hide takes it away.
    virtual void ShowVideo(const RECT& box) = 0;
    virtual void Hide() = 0;
    virtual MediaState State() const = 0;
};

class MediaService {
  public:
    virtual ~MediaService() = default;
    // A player whose video lies over `parent` (none: sound only); null when there is none to make.
    virtual std::unique_ptr<MediaPlayer> CreatePlayer(Window* parent) = 0;
};

// Plays through the toolkit's multimedia on its GStreamer back end. A medium that cannot be played is
// written to standard error as "media: cannot play 'PATH': REASON".
class QtMediaService final : public MediaService {
  public:
    std::unique_ptr<MediaPlayer> CreatePlayer(Window* parent) override;
};

// Players that keep their calls, one line each ("file PATH", "count N", "play", "stop",
// "video L,T,R,B", "hide"), in the service's log.
class RecordingMediaService final : public MediaService {
  public:
    std::unique_ptr<MediaPlayer> CreatePlayer(Window* parent) override;
    std::vector<std::string>& Log() { return log_; }
    // No player can be made (a machine without the media component).
    bool unavailable = false;

  private:
    std::vector<std::string> log_;
};

}  // namespace platform
