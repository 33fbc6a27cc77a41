#!/usr/bin/env bash
# Builds the Android configuration (-DTIDEPOOL_ANDROID=ON) with the host compiler into BUILD, checks
# that libtidepool.so links without SDL, and runs the JVM boundary tests against that library.
# Usage: android-library.sh SOURCE BUILD HOSTJVM_TESTS
set -euo pipefail
source=$1 build=$2 tests=$3
cmake -S "$source" -B "$build" -G Ninja -DTIDEPOOL_ANDROID=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target tidepool_jni -j"${TIDEPOOL_JOBS:-4}" >"$build.build.log" 2>&1 ||
  { tail -50 "$build.build.log"; exit 1; }
library="$build/jni/libtidepool.so"
if readelf -d "$library" | grep NEEDED | grep -i sdl; then
  echo "the Android library links SDL"
  exit 1
fi
if nm -D --undefined-only "$library" | grep -E ' (SDL|IMG|Mix|TTF)_'; then
  echo "the Android library still calls into SDL"
  exit 1
fi
# Only the Java entry points and the load hook are exported.
if nm -D --defined-only "$library" | awk '{print $3}' | grep -vE '^(Java_|JNI_OnLoad$)' | grep -v '^$'; then
  echo "the Android library exports more than its Java entry points"
  exit 1
fi
# One process per test, as ctest runs them: the library is launched once per process.
export TIDEPOOL_LIBRARY_UNDER_TEST="$library"
failed=0
for name in $("$tests" --gtest_list_tests --gtest_filter='LibraryBoundaryTest.*' | sed -n 's/^  \([A-Za-z0-9_]*\).*/\1/p'); do
  "$tests" --gtest_filter="LibraryBoundaryTest.$name" >"$build.$name.log" 2>&1 || { cat "$build.$name.log"; failed=1; }
  grep -q '\[  PASSED  \] 1 test' "$build.$name.log" || { echo "LibraryBoundaryTest.$name did not pass"; failed=1; }
done
exit $failed
