# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64), the POSIX thread model
# (std::thread and std::mutex through winpthreads), the program's own code and the C++ runtime linked
# statically so that each .exe without Qt runs alone, on Windows and under Wine; the Qt layers link the
# DLLs of scripts/windows-libraries. Used by scripts/build-windows and scripts/test:
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WELMORA_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${WELMORA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WELMORA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${WELMORA_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${WELMORA_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${WELMORA_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot and the project's own Windows dependencies only;
# the build machine's /usr/include and /usr/lib are never searched (they hold Linux libraries). With
# -DWELMORA_WINDOWS_LIBRARIES=<prefix printed by scripts/windows-libraries> Qt, QtKeychain, PoDoFo and
# libxlsxwriter are found there and the whole program is built (WELMORA_QT).
if(WELMORA_WINDOWS_LIBRARIES)
  set(ENV{WELMORA_WINDOWS_LIBRARIES} "${WELMORA_WINDOWS_LIBRARIES}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WELMORA_WINDOWS_LIBRARIES)
set(CMAKE_FIND_ROOT_PATH /usr/${WELMORA_MINGW_TRIPLE} $ENV{WELMORA_WINDOWS_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config sees no Linux package either: without the libraries' prefix PoDoFo and libxlsxwriter are
# simply not found.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/${WELMORA_MINGW_TRIPLE}/lib/pkgconfig:$ENV{WELMORA_WINDOWS_LIBRARIES}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
