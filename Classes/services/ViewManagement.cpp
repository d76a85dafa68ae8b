/*
 * Marks an experiment as opened by clearing its lock flag in Settings and flushing immediately.
 */
#include "services/ViewManagement.h"

#include <cstdio>

#include "engine/Settings.h"

using namespace eng;

void ViewManagement::UnlockView(int experiment) {
    char key[32];
    std::snprintf(key, sizeof key, "isLockedView%d", experiment);
    Settings::get()->setBool(key, false);
    Settings::get()->flush();
}
