#pragma once
#include <span>

namespace platform {

struct FaceSubstitute {
    const char* face;    // UTF-8, compared without regard to ASCII case
    const char* family;  // installed family
};
const std::span<const FaceSubstitute> FaceSubstitutes();

// What a face no table knows and the machine lacks is drawn in: a Korean face for a name that is not
// plain ASCII (and for no name), a Latin one for the rest.
inline constexpr const char* kDefaultFamily = "NanumGothic";
inline constexpr const char* kLatinDefaultFamily = "DejaVu Sans";

}  // namespace platform
