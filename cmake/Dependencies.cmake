# Every dependency is a Debian package; a missing one stops configuration with the package's name.

find_package(PkgConfig QUIET)
if(NOT PkgConfig_FOUND)
  message(FATAL_ERROR "pkg-config not found: install the Debian package pkg-config")
endif()

macro(vandrelis_require_package found debian_package what)
  if(NOT ${found})
    message(FATAL_ERROR "${what} not found: install the Debian package ${debian_package} "
                        "(bash scripts/install-deps.sh installs every dependency)")
  endif()
endmacro()

find_package(Qt5 5.15 QUIET COMPONENTS Core Gui Widgets Concurrent)
vandrelis_require_package(Qt5_FOUND qtbase5-dev "Qt 5 Core, Gui, Widgets and Concurrent")
find_package(Qt5Gamepad 5.15 QUIET)
vandrelis_require_package(Qt5Gamepad_FOUND libqt5gamepad5-dev "Qt 5 Gamepad")

find_path(STB_INCLUDE_DIR stb/stb_image.h)
find_library(STB_LIBRARY stb)
vandrelis_require_package(STB_LIBRARY libstb-dev "stb_image")
add_library(stb UNKNOWN IMPORTED)
set_target_properties(stb PROPERTIES IMPORTED_LOCATION "${STB_LIBRARY}" INTERFACE_INCLUDE_DIRECTORIES "${STB_INCLUDE_DIR}")

pkg_check_modules(TINYXML2 QUIET IMPORTED_TARGET tinyxml2)
vandrelis_require_package(TINYXML2_FOUND libtinyxml2-dev "TinyXML2")

# Bullet built with double-precision scalars: its flags define BT_USE_DOUBLE_PRECISION for every
# translation unit of ours, which a float build of our code against it would break.
pkg_check_modules(BULLET QUIET IMPORTED_TARGET bullet-float64)
vandrelis_require_package(BULLET_FOUND libbullet-dev "Bullet Physics (double precision)")

# Dear ImGui as a static library; its font rasteriser comes from stb.
pkg_check_modules(IMGUI QUIET IMPORTED_TARGET imgui)
vandrelis_require_package(IMGUI_FOUND libimgui-dev "Dear ImGui")

# CGAL is header-only (its package config is not used: it only adds noise and flags for every
# target); its exact predicates fall back to GMP and MPFR numbers.
find_path(CGAL_INCLUDE_DIR CGAL/Constrained_Delaunay_triangulation_2.h)
vandrelis_require_package(CGAL_INCLUDE_DIR libcgal-dev "CGAL")
pkg_check_modules(GMP QUIET IMPORTED_TARGET gmp)
vandrelis_require_package(GMP_FOUND libgmp-dev "GMP")
pkg_check_modules(MPFR QUIET IMPORTED_TARGET mpfr)
vandrelis_require_package(MPFR_FOUND libmpfr-dev "MPFR")

# Qhull's C++ interface over its reentrant library.
pkg_check_modules(QHULL QUIET IMPORTED_TARGET qhullcpp qhull_r)
vandrelis_require_package(QHULL_FOUND libqhull-dev "Qhull")

# The sound layer: the mixer's device output and WAV decoding. Only the folder of SDL's own headers
# is used: the package's folders and flags also name system folders and feature-test macros that
# would change what the system headers declare for every source.
pkg_check_modules(SDL2_MIXER QUIET SDL2_mixer)
vandrelis_require_package(SDL2_MIXER_FOUND libsdl2-mixer-dev "SDL2_mixer")
find_path(SDL2_MIXER_INCLUDE_DIR SDL_mixer.h HINTS ${SDL2_MIXER_INCLUDE_DIRS} PATH_SUFFIXES SDL2)

find_program(GLAD_PROGRAM glad)
vandrelis_require_package(GLAD_PROGRAM python3-glad "The glad loader generator")

if(VANDRELIS_TESTS)
  find_package(Qt5 5.15 QUIET COMPONENTS Test)
  vandrelis_require_package(Qt5Test_FOUND qtbase5-dev "Qt 5 Test")
  find_package(GTest QUIET)
  vandrelis_require_package(GTest_FOUND libgtest-dev "GoogleTest")
  find_package(benchmark QUIET)
  vandrelis_require_package(benchmark_FOUND libbenchmark-dev "Google Benchmark")
  find_program(XVFB_PROGRAM Xvfb)
  vandrelis_require_package(XVFB_PROGRAM xvfb "Xvfb")
endif()

find_file(DEJAVU_SANS_MONO DejaVuSansMono.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
vandrelis_require_package(DEJAVU_SANS_MONO fonts-dejavu-core "The DejaVu Sans Mono font")
