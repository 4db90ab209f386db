# Compiler launcher, warnings and sanitizers shared by every target of ours.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# Applied per target, so generated and third-party code keeps its own flags.
add_library(vandrelis_warnings INTERFACE)
target_compile_options(vandrelis_warnings INTERFACE -Wall -Wextra
  # Assertion messages and log lines name source files relative to src/.
  "-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/src/=")
# A member that hides one of a base class is an error in the making. g++ has no warning for fields
# alone (its -Wshadow also covers every local), so only clang checks this.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(vandrelis_warnings INTERFACE -Wshadow-field)
endif()
if(VANDRELIS_WERROR)
  target_compile_options(vandrelis_warnings INTERFACE -Werror)
endif()

# Batches of sources compiled as one translation unit: the Qt, GoogleTest and standard headers are
# parsed, and their inline code instantiated and instrumented, once per batch instead of once per
# file, which more than halves a clean sanitized build. Names at namespace scope of a source (its
# anonymous namespace included) then share a batch with those of its neighbours, so each source
# names its local constants and helpers for what they are; a translation unit of a heavy template
# library (CGAL, Bullet) is kept out of the batches with SKIP_UNITY_BUILD_INCLUSION, so that it
# compiles alone, once, beside the batches.
option(VANDRELIS_UNITY_BUILD "Compile our sources in batches" ON)
set(VANDRELIS_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch of the unity build")

function(vandrelis_batch_sources target)
  if(VANDRELIS_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VANDRELIS_UNITY_BATCH_SIZE})
  endif()
endfunction()

# Program code and its tests; build-time tools take only the warnings.
add_library(vandrelis_options INTERFACE)
target_link_libraries(vandrelis_options INTERFACE vandrelis_warnings)

if(VANDRELIS_SANITIZE)
  set(VANDRELIS_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  target_compile_options(vandrelis_options INTERFACE ${VANDRELIS_SANITIZER_FLAGS})
  target_compile_definitions(vandrelis_options INTERFACE VANDRELIS_SANITIZED)
  target_link_options(vandrelis_options INTERFACE -fsanitize=address,undefined)
  # Coverage for the fuzz targets (fuzz/); executables without libFuzzer ignore it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(vandrelis_options INTERFACE -fsanitize=fuzzer-no-link)
  endif()
endif()
