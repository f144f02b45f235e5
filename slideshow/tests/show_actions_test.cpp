// Actions, action buttons, media and animated pictures of a playing show, with recording services.
#include <fstream>
#include <functional>

#include "docmodel/bin_cache.h"
#include "docmodel/catalogues.h"
#include "docmodel/kwstring.h"
#include "platform/media.h"
#include "platform/tests/support/wave_file.h"
#include "slideshow/tests/show_fixture.h"

using docmodel::KWString;
using docmodel::kBinKindJpeg;

using namespace show_test;

namespace {

// Most tests put their one object at kBox and click it at kInBox, which lies inside it, so a
// change to either constant must keep the point within the box.
constexpr RECT kBox{20, 20, 60, 50};
constexpr POINT kInBox{30, 30};

// Appends one entry and creates the action list only when the object has none, so repeated calls
// add up on one object. It hands the object back, which lets a call wrap AddObject directly.
docmodel::ObjectRecord* WithAction(docmodel::ObjectRecord* obj, uint16_t trigger, uint16_t kind,
                                   uint16_t parameter = 0, std::u16string text = {}) {
    if (!obj->actions) obj->actions.emplace();
    docmodel::ActionEntry e;
    e.event = trigger;
    e.kind = kind;
    e.parameter = parameter;
    e.target = std::move(text);
    obj->actions->entries.push_back(std::move(e));
    return obj;
}

class ActionTest : public ShowTest {
  protected:
    // The press alone may already end the show, and then no release is sent to its window. Settle
    // comes last so that a test reads the outcome of the whole click.
    void ClickAt(POINT p) {
        platform::SendMouseButton(show_->Window(), 1, true, p);
        if (!ended_) platform::SendMouseButton(show_->Window(), 1, false, p);
        Settle();
    }
    std::vector<std::string> ShellCalls() const {
        std::vector<std::string> out;
        for (const auto& c : shell_.Calls()) out.push_back(c.what + " " + c.target);
        return out;
    }
    // A folder beside the presentation, which is "talk.pmx" in it.
    std::filesystem::path Folder() {
        // The folder name is fixed, so the tests share it and remove it when they finish. The path
        // is set on the document doc_ holds at the time of the call; a test that replaces doc_
        // afterwards loses it. Only the folder is created, not talk.pmx.
        const auto dir = std::filesystem::temp_directory_path() / "pemora-actions";
        std::filesystem::create_directories(dir);
        doc_->SetPathName((dir / "talk.pmx").u16string());
        return dir;
    }
    // The stream is a temporary, so the file is written out and closed when the statement ends,
    // before the show looks for it. Binary mode keeps "\r\n" as given.
    void Write(const std::filesystem::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
};

// A tip is listed among the action regions with its target as its text, yet a click on it reaches
// no shell service and moves the two-slide show on from slide 0 to 1.
TEST_F(ActionTest, TipRegionsShowTextButRunNothing) {
    Slides(2);
    WithAction(AddObject(0, 1, kBox), kTriggerTip, kActionWeb, 0, u"http://tip.example");
    Begin();
    ASSERT_EQ(show_->ActionRegions().size(), 1u);
    EXPECT_EQ(show_->ActionRegions()[0].text, u"http://tip.example");
    EXPECT_TRUE(show_->IsOverActionRegion(kInBox));
    ClickAt(kInBox);
    EXPECT_TRUE(shell_.Calls().empty());
    EXPECT_EQ(show_->CurrentSlide(), 1);  // the click went on as any click does
}

// Each case plays five slides with slide 1 hidden, so the play list is 0, 2, 3, 4. The click
// happens on slide 2: previous is 0, next is 3, last is 4. A plain number counts play list
// positions from 0, so 2 gives slide 3, and 99, past the list, gives the end slide.
TEST_F(ActionTest, JumpsGoToPlayListPositions) {
    struct Case {
        uint16_t parameter;
        int slide;  // where the show stands after the click; -2: it ended
    } cases[] = {{kJumpFirst, 0}, {kJumpPrevious, 0}, {kJumpNext, 3}, {kJumpLast, 4},
                 {kJumpEnd, -2},  {2, 3} /* position 2 is slide 3: slide 1 is hidden */, {99, kEndSlide}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        doc_ = std::make_unique<docmodel::CVelmarDoc>();
        ended_ = false;
        Slides(5);
        doc_->slides().at(1)->props.hidden = 1;
        WithAction(AddObject(2, 1, kBox), kTriggerClick, kActionJump, c.parameter);
        Begin();
        Keys({"Right"});
        ASSERT_EQ(show_->CurrentSlide(), 2);
        ClickAt(kInBox);
        // The jump has ended the show by itself, so the closing steps at the foot of the loop are
        // passed over.
        if (c.slide == -2) {
            EXPECT_TRUE(ended_);
            continue;
        }
        ASSERT_FALSE(ended_);
        EXPECT_EQ(show_->CurrentSlide(), c.slide);
        // The next case replaces doc_, the document this show is playing, so the show has to end
        // first.
        show_->EndShow(FALSE);
        Settle();
        show_ = nullptr;
    }
}

TEST_F(ActionTest, WebAndMailGoToTheDesktopCheckedAndBare) {
    Slides(1);
    WithAction(AddObject(0, 1, {0, 0, 20, 20}), kTriggerClick, kActionWeb, 0, u"www.example.com");
    WithAction(AddObject(0, 2, {20, 0, 40, 20}), kTriggerClick, kActionWeb, 0, u"javascript:alert(1)");
    WithAction(AddObject(0, 3, {40, 0, 60, 20}), kTriggerClick, kActionMail, 0, u"a@b.example?attach=/etc/passwd");
    Begin();
    for (POINT p : {POINT{5, 5}, POINT{25, 5}, POINT{45, 5}}) ClickAt(p);
    EXPECT_EQ(ShellCalls(), (std::vector<std::string>{"address http://www.example.com", "address mailto:a@b.example"}));
}

// Four boxes side by side cover a file named relative to the presentation, a script, an empty
// target and a web address. A document and an address open without a question; the script is
// started only after a Yes.
TEST_F(ActionTest, OpenAsksBeforeRunningAProgram) {
    const auto dir = Folder();
    Write(dir / "notes.txt", "notes");
    Write(dir / "run.sh", "#!/bin/sh\necho hi\n");
    Slides(1);
    WithAction(AddObject(0, 1, {0, 0, 20, 20}), kTriggerClick, kActionOpen, 0, u"notes.txt");  // beside the file
    WithAction(AddObject(0, 2, {20, 0, 40, 20}), kTriggerClick, kActionOpen, 0, u"run.sh");
    WithAction(AddObject(0, 3, {40, 0, 60, 20}), kTriggerClick, kActionOpen, 0, u"");
    WithAction(AddObject(0, 4, {60, 0, 80, 20}), kTriggerClick, kActionOpen, 0, u"https://example.com/x");
    Begin();
    ClickAt({5, 5});
    ClickAt({65, 5});
    ClickAt({45, 5});
    // The calls stand in click order. The third click, on the box with the empty target, adds
    // neither a call nor a message.
    EXPECT_EQ(ShellCalls(), (std::vector<std::string>{"document " + (dir / "notes.txt").string(),
                                                     "address https://example.com/x"}));
    EXPECT_TRUE(messages_.Messages().empty());

    shell_.Clear();
    // The answer is scripted before the click because the question comes up while the click is
    // handled. The shell log was cleared first, so an empty log afterwards shows that No kept the
    // program from starting.
    messages_.Script({platform::MessageAnswer::No});
    ClickAt({25, 5});
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_TRUE(messages_.Messages()[0].noByDefault);
    EXPECT_TRUE(shell_.Calls().empty());
    messages_.Script({platform::MessageAnswer::Yes});
    ClickAt({25, 5});
    EXPECT_EQ(ShellCalls(), (std::vector<std::string>{"program " + (dir / "run.sh").string()}));
    std::filesystem::remove_all(dir);
}

// Press on the button, drag to the neighbouring object, release there: the button's own action
// must not run, the neighbour's must, and the slide must stay, since the release does not also
// count as a click that moves the show on.
TEST_F(ActionTest, ButtonReleasedOutsideRestoresItsLookAndRunsWhatLiesThere) {
    Slides(1);
    docmodel::ObjectRecord* button = AddObject(0, 1, kBox, docmodel::kActionButton);
    WithAction(button, kTriggerClick, kActionWeb, 0, u"http://button.example");
    WithAction(AddObject(0, 2, {100, 20, 140, 50}), kTriggerClick, kActionWeb, 0, u"http://other.example");
    Begin();
    // The colour before the press is the reference for the later checks: different while pressed,
    // the same again once the pointer has left with the button still held, and unchanged by the
    // release.
    const COLORREF idle = ScreenAt(kInBox.x, kInBox.y);
    EXPECT_EQ(idle, ObjectColour(1));
    platform::SendMouseButton(show_->Window(), 1, true, kInBox);
    Settle();
    EXPECT_NE(ScreenAt(kInBox.x, kInBox.y), idle);  // pressed
    platform::SendMouseMove(show_->Window(), {110, 30}, true);
    Settle();
    EXPECT_EQ(ScreenAt(kInBox.x, kInBox.y), idle);
    platform::SendMouseButton(show_->Window(), 1, false, {110, 30});
    Settle();
    EXPECT_EQ(ScreenAt(kInBox.x, kInBox.y), idle);
    EXPECT_EQ(ShellCalls(), (std::vector<std::string>{"address http://other.example"}));
    EXPECT_EQ(show_->CurrentSlide(), 0);
}

// ---- Media

class MediaTest : public ActionTest {
  protected:
    // Puts a media object on slide 0 at kBox with an action that starts it. The play value is
    // stored low byte first: 0x1003 becomes 0x03 in areaPlain[2] and 0x10 in areaPlain[3]. Only
    // the low byte of the item number is stored, so items above 255 do not fit.
    docmodel::ObjectRecord* MediaObject(uint16_t kind, std::u16string path, int item = 0, uint16_t playValue = 0) {
        docmodel::ObjectRecord* obj = AddObject(0, 9, kBox, kind);
        obj->as<docmodel::MediaData>()->path = std::move(path);
        obj->areaPlain[2] = static_cast<uint8_t>(playValue), obj->areaPlain[3] = static_cast<uint8_t>(playValue >> 8);
        obj->areaPlain[16] = static_cast<uint8_t>(item);
        return WithAction(obj, kTriggerClick, kActionMedia);
    }
};

// The first argument selects: 0 plays the named file or, with an empty name, the binary item, and
// 1 stops. The eight log entries are three for the file, three for the item and two for the stop;
// the missing file and the call that names nothing add none.
TEST_F(MediaTest, SoundsPlayFromAFileOrABinaryItemAndIdOneStops) {
    const auto dir = Folder();
    Write(dir / "ding.wav", "RIFF");
    Slides(2);
    const uint16_t item = doc_->GetBinCache().AddItem(std::vector<uint8_t>(16, 7), 30, 0, KWString("s.wav"), 0);
    Begin();
    media_.Log().clear();
    show_->PlaySoundOrFile(0, u"ding.wav", 0);
    show_->PlaySoundOrFile(0, u"", item);
    show_->PlaySoundOrFile(1, u"", 0);
    show_->PlaySoundOrFile(0, u"missing.wav", 0);
    show_->PlaySoundOrFile(0, u"", 0);
    const auto& log = media_.Log();
    ASSERT_EQ(log.size(), 8u) << testing::PrintToString(log);
    EXPECT_EQ(log[0], "file " + (dir / "ding.wav").string());
    EXPECT_EQ(log[1], "count 1");
    EXPECT_EQ(log[2], "play");
    // The temporary file's name is not known beforehand, so only the "file " prefix is compared;
    // substr(5) cuts it off to leave the path.
    EXPECT_EQ(log[3].rfind("file ", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(log[3].substr(5)));  // the item's temporary file
    EXPECT_EQ(log[6], "stop");
    EXPECT_EQ(log[7], "hide");
    std::filesystem::remove_all(dir);
}

// Id 2 is the catalogue's item 0, so id 3 is item 1, Gong, the second line of the soundlist. The
// file name passed along with it is not used. Id 9 would be item 7, which a list of two does not
// have, and so logs nothing.
TEST_F(MediaTest, SoundIdsNameItemsOfTheSoundCatalogueFromTwoOn) {
    const auto root = Folder();
    std::filesystem::create_directories(root / "Media" / "Sound");
    Write(root / "Media" / "Sound" / "soundlist", "Bell=bell.wav\r\nGong=gong.wav\r\n");
    Write(root / "Media" / "Sound" / "bell.wav", "RIFF");
    Write(root / "Media" / "Sound" / "gong.wav", "RIFF");
    docmodel::Catalogues catalogues(root / "program", root);  // the shared folder holds the sounds
    docmodel::Catalogues* const before = docmodel::CurrentCatalogues();
    // CurrentCatalogues gives a reference to the program-wide pointer, so this assignment changes
    // it for all code until it is put back.
    docmodel::CurrentCatalogues() = &catalogues;
    Slides(1);
    Begin();
    media_.Log().clear();
    show_->PlaySoundOrFile(3, u"ignored.wav", 0);  // item 1
    show_->PlaySoundOrFile(9, u"", 0);             // no such item: nothing
    // Restored ahead of the checks: a failing ASSERT returns from the test at once, and the
    // pointer would then still refer to the local catalogues object after its end.
    docmodel::CurrentCatalogues() = before;
    ASSERT_EQ(media_.Log().size(), 3u) << testing::PrintToString(media_.Log());
    EXPECT_EQ(media_.Log()[0], "file " + (root / "Media" / "Sound" / "gong.wav").string());
    std::filesystem::remove_all(root);
}

TEST_F(MediaTest, MoviesPlayInTheirBoxSoundsUnseenAndAMissingFileIsTold) {
    const auto dir = Folder();
    Write(dir / "clip.avi", "RIFF");
    Slides(2);
    MediaObject(docmodel::kMovie, u"clip.avi", 0, 3);
    Begin();
    media_.Log().clear();
    ClickAt(kInBox);
    // The video rectangle equals kBox, and the play value 3 arrives as the play count.
    EXPECT_EQ(media_.Log(), (std::vector<std::string>{"file " + (dir / "clip.avi").string(), "hide",
                                                      "video 20,20,60,50", "count 3", "play"}));
    // Every slide change stops it.
    media_.Log().clear();
    Keys({"Right"});
    EXPECT_EQ(media_.Log(), (std::vector<std::string>{"stop", "hide"}));

    // Done while slide 1 is showing, so that on the way back the new sound is the only object
    // under the click.
    doc_->slides().at(0)->objects.clear();
    MediaObject(docmodel::kSound, u"gone.wav", 0, 0x1003);
    Keys({"Left"});
    media_.Log().clear();
    ClickAt(kInBox);
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].stringId, 6503u);
    EXPECT_EQ(messages_.Messages()[0].text, u"파일 'gone.wav' 을 찾을 수 없습니다.");
    EXPECT_TRUE(media_.Log().empty());

