# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix-threads
# variant, for std::thread and std::mutex). Programs link statically, so the
# MinGW runtime DLLs need not be carried; tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(quorvo_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${quorvo_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${quorvo_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${quorvo_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${quorvo_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(QUORVO_WINE wine)
if(QUORVO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVO_WINE})
endif()

# The Windows configuration of the tree: the WebView2 shell instead of GTK.
set(QUORVO_WINDOWS ON CACHE BOOL "Build the Windows program" FORCE)
set(QUORVO_HARDENING OFF CACHE BOOL "Debian hardening flags are for ELF programs" FORCE)
