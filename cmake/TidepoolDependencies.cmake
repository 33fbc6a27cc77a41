# The libraries the game links, found through their CMake packages and, where a system has none,
# through pkg-config. Each ends up as one target the engine links:
#   tidepool::sdl2      SDL2 with SDL2_image, SDL2_mixer and SDL2_ttf (not in the Android library,
#                       which has tidepool::freetype instead)
#   tidepool::png       libpng (every picture file is decoded with it)
#   tidepool::sqlite3   SQLite
#   tidepool::pugixml   pugixml
#   tidepool::minizip   minizip (the pack inside an APK)
#   tidepool::glesv2    OpenGL ES 2 (the GLES renderer; the host's context on Android)
#   tidepool::egl       EGL (the GLES renderer's tests)
# plus ZLIB::ZLIB and Threads::Threads.

# tidepool_find_library(NAME PACKAGES package=target... PKGCONFIG module...)
# Tries each CMake package (its config file, or the find module CMake ships) and links the target
# it names; when one is missing, falls back to pkg-config for every module.
function(tidepool_find_library name)
  cmake_parse_arguments(ARG "" "" "PKGCONFIG;PACKAGES" ${ARGN})
  add_library(tidepool::${name} INTERFACE IMPORTED GLOBAL)
  set(found_targets)
  foreach(entry ${ARG_PACKAGES})
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 package)
    list(GET parts 1 target)
    find_package(${package} QUIET)
    if(NOT TARGET ${target})
      set(found_targets)
      break()
    endif()
    list(APPEND found_targets ${target})
  endforeach()
  if(found_targets)
    target_link_libraries(tidepool::${name} INTERFACE ${found_targets})
    message(STATUS "${name}: CMake packages (${found_targets})")
    return()
  endif()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TIDEPOOL_PC_${name} REQUIRED IMPORTED_TARGET ${ARG_PKGCONFIG})
  target_link_libraries(tidepool::${name} INTERFACE PkgConfig::TIDEPOOL_PC_${name})
  message(STATUS "${name}: pkg-config (${ARG_PKGCONFIG})")
endfunction()

tidepool_find_library(png PKGCONFIG libpng)
if(TIDEPOOL_ANDROID)
  # The Android library has no SDL: TrueType through FreeType.
  tidepool_find_library(freetype PKGCONFIG freetype2)
else()
  tidepool_find_library(sdl2
    PACKAGES SDL2=SDL2::SDL2 SDL2_image=SDL2_image::SDL2_image SDL2_mixer=SDL2_mixer::SDL2_mixer
             SDL2_ttf=SDL2_ttf::SDL2_ttf
    PKGCONFIG sdl2 SDL2_image SDL2_mixer SDL2_ttf)
endif()
tidepool_find_library(sqlite3 PACKAGES SQLite3=SQLite::SQLite3 PKGCONFIG sqlite3)
tidepool_find_library(pugixml PACKAGES pugixml=pugixml::pugixml PKGCONFIG pugixml)
tidepool_find_library(minizip PKGCONFIG minizip)  # Debian ships no CMake package for it
tidepool_find_library(glesv2 PKGCONFIG glesv2)
if(NOT TIDEPOOL_ANDROID)
  tidepool_find_library(egl PKGCONFIG egl)  # the GLES renderer's tests draw into an EGL pbuffer
endif()
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

# Debian's name for the target architecture (amd64, arm64, ...), as its JDK folders carry it: from
# dpkg-architecture where there is one, else from the processor's name.
function(tidepool_debian_arch out)
  find_program(TIDEPOOL_DPKG_ARCHITECTURE dpkg-architecture)
  mark_as_advanced(TIDEPOOL_DPKG_ARCHITECTURE)
  set(arch "")
  if(TIDEPOOL_DPKG_ARCHITECTURE)
    execute_process(COMMAND "${TIDEPOOL_DPKG_ARCHITECTURE}" -qDEB_HOST_ARCH OUTPUT_VARIABLE arch
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT arch)
    string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" cpu)
    if(cpu MATCHES "^(x86_64|amd64)$")
      set(arch amd64)
    elseif(cpu MATCHES "^(aarch64|arm64)$")
      set(arch arm64)
    elseif(cpu MATCHES "^armv[78]")
      set(arch armhf)
    elseif(cpu MATCHES "^i[3-6]86$")
      set(arch i386)
    elseif(cpu STREQUAL "ppc64le")
      set(arch ppc64el)
    else()
      set(arch "${cpu}")
    endif()
  endif()
  set(${out} "${arch}" PARENT_SCOPE)
endfunction()

# The JDK when JAVA_HOME names none: Debian's JDK 17 for the target architecture, else the JDK of
# the javac on PATH (its real path, past the alternatives links). Empty when neither has jni.h.
function(tidepool_default_jdk out)
  tidepool_debian_arch(arch)
  set(home "")
  if(EXISTS "/usr/lib/jvm/java-17-openjdk-${arch}/include/jni.h")
    set(home "/usr/lib/jvm/java-17-openjdk-${arch}")
  else()
    find_program(TIDEPOOL_JAVAC_ON_PATH javac)
    mark_as_advanced(TIDEPOOL_JAVAC_ON_PATH)
    if(TIDEPOOL_JAVAC_ON_PATH)
      file(REAL_PATH "${TIDEPOOL_JAVAC_ON_PATH}" javac)
      get_filename_component(bin "${javac}" DIRECTORY)
      get_filename_component(candidate "${bin}" DIRECTORY)
      if(EXISTS "${candidate}/include/jni.h")
        set(home "${candidate}")
      endif()
    endif()
  endif()
  set(${out} "${home}" PARENT_SCOPE)
endfunction()

# The Java boundary. With TIDEPOOL_JNI the JDK's jni.h (and libjvm for the host tests); the JDK is
# JAVA_HOME's, else the one tidepool_default_jdk finds. Without it the engine compiles against
# platform/nojni, where there is never a VM and every host call is unavailable.
if(TIDEPOOL_JNI)
  if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
    tidepool_default_jdk(jdk)
    if(jdk)
      set(JAVA_HOME "${jdk}")
    endif()
  endif()
  find_package(JNI COMPONENTS JVM)
  if(NOT JNI_FOUND)
    message(FATAL_ERROR "jni.h not found: install openjdk-17-jdk-headless (scripts/deps build), set JAVA_HOME, "
                        "or configure with -DTIDEPOOL_JNI=OFF (no JNI library, no host tests)")
  endif()
  set(TIDEPOOL_JNI_INCLUDE_DIRS ${JNI_INCLUDE_DIRS})
else()
  set(TIDEPOOL_JNI_INCLUDE_DIRS "${PROJECT_SOURCE_DIR}/engine/platform/nojni")
endif()
