# Sourced by the scripts: finds the checkout and the build root, and the paths of both that the
# build tools get. Sets root (the checkout), build (the build root, absolute; ZENDRY_BUILD_ROOT,
# relative to the current directory, or build/ in the checkout), tool_root and tool_build;
# defines configure.
# windres runs its preprocessor through a shell and CMake refuses '#' in outputs, so when either
# path holds more than letters, digits and / . _ + - the tools get both through an alias of
# plain symlinks in /tmp instead. Wine gets short drive paths whatever the paths are (see
# scripts/wine-prefix.sh).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${ZENDRY_BUILD_ROOT:-$root/build}"
case $build in
  /*) ;;
  *) build="$PWD/$build" ;;
esac
export ZENDRY_BUILD_ROOT="$build"

for path in "$root" "$build"; do
  if [[ $path == *[[:cntrl:]]* ]]; then
    echo "error: the path '$path' holds a control character (a newline or tab, say);" \
         "check out or build somewhere without one" >&2
    exit 1
  fi
done

# Spelled out: a range such as a-z may take in accented letters in some locales.
plain='^[ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+-]*$'
if [[ $root =~ $plain && $build =~ $plain ]]; then
  tool_root=$root
  tool_build=$build
else
  alias_dir="/tmp/zendry-$(id -u)-$(printf '%s\n%s\n' "$root" "$build" | md5sum | cut -c1-16)"
  mkdir -p -m 700 "$alias_dir" "$build"
  if [ ! -O "$alias_dir" ]; then
    echo "error: $alias_dir belongs to another user; remove it" >&2
    exit 1
  fi
  ln -sfn "$root" "$alias_dir/src"
  ln -sfn "$build" "$alias_dir/build"
  # The checkout's neighbour, for paths written as <source>/../shared.
  ln -sfn "$(dirname "$root")/shared" "$alias_dir/shared"
  tool_root=$alias_dir/src
  tool_build=$alias_dir/build
fi

# configure TREE CMAKE-ARGS...: configures a tree of the checkout. A tree configured under
# another path (before an alias, or moved) is configured afresh.
configure() {
  local tree=$1
  shift
  local cache="$tree/CMakeCache.txt"
  if [ -f "$cache" ] && ! grep -qxF "CMAKE_CACHEFILE_DIR:INTERNAL=$tree" "$cache"; then
    rm -rf "$cache" "$tree/CMakeFiles"
  fi
  cmake -S "$tool_root" -B "$tree" "$@"
}
