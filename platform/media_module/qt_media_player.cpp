// The media back end, a module of its own: the toolkit's multimedia and what it pulls in (the sound
// server's client, the codec pipeline) are linked when the first medium plays, not at start.
#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "platform/media_module/media_module.h"

// Last: it defines TRUE and FALSE as macros.
#include <glib.h>

namespace platform {

namespace {

class QtMediaPlayer final : public MediaPlayer {
  public:
    explicit QtMediaPlayer(QWidget* parent) {
        player_.setAudioOutput(&audio_);
        if (parent) {
            video_ = new QVideoWidget(parent);  // owned by the window
            video_->hide();
            player_.setVideoOutput(video_.data());
        }
        // A missing device or codec is no reason to stop the show: it is only told.
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, [this](QMediaPlayer::Error, const QString& text) {
            Fail(text.toUtf8().constData());
        });
        QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia && state_ == MediaState::Playing) state_ = MediaState::Ended;
            if (status == QMediaPlayer::InvalidMedia) Fail("not a medium that can be played");
        });
        QObject::connect(&player_, &QMediaPlayer::playbackStateChanged, [this](QMediaPlayer::PlaybackState s) {
            if (s == QMediaPlayer::PlayingState && state_ != MediaState::Failed) state_ = MediaState::Playing;
        });
        // The back end hears its pipeline through a watch on the main loop that takes one message per
        // pass of the loop; a show that changes slides faster than the loop idles would pile every
        // state change up until the player goes. They are taken as they come, from the loop's top.
        QObject::connect(&drain_, &QTimer::timeout, [] { DrainMainLoop(); });
        drain_.start(kDrainMs);
    }
    ~QtMediaPlayer() override {
        player_.stop();
        if (video_) delete video_.data();
    }
    void SetFileName(const std::string& path) override {
        path_ = path;
        state_ = MediaState::Idle;
        videoShown_ = false;
        player_.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    void SetPlayCount(int count) override { player_.setLoops(count <= 0 ? QMediaPlayer::Infinite : count); }
    void Play() override {
        if (state_ == MediaState::Failed) return;  // already told
        // Without an output the back end plays a sound into nothing and tells only its own log.
        if (!videoShown_ && QMediaDevices::audioOutputs().isEmpty()) {
            Fail("no sound device");
            return;
        }
        state_ = MediaState::Idle;
        player_.play();
    }
    void Stop() override {
        player_.stop();
        if (state_ == MediaState::Playing) state_ = MediaState::Idle;
    }
    void ShowVideo(const RECT& box) override {
        if (!video_) return;
        videoShown_ = true;
        video_->setGeometry(box.left, box.top, box.right - box.left, box.bottom - box.top);
        video_->show();
        video_->raise();
    }
    void Hide() override {
        if (video_) video_->hide();
    }
    MediaState State() const override { return state_; }

  private:
    void Fail(const char* reason) {
        if (state_ == MediaState::Failed) return;
        state_ = MediaState::Failed;
        // Once per medium: a slide's sound that fails on every visit is told on the first.
        if (told_.insert(path_).second) std::fprintf(stderr, "media: cannot play '%s': %s\n", path_.c_str(), reason);
    }

    // Runs what is ready on the main loop, the pipeline's messages among it; a bounded number of passes.
    static void DrainMainLoop() {
        for (int pass = 0; pass < kDrainPasses && g_main_context_pending(nullptr); ++pass)
            g_main_context_iteration(nullptr, FALSE);
    }

    static constexpr int kDrainMs = 100, kDrainPasses = 1000;
    QTimer drain_;
    std::set<std::string> told_;
    bool videoShown_ = false;
    QMediaPlayer player_;
    QAudioOutput audio_;
    QPointer<QVideoWidget> video_;
    std::string path_;
    MediaState state_ = MediaState::Idle;
};

}  // namespace

extern "C" void pemora_media_make_player(QWidget* parent, std::unique_ptr<MediaPlayer>* out) {
    *out = std::make_unique<QtMediaPlayer>(parent);
}

}  // namespace platform
