# Cross compiling for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: the
# POSIX thread model, so std::thread and std::mutex are there). Programs built with it run
# under Wine as the emulator, which CTest uses for the Windows tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KEST_MINGW_TRIPLE x86_64-w64-mingw32)

find_program(CMAKE_CXX_COMPILER NAMES ${KEST_MINGW_TRIPLE}-g++-posix ${KEST_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${KEST_MINGW_TRIPLE}-gcc-posix ${KEST_MINGW_TRIPLE}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${KEST_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KEST_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

find_program(KEST_WINE NAMES wine wine64)
if(KEST_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KEST_WINE})
endif()
