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

# The libraries in the multiarch folder, the pkg-config file beside them.
case "$libdir" in */lib/*-linux-gnu) ;; *) fail "libraries in $libdir, not the multiarch folder" ;; esac

# Hardened as the distribution builds: read-only relocations bound at start,
# a non-executable stack, stack protector; fortified calls where the build
# optimises.
fortified=0
for binary in "$prefix"/bin/Plot_Quenfy "$libdir"/libOstrel.so.1 "$libdir"/libOstrelPlatform.so.1; do
  # Whole outputs first: grep -q ending a pipe early would fail it under pipefail.
  segments=$(readelf -lW "$binary") dynamic=$(readelf -dW "$binary") symbols=$(nm -D "$binary")
  grep -q GNU_RELRO <<<"$segments" || fail "$binary has no RELRO segment"
  grep -Eq 'BIND_NOW|FLAGS.*NOW' <<<"$dynamic" || fail "$binary is not bound at start"
  if grep GNU_STACK <<<"$segments" | grep -q RWE; then fail "$binary has an executable stack"; fi
  grep -q ' U __stack_chk_fail' <<<"$symbols" || fail "$binary has no stack protector"
  if grep -Eq ' U __[a-z_]+_chk(@|$)' <<<"$symbols"; then fortified=$((fortified + 1)); fi
done
[[ $(readelf -hW "$prefix/bin/Plot_Quenfy") == *"DYN ("* ]] || fail "the program is not position-independent"
if [ "${TOOLSET_EXPECT_FORTIFY:-1}" = 1 ] && [ "$fortified" -eq 0 ]; then
  fail "no fortified calls in the installed binaries"
fi

# The installed layer exports the C names of its installed headers and
# nothing else; the library and the program on it need nothing more.
# The names declared with PLATFORM_API in the headers' C, as the library's
# own build reads them (there PLATFORM_API gives default visibility).
declared=$(cd "$prefix/include" && for header in ostrel/platform/*.h; do echo "#include <$header>"; done \
           | cc -E -P -DPLATFORM_BUILDING -I"$prefix/include" -x c - \
           | sed -n 's/.*visibility("default"))) [^(]*[ *]\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' | sort -u)
# (_edata, _end and __bss_start are the linker's markers, in every library.)
exported=$(nm -D --defined-only "$libdir/libOstrelPlatform.so.1" | awk '$2 ~ /^[TDBRVW]$/ { print $3 }' \
           | sed 's/@.*//' | grep -Ev '^(_edata|_end|__bss_start)$' | sort -u)
[ -n "$declared" ] || fail "no PLATFORM_API declarations found in the installed headers"
if [ "$declared" != "$exported" ]; then
  echo "exported but not declared in an installed header:" >&2
  comm -13 <(echo "$declared") <(echo "$exported") >&2
  echo "declared but not exported:" >&2
  comm -23 <(echo "$declared") <(echo "$exported") >&2
  fail "the installed layer's exports differ from its installed C interface"
fi
for binary in "$prefix"/bin/Plot_Quenfy "$libdir"/libOstrel.so.1; do
  internals=$(nm -D --undefined-only "$binary" | grep ' _ZN8platform' || true)
  if [ -n "$internals" ]; then
    c++filt <<<"$internals" >&2
    fail "$binary uses the layer's C++ side, which the installed layer does not export"
  fi
done

cp "$source/packaging/tests/outside.c" "$source/examples/sample.list" "$work/"
cd "$work"

# Every installed header compiles on its own with the installed include
# folder only: as C99 with every warning an error, and as C++.
for header in ostrel/Ostrel.h $(cd "$prefix/include" && ls ostrel/platform/*.h); do
  printf '#include <%s>\nint main(void) { return 0; }\n' "$header" > header.c
  cc -std=c99 -pedantic-errors -Wall -Wextra -Werror -I"$prefix/include" -c header.c -o header.o \
    || fail "<$header> does not compile as C99 with only the installed include folder"
  c++ -std=c++17 -pedantic-errors -Wall -Wextra -Werror -I"$prefix/include" -x c++ -c header.c -o header.o \
    || fail "<$header> does not compile as C++17 with only the installed include folder"
done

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
( cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/Plot_Quenfy" --version ) | grep -q '^Plot_Quenfy [0-9][0-9.]* (v1.0.001)$' \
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
# make uninstall takes away every file the install put there, and the
# folders of our own.
"$cmake_command" --install "$build" --prefix "$work/again" >/dev/null
cp "$build/install_manifest.txt" "$work/manifest"
"$cmake_command" -DMANIFEST="$work/manifest" -P "$source/cmake/Uninstall.cmake" >/dev/null
left=$(find "$work/again" ! -type d -o -type d \( -name Plot_Quenfy -o -name ostrel -o -name Ostrel \))
[ -z "$left" ] || fail "make uninstall left: $left"
echo "installed tree ok"
