# Sourced by scripts/test.sh and scripts/tsan.sh. The sanitizer builds
# compile with clang 16 where it is installed: about half GCC 12's CPU time
# for the same objects. CC and CXX given by the caller win, and a build folder
# keeps the compiler it was first configured with.
if [ -z "${CXX:-}" ] && command -v clang++-16 >/dev/null 2>&1; then
  CC=clang-16
  CXX=clang++-16
  export CC CXX
fi
