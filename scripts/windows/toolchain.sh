#!/usr/bin/env bash
# Makes the cross toolchain of the Windows build from Debian's own sources: Qt (Core, Gui,
# Widgets, PrintSupport, Test; static, PCRE2's JIT off), SQLite, zlib, SOCI (SQLite and ODBC
# backends), HarfBuzz with hb-subset, libdeflate, libxlsxwriter and GoogleTest, all static, for
# one MinGW-w64 target (i686-w64-mingw32 by default, or x86_64-w64-mingw32).
#
#   bash scripts/windows/toolchain.sh [i686-w64-mingw32|x86_64-w64-mingw32]
#
# Everything goes into $R14_WINDOWS_CACHE (default ~/.cache/r14-windows) under a folder named
# after this script's own hash and the target, so a second run reuses it and a changed script
# starts afresh. Each part that is done is marked, so a run stopped half-way goes on where it
# stopped. The last line printed is the folder; its toolchain.cmake is the CMake toolchain file.
set -euo pipefail
target=${1:-i686-w64-mingw32}
case "$target" in
  i686-w64-mingw32) processor=x86 ;;
  x86_64-w64-mingw32) processor=AMD64 ;;
  *) echo "toolchain.sh: unknown target $target (i686-w64-mingw32 or x86_64-w64-mingw32)" >&2; exit 2 ;;
esac
script_hash=$(sha256sum "$0" | cut -c1-16)
cache=${R14_WINDOWS_CACHE:-$HOME/.cache/r14-windows}/$script_hash/$target
prefix=$cache/prefix
sources=$cache/sources
jobs=${R14_JOBS:-$(nproc)}
mkdir -p "$prefix" "$sources"

say() { echo "toolchain.sh: $*" >&2; }
done_mark() { echo "$cache/.done-$1"; }
is_done() { [ -f "$(done_mark "$1")" ]; }
mark_done() { touch "$(done_mark "$1")"; }

