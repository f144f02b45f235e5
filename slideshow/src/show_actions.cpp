// What answers on a complete slide: action regions and their tooltips, action buttons, sounds and
// movies, animated pictures, and the rehearsal clock.
#include <algorithm>
#include <system_error>

#include "docmodel/bin_cache.h"
#include "docmodel/catalogues.h"
#include "docmodel/object_ops.h"
#include "docmodel/page_objects.h"
#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/strings.h"
#include "platform/syscolors.h"
#include "slideshow/context.h"
#include "slideshow/page_drawer.h"
#include "slideshow/show_seams.h"
#include "slideshow/slide_show.h"
#include "slideshow/src/show_build_effects.h"
#include "slideshow/src/show_frames.h"
#include "slideshow/src/show_navigation.h"
#include "types/rects.h"

namespace slideshow {

using docmodel::ObjectRecord;

namespace {

// Both offsets index areaPlain, whose first byte counts as offset 80 here: the play value is the
// word at bytes 2 and 3, the item number the word at bytes 16 and 17.
constexpr size_t kPlayValue = 82 - 80;  // sound and movie objects: the play value
constexpr size_t kMediaItem = 96 - 80;  // their binary item

// Reads a word stored low byte first: the bytes 0x34, 0x12 give 0x1234. The caller must make sure
// that areaPlain reaches at least to at + 1.
uint16_t AreaWord(const ObjectRecord& obj, size_t at) {
    return static_cast<uint16_t>(obj.areaPlain[at] | obj.areaPlain[at + 1] << 8);
}

bool IsMediaObject(const ObjectRecord* obj) {
    return obj && (obj->kind == docmodel::kMovie || obj->kind == docmodel::kSound);
}

// Binary items of sound and movie files, by their file type.
bool IsMediumKind(int kind) { return kind == 30 || kind == 31 || kind == 40 || kind == 41; }

bool IsPressed(const ObjectRecord& obj) {
    const auto* b = obj.as<docmodel::ActionButtonData>();
    return b && (b->state & 2);
}

// Sound files play without a picture.
bool IsSoundFile(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const sounds[] = {".wav", ".mid", ".midi", ".rmi", ".mp3", ".wma", ".au", ".snd",
                                         ".aif", ".aiff", ".ogg", ".oga", ".flac"};
    for (const char* s : sounds)
        if (ext == s) return true;
    return false;
}

// The error_code overload turns a failed lookup into false instead of an exception. An empty path
// and a directory are refused too.
bool FileExists(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

}  // namespace

// ---- Regions

void CSlideShow::CollectToolTips() {
    // The old regions, tip and pressed button are dropped before the early returns, so an end
    // slide or a show without a document is left with nothing to hit.
    m_pPressedButton = nullptr;
    m_actionRegions.clear();
    window_->HideToolTip();
    m_nTipShown = -1;
    if (IsEndSlide() || !doc_) return;
    PageDrawer* drawer = drawer_;
    docmodel::PageRecord* page = SlidePage(nav_->m_nCurrentSlide);
    if (!drawer || !page) return;
    const SIZE size = GetClientSize();
    const RECT client{0, 0, size.cx, size.cy};
    for (auto& owned : page->objects) {
        ObjectRecord* obj = owned.get();
        if (!obj) continue;
        // Text links go into the list before the object's own regions. ExecuteActionAt takes the
        // first match, so a click link inside an object wins over the object's own click action.
        std::vector<PageDrawer::TextLink> links;
        drawer->CollectTextLinkRegions(*doc_, nav_->m_nCurrentSlide, client, *obj, links);
        for (const auto& link : links) {
            const platform::Region r = platform::Region::Rect(link.box);
            m_actionRegions.emplace_back(&r, &link.action, obj);
        }
        if (obj->actions && !obj->actions->entries.empty()) {
            const platform::Region r = drawer->ObjectRegion(*doc_, nav_->m_nCurrentSlide, client, *obj);
            for (const auto& entry : obj->actions->entries) m_actionRegions.emplace_back(&r, &entry, obj);
        } else if (obj->kind == docmodel::kActionButton) {
            const platform::Region r = drawer->ObjectRegion(*doc_, nav_->m_nCurrentSlide, client, *obj);
            m_actionRegions.emplace_back(&r, nullptr, obj);
            // The pressed bit and the recorded look go back to released together. If they
            // disagreed, the next StepObjectFrame would report a change and cause a repaint.
            if (auto* b = obj->as<docmodel::ActionButtonData>()) b->state &= static_cast<uint8_t>(~2u);
            m_frameTiming[obj].look = 0;
        }
    }
}

BOOL CSlideShow::IsOverActionRegion(POINT point) const {
    return std::any_of(m_actionRegions.begin(), m_actionRegions.end(),
                       [&](const CSlideObjectAction& a) { return a.HitTest(point); });
}

BOOL CSlideShow::IsOverPressedButton(POINT point) const {
    if (!m_pPressedButton) return FALSE;
    for (const auto& a : m_actionRegions)
        if (a.object == m_pPressedButton) return a.HitTest(point);
    return FALSE;
}

// Serves both halves of a click. With press set it finds the action button under the point and
// returns it, running nothing; otherwise it runs the first click action there. The result is null
// when no region matches, and the object otherwise, even if the action had nothing to do.
ObjectRecord* CSlideShow::ExecuteActionAt(POINT point, BOOL press) {
    const CSlideObjectAction* found = nullptr;
    for (const auto& a : m_actionRegions) {
        if (!a.HitTest(point)) continue;
        if (press ? (a.object && a.object->kind == docmodel::kActionButton) : a.trigger == kTriggerClick) {
            found = &a;
            break;
        }
    }
    if (!found) return nullptr;
    if (press) return found->object;
    // The action may rebuild the list (a jump completes another slide): it runs on a copy.
    const CSlideObjectAction action = *found;
    switch (action.kind) {
        case kActionJump:
            switch (action.parameter) {
                case kJumpFirst: GoToSlide(GoTo::First); break;
                case kJumpPrevious: GoToSlide(GoTo::Previous); break;
                case kJumpNext: GoToSlide(GoTo::Next); break;
                case kJumpLast: GoToSlide(GoTo::Last); break;
                // Ending the show returns at once, so the action's own sound is not started.
                case kJumpEnd: EndShow(TRUE); return action.object;
                default: GoToSlide(GoTo::Index, action.parameter); break;
            }
            break;
        case kActionWeb:
        case kActionMail: RunShellAction(action); break;
        case kActionOpen: RunOpenAction(action.text); break;
        case kActionMedia:
            if (IsMediaObject(action.object)) PlayMovie(action.object, action.box);
            break;
        case kActionCustomShow:
            // An index past the document's custom shows names none.
            if (doc_ && action.parameter < doc_->GetCustomShowCount()) BuildShowList(action.parameter);
            break;
        default: break;
    }
    // The action above may have ended the show, for instance through an end left pending by a
    // message, and then its sound is dropped.
    if (!m_bEnded) PlaySoundOrFile(action.soundId, action.soundFile, action.soundItem);
    return action.object;
}

void CSlideShow::RunShellAction(const CSlideObjectAction& action) {
    const auto address = action.kind == kActionWeb ? WebAddressOf(action.text) : MailAddressOf(action.text);
    if (address) context_->Services().Shell().OpenAddress(*address);
}

void CSlideShow::RunOpenAction(const std::u16string& text) {
    if (text.empty()) return;
    // Web text is tried first because the colon test below would reject its scheme.
    if (auto web = WebAddressOf(text)) {
        context_->Services().Shell().OpenAddress(*web);
        return;
    }
    // Another scheme ("javascript:", "file:") names nothing this action opens; "C:..." is a drive.
    const size_t colon = text.find(u':');
    // The colon stands at index 1 in a drive path such as C:\a and at index 4 in file:, so an
    // index above 1 marks a scheme.
    if (colon != std::u16string::npos && colon > 1) return;
    std::filesystem::path path = context_->Services().Paths().Resolve(text);
    if (path.empty()) return;
    if (path.is_relative() && doc_) {
        const std::filesystem::path document(platform::ToUtf16(doc_->GetPathName(true).c_str()));
        path = document.parent_path() / path;
    }
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    if (IsProgramFile(path)) {
        platform::Message ask;
        ask.text = u"이 프레젠테이션이 다음 프로그램을 실행하려고 합니다.\n" +
                   platform::ToUtf16(path.string(), platform::CodePage::Utf8) + u"\n실행하시겠습니까?";
        ask.buttons = platform::MessageButtons::YesNo;
        ask.icon = platform::MessageIcon::Warning;
        ask.noByDefault = true;
        ++m_nModalDepth;
        const auto answer = context_->Services().Messages().Show(ask);
        --m_nModalDepth;
        if (answer == platform::MessageAnswer::Yes) context_->Services().Shell().RunProgram(path);
        // An end requested while the question stood open is carried out here, once no outer
        // message is left open either.
        if (m_bEndPending && !InModal()) EndShow(m_bEndFinished);
        return;
    }
    context_->Services().Shell().OpenDocument(path);
}

BOOL CSlideShow::SetActionButtonState(ObjectRecord* object, int state) {
    if (!object || object->kind != docmodel::kActionButton) return FALSE;
    auto* b = object->as<docmodel::ActionButtonData>();
    if (!b) return FALSE;
    // The stored flag is mapped to 1 (released) or 2 (pressed) so that it compares with state + 1:
    // state 1 asks for pressed, state 0 for released. A pressed button asked for state 1 gives 2
    // == 2 and returns FALSE with nothing painted.
    const int press = (b->state & 2) ? 2 : 1;
    if (press == state + 1) return FALSE;
    if (state + 1 == 2)
        b->state |= 2;
    else
        b->state &= static_cast<uint8_t>(~2u);
    // PaintInvalidRegion steps the button, sees that the pressed bit differs from the recorded
    // look and redraws its area into the slide bitmap. The bit must therefore be changed first.
    std::vector<ObjectRecord*> one{object};
    const SIZE size = GetClientSize();
    platform::DeviceContext dc(frames_->m_bmpNewSlide);
    PaintInvalidRegion(dc, nav_->m_nCurrentSlide, one, RECT{0, 0, size.cx, size.cy});
    window_->UpdateNow();
    return TRUE;
}

// ---- Media

platform::MediaPlayer* CSlideShow::Player() {
    // The flag, not the pointer, records the attempt, so a service that gave no player is not
    // asked again on later calls.
    if (!m_bPlayerMade) {
        // Made on first use; without one the show plays no media.
        m_bPlayerMade = true;
        m_pMediaPlayer = context_->Services().Media().CreatePlayer(window_.get());
    }
    PlayPendingSound();
    return m_pMediaPlayer.get();
}

void CSlideShow::PlayPendingSound() {
    if (m_nSoundTimer) KillTimerId(kTimerSound, &m_nSoundTimer);
    if (!m_pPendingSound) return;
    // The sound is taken out of the member before it is played. PlayFile calls Player, which calls
    // this method again; that inner call finds nothing pending and returns, where otherwise the
    // two would call each other without end.
    const std::unique_ptr<docmodel::MediaReference> sound = std::move(m_pPendingSound);
    PlayActionSound(sound.get());
}

// A waiting sound is used up first and then stopped with the rest, so it cannot begin after the
// stop. The result is TRUE with or without a player.
BOOL CSlideShow::StopPlayer() {
    PlayPendingSound();
    if (m_pMediaPlayer) {
        m_pMediaPlayer->Stop();
        m_pMediaPlayer->Hide();
    }
    return TRUE;
}

void CSlideShow::StopMedia() { StopPlayer(); }

void CSlideShow::PlaySoundById(int id) {
    // Id 1 means silence and stops what is playing. Ids from 2 on are catalogue items counted from
    // zero, so id 2 is item 0 and id 5 is item 3; lower ids do nothing.
    if (id == 1) {
        StopPlayer();
        return;
    }
    docmodel::Catalogues* catalogues = docmodel::CurrentCatalogues();
    std::filesystem::path file;
    if (id >= 2 && catalogues && catalogues->sounds.GetItemFileName(id - 2, file, true) > 0) PlayFile(file);
}

BOOL CSlideShow::PlayFile(const std::filesystem::path& path) {
    // TRUE means that the file exists, not that it is heard: it is also returned when there is no
    // player.
    if (!FileExists(path)) return FALSE;
    if (platform::MediaPlayer* player = Player()) {
        player->SetFileName(path.string());
        player->SetPlayCount(1);
        player->Play();
    }
    return TRUE;
}

std::filesystem::path CSlideShow::ResolveMediaPath(const std::u16string& path) const {
    std::filesystem::path p = context_->Services().Paths().Resolve(path);
    if (p.is_relative() && !p.empty() && doc_) {
        const std::filesystem::path document(platform::ToUtf16(doc_->GetPathName(true).c_str()));
        p = document.parent_path() / p;
    }
    return p;
}

void CSlideShow::PlaySoundOrFile(int id, const std::u16string& path, int binaryItem) {
    // The sources have a fixed order: a catalogue id, then a stored item, then a path. There is no
    // falling back, so an item that is missing from the cache plays nothing even if a path is
    // given too.
    if (id > 0) {
        PlaySoundById(id);
        return;
    }
    if (path.empty() && binaryItem <= 0) return;
    std::filesystem::path file;
    if (binaryItem > 0) {
        docmodel::CVelmarCacheItem* item = doc_ ? doc_->GetBinCache().FindItem(binaryItem) : nullptr;
        if (!item) return;
        file = item->GetTempFileName().c_str();
    } else {
        file = ResolveMediaPath(path);
    }
    PlayFile(file);
}

void CSlideShow::PlayActionSound(const docmodel::MediaReference* sound) {
    if (!sound) return;
    // The reference's kind serves as the sound id, so a kind of 1 stops the player.
    PlaySoundOrFile(sound->kind, sound->path ? *sound->path : std::u16string(), sound->itemId);
}

void CSlideShow::PlayMovie(ObjectRecord* object, const RECT& box) {
    if (!IsMediaObject(object)) return;
    const auto* media = object->as<docmodel::MediaData>();
    const int item = AreaWord(*object, kMediaItem);
    std::filesystem::path file;
    std::u16string shown;
    // The item is the medium itself only when it holds one; a picture there is the object's poster.
    docmodel::CVelmarCacheItem* cached = item > 0 && doc_ ? doc_->GetBinCache().FindItem(item) : nullptr;
    const bool itemPlays = cached && IsMediumKind(cached->GetKind());
    // A medium in the cache is played from its temporary file. An item number with no cache entry
    // leaves the file empty and leads to the message below. With no item, or with one that is not
    // a medium, the object's path is used.
    if (itemPlays || (item > 0 && !cached)) {
        if (cached) file = cached->GetTempFileName().c_str();
        shown = platform::ToUtf16(file.string(), platform::CodePage::Utf8);
    } else if (media && media->path) {
        shown = *media->path;
        file = ResolveMediaPath(*media->path);
    }
    if (!FileExists(file)) {
        std::u16string text(platform::LoadString(6503));
        if (const size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, shown);
        ++m_nModalDepth;
        context_->Services().Messages().ShowText(text, 6503);
        --m_nModalDepth;
        if (m_bEndPending && !InModal()) EndShow(m_bEndFinished);
        return;
    }
    platform::MediaPlayer* player = Player();
    if (!player) return;
    int playValue = AreaWord(*object, kPlayValue);
    // The flag 0x1000 overrides the rest of the word: 0x1003 is passed on as 0, while a plain 3
    // stays 3.
    if (playValue & 0x1000) playValue = 0;
    player->SetFileName(file.string());
    // Hiding comes first, so a sound does not play under the picture of an earlier movie. A movie
    // object whose file is a sound shows no picture either.
    player->Hide();
    if (object->kind == docmodel::kMovie && !IsSoundFile(file)) player->ShowVideo(box);
    player->SetPlayCount(playValue);
    player->Play();
}

// ---- Animated pictures and action buttons

int CSlideShow::InitAnimatedPictures(int slide) {
    // Both containers hold pointers to the objects of the slide set up before, so they are emptied
    // even when there is no slide to set up now.
    m_frameTiming.clear();
    m_animatedObjects.clear();
    if (!doc_ || slide < 0) return 0;
    docmodel::CollectAnimatedPictures(*doc_, slide, m_animatedObjects);
    if (docmodel::PageRecord* page = SlidePage(slide))
        for (auto& owned : page->objects)
            if (owned && owned->kind == docmodel::kActionButton) m_animatedObjects.push_back(owned.get());
    const uint32_t now = context_->Services().Time().TickCount();
    for (ObjectRecord* obj : m_animatedObjects) {
        FrameTiming t;
        t.lastTick = now;
        if (auto* pic = obj->as<docmodel::PictureData>(); pic && obj->kind == docmodel::kPicture) {
            int frames = pic->frameCount;
            // A stored count beyond the picture's own frames is cut to them.
            if (docmodel::CVelmarCacheItem* item = doc_->GetBinCache().FindItem(pic->itemNumber)) {
                docmodel::BinPictureInfo info;
                if (item->GetPictureInfo(info) && info.frameCount > 0) frames = std::min<int>(frames, info.frameCount);
            }
            t.count = frames;
            // The low 16 bits of flags are the number of loops; StepObjectFrame reads 0 as no
            // limit.
            t.limit = static_cast<int>(pic->flags & 0xFFFF);
            pic->shownFrame = 0;
        }
        m_frameTiming[obj] = t;
    }
    return static_cast<int>(m_animatedObjects.size());
}

// Answers 0 when the object has nothing more to animate, 1 when it is live but unchanged, and 2
// when it must be redrawn. PaintInvalidRegion counts answers from 1 up as running.
int CSlideShow::StepObjectFrame(ObjectRecord& object) {
    FrameTiming& t = m_frameTiming[&object];
    // A button does not answer 0, so a list that holds one keeps the step timer going.
    if (object.kind == docmodel::kActionButton) {
        const int pressed = IsPressed(object) ? 1 : 0;
        if (pressed == t.look) return 1;
        t.look = pressed;
        return 2;
    }
    auto* pic = object.as<docmodel::PictureData>();
    if (!pic || object.kind != docmodel::kPicture || t.count < 2) return 0;
    const uint32_t now = context_->Services().Time().TickCount();
    const uint32_t delay = doc_ ? docmodel::GetFrameDelay(*doc_, object, t.current) : 0;
    if (TickDiff(now, t.lastTick) < delay) return 1;
    t.lastTick = now;
    // With 3 frames and a limit of 2 the steps show 1, 2, 0, 1, 2, 0. The second return to 0 also
    // clears the count, which makes later calls answer 0 and leaves the first frame standing.
    if (++t.current >= t.count) {
        t.current = 0;
        ++t.loops;
        if (t.limit > 0 && t.loops >= t.limit) t.count = 0;
    }
    pic->shownFrame = static_cast<int16_t>(t.current);
    return 2;
}

int CSlideShow::PaintInvalidRegion(platform::DeviceContext& dc, int slide, std::vector<ObjectRecord*>& list,
                                   const RECT& clip) {
    PageDrawer* drawer = drawer_;
    if (!doc_ || slide < 0) return 0;
    const SIZE size = GetClientSize();
    const RECT client{0, 0, size.cx, size.cy};
    RECT dirty{};
    int running = 0;
    for (ObjectRecord* obj : list) {
        if (!obj) continue;
        const int answer = StepObjectFrame(*obj);
        if (answer >= 1) ++running;
        if (answer == 2 && drawer) dirty = RectUnion(dirty, drawer->ObjectRegion(*doc_, slide, client, *obj).Box());
    }
    dirty = {std::max(dirty.left, clip.left), std::max(dirty.top, clip.top), std::min(dirty.right, clip.right),
             std::min(dirty.bottom, clip.bottom)};
    if (!RectIsEmpty(dirty) && drawer) {
        // The page is drawn whole into a bitmap of its own and just the changed rectangle is
        // copied, so whatever overlaps a changed object is redrawn with it and dc receives
        // finished pixels.
        platform::Bitmap page(size.cx, size.cy);
        {
            platform::DeviceContext pdc(page);
            // The hidden list goes along so that an object waiting for its build, or already gone,
            // does not reappear with an animation step.
            drawer->DrawPageToDC(*doc_, slide, pdc, client, kShowPageFlags | render::kDrawShowRepaint,
                                 builds_->m_hiddenObjects);
        }
        platform::DeviceContext src(page);
        dc.BitBlt(dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, &src, dirty.left,
                  dirty.top, platform::SRCCOPY);
        window_->Invalidate(&dirty, false);
    }
    return running;
}

void CSlideShow::StepAnimatedPictures() {
    const SIZE size = GetClientSize();
    int running = 0;
    {
        platform::DeviceContext dc(frames_->m_bmpNewSlide);
        running =
            PaintInvalidRegion(dc, nav_->m_nCurrentSlide, m_animatedObjects, RECT{0, 0, size.cx, size.cy});
    }
    if (running <= 0) KillTimerId(kTimerStep, &m_nTransitionTimer);
}

// ---- Rehearsal clock

void CSlideShow::DrawStopWatch(platform::DeviceContext& dc) {
    if (!m_pStopWatch) return;
    const SIZE size = GetClientSize();
    // The clock takes the bottom left corner, 100 by 40 pixels: at a client height of 600 it spans
    // 560 to 600.
    const RECT box{0, size.cy - 40, 100, size.cy};
    dc.FillSolidRect(box, platform::GetSysColor(15));
    for (const RECT& edge : {RECT{box.left, box.top, box.right, box.top + 1}, RECT{box.left, box.bottom - 1, box.right, box.bottom},
                             RECT{box.left, box.top, box.left + 1, box.bottom}, RECT{box.right - 1, box.top, box.right, box.bottom}})
        dc.FillSolidRect(edge, RGB(0, 0, 0));
    RECT text{box.left + 8, box.top + 8, box.right - 8, box.bottom - 8};
    dc.SetBkMode(platform::TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    // DT_VCENTER takes effect only together with DT_SINGLELINE.
    dc.DrawText(m_pStopWatch->Text(), &text, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
}

}  // namespace slideshow
