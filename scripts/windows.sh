#!/usr/bin/env bash
# Builds the Windows programs on this Debian machine: scripts/windows.sh [x64|x86]
#
# Installs the MinGW-w64 cross compilers, Wine and the build tools, builds every library the program needs from
# Debian's own source packages into a cache outside the tree (one build per package version: a second run
# rebuilds nothing), cross-builds brim.exe and brim-bundle.exe into build-windows-<arch>/ and writes
# dist/brim-windows-<arch>.zip with the programs, every DLL they load, the Lua runtime and the licence texts.
#
# The cache is ${BRIM_WINDOWS_CACHE:-~/.cache/brim-windows}/<arch>/; its prefix/ (include, lib, bin,
# lib/pkgconfig) is what the CMake build finds the libraries in. BRIM_WINDOWS_STEPS=deps stops after the
# libraries, =programs after the cross-build (no zip).
set -euo pipefail
# The whole script is one block, read before it runs: editing the file during a long build does not change the
# running build.
{
cd "$(dirname "$0")/.."
tree=$(pwd)

arch=${1:-x64}
case "$arch" in
  x64) triple=x86_64-w64-mingw32 toolchain=cmake/mingw-w64-x86_64.cmake cpu=x86_64 compiler=x86-64 ;;
  x86) triple=i686-w64-mingw32 toolchain=cmake/mingw-w64-i686.cmake cpu=x86 compiler=i686 ;;
  *) echo "usage: scripts/windows.sh [x64|x86]" >&2; exit 2 ;;
esac
steps=${BRIM_WINDOWS_STEPS:-all}
cache_base=${BRIM_WINDOWS_CACHE:-$HOME/.cache/brim-windows}
cache=$cache_base/$arch
prefix=$cache/prefix
sources=$cache_base/sources
jobs=${BRIM_WINDOWS_JOBS:-2}
mkdir -p "$prefix"/{include,lib/pkgconfig,bin} "$cache/stamps" "$cache/licences" "$sources"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

# --- Tools -------------------------------------------------------------------------------------------------------

tools=(
  "g++-mingw-w64-$compiler-posix" libz-mingw-w64-dev wine64 xvfb xauth
  meson ninja-build cmake pkg-config dpkg-dev autoconf automake libtool make python3 zip libstb-dev
)

# apt-get source needs the source entries of the system's own Debian suites.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
srclist=/etc/apt/sources.list.d/brim-deb-src.sources
added_sources=0
if ! grep -rqs '^\(deb-src\|Types:.*deb-src\)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Adding the Debian source entries ($srclist)"
  "${sudo_cmd[@]}" tee "$srclist" >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  added_sources=1
fi

missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ $added_sources = 1 ]; then
  "${sudo_cmd[@]}" apt-get update
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# 32-bit programs run under wine32, which needs the i386 architecture; where it cannot be installed the x86
# programs are still built and packed, and only their run is left out.
if [ "$arch" = x86 ] && ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
  echo "Installing wine32 (i386)"
  if "${sudo_cmd[@]}" dpkg --add-architecture i386 && "${sudo_cmd[@]}" apt-get update &&
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends wine32:i386; then
    :
  else
    echo "wine32 could not be installed: the x86 programs are built but cannot be run here" >&2
  fi
fi

# --- Libraries from Debian's source packages ----------------------------------------------------------------------

export BRIM_WINDOWS_PREFIX=$prefix
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
export CC=$triple-gcc-posix CXX=$triple-g++-posix AR=$triple-ar RANLIB=$triple-ranlib STRIP=$triple-strip
export RC=$triple-windres WINDRES=$triple-windres
export CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
cmake_common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$tree/$toolchain" -DBRIM_WINDOWS_PREFIX="$prefix"
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF
  -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_BINDIR=bin)

meson_cross=$cache/meson-cross.ini
cat >"$meson_cross" <<EOF
[binaries]
c = '$triple-gcc-posix'
cpp = '$triple-g++-posix'
ar = '$triple-ar'
strip = '$triple-strip'
windres = '$triple-windres'
pkg-config = 'pkg-config'

