# The body of both mingw-w64 toolchain files: cross-compile for Windows with
# mingw-w64 (posix threads) on Debian. The including file sets
# CMAKE_SYSTEM_PROCESSOR (x86_64 or i686), which names the triplet.
set(CMAKE_SYSTEM_NAME Windows)

set(triplet ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER   ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER  ${triplet}-windres)
set(CMAKE_AR           /usr/bin/${triplet}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/${triplet}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
