#!/usr/bin/env bash
# Box2D and SQLite for the browser build, from their Debian source packages, built once with emcc into
# build/web-deps/prefix. Sourced by scripts/web-build (which has set -euo pipefail, ROOT and JOBS).
#
# The sources come through a private deb-src list kept in the build folder: the system's apt configuration
# is left as it is.

DEPS="$ROOT/build/web-deps"
PREFIX="$DEPS/prefix"
APT_DIR="$DEPS/apt"

web_apt() {
  apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$APT_DIR/sources.list.d" \
    -o Dir::State::Lists="$APT_DIR/lists" -o Dir::Cache="$APT_DIR/cache" \
    -o Debug::NoLocking=1 "$@"
}

# deb-src entries for the suites the machine already uses for binaries (deb822 and one-line lists alike).
write_source_list() {
  mkdir -p "$APT_DIR/sources.list.d" "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  local out="$APT_DIR/sources.list.d/starwreck-src.sources" f
  : >"$out"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q 'debian' "$f" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" >>"$out"
    echo >>"$out"
  done
  local list="$APT_DIR/sources.list.d/starwreck-src.list"
  : >"$list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    grep -E '^deb\s+[^ ]*debian' "$f" | sed -e 's/^deb\s/deb-src /' >>"$list" || true
  done
  if [ ! -s "$out" ] && [ ! -s "$list" ]; then
    echo "web-build: no Debian package source in /etc/apt to take the source packages from" >&2
    exit 1
  fi
}

# Unpacks a source package into $DEPS/src/<name> (once).
fetch_source() {
  local pkg=$1 dir="$DEPS/src/$1"
  if [ -f "$dir/.unpacked" ]; then return; fi
  echo "web-build: fetching the Debian source package $pkg" >&2
  if [ ! -d "$APT_DIR/lists" ] || ! ls "$APT_DIR/lists/"*Sources* >/dev/null 2>&1; then
    write_source_list
    web_apt -q update >&2
  fi
  rm -rf "$dir" && mkdir -p "$dir"
  (cd "$dir" && web_apt -q -y source "$pkg" >&2)
  local tree
  tree=$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1)
  [ -n "$tree" ] || { echo "web-build: apt-get source $pkg unpacked nothing" >&2; exit 1; }
  ln -sfn "$tree" "$dir/tree"
  touch "$dir/.unpacked"
}

build_box2d() {
  if [ -f "$PREFIX/lib/libbox2d.a" ]; then return; fi
  fetch_source box2d
  echo "web-build: building Box2D with emcc" >&2
  local b="$DEPS/box2d-build"
  rm -rf "$b"
  emcmake cmake -S "$DEPS/src/box2d/tree" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" >/dev/null
  cmake --build "$b" -j "$JOBS" >/dev/null
  cmake --install "$b" >/dev/null
}

build_sqlite() {
  if [ -f "$PREFIX/lib/libsqlite3.a" ]; then return; fi
  fetch_source sqlite3
  echo "web-build: building SQLite with emcc" >&2
  local s="$DEPS/sqlite-build"
  rm -rf "$s" && mkdir -p "$s"
  # The amalgamation, made by the source tree's own configure and tclsh; then one file for emcc.
  (cd "$s" && "$DEPS/src/sqlite3/tree/configure" --disable-tcl >/dev/null && make -j "$JOBS" sqlite3.c >/dev/null)
  # No threads in the page and no extension loading; the same options otherwise as the desktop's.
  emcc -O2 -c "$s/sqlite3.c" -o "$s/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED
  mkdir -p "$PREFIX/lib" "$PREFIX/include"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$s/sqlite3.o"
  cp "$s/sqlite3.h" "$s/sqlite3ext.h" "$PREFIX/include/"
}

# The header-only libraries straight from the installed -dev packages, through a folder of links to
# those folders only: /usr/include itself must not be on emcc's path.
link_headers() {
  local inc="$DEPS/headers"
  mkdir -p "$inc"
  local d
  for d in glm nlohmann fmt spdlog; do
    [ -d "/usr/include/$d" ] || { echo "web-build: /usr/include/$d is missing (scripts/install-deps)" >&2; exit 1; }
    ln -sfn "/usr/include/$d" "$inc/$d"
  done
}

build_web_deps() {
  mkdir -p "$DEPS"
  build_box2d
  build_sqlite
  link_headers
}
