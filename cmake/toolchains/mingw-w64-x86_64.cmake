# Cross build for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread
# model, for std::thread and std::mutex). The tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(lgz_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${lgz_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${lgz_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${lgz_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${lgz_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime, libgcc and winpthreads linked in, so that lgz.exe runs
# alone, from the zip or under Wine, without MinGW's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian's wine64 package alone puts the program here, not on the PATH.
find_program(LGZ_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH
             DOC "Wine, which runs the Windows test programs")
if(LGZ_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${LGZ_WINE}")
endif()
