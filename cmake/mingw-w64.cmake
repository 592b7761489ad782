# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686-posix): the platform
# of the users' tools, their AviSynth and its plugins. A 32-bit program runs on 64-bit Windows too.
# Everything is linked statically, so the programs need no MinGW DLL beside them.
# MORVEK_WINDOWS_ARCH=x86_64 selects the 64-bit compiler instead (one stand-in row proves both).
set(CMAKE_SYSTEM_NAME Windows)
if(NOT MORVEK_WINDOWS_ARCH)
    set(MORVEK_WINDOWS_ARCH i686)
endif()
if(MORVEK_WINDOWS_ARCH STREQUAL "x86_64")
    set(CMAKE_SYSTEM_PROCESSOR x86_64)
else()
    set(CMAKE_SYSTEM_PROCESSOR x86)
endif()

# try_compile projects read this file again and must pick the same compiler.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MORVEK_WINDOWS_ARCH)

set(MINGW_PREFIX ${MORVEK_WINDOWS_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
