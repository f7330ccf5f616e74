# The Windows build without a Qt for Windows: the Win32 desktop backend, the Qt-free cores it
# shares with the rest of the program, their command-line tools, and the backend's tests (run
# under Wine when cross compiling). Included by the top-level CMakeLists.txt.
set(CMAKE_AUTOMOC OFF)
set(CMAKE_AUTORCC OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_compile_options(-Wall -Wextra)
add_compile_definitions(UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0601)
# Programs that need no MinGW runtime DLLs beside them.
add_link_options(-static)

# The key vocabulary, the US layout table and the key-script language: plain C++, the same
# files the Qt build compiles into its platform and rbridge cores.
add_library(kest_keys_core STATIC
  src/platform/KeyInput.cpp src/platform/UsKeyboard.cpp src/rbridge/KeyScript.cpp src/rbridge/ShellResultText.cpp)
target_include_directories(kest_keys_core PUBLIC ${PROJECT_SOURCE_DIR}/src)

add_subdirectory(src/platform/win32)

add_executable(kest-keys src/rbridge/cli/kest-keys.cpp)
target_link_libraries(kest-keys PRIVATE kest_keys_core)

if(KEST_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/win32)
endif()

# The seam's Qt face of the backend (src/platform/win32seam) needs a Qt for Windows to link,
# which Debian does not ship. Against the build host's Qt headers it is compiled for syntax,
# so a change to the seam or the backend that breaks it shows here.
find_path(KEST_HOST_QT_INCLUDE QtCore/qglobal.h
  PATHS /usr/include/x86_64-linux-gnu/qt6 /usr/include/qt6 NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(KEST_HOST_QT_INCLUDE)
  file(GLOB seam_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/win32seam/*.cpp)
  file(GLOB seam_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/*.h
    ${PROJECT_SOURCE_DIR}/src/platform/win32/*.h ${PROJECT_SOURCE_DIR}/src/platform/win32seam/*.h)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/seam-syntax)
  set(stamps)
  foreach(source IN LISTS seam_sources)
    get_filename_component(name ${source} NAME_WE)
    set(stamp ${CMAKE_BINARY_DIR}/seam-syntax/${name}.checked)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -Wall -Wextra
        -DUNICODE -D_UNICODE -DNOMINMAX -D_WIN32_WINNT=0x0601
        -I${PROJECT_SOURCE_DIR}/src -I${KEST_HOST_QT_INCLUDE} -I${KEST_HOST_QT_INCLUDE}/QtCore
        -I${KEST_HOST_QT_INCLUDE}/QtGui ${source}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${source} ${seam_headers}
      COMMENT "Checking the syntax of win32seam/${name}.cpp against the host's Qt headers" VERBATIM)
    list(APPEND stamps ${stamp})
  endforeach()
  add_custom_target(kest_win32_seam_syntax ALL DEPENDS ${stamps})
endif()
