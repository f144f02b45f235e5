#pragma once
// A stand-in shadow record for tests: the geometry library only sees it as present or absent.
#include <memory>

#include "geometry/transform.h"

namespace geometry {

inline std::shared_ptr<ShadowRecord> MakeStubShadow() {
    return {reinterpret_cast<ShadowRecord*>(new int(0)),
            [](ShadowRecord* p) { delete reinterpret_cast<int*>(p); }};
}

}  // namespace geometry
