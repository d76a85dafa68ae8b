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
// The only folder the game's fonts are looked for in (tests point it
// elsewhere); empty goes back to the asset folder's fonts/, then the system's.
void setFontFolder(const std::string& dir);
// False, after one line (once), when none of the game's fonts can be read:
// every text would then vanish without a word.
bool checkFonts();

// The language whose texts are drawn ("" or "en": the game's own two fonts).
// Chinese, Japanese, Korean, Arabic and Hindi draw every text with a font of
// their script, Russian its "Cambria" texts (Caladea has no Cyrillic): the
// build's subsets of Debian's Noto fonts in the asset folder's fonts/lang/.
void setFontLanguage(const std::string& code);
// Whether a language's letters can be drawn right here: its font file is
// there and, for Arabic and Hindi, the font library can shape them (it was
// built with HarfBuzz). Latin and Cyrillic always can.
bool canDrawLanguage(const std::string& code);

// The SDL_ttf backend Label uses unless a test installs another one.
FontBackend* ttfFontBackend();

}  // namespace eng
