// The progress record: which experiments a child has opened.
#pragma once

class ViewManagement {
public:
    // Stores "isLockedView<n>" = false and flushes.
    static void UnlockView(int experiment);
};
