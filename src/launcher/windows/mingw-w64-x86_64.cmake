# Cross tool chain for the Windows build of the launcher server: MinGW-w64 for
# 64-bit Windows, the posix thread flavour. The compilers and the resource
# compiler are passed in by the host build (SORVIK_MINGW_* variables).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER ${SORVIK_MINGW_CC})
set(CMAKE_CXX_COMPILER ${SORVIK_MINGW_CXX})
set(CMAKE_RC_COMPILER ${SORVIK_MINGW_RC})

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