    // The same click now works without a restart, because the file is looked up at each click. No
    // "video" entry appears for a sound, and play value 0x1003 gives count 0 where the movie's
    // plain 3 gave 3.
    Write(dir / "gone.wav", "RIFF");
    ClickAt(kInBox);
    EXPECT_EQ(media_.Log(), (std::vector<std::string>{"file " + (dir / "gone.wav").string(), "hide", "count 0", "play"}));
    std::filesystem::remove_all(dir);
}

// areaPlain[16] may name a picture or a sound item. While it names the poster, the sound comes
// from the path; once it names a sound item, that item is played although ding.wav still exists.
TEST_F(MediaTest, ASoundWithAPosterPicturePlaysItsFileOrItsOwnItem) {
    const auto dir = Folder();
    Write(dir / "ding.wav", "RIFF");
    Slides(1);
    const uint16_t poster = doc_->GetBinCache().AddItem(std::vector<uint8_t>(16, 1), kBinKindJpeg, 0,
                                                        KWString("poster.jpg"), 0);
    const uint16_t sound = doc_->GetBinCache().AddItem(std::vector<uint8_t>(16, 2), 30, 0, KWString("s.wav"), 0);
    docmodel::ObjectRecord* obj = MediaObject(docmodel::kSound, u"ding.wav", poster, 1);
    Begin();
    media_.Log().clear();
    ClickAt(kInBox);
    ASSERT_FALSE(media_.Log().empty());
    EXPECT_EQ(media_.Log()[0], "file " + (dir / "ding.wav").string());
    obj->areaPlain[16] = static_cast<uint8_t>(sound);
    media_.Log().clear();
    ClickAt(kInBox);
    ASSERT_FALSE(media_.Log().empty());
    EXPECT_EQ(media_.Log()[0], "file " + std::string(doc_->GetBinCache().FindItem(sound)->GetTempFileName().c_str()));
    std::filesystem::remove_all(dir);
}

// The first player loads the media pipeline: the first slide's sound waits for the slide's first frame,
// then plays as it did; a stop or another sound before that still finds it started first.
TEST_F(MediaTest, TheFirstSlidesSoundStartsAfterItsFirstFrameAndKeepsItsOrder) {
    const auto dir = Folder();
    Write(dir / "ding.wav", "RIFF");
    Write(dir / "dong.wav", "RIFF");
    const std::string ding = "file " + (dir / "ding.wav").string(), dong = "file " + (dir / "dong.wav").string();
    // atFirstFrame runs inside the first paint, and log is the complete media log expected
    // afterwards. In each case the slide's own sound comes first, followed by whatever the hook
    // asked for.
    struct Case {
        const char* name;
        std::function<void()> atFirstFrame;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"nothing else", [] {}, {ding, "count 1", "play"}},
        {"a stop", [&] { show_->StopMedia(); }, {ding, "count 1", "play", "stop", "hide"}},
        {"another sound", [&] { show_->PlaySoundOrFile(0, u"dong.wav", 0); },
         {ding, "count 1", "play", dong, "count 1", "play"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        media_.Log().clear();
        ended_ = false;
        Slides(2);
        docmodel::TimingBlock t;
        t.sound = docmodel::MediaReference{};
        t.sound->path = u"ding.wav";
        doc_->SetSlideTiming(t, 0);
        // The show is set up by hand here because onFramePainted has to be in place before Start,
        // or the first frame could be missed.
        show_ = new CSlideShow(context_, u"show", 0, -1, -1, false, kSize);
        show_->UsePageDrawer(drawer_);
        show_->Window().UseManualTimers(&clock_);
        show_->onShowEnded = [this] { ended_ = true; };
        std::vector<size_t> soundsAtFrame;
        show_->onFramePainted = [&] {
            // The log size is noted before the hook acts, so the first value counts only what the
            // show did by itself up to that frame; it must be 0.
            soundsAtFrame.push_back(media_.Log().size());
            if (soundsAtFrame.size() == 1) c.atFirstFrame();
        };
        show_->Start(doc_.get());
        Run(20);
        ASSERT_FALSE(soundsAtFrame.empty());
        EXPECT_EQ(soundsAtFrame.front(), 0u);
        EXPECT_EQ(media_.Log(), c.log);
        // Another half second on the manual clock shows that the waiting sound is not started a
        // second time.
        Run(500);
        EXPECT_EQ(media_.Log(), c.log);
        // The hook refers to locals of this pass of the loop, so it is detached before the show
        // closes.
        show_->onFramePainted = nullptr;
        show_->EndShow(FALSE);
        Settle();
        show_ = nullptr;
    }
    std::filesystem::remove_all(dir);
}

// The clip exists, so the missing-file message cannot come into play: the click simply has no
// effect on log or messages, and the show still moves on by key.
TEST_F(MediaTest, WithoutAPlayerTheShowGoesOn) {
    const auto dir = Folder();
    Write(dir / "clip.avi", "RIFF");
    media_.unavailable = true;
    Slides(2);
    MediaObject(docmodel::kMovie, u"clip.avi");
    Begin();
    ClickAt(kInBox);
    EXPECT_TRUE(media_.Log().empty());
    EXPECT_TRUE(messages_.Messages().empty());
    Keys({"Right"});
    EXPECT_EQ(show_->CurrentSlide(), 1);
    std::filesystem::remove_all(dir);
}

// The toolkit's player, watched: the show owns it, the test looks at it.
class WatchedMedia final : public platform::MediaService {
  public:
    std::unique_ptr<platform::MediaPlayer> CreatePlayer(platform::Window* parent) override {
        auto player = real_.CreatePlayer(parent);
        made = player.get();
        return player;
    }
    platform::MediaPlayer* made = nullptr;

  private:
    platform::QtMediaService real_;
};

TEST_F(MediaTest, AClickedSoundPlaysToItsEndOrSaysItCannotWhileTheSlideStays) {
    const auto dir = Folder();
    WriteSilentWave(dir / "ding.wav", 300);
    Slides(2);
    MediaObject(docmodel::kSound, u"ding.wav", 0, 1);  // once
    WatchedMedia watched;
    // Declared after watched, so it is destroyed first and the replaced service is still alive at
    // that point. The replacement is made before Begin so that the show finds it.
    platform::ScopedServices scope;
    scope.Media(watched);
    Begin();
    testing::internal::CaptureStderr();
    ClickAt(kInBox);
    ASSERT_NE(watched.made, nullptr);
    // Runs the event loop while the player stays in the given state, for at most 250 steps of 20
    // ms, that is 5 seconds, and returns the state reached, which on a timeout is still the given
    // one.
    auto waitWhile = [&](platform::MediaState state) {
        for (int i = 0; i < 250 && watched.made->State() == state; ++i) platform::RunEventLoopFor(20);
        return watched.made->State();
    };
    const platform::MediaState first = waitWhile(platform::MediaState::Idle);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(show_->CurrentSlide(), 0);
    if (told.find("no sound device") != std::string::npos) {
        // A machine without a sound output: said, and the show goes on.
        EXPECT_EQ(first, platform::MediaState::Failed);
        Keys({"Right"});
        EXPECT_EQ(show_->CurrentSlide(), 1);
    } else {
        EXPECT_EQ(first, platform::MediaState::Playing) << told;
        EXPECT_EQ(waitWhile(platform::MediaState::Playing), platform::MediaState::Ended);
        EXPECT_EQ(show_->CurrentSlide(), 0);
    }
    std::filesystem::remove_all(dir);
}

// Checks no playback result, since that depends on the machine: the test passes when a player is
// created and the calls go through, for a valid file and for one that does not exist.
TEST(RealMediaPlayer, ATinyWavPlaysOrFailsSoftly) {
    const auto wav = std::filesystem::temp_directory_path() / "pemora-tiny.wav";
    {
        // 8 kHz, 8-bit mono, 800 samples of silence.
        std::vector<uint8_t> b;
        // Writes the n low bytes of v, lowest first, as RIFF requires: put(836, 4) gives 44 03 00
        // 00 in hex.
        auto put = [&](uint32_t v, int n) {
            for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        b.insert(b.end(), {'R', 'I', 'F', 'F'});
        // The size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk
        // with its header, 8 for the data chunk's header and the 800 samples.
        put(36 + 800, 4);
        b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        put(16, 4), put(1, 2), put(1, 2), put(8000, 4), put(8000, 4), put(1, 2), put(8, 2);
        b.insert(b.end(), {'d', 'a', 't', 'a'});
        put(800, 4);
        // Samples of 8 bits are unsigned, so silence is the middle value 0x80, not 0. At 8000 a
        // second, 800 of them last 100 ms, less than the 150 ms the loop below runs.
        b.insert(b.end(), 800, 0x80);
        std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    platform::QtMediaService service;
    for (const auto& file : {wav, wav.parent_path() / "pemora-no-such.wav"}) {
        std::unique_ptr<platform::MediaPlayer> player = service.CreatePlayer(nullptr);
        ASSERT_TRUE(player);
        player->SetFileName(file.string());
        player->SetPlayCount(1);
        player->Play();
        platform::RunEventLoopFor(150);
        player->Stop();
        player->Hide();
    }
    std::filesystem::remove(wav);
}

// ---- Animated pictures

TEST_F(ShowTest, AnimatedPicturesRunTheirLoopsThenStop) {
    struct Case {
        int frames, limit, changes;  // -1: still running after many steps
    } cases[] = {{3, 2, 6}, {3, 0, -1}, {1, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        doc_ = std::make_unique<docmodel::CVelmarDoc>();
        ended_ = false;
        Slides(2);
        docmodel::ObjectRecord* pic = AddObject(0, 1, kBox, docmodel::kPicture);
        auto* data = pic->as<docmodel::PictureData>();
        data->frameCount = static_cast<int16_t>(c.frames);
        data->flags = 0x10000000u | static_cast<uint32_t>(c.limit);
        Begin();
        int changes = 0;
        // Fifty steps are well beyond the six a limited picture needs, so the count also proves
        // that it stays still afterwards; the extra step below then returns 0.
        for (int i = 0; i < 50; ++i)
            if (show_->StepObjectFrame(*pic) == 2) ++changes;
        EXPECT_EQ(changes, c.changes < 0 ? 50 : c.changes);
        EXPECT_EQ(show_->StepObjectFrame(*pic), c.changes < 0 ? 2 : 0);
        show_->EndShow(FALSE);
        Settle();
        show_ = nullptr;
    }
}

// One slide is rehearsed and left in two ways. The first Right reaches the end slide; from there
// another Right finishes the show and reports the time, while Escape finishes it without a
// message.
TEST_F(ShowTest, RehearsalShowsItsTimeOnlyWhenRunPastTheEnd) {
    for (const char* leave : {"Right", "Escape"}) {
        SCOPED_TRACE(leave);
        doc_ = std::make_unique<docmodel::CVelmarDoc>();
        ended_ = false;
        messages_.Clear();
        Slides(1);
        Begin(2);
        ASSERT_TRUE(show_->StopWatch());
        Run(65 * 1000 + 300);  // the clock looks every 300 ms
        EXPECT_EQ(show_->StopWatch()->Text(), u"00:01:05");
        Keys({"Right"});  // the end slide
        Keys({leave});
        EXPECT_TRUE(ended_);
        if (std::string(leave) == "Right") {
            ASSERT_EQ(messages_.Messages().size(), 1u);
            EXPECT_EQ(messages_.Messages()[0].text, u"슬라이드 쇼에 걸린 시간 : 00:01:05초");
        } else {
            EXPECT_TRUE(messages_.Messages().empty());
        }
    }
}

}  // namespace
