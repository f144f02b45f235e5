// Real playback through the platform's media service: a sound plays to its end on the machine's
// output, or, without one, says so once; a damaged file is told.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/media.h"
#include "platform/tests/scratch.h"
#include "platform/tests/support/wave_file.h"
#include "platform/window.h"

namespace {

platform::MediaState WaitWhile(platform::MediaPlayer& player, platform::MediaState state, int ms) {
    for (int waited = 0; waited < ms && player.State() == state; waited += 20) platform::RunEventLoopFor(20);
    return player.State();
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(QtMedia, ASoundPlaysToItsEndOrSaysOnceThatItCannotAndADamagedFileIsTold) {
    platform::EnsureWidgetApplication();
    ScratchFolder dir;
    WriteSilentWave(dir.path() / "tone.wav", 300);
    std::ofstream(dir.path() / "broken.wav", std::ios::binary) << "RIFF\x10\x00\x00\x00WAVEjunkjunkjunk";

    platform::QtMediaService service;
    auto player = service.CreatePlayer(nullptr);
    ASSERT_NE(player, nullptr);
    const std::string tone = (dir.path() / "tone.wav").string();
    testing::internal::CaptureStderr();
    player->SetFileName(tone);
    player->SetPlayCount(1);
    player->Play();
    const platform::MediaState first = WaitWhile(*player, platform::MediaState::Idle, 5000);
    const platform::MediaState end = WaitWhile(*player, platform::MediaState::Playing, 5000);
    // The same sound again, as a slide's sound on its next visit.
    player->SetFileName(tone);
    player->Play();
    WaitWhile(*player, platform::MediaState::Idle, 5000);
    std::string told = testing::internal::GetCapturedStderr();
    if (told.find("no sound device") != std::string::npos) {
        // A machine without a sound output: told once, not played into nothing.
        EXPECT_EQ(first, platform::MediaState::Failed);
        EXPECT_EQ(Count(told, "media: cannot play '" + tone + "': no sound device"), 1u) << told;
    } else {
        EXPECT_EQ(first, platform::MediaState::Playing) << told;
        EXPECT_EQ(end, platform::MediaState::Ended) << told;
        EXPECT_EQ(Count(told, "media: cannot play"), 0u) << told;
    }

    testing::internal::CaptureStderr();
    player->SetFileName((dir.path() / "broken.wav").string());
    player->Play();
    WaitWhile(*player, platform::MediaState::Idle, 5000);
    const platform::MediaState broken = WaitWhile(*player, platform::MediaState::Playing, 5000);
    told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(broken, platform::MediaState::Failed);
    EXPECT_EQ(Count(told, "media: cannot play '" + (dir.path() / "broken.wav").string() + "'"), 1u) << told;
}

}  // namespace
