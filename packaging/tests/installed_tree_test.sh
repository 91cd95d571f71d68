#!/usr/bin/env bash
# Installs a build folder into a temporary prefix, moves the tree, and uses
# it as an outsider would: two C99 programs built against it (pkg-config,
# then find_package), and the installed program started from /.
set -euo pipefail
cmake_command=$1 build=$(realpath "$2") source=$(realpath "$3")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake_command" --install "$build" --prefix "$work/first" >/dev/null
# Relocatable: nothing may depend on where it was first installed.
mv "$work/first" "$work/prefix"
prefix=$work/prefix
pc=$(find "$prefix" -name ostrel.pc)
[ -n "$pc" ] || fail "no ostrel.pc installed"
libdir=$(dirname "$(dirname "$pc")")

# Nothing installed names the source or the build folder.
text_files=$(find "$prefix" -type f \( -name '*.pc' -o -name '*.cmake' -o -name '*.h' -o -name '*.desktop' \))
if grep -lF -e "$source" -e "$build" $text_files; then fail "installed files name the source or build folder"; fi
for binary in "$prefix"/bin/Plot_Quenfy "$libdir"/libOstrel.so.1 "$libdir"/libOstrelPlatform.so.1; do
  [ -f "$binary" ] || fail "$binary missing"
  if readelf -d "$binary" | grep -E 'R(UN)?PATH' | grep -qF -e "$source" -e "$build"; then
    fail "$binary searches the build tree for libraries"
  fi
done
readelf -d "$libdir/libOstrel.so.1" | grep -q 'SONAME.*\[libOstrel\.so\.1\]' || fail "libOstrel's SONAME"
[ -L "$libdir/libOstrel.so" ] || fail "no development link libOstrel.so"

cp "$source/packaging/tests/outside.c" "$source/examples/sample.list" "$work/"
cd "$work"

# pkg-config
flags=$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs ostrel)
case "$flags" in *"$source"*|*"$build"*) fail "pkg-config flags reach into the tree: $flags" ;; esac
cc -std=c99 -pedantic-errors -Wall -Wextra -Werror outside.c $flags -o outside_pc
LD_LIBRARY_PATH="$libdir" ./outside_pc

# find_package(Ostrel) and Ostrel::Ostrel
mkdir cmake_project
cat > cmake_project/CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(Outside LANGUAGES C)
find_package(Ostrel 1.0 REQUIRED)
add_executable(outside ../outside.c)
set_target_properties(outside PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_compile_options(outside PRIVATE -pedantic-errors -Wall -Wextra -Werror)
target_link_libraries(outside PRIVATE Ostrel::Ostrel)
CMAKE
"$cmake_command" -S cmake_project -B cmake_build -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
"$cmake_command" --build cmake_build >/dev/null
if grep -rqF -e "$source" -e "$build" cmake_build/CMakeFiles/outside.dir/flags.make cmake_build/CMakeFiles/outside.dir/link.txt; then
  fail "the CMake build reaches into the tree"
fi
./cmake_build/outside

# The installed program, from /: --help and --version need no display; with
# one, it finds its libraries and its panel and stays up (a missing panel
# resource would end it at once with status 255).
( cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/Plot_Quenfy" --version ) | grep -q '^Plot_Quenfy v' \
  || fail "--version"
( cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/Plot_Quenfy" --help >/dev/null ) || fail "--help"
for loaded in $(ldd "$prefix/bin/Plot_Quenfy" | awk '/libOstrel/ { print $3 }'); do
  [ "$(dirname "$(realpath "$loaded")")" = "$(realpath "$libdir")" ] \
    || fail "the installed program loads $loaded, outside its tree"
done
status=0
# Its settings go to the test's folder, not the home of whoever runs it.
( cd / && QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" timeout 3 "$prefix/bin/Plot_Quenfy" "$work/sample.list" ) || status=$?
[ "$status" -eq 124 ] || fail "the installed program ended with status $status instead of showing its window"
echo "installed tree ok"
