#include "engine/backend/RuntimeLibraries.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "engine/Log.h"

namespace eng {

namespace {

template <class Table>
struct Opened {
    Opened(const char* real, const char* line) : realFile(real), failureLine(line) {}
    const char* realFile;
    const char* failureLine;  // file, reason
    std::string file;         // "": the real one
    bool tried = false;
    bool ok = false;
    Table table{};
};

Opened<MixerLibrary>& mixerState() {
    static Opened<MixerLibrary> s{"libSDL2_mixer-2.0.so.0", "audio: cannot open the sound library %s (%s); the game runs silent"};
    return s;
}

Opened<TtfLibrary>& ttfState() {
    static Opened<TtfLibrary> s{"libSDL2_ttf-2.0.so.0", "fonts: cannot open the font library %s (%s); every text is missing"};
    return s;
}

// `fill(table, find)` sets every function of the table, `find` looking one up
// by name in the opened file. Tried once: a missing library is said once.
template <class Table, class Fill>
const Table* openOnce(Opened<Table>& o, Fill fill) {
    if (o.tried) return o.ok ? &o.table : nullptr;
    o.tried = true;
    const std::string file = o.file.empty() ? o.realFile : o.file;
    std::string why;
#ifdef __EMSCRIPTEN__
    auto find = [](const char*) -> void* { return nullptr; };  // linked in: never called
#else
    // Never closed: the mixer's thread and the cached fonts live to the end.
    void* lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) why = dlerror();
    auto find = [&](const char* name) -> void* {
        void* fn = lib ? dlsym(lib, name) : nullptr;
        if (!fn && why.empty()) why = std::string("it has no ") + name;
        return fn;
    };
#endif
    fill(o.table, find);
    o.ok = why.empty();
    if (!o.ok) log(o.failureLine, file.c_str(), why.c_str());
    return o.ok ? &o.table : nullptr;
}

template <class Table>
void setFile(Opened<Table>& o, const std::string& soname) {
    o.file = soname;
    o.tried = false;
}

}  // namespace

#ifdef __EMSCRIPTEN__
#define BB_LOOKUP(prefix, name) t.name = &::prefix##name;
#else
#define BB_LOOKUP(prefix, name) t.name = reinterpret_cast<decltype(t.name)>(find(#prefix #name));
#endif

const MixerLibrary* mixerLibrary() {
    return openOnce(mixerState(), [](MixerLibrary& t, auto& find) {
        (void)find;
#define BB_MIXER_LOOKUP(name) BB_LOOKUP(Mix_, name)
        BB_MIXER_FUNCTIONS(BB_MIXER_LOOKUP)
#undef BB_MIXER_LOOKUP
    });
}

const TtfLibrary* ttfLibrary() {
    return openOnce(ttfState(), [](TtfLibrary& t, auto& find) {
        (void)find;
#define BB_TTF_LOOKUP(name) BB_LOOKUP(TTF_, name)
        BB_TTF_FUNCTIONS(BB_TTF_LOOKUP)
#undef BB_TTF_LOOKUP
    });
}

void setMixerLibraryFile(const std::string& soname) { setFile(mixerState(), soname); }
void setTtfLibraryFile(const std::string& soname) { setFile(ttfState(), soname); }

}  // namespace eng
