#pragma once
#include <span>

namespace platform {

struct FaceSubstitute {
    const char* face;    // UTF-8, compared without regard to ASCII case
    const char* family;  // installed family
};
const std::span<const FaceSubstitute> FaceSubstitutes();

inline constexpr const char* kDefaultFamily = "NanumGothic";

}  // namespace platform
