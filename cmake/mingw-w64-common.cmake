# What both MinGW-w64 toolchain files share. Debian ships each compiler in a
# win32-threads and a posix-threads flavour; the program has one thread, so
# either serves, and the plain names pick the system's default.
set(CMAKE_C_COMPILER ${PIXMORA_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${PIXMORA_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${PIXMORA_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${PIXMORA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