[host_machine]
system = 'windows'
cpu_family = '$cpu'
cpu = '$cpu'
endian = 'little'
EOF

cmake_package() { # source directory, options...
  local dir=$1
  shift
  cmake -S "$dir" -B "$dir/build-brim" "${cmake_common[@]}" "$@" >"$dir/build-brim.log" 2>&1
  cmake --build "$dir/build-brim" -j "$jobs" >>"$dir/build-brim.log" 2>&1
  cmake --install "$dir/build-brim" >>"$dir/build-brim.log" 2>&1
}

autotools_package() { # options...
  ./configure --host="$triple" --prefix="$prefix" "$@" >build-brim.log 2>&1
  make -j "$jobs" >>build-brim.log 2>&1
  make install >>build-brim.log 2>&1
}

build_libsdl2() { cmake_package . -DSDL_TEST=OFF -DSDL_STATIC=OFF; }
build_lua5_1() {
  # The runtime is loaded by name from beside the program, so it is a DLL of its own named as the host expects.
  local core=(lapi lcode ldebug ldo ldump lfunc lgc llex lmem lobject lopcodes lparser lstate lstring ltable ltm
    lundump lvm lzio lauxlib lbaselib ldblib liolib lmathlib loslib ltablib lstrlib loadlib linit)
  (cd src && $CC -O2 -Wall -DLUA_BUILD_AS_DLL -shared -o Lua5.1.dll "${core[@]/%/.c}" -s) >build-brim.log 2>&1
  install -m 644 src/Lua5.1.dll "$prefix/bin/"
  mkdir -p "$prefix/include/lua5.1"
  install -m 644 src/lua.h src/luaconf.h src/lualib.h src/lauxlib.h etc/lua.hpp "$prefix/include/lua5.1/"
}
build_libpng1_6() { cmake_package . -DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF; }
build_libjpeg_turbo() {
  # It takes relative install folders as relative to the build folder.
  cmake_package . -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JPEG8=OFF \
    -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_BINDIR="$prefix/bin"
}
build_freetype() {
  cmake_package . -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
    -DFT_REQUIRE_ZLIB=ON
}
build_libsdl2_image() {
  # libpng and libjpeg decode as on Debian's Linux build, so both builds draw the same pixels.
  cmake_package . -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
}
build_libsdl2_ttf() {
  cmake_package . -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}
build_libogg() {
  cmake_package . -DINSTALL_DOCS=OFF
  # Its export list names the DLL ogg.dll, which is the name the libraries linked with it load.
  mv "$prefix/bin/libogg.dll" "$prefix/bin/ogg.dll"
}
# The shared build's export list does not link with MinGW; libsndfile takes it in whole.
build_libvorbis() { cmake_package . -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON; }
build_opus() {
  # Its build would fortify the C library calls, whose checked forms MinGW keeps in a static libssp only, and
  # libtool then makes no DLL.
  CPPFLAGS="$CPPFLAGS -D_FORTIFY_SOURCE=0" autotools_package --disable-static --disable-doc \
    --disable-extra-programs --disable-stack-protector
}
build_flac() {
  cmake_package . -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF \
    -DBUILD_CXXLIBS=OFF -DWITH_OGG=ON
}
build_mpg123() {
  autotools_package --disable-static --disable-modules --with-audio=dummy --with-default-audio=dummy \
    --enable-network=no
}
build_lame() {
  # The export list names a function this version no longer has, which a Windows DLL cannot export; it also
  # names the decoder's functions, so the decoder stays in.
  sed -i '/^lame_init_old$/d' include/libmp3lame.sym
  autotools_package --disable-static --disable-frontend --disable-gtktest
}
build_libsndfile() {
  # mpg123's Windows DLL exports only its 64-bit file offset names.
  CFLAGS="-D_FILE_OFFSET_BITS=64" cmake_package . -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=ON -DINSTALL_MANPAGES=OFF -DENABLE_CPACK=OFF
}
build_curl() {
  # Windows' own TLS (Schannel) and certificate store, no OpenSSL to ship and keep up to date; HTTP and HTTPS only.
  cmake_package . -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DBUILD_CURL_EXE=OFF -DCURL_USE_LIBSSH2=OFF \
    -DUSE_LIBIDN2=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DENABLE_MANUAL=OFF \
    -DHTTP_ONLY=ON -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none
}
build_libepoxy() {
  meson setup build-brim --cross-file "$meson_cross" --prefix "$prefix" --libdir lib --buildtype release \
    -Dtests=false -Degl=no -Dglx=no -Dx11=false -Ddocs=false >build-brim.log 2>&1
  ninja -C build-brim -j "$jobs" >>build-brim.log 2>&1
  ninja -C build-brim install >>build-brim.log 2>&1
}
build_libmd() { autotools_package --disable-static; }

