// Picture files and pixel memory. Reading a PNG's header is the core's own
// work; decoding and the pixels themselves (SDL surfaces) belong to the
// drawing backend (engine/backend/SdlPictures.cpp), so the core never sees
// SDL.
#pragma once

#include <cstdint>
#include <string>

namespace eng {

// The game never needs a picture larger than this either way; a PNG header
// of a few bytes could otherwise ask for gigabytes.
constexpr unsigned kMaxPictureSide = 4096;

// Bytes a PNG file starts with: signature, then the IHDR chunk's length,
// type, width and height.
constexpr int kPngHeadBytes = 24;

// Checks a PNG's first kPngHeadBytes bytes and its file size against the
// bounds, giving its size. False when it is no PNG (`error` "") or claims
// too much (`error` says what).
bool checkPngHead(const unsigned char* head, long long fileBytes, unsigned& w, unsigned& h, std::string& error);

// A picture file's size from its header alone, without decoding. The file
// must also end in the closing chunk, so a cut-off copy is refused here as
// well. Same errors as checkPngHead ("" for a missing or foreign file).
bool readPngSize(const std::string& path, int& w, int& h, std::string& error);

// ---- the backend's side ------------------------------------------------------

// Reads a PNG file into new RGBA32 pixels (an SDL_Surface*, as void*),
// refusing it unread beyond the header when it claims more than
// kMaxPictureSide either way. Null on failure, with `error` saying why (""
// when the file is simply missing or undecodable; the caller names it).
void* decodePng(const std::string& path, std::string& error);

// New pixels from w x h RGBA bytes, rows packed; null if out of memory.
void* makePixels(int w, int h, const uint8_t* rgba);

void freePixels(void* pixels);

}  // namespace eng
