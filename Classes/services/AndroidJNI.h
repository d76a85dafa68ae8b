// The bridge class: the host's calls into the game (ScaleMyView,
// isAdColonyAdAvailable, AdColonyVideoShown, run on the main thread by the
// host) and the game's resumeCallback into the host.
#pragma once

#include <string>

class AndroidJNI {
public:
    static void ScaleMyView(const std::string& text);
    static void isAdColonyAdAvailable();
    static void AdColonyVideoShown();
    static void resumeCallback();
};