# zlib's repacked Debian source lacks its Windows resource file; Debian's MinGW build of it serves instead.
provide_zlib() {
  local version
  version=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
  cat >"$prefix/lib/pkgconfig/zlib.pc" <<EOF
prefix=/usr/$triple
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: zlib
Description: zlib compression library (Debian's libz-mingw-w64-dev)
Version: ${version%%[-+]*}
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF
  cp /usr/share/doc/libz-mingw-w64-dev/copyright "$cache/licences/zlib.txt"
}

# Downloads and unpacks a source package once per version (shared by both architectures), builds it in a copy,
# keeps its licence text, and records the version so the next run passes over it.
build_package() { # source package name
  local package=$1 version started cpu_started
  version=$(apt-cache showsrc --only-source "$package" | sed -n 's/^Version: //p' | sort -V | tail -n 1)
  if [ -z "$version" ]; then
    echo "no source package $package (is the deb-src entry there?)" >&2
    return 1
  fi
  if [ -e "$cache/stamps/$package" ] && [ "$(cat "$cache/stamps/$package")" = "$version" ]; then
    printf '%-18s %-24s cached\n' "$package" "$version"
    return 0
  fi
  printf '%-18s %-24s building ... ' "$package" "$version"
  started=$(date +%s.%N)
  cpu_now
  cpu_started=$cpu_total
  local unpacked=$sources/${package}_${version#*:}
  if [ ! -d "$unpacked" ]; then
    local download=$sources/download-$package
    rm -rf "$download" && mkdir -p "$download"
    # Some packages' signatures or Debian tarballs are missing from the archive; the original tarball then
    # serves (the licence text then comes from it too).
    (cd "$download" && apt-get source --download-only "$package=$version" >"$download.log" 2>&1) || true
    if ! dpkg-source --no-check -x "$download"/*.dsc "$unpacked.tmp" >>"$download.log" 2>&1; then
      rm -rf "$unpacked.tmp" && mkdir -p "$unpacked.tmp"
      local original
      original=$(ls "$download"/*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n 1)
      if [ -z "$original" ]; then
        echo "could not download $package:" >&2
        cat "$download.log" >&2
        return 1
      fi
      tar -xf "$original" -C "$unpacked.tmp" --strip-components=1
      for debian in "$download"/*.debian.tar.*; do
        [ -f "$debian" ] && tar -xf "$debian" -C "$unpacked.tmp"
      done
    fi
    rm -f "$download.log"
    mv "$unpacked.tmp" "$unpacked"
    rm -rf "$download" "$sources/${package}_"*.tar.*
  fi
  local work=$cache/build/$package
  rm -rf "$work" && mkdir -p "$cache/build" && cp -a "$unpacked" "$work"
  if ! (cd "$work" && "build_${package//[.-]/_}"); then
    echo "failed; log in $work" >&2
    tail -n 30 "$work"/build-brim.log "$work"/build-brim/meson-logs/meson-log.txt 2>/dev/null >&2 || true
    return 1
  fi
  local licence
  for licence in debian/copyright COPYING LICENSE LICENSE.txt COPYING.txt; do
    if [ -f "$work/$licence" ]; then
      cp "$work/$licence" "$cache/licences/$package.txt"
      break
    fi
  done
  if [ ! -f "$cache/licences/$package.txt" ]; then
    echo "no licence text found in $package" >&2
    return 1
  fi
  echo "$version" >"$cache/stamps/$package"
  rm -rf "$work"
  cpu_now
  awk -v wall="$(date +%s.%N)" -v started="$started" -v cpu="$cpu_total" -v cpu_started="$cpu_started" \
    'BEGIN { printf "done in %.0f s (%.0f CPU s)\n", wall - started, cpu - cpu_started }'
}

# Sets cpu_total to the CPU time of this script's finished children (user + system) in seconds. `times` runs
# in this shell: in a command substitution it would count that subshell's own children only.
cpu_now() {
  times >"$cache/times.txt"
  cpu_total=$(tail -n 1 "$cache/times.txt" | tr 'ms' '  ' | awk '{ print $1 * 60 + $2 + $3 * 60 + $4 }')
}

# stb's picture resizer is one header, compiled into the program: Debian's own serves both builds.
provide_stb() {
  mkdir -p "$prefix/include/stb"
  cp /usr/include/stb/stb_image_resize.h "$prefix/include/stb/"
  cp /usr/share/doc/libstb-dev/copyright "$cache/licences/stb.txt"
}

deps_started=$(date +%s)
cpu_now
deps_cpu_started=$cpu_total
provide_zlib
provide_stb
# SDL2 first: it is what the platform layer is compiled against.
for package in libsdl2 lua5.1 libpng1.6 libjpeg-turbo freetype libsdl2-image libsdl2-ttf libogg libvorbis opus \
  flac mpg123 lame libsndfile curl libepoxy libmd; do
  build_package "$package"
done
cpu_now
awk -v wall=$(($(date +%s) - deps_started)) -v cpu="$cpu_total" -v cpu_started="$deps_cpu_started" \
  -v prefix="$prefix" 'BEGIN { printf "libraries ready in %d s (%.0f CPU s): %s\n", wall, cpu - cpu_started, prefix }'
[ "$steps" = deps ] && exit 0

# --- The programs ---------------------------------------------------------------------------------------------------

build=$tree/build-windows-$arch
launchers=()
if command -v ccache >/dev/null; then
  launchers=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
programs_started=$(date +%s)
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$tree/$toolchain" -DBRIM_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIM_TESTS=OFF -DBRIM_BENCHMARKS=OFF "${launchers[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target brim brim-bundle
echo "programs built in $(($(date +%s) - programs_started)) s: $build/brim.exe, $build/brim-bundle.exe"
[ "$steps" = programs ] && exit 0

# --- The player's zip ------------------------------------------------------------------------------------------------

# Every DLL a program or DLL imports, found in the prefix or the MinGW runtime; the others are Windows' own.
dll_folders=("$prefix/bin" "/usr/$triple/lib" /usr/lib/gcc/"$triple"/*-posix)
declare -A shipped=()
ship_imports() { # PE file
  local name found folder
  while read -r name; do
    [ -n "${shipped[${name,,}]:-}" ] && continue
    found=
    for folder in "${dll_folders[@]}"; do
      if [ -f "$folder/$name" ]; then
        found=$folder/$name
        break
      fi
    done
    [ -z "$found" ] && continue
    shipped[${name,,}]=$found
    ship_imports "$found"
  done < <($triple-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p')
}
ship_imports "$build/brim.exe"
ship_imports "$build/brim-bundle.exe"
# The Lua runtime is not imported: the program loads it by name from its own folder.
shipped[lua5.1.dll]=$prefix/bin/Lua5.1.dll
ship_imports "$prefix/bin/Lua5.1.dll"

stage=$build/dist
rm -rf "$stage" && mkdir -p "$stage/licences"
cp "$build/brim.exe" "$build/brim-bundle.exe" "$stage/"
for dll in "${shipped[@]}"; do
  cp "$dll" "$stage/"
done
$STRIP --strip-unneeded "$stage"/*.exe "$stage"/*.dll
cp "$cache"/licences/*.txt "$stage/licences/"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64-runtime.txt"
mkdir -p "$tree/dist"
zip_file=$tree/dist/brim-windows-$arch.zip
rm -f "$zip_file"
(cd "$stage" && zip -qr "$zip_file" .)
echo "wrote $zip_file: $(cd "$stage" && ls *.exe *.dll | tr '\n' ' ')"
exit
}
