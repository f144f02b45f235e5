// Players: the real one from the media module, loaded on first use, and the recording one of tests.
#include "platform/media.h"

#include <dlfcn.h>

#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/media_module/media_module.h"
#include "platform/window.h"

namespace platform {

namespace {

// The module lies beside the program once installed; a program of the build tree takes the one the
// build made. No other place is searched, so no setting can point the program at other code.
std::string MediaModulePath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path beside = exe.parent_path() / PEMORA_MEDIA_MODULE_NAME;
    if (std::filesystem::exists(beside, ec)) return beside.string();
    // The program's path has its links resolved: so has the build folder's, to compare with it.
    const std::string build = std::filesystem::weakly_canonical(PEMORA_BUILD_DIR, ec).string() + "/";
    if (!ec && exe.string().compare(0, build.size(), build) == 0) return PEMORA_MEDIA_MODULE_BUILT;
    return {};
}

// The module's entry, looked up once; null when it cannot be loaded (told once).
MakeMediaPlayer MediaModule() {
    static const MakeMediaPlayer entry = [] () -> MakeMediaPlayer {
        const std::string path = MediaModulePath();
        // Never closed: the toolkit's media plugins stay loaded for the life of the process.
        void* module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        auto found = module ? reinterpret_cast<MakeMediaPlayer>(dlsym(module, kMediaModuleEntry)) : nullptr;
        if (!found)
            std::fprintf(stderr, "media: no media module%s%s\n", path.empty() ? "" : ": ",
                         path.empty() ? "" : dlerror());
        return found;
    }();
    return entry;
}

class RecordingPlayer final : public MediaPlayer {
  public:
    explicit RecordingPlayer(std::vector<std::string>& log) : log_(log) {}
    void SetFileName(const std::string& path) override { log_.push_back("file " + path); }
    void SetPlayCount(int count) override { log_.push_back("count " + std::to_string(count)); }
    void Play() override { log_.push_back("play"); }
    void Stop() override { log_.push_back("stop"); }
    void ShowVideo(const RECT& r) override {
        log_.push_back("video " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                       std::to_string(r.right) + "," + std::to_string(r.bottom));
    }
    void Hide() override { log_.push_back("hide"); }
    MediaState State() const override { return MediaState::Idle; }

  private:
    std::vector<std::string>& log_;
};

}  // namespace

std::unique_ptr<MediaPlayer> QtMediaService::CreatePlayer(Window* parent) {
    // The GStreamer back end, unless the user chose another; read when the first player is made.
    if (!std::getenv("QT_MEDIA_BACKEND")) setenv("QT_MEDIA_BACKEND", "gstreamer", 0);
    const MakeMediaPlayer make = MediaModule();
    if (!make) return nullptr;
    std::unique_ptr<MediaPlayer> player;
    make(parent ? parent->Widget() : nullptr, &player);
    return player;
}

std::unique_ptr<MediaPlayer> RecordingMediaService::CreatePlayer(Window*) {
    if (unavailable) return nullptr;
    return std::make_unique<RecordingPlayer>(log_);
}

}  // namespace platform
