#!/usr/bin/env bash
# Every test folder with a CMakeLists.txt is part of the build, without a line of its own
# anywhere; the fuzz targets are the one folder built apart (make fuzz).
# Usage: test_folders.sh TESTS_SOURCE_DIR TESTS_BUILD_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
source=$1
build=$2
count=0
for list in "$source"/*/CMakeLists.txt; do
    folder=$(basename "$(dirname "$list")")
    [ "$folder" = fuzz ] && continue
    [ -f "$build/$folder/cmake_install.cmake" ] || fail "tests/$folder/CMakeLists.txt is not part of the build"
    count=$((count + 1))
done
[ $count -gt 0 ] || fail "no test folder in $source"
Finish "test folders: all $count in the build"
