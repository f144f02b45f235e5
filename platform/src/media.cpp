#include "platform/media.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoWidget>
#include <QWidget>
#include <cstdio>

#include "platform/window.h"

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
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, [](QMediaPlayer::Error, const QString& text) {
            std::fprintf(stderr, "media: %s\n", text.toUtf8().constData());
        });
    }
    ~QtMediaPlayer() override {
        player_.stop();
        if (video_) delete video_.data();
    }
    void SetFileName(const std::string& path) override {
        player_.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    void SetPlayCount(int count) override { player_.setLoops(count <= 0 ? QMediaPlayer::Infinite : count); }
    void Play() override { player_.play(); }
    void Stop() override { player_.stop(); }
    void ShowVideo(const RECT& box) override {
        if (!video_) return;
        video_->setGeometry(box.left, box.top, box.right - box.left, box.bottom - box.top);
        video_->show();
        video_->raise();
    }
    void Hide() override {
        if (video_) video_->hide();
    }

  private:
    QMediaPlayer player_;
    QAudioOutput audio_;
    QPointer<QVideoWidget> video_;
};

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

  private:
    std::vector<std::string>& log_;
};

}  // namespace

std::unique_ptr<MediaPlayer> QtMediaService::CreatePlayer(Window* parent) {
    return std::make_unique<QtMediaPlayer>(parent ? parent->Widget() : nullptr);
}

std::unique_ptr<MediaPlayer> RecordingMediaService::CreatePlayer(Window*) {
    if (unavailable) return nullptr;
    return std::make_unique<RecordingPlayer>(log_);
}

}  // namespace platform