# ---- What the build needs on this machine ----
if ! is_done packages; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # Sources come from the mirror the machine is set to.
  if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    mirror=$(grep -rhs '^URIs:' /etc/apt/sources.list.d/debian.sources | head -n1 | awk '{print $2}')
    mirror=${mirror:-http://deb.debian.org/debian}
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$mirror" | $SUDO tee /etc/apt/sources.list.d/r14-deb-src.sources >/dev/null
  fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix \
    mingw-w64-tools dpkg-dev cmake ninja-build meson pkg-config tclsh qt6-base-dev qt6-base-dev-tools xz-utils >/dev/null
  mark_done packages
fi

# ---- The CMake toolchain file and a Meson cross file ----
cat > "$cache/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR $processor)
set(CMAKE_C_COMPILER $target-gcc-posix)
set(CMAKE_CXX_COMPILER $target-g++-posix)
set(CMAKE_RC_COMPILER $target-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$target $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH $prefix)
# pkg-config looks in the toolchain's prefix only, never at the build machine's libraries.
set(ENV{PKG_CONFIG_LIBDIR} $prefix/lib/pkgconfig)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
# One self-contained module: the GCC runtime is linked in, never a DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
EOF
cat > "$cache/meson-cross.ini" <<EOF
[binaries]
c = '$target-gcc-posix'
cpp = '$target-g++-posix'
ar = '$target-ar'
strip = '$target-strip'
windres = '$target-windres'
pkgconfig = 'pkg-config'

[host_machine]
system = 'windows'
cpu_family = '$([ "$processor" = x86 ] && echo x86 || echo x86_64)'
cpu = '$([ "$processor" = x86 ] && echo i686 || echo x86_64)'
endian = 'little'
EOF
cmake_target() {  # source folder, build folder, extra options...
  local source=$1 build=$2
  shift 2
  cmake -G Ninja -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$cache/toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$build" -j"$jobs" >/dev/null
  cmake --install "$build" >/dev/null
}

# The unpacked Debian source of `package`; its folder on the output.
debian_source() {
  local package=$1
  local folder
  folder=$(find "$sources" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -n1)
  if [ -z "$folder" ]; then
    (cd "$sources" && apt-get source -qq "$package" >/dev/null 2>&1)
    folder=$(find "$sources" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -n1)
  fi
  [ -n "$folder" ] || { say "no Debian source for $package"; exit 1; }
  echo "$folder"
}

# ---- HarfBuzz with hb-subset: the module's and Qt's one copy (two would clash in one DLL) ----
if ! is_done harfbuzz; then
  say "HarfBuzz"
  harfbuzz=$(debian_source harfbuzz)
  meson setup --cross-file "$cache/meson-cross.ini" --prefix "$prefix" --default-library static --buildtype release \
    -Dtests=disabled -Ddocs=disabled -Dintrospection=disabled -Dglib=disabled -Dgobject=disabled -Dcairo=disabled \
    -Dfreetype=disabled -Dicu=disabled -Dgdi=disabled -Ddirectwrite=disabled -Dchafa=disabled -Dbenchmark=disabled \
    "$cache/build/harfbuzz" "$harfbuzz" >/dev/null
  ninja -C "$cache/build/harfbuzz" -j"$jobs" >/dev/null
  ninja -C "$cache/build/harfbuzz" install >/dev/null
  mark_done harfbuzz
fi

# ---- Qt ----
if ! is_done qt; then
  say "Qt (about 10 minutes on 8 cores, 25 on 2)"
  qt=$(debian_source qt6-base)
  # A thread that used a regular expression crashes when it ends under MinGW with PCRE2's JIT on.
  sed -i 's/^qt_internal_extend_target(BundledPcre2 CONDITION QNX OR UIKIT$/qt_internal_extend_target(BundledPcre2 CONDITION QNX OR UIKIT OR MINGW/' \
    "$qt/src/3rdparty/pcre2/CMakeLists.txt"
  # Qt's startup hook for test tools is marked for export: linked into the module it would be a
  # fifth export of the DLL.
  sed -i 's/^extern "C" void Q_DECL_EXPORT_OVERRIDABLE qt_startup_hook()$/extern "C" void qt_startup_hook()/' \
    "$qt/src/corelib/kernel/qcoreapplication.cpp"
  # Debian's source has no 3rdparty/wintab: no tablet events. OpenGL stays (opengl32.dll is
  # Windows' own): Qt 6.4's Windows platform does not build without it.
  cmake_target "$qt" "$cache/build/qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DINPUT_opengl=desktop -DFEATURE_tabletevent=OFF -DFEATURE_system_harfbuzz=ON -DFEATURE_static_runtime=ON -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  mark_done qt
fi

# ---- SQLite: the amalgamation made from Debian's tree, built with Debian's options ----
if ! is_done sqlite; then
  say "SQLite"
  sqlite=$(debian_source sqlite3)
  mkdir -p "$cache/build/sqlite-host"
  (cd "$cache/build/sqlite-host" && [ -f sqlite3.c ] || { "$sqlite/configure" >/dev/null && make sqlite3.c >/dev/null; })
  options="-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS3
    -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY
    -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ALLOW_ROWID_IN_VIEW
    -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_ENABLE_LOAD_EXTENSION -DSQLITE_ENABLE_JSON1
    -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS3_TOKENIZER=1 -DSQLITE_USE_URI=1
    -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_PREUPDATE_HOOK -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB
    -DSQLITE_MAX_VARIABLE_NUMBER=250000"
  # shellcheck disable=SC2086
  $target-gcc-posix $options -c "$cache/build/sqlite-host/sqlite3.c" -o "$cache/build/sqlite-host/sqlite3.o"
  mkdir -p "$prefix/lib" "$prefix/include"
  rm -f "$prefix/lib/libsqlite3.a"
  $target-ar rcs "$prefix/lib/libsqlite3.a" "$cache/build/sqlite-host/sqlite3.o"
  cp "$cache/build/sqlite-host/sqlite3.h" "$cache/build/sqlite-host/sqlite3ext.h" "$prefix/include/"
  mark_done sqlite
fi

# ---- zlib (libxlsxwriter's) ----
if ! is_done zlib; then
  say "zlib"
  zlib=$(debian_source zlib)
  # Debian's source has no win32/ folder (the DLL's resources): the static library alone.
  cmake -G Ninja -S "$zlib" -B "$cache/build/zlib" -DCMAKE_TOOLCHAIN_FILE="$cache/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$cache/build/zlib" --target zlibstatic -j"$jobs" >/dev/null
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$cache/build/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
  cp "$zlib/zlib.h" "$cache/build/zlib/zconf.h" "$prefix/include/"
  mark_done zlib
fi

# ---- libdeflate ----
if ! is_done libdeflate; then
  say "libdeflate"
  libdeflate=$(debian_source libdeflate)
  # Its own Makefile; under MinGW the static library is named libdeflatestatic.lib.
  make -C "$libdeflate" -j"$jobs" CC=$target-gcc-posix AR=$target-ar libdeflatestatic.lib >/dev/null
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$libdeflate/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
  cp "$libdeflate/libdeflate.h" "$prefix/include/"
  mkdir -p "$prefix/lib/pkgconfig"
  printf 'prefix=%s\nName: libdeflate\nDescription: libdeflate\nVersion: 1.14\nLibs: -L${prefix}/lib -ldeflate\nCflags: -I${prefix}/include\n' \
    "$prefix" > "$prefix/lib/pkgconfig/libdeflate.pc"
  make -C "$libdeflate" clean >/dev/null
  mark_done libdeflate
fi

# ---- libxlsxwriter ----
if ! is_done libxlsxwriter; then
  say "libxlsxwriter"
  cmake_target "$(debian_source libxlsxwriter)" "$cache/build/libxlsxwriter" -DZLIB_ROOT="$prefix" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
  mark_done libxlsxwriter
fi

# ---- SOCI: core, SQLite and ODBC backends ----
if ! is_done soci; then
  say "SOCI"
  cmake_target "$(debian_source soci)" "$cache/build/soci" -DSOCI_SHARED=OFF -DSOCI_STATIC=ON -DSOCI_TESTS=OFF \
    -DWITH_BOOST=OFF -DSOCI_CXX11=ON -DWITH_SQLITE3=ON -DWITH_ODBC=ON -DWITH_POSTGRESQL=OFF -DWITH_MYSQL=OFF \
    -DWITH_ORACLE=OFF -DWITH_FIREBIRD=OFF -DWITH_DB2=OFF -DSQLITE3_INCLUDE_DIR="$prefix/include" \
    -DSQLITE3_LIBRARY="$prefix/lib/libsqlite3.a" -DSQLITE3_LIBRARIES="$prefix/lib/libsqlite3.a" \
    -DODBC_INCLUDE_DIR="/usr/$target/include" -DODBC_LIBRARY="/usr/$target/lib/libodbc32.a" \
    -DODBC_LIBRARIES="/usr/$target/lib/libodbc32.a"
  mark_done soci
fi

# ---- GoogleTest ----
if ! is_done googletest; then
  say "GoogleTest"
  cmake_target "$(debian_source googletest)" "$cache/build/googletest" -Dgtest_disable_pthreads=OFF
  mark_done googletest
fi

echo "$cache"
