// The sound mixer and the font library, opened at run time with their first
// use: between them they pull in some thirty other libraries (synthesisers,
// decoders, font shapers), and a headless run or a splash frame needs none
// of them. In the page both are linked in and the tables point at them.
#pragma once

#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <string>

namespace eng {

// The functions of each library the game calls, named without their prefix.
#define BB_MIXER_FUNCTIONS(X)                                                                                    \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) X(LoadWAV_RW) X(LoadMUS_RW)     \
    X(FreeChunk) X(FreeMusic) X(PlayChannel) X(PlayMusic) X(HaltChannel) X(HaltMusic) X(Volume) X(VolumeMusic) \
    X(Pause) X(PauseMusic) X(Resume) X(ResumeMusic) X(Paused) X(PausedMusic) X(Playing) X(PlayingMusic)       \
    X(SetPostMix)
#define BB_TTF_FUNCTIONS(X) \
    X(Init) X(WasInit) X(OpenFont) X(CloseFont) X(SizeUTF8) X(FontLineSkip) X(RenderUTF8_Blended)

struct MixerLibrary {
#define BB_LIBRARY_FIELD(name) decltype(&::Mix_##name) name;
    BB_MIXER_FUNCTIONS(BB_LIBRARY_FIELD)
#undef BB_LIBRARY_FIELD
};

struct TtfLibrary {
#define BB_LIBRARY_FIELD(name) decltype(&::TTF_##name) name;
    BB_TTF_FUNCTIONS(BB_LIBRARY_FIELD)
#undef BB_LIBRARY_FIELD
};

// Opened on the first call; null, after one log line, when the library
// cannot be opened (the game then runs silent, or without text).
const MixerLibrary* mixerLibrary();
const TtfLibrary* ttfLibrary();

// Tests: the file name the next call opens, as a player without the
// library would see it; "" restores the real one. Either call starts over.
void setMixerLibraryFile(const std::string& soname);
void setTtfLibraryFile(const std::string& soname);

}  // namespace eng
