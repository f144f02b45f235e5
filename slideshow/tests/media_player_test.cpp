// Real playback through the platform's media service: a sound plays to its end on whatever output the
// machine has (a null sink on machines without a sound card), and a damaged file is told.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/media.h"
#include "platform/tests/scratch.h"
#include "platform/tests/support/wave_file.h"
#include "platform/window.h"

namespace {

platform::MediaState WaitWhile(platform::MediaPlayer& player, platform::MediaState state, int ms) {
    for (int waited = 0; waited < ms && player.State() == state; waited += 20) platform::RunEventLoopFor(20);
    return player.State();
}

TEST(QtMedia, ASoundPlaysToItsEndAndADamagedFileIsTold) {
    platform::EnsureWidgetApplication();
    ScratchFolder dir;
    WriteSilentWave(dir.path() / "tone.wav", 300);
    std::ofstream(dir.path() / "broken.wav", std::ios::binary) << "RIFF\x10\x00\x00\x00WAVEjunkjunkjunk";

    platform::QtMediaService service;
    auto player = service.CreatePlayer(nullptr);
    ASSERT_NE(player, nullptr);
    player->SetFileName((dir.path() / "tone.wav").string());
    player->SetPlayCount(1);
    player->Play();
    ASSERT_EQ(WaitWhile(*player, platform::MediaState::Idle, 5000), platform::MediaState::Playing);
    EXPECT_EQ(WaitWhile(*player, platform::MediaState::Playing, 5000), platform::MediaState::Ended);

    testing::internal::CaptureStderr();
    player->SetFileName((dir.path() / "broken.wav").string());
    player->Play();
    WaitWhile(*player, platform::MediaState::Idle, 5000);
    const platform::MediaState broken = WaitWhile(*player, platform::MediaState::Playing, 5000);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(broken, platform::MediaState::Failed);
    EXPECT_NE(told.find("media: cannot play '" + (dir.path() / "broken.wav").string() + "'"), std::string::npos) << told;
}

}  // namespace
