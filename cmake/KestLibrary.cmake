# One static library per subsystem folder, and beside it the folder's widget-free core.
#
# kest_core_library(name [SOURCES base...] [SUBDIRS dir...] DEPS ...)
#   The logic of a folder that needs no widgets: the files named in SOURCES (base names; each
#   name's .h and .cpp, whichever exist), or the whole folder when SOURCES is absent. It links Qt
#   Core (Gui only where it names Qt6::Gui itself), and a widget, print or QScintilla include in
#   it fails to compile: see kest_forbid_modules.
# kest_subsystem_library(name [SUBDIRS dir...] DEPS ...)
#   The rest of the folder: its .cpp/.h files not claimed by a core library, plus those of the
#   SUBDIRS named (platform backends).
# Command-line tools live in cli/ and are added by the folder's CMakeLists itself.
# Every library writes its sources and declared dependencies to <build>/kest-deps/<name>.txt,
# which scripts/check-deps compares with the includes of those sources.

# Manifests of libraries that no longer exist must not linger from an earlier configure.
file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/kest-deps)
file(WRITE ${CMAKE_BINARY_DIR}/kest-deps/source-root "${PROJECT_SOURCE_DIR}")

# Headers that stop a compile when a module the target may not use is included. Every header of
# a Qt module includes <QtModule/qtmoduleglobal.h>, and every QScintilla header <Qsci/qsciglobal.h>;
# a folder searched before the system ones with a stand-in for that one header catches both
# <QWidget> and <QtWidgets/QWidget>, which the Qt include root would otherwise still resolve.
function(kest_forbid_modules target)
  foreach(module IN LISTS ARGN)
    if(module STREQUAL "Qsci")
      set(header Qsci/qsciglobal.h)
    else()
      string(TOLOWER ${module} lower)
      set(header ${module}/${lower}global.h)
    endif()
    set(dir ${CMAKE_BINARY_DIR}/kest-forbidden/${module})
    if(NOT EXISTS ${dir}/${header})
      file(WRITE ${dir}/${header}
        "#error \"${module} is not available to this widget-free target (see cmake/KestLibrary.cmake)\"\n")
    endif()
    target_include_directories(${target} BEFORE PRIVATE ${dir})
  endforeach()
endfunction()

function(kest_write_dependency_manifest name)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/kest-deps/${name}.txt CONTENT
"dir ${CMAKE_CURRENT_SOURCE_DIR}
sources $<JOIN:$<TARGET_PROPERTY:${name},SOURCES>, >
deps $<JOIN:$<TARGET_PROPERTY:${name},LINK_LIBRARIES>, >
")
endfunction()

function(kest_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;SUBDIRS;DEPS" ${ARGN})
  if(ARG_SOURCES)
    set(files)
    foreach(base IN LISTS ARG_SOURCES)
      set(found FALSE)
      foreach(ext h cpp)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${base}.${ext})
          list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/${base}.${ext})
          set(found TRUE)
        endif()
      endforeach()
      if(NOT found)
        message(FATAL_ERROR "${name}: no ${base}.h or ${base}.cpp in ${CMAKE_CURRENT_SOURCE_DIR}")
      endif()
    endforeach()
  else()
    set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(dir IN LISTS ARG_SUBDIRS)
      list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    endforeach()
    file(GLOB files CONFIGURE_DEPENDS ${globs})
  endif()
  set_property(DIRECTORY APPEND PROPERTY KEST_CORE_FILES ${files})
  add_library(${name} STATIC ${files})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES KEST_CORE TRUE)
  set(forbidden QtWidgets QtPrintSupport Qsci)
  if(NOT "Qt6::Gui" IN_LIST ARG_DEPS)
    list(APPEND forbidden QtGui)
  endif()
  kest_forbid_modules(${name} ${forbidden})
  kest_write_dependency_manifest(${name})
endfunction()

function(kest_subsystem_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(dir IN LISTS ARG_SUBDIRS)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
  endforeach()
  file(GLOB all CONFIGURE_DEPENDS ${globs})
  get_property(core DIRECTORY PROPERTY KEST_CORE_FILES)
  if(core)
    list(REMOVE_ITEM all ${core})
  endif()
  set(sources ${all})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${all})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    kest_write_dependency_manifest(${name})
  else()
    # A subsystem not built yet: an empty interface keeps the dependency graph whole.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The folder above the Qt module folders, where scripts/check-deps finds which module a
# <QClass> header belongs to.
get_target_property(qt_core_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
foreach(dir IN LISTS qt_core_includes)
  if(dir MATCHES "^(.*)/QtCore$")
    file(WRITE ${CMAKE_BINARY_DIR}/kest-deps/qt-include-root "${CMAKE_MATCH_1}")
  endif()
endforeach()
