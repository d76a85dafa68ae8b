// The font names the game asks for, mapped to font files of this machine.
// This is the one place that knows about font files.
#pragma once

#include <string>

namespace eng {

class FontBackend;

// File for a font name ("Arial", "Cambria"): the asset folder's fonts/
// copy, else the system's; a name that is itself a readable .ttf path is
// used as it is. "" when the name is unknown or no copy is readable.
std::string fontFileFor(const std::string& name);
// The font every unknown or unreadable name falls back to, at the same size.
std::string defaultFontFile();

// The SDL_ttf backend Label uses unless a test installs another one.
FontBackend* ttfFontBackend();

}  // namespace eng
