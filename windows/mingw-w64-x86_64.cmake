# Cross-compiles the project for 64-bit Windows with Debian's mingw-w64 (the
# POSIX thread model, which std::thread and std::mutex need). ZP_WINDOWS_PREFIX
# is the folder of static libraries that windows/build-deps made; pkg-config
# and find_package look there and nowhere on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZP_WINDOWS_PREFIX)
if(NOT ZP_WINDOWS_PREFIX)
  message(FATAL_ERROR "Set ZP_WINDOWS_PREFIX to the libraries windows/build-deps built")
endif()
set(CMAKE_FIND_ROOT_PATH ${ZP_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${ZP_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Everything static, the C++ and thread runtimes too: the programs run from an
# unpacked zip with nothing installed beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
