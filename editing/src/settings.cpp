/*
 * Hands out one shared settings object, built on the first call.
 */
#include "editing/settings.h"

namespace editing {

EditingSettings& Settings() {
    static EditingSettings settings;
    return settings;
}

}  // namespace editing
