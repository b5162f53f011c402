# The project's one clang build tree, build-fuzz/: the libFuzzer targets build there
# (scripts/fuzz.sh) and the lint reads its compile commands (scripts/lint.sh). Sourced.
clang_dir=build-fuzz

# Configures it (again: cmake keeps what is already there).
clang_configure() {
  CC=clang CXX=clang++ cmake -S . -B "$clang_dir" -G Ninja -DZEL_FUZZ=ON >/dev/null
}
