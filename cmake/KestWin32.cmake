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
