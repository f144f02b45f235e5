#pragma once
// The seam between the platform library and its media module, which is loaded with dlopen when the
// first player is made.
#include <memory>

#include "platform/media.h"

class QWidget;

namespace platform {

// The module's one entry: a player whose video lies over `parent` (none: sound only).
extern "C" void pemora_media_make_player(QWidget* parent, std::unique_ptr<MediaPlayer>* out);
using MakeMediaPlayer = decltype(&pemora_media_make_player);
inline constexpr const char kMediaModuleEntry[] = "pemora_media_make_player";

}  // namespace platform
