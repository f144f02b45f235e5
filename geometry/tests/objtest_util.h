#pragma once
// Drawing objects made in the tests from a kind and a rectangle.
#include <memory>

#include "docmodel/records.h"

namespace geometry::testing_objects {

inline docmodel::ObjectPtr Make(uint16_t kind, RECT r) {
    auto obj = std::make_unique<docmodel::ObjectRecord>();
    obj->setKind(kind);
    obj->rect = r;
    return obj;
}

}  // namespace geometry::testing_objects
