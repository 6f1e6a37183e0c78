# Cross-compiling for 64-bit Windows with Debian's mingw-w64. The -posix compilers are the ones
# with std::thread and std::mutex. LECDL_WINDOWS_PREFIX names the folders holding the Windows
# builds of libcurl and qtbase (scripts/build-windows.sh passes them).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LECDL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LECDL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LECDL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LECDL_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LECDL_MINGW_TRIPLE} ${LECDL_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
