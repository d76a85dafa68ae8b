#!/usr/bin/env bash
# Builds the libraries the page links (SDL2, SDL2_image, SDL2_mixer, SDL2_ttf,
# freetype, pugixml) with emscripten from Debian's own source packages, the
# same versions as the desktop's -dev packages. They are kept outside the
# work tree, keyed by the emscripten and source versions, so only the first
# build on a machine pays (SDL2 is about five minutes at -j4).
# Prints the install prefix on standard output; everything else goes to
# standard error. Any failure stops with a message: a page built against
# missing libraries would only fail later and less clearly.
set -euo pipefail
jobs=${BB_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 4 ] && jobs=4
say() { echo "web deps: $*" >&2; }
die() { say "$*"; exit 1; }

# Source package and version of each library, from the installed -dev package.
declare -A srcver
for dev in libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfreetype-dev libpugixml-dev; do
  line=$(dpkg-query -W -f='${source:Package} ${source:Version}' "$dev" 2>/dev/null) \
    || die "$dev is not installed (scripts/setup installs it)"
  srcver[${line% *}]=${line#* }
done
emver=$(emcc --version 2>/dev/null | head -1 | grep -o '[0-9][0-9.]*' | head -1) || die "emcc not found"
key="em${emver}"
for p in $(printf '%s\n' "${!srcver[@]}" | sort); do key+="-$p${srcver[$p]}"; done
key=$(echo "$key" | tr -c 'A-Za-z0-9.+_\n-' '_')

cache=${BB_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/bright-beaker-web}
prefix="$cache/$key/prefix"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
say "building the web libraries into $cache/$key (first time on this machine)"
work="$cache/$key/work"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/parts" "$prefix"

# A private source list made from the machine's own binary sources with
# source packages added; the machine's apt state is not touched.
found=0
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed 's/^Types:.*/Types: deb deb-src/' "$f" >"$work/apt/parts/$(basename "$f")"
  found=1
done
if [ -f /etc/apt/sources.list ]; then
  grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$work/apt/parts/from-list.list" || true
  [ -s "$work/apt/parts/from-list.list" ] && found=1
fi
[ "$found" = 1 ] || die "no apt sources found in /etc/apt to fetch the source packages from"
aptopts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/parts"
         -o "Dir::State::Lists=$work/apt/lists" -o Debug::NoLocking=1)
# As root, apt would hand the private folders to its own user, who cannot
# reach them; it only warns, but every run.
[ "$(id -u)" -eq 0 ] && aptopts+=(-o APT::Sandbox::User=root)
apt-get "${aptopts[@]}" update -qq >&2 || die "apt-get update of the private source list failed"
mkdir -p "$work/src"
specs=()
for p in "${!srcver[@]}"; do specs+=("$p=${srcver[$p]}"); done
(cd "$work/src" && apt-get "${aptopts[@]}" source -qq "${specs[@]}" >&2) \
  || die "apt-get source ${specs[*]} failed"

# dpkg-source unpacks into <package>-<upstream version>.
srcdir() { local v=${srcver[$1]#*:}; echo "$work/src/$1-${v%-*}"; }
build() {  # name, source folder, cmake options...
  local name=$1 dir=$2; shift 2
  [ -n "$dir" ] && [ -f "$dir/CMakeLists.txt" ] || die "no source folder for $name"
  say "building $name"
  local t0=$SECONDS
  emcmake cmake -S "$dir" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" \
    >"$work/$name.log" 2>&1 || { tail -30 "$work/$name.log" >&2; die "configuring $name failed"; }
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 \
    && cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 \
    || { tail -30 "$work/$name.log" >&2; die "building $name failed"; }
  say "$name built in $((SECONDS - t0)) s"
}

build pugixml "$(srcdir pugixml)" -DPUGIXML_BUILD_TESTS=OFF
build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
sdlopts=(-DSDL2_DIR="$prefix/lib/cmake/SDL2" -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH)
build sdl2_image "$(srcdir libsdl2-image)" "${sdlopts[@]}" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build sdl2_mixer "$(srcdir libsdl2-mixer)" "${sdlopts[@]}" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF
build sdl2_ttf "$(srcdir libsdl2-ttf)" "${sdlopts[@]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

for lib in libSDL2.a libSDL2_image.a libSDL2_mixer.a libSDL2_ttf.a libfreetype.a libpugixml.a; do
  [ -f "$prefix/lib/$lib" ] || die "$lib missing after the build"
done
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
