# Cross-building for 64-bit Windows with Debian's MinGW-w64 (posix threads:
# the link layer uses std::mutex). BRENNIC_WINDOWS_DEPS names the folder with
# the static zlib, expat, libpng, wxWidgets and GoogleTest builds that
# scripts/build-windows-deps makes.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRENNIC_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRENNIC_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRENNIC_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${BRENNIC_MINGW_HOST}-windres)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRENNIC_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${BRENNIC_MINGW_HOST} ${BRENNIC_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(BRENNIC_WINDOWS_DEPS)
  set(wxWidgets_CONFIG_EXECUTABLE ${BRENNIC_WINDOWS_DEPS}/bin/wx-config CACHE FILEPATH "")
endif()

# Nothing but the programs is needed on the target machine: the C and C++
# runtimes and winpthreads go into every executable and the library.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
