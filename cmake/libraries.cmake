# Pixmora's libraries, each described once. The main build calls these
# functions from the folder that holds each library's sources; the fuzz build
# (fuzz/) and a build for another machine, projects of their own, call the
# same functions, so every build compiles the same sources with the same
# include paths. What only the main build has (the GTK backend, the test
# support, the icon tools) is described in its own folder instead.
#
# Every build gives a library the same target name. The calling project sets
# the language standard and the warnings.
include_guard(GLOBAL)

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH PIXMORA_SOURCE_DIR)

# The sources of files/ that make the picture format library and join no
# other library.
set(PIXMORA_PICTURE_FORMAT_SOURCES ${PIXMORA_SOURCE_DIR}/files/picture_format.cpp ${PIXMORA_SOURCE_DIR}/files/crc32.cpp)

# pixmora_add_win32_headers(): pixmora_win32_headers, the declarations of
# platform/include that the program compiles against where the system has no
# Win32 of its own.
function(pixmora_add_win32_headers)
  add_library(pixmora_win32_headers INTERFACE)
  target_include_directories(pixmora_win32_headers INTERFACE ${PIXMORA_SOURCE_DIR}/platform/include)
endfunction()

# pixmora_add_program([TEXTS_AS_WRITTEN]): pixmora_program, the sources of
# the program folders app/, picture/, display/ and files/ (all but the
# picture format's, which it links) as one static library that the editor
# and the tests link. Its Japanese literals reach the binary as code page
# 932, as a Japanese Windows program passes them: through the compiler's
# execution character set where it has one (GCC, MSVC), otherwise (clang, as
# emscripten's) by compiling copies of the sources whose narrow literals
# pixmora_cp932_source re-encoded. TEXTS_AS_WRITTEN leaves the literals as the
# source files hold them, for a build that never shows them.
function(pixmora_add_program)
  cmake_parse_arguments(PARSE_ARGV 0 arg "TEXTS_AS_WRITTEN" "" "")
  set(sources)
  set(headers)
  foreach(folder app picture display files)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${PIXMORA_SOURCE_DIR}/${folder}/*.cpp)
    file(GLOB folder_headers CONFIGURE_DEPENDS ${PIXMORA_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${folder_sources})
    list(APPEND headers ${folder_headers})
  endforeach()
  list(REMOVE_ITEM sources ${PIXMORA_PICTURE_FORMAT_SOURCES})
  set(reencode OFF)
  if(NOT arg_TEXTS_AS_WRITTEN AND NOT MSVC AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(reencode ON)
    set(copies)
    foreach(file ${sources} ${headers})
      file(RELATIVE_PATH name ${PIXMORA_SOURCE_DIR} ${file})
      set(copy ${CMAKE_BINARY_DIR}/cp932/${name})
      cmake_path(GET copy PARENT_PATH folder)
      add_custom_command(
        OUTPUT ${copy}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND pixmora_cp932_source ${file} ${copy}
        DEPENDS pixmora_cp932_source ${file}
        COMMENT "Re-encoding the literals of ${name} to code page 932"
        VERBATIM)
      list(APPEND copies ${copy})
    endforeach()
    # The copies of the headers are sources too, so they are made before
    # anything includes them.
    set(sources ${copies})
  endif()
  add_library(pixmora_program STATIC ${sources})
  target_include_directories(pixmora_program PUBLIC ${PIXMORA_SOURCE_DIR})
  if(arg_TEXTS_AS_WRITTEN)
  elseif(reencode)
    # The copies' own headers come first; the compiler takes the code page
    # 932 bytes in their literals as they stand.
    target_include_directories(pixmora_program BEFORE PRIVATE ${CMAKE_BINARY_DIR}/cp932)
    target_compile_options(pixmora_program PRIVATE -Wno-invalid-source-encoding)
  elseif(MSVC)
    target_compile_options(pixmora_program PRIVATE /source-charset:utf-8 /execution-charset:.932)
  else()
    target_compile_options(pixmora_program PRIVATE -fexec-charset=CP932)
  endif()
  # On Windows the program compiles against the system's own headers.
  if(NOT WIN32)
    target_link_libraries(pixmora_program PUBLIC pixmora_win32_headers)
  endif()
  target_link_libraries(pixmora_program PUBLIC pixmora_picture_format)
endfunction()

# pixmora_add_picture_format(): pixmora_picture_format, the picture file
# format and its CRC-32, free of the window system and of Win32, so that
# tools outside the editor (a converter, an image loader module) can link it
# alone; position-independent, as a loader module is a shared object.
function(pixmora_add_picture_format)
  add_library(pixmora_picture_format STATIC ${PIXMORA_PICTURE_FORMAT_SOURCES})
  target_include_directories(pixmora_picture_format PUBLIC ${PIXMORA_SOURCE_DIR})
  set_target_properties(pixmora_picture_format PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # Nothing in it throws, so it carries no unwinding tables: the loader
  # module, a C library's plug-in, then needs next to nothing of the C++
  # run-time library.
  target_compile_options(pixmora_picture_format PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-fno-exceptions>)
endfunction()

# pixmora_add_convert_layouts(): pixmora_convert_layouts, the parts of the
# converter (convert/) that need no library: its palette readers, what its
# PNG files hold and how its icons are laid out; and pixmora_icon_file, the
# layout of an .ico file, which the tool that draws the program's icon
# (tools/make_icon.cpp) shares. The converter writes its PNG files through
# libpng; the web page, which has none, frames its own around the browser's
# deflate stream.
function(pixmora_add_convert_layouts)
  set(folder ${PIXMORA_SOURCE_DIR}/convert)
  add_library(pixmora_icon_file STATIC ${folder}/icon_file.cpp)
  target_include_directories(pixmora_icon_file PUBLIC ${PIXMORA_SOURCE_DIR})
  add_library(pixmora_convert_layouts STATIC ${folder}/palette_input.cpp ${folder}/input_fault.cpp
    ${folder}/png_layout.cpp ${folder}/icon_layout.cpp)
  target_include_directories(pixmora_convert_layouts PUBLIC ${PIXMORA_SOURCE_DIR})
  target_link_libraries(pixmora_convert_layouts PUBLIC pixmora_picture_format pixmora_icon_file)
endfunction()

# pixmora_add_file_replace(): pixmora_file_replace, the POSIX helpers below
# core and the converter and the one policy for putting a file's new bytes
# in place (file_replace/file_replace.h), plain POSIX: the converter writes
# its output with it, and core puts the editor's files in place by its
# rules. Core makes it when nothing has.
function(pixmora_add_file_replace)
  file(GLOB sources CONFIGURE_DEPENDS ${PIXMORA_SOURCE_DIR}/file_replace/*.cpp)
  add_library(pixmora_file_replace STATIC ${sources})
  target_include_directories(pixmora_file_replace PUBLIC ${PIXMORA_SOURCE_DIR})
endfunction()

# pixmora_add_icon_reader(): pixmora_ico, the reader of .ico files in
# platform/resources that the resource table maker, the icon tools and core
# (which decodes the table's icon images for the backends) all use.
function(pixmora_add_icon_reader)
  add_library(pixmora_ico STATIC ${PIXMORA_SOURCE_DIR}/platform/resources/ico_file.cpp)
  target_include_directories(pixmora_ico PUBLIC ${PIXMORA_SOURCE_DIR}/platform/resources)
endfunction()

# pixmora_add_build_tools(): the programs the build runs, always built for
# the machine that builds:
#   pixmora_rc_table      the resource tables from a resource script
#   pixmora_cp932_tables  code page 932 as tables, from the build machine's iconv
#   pixmora_cp932_source  a source file with its narrow literals in code page 932
#   pixmora_ico2png       an icon's images as PNG files, for the desktop and the web page
# with pixmora_tool_rc and pixmora_tool_source, the readers of resource
# scripts and of C++ literals they are made of, and pixmora_tool_text, the
# conversion of texts through iconv they and the tests use; pixmora_rc_table
# links pixmora_ico, as does pixmora_ico2png with libpng, and
# pixmora_cp932_tables compiles core's UTF-8 encoder. When the build compiles
# for another machine, cmake/native-tools is built instead as a project of
# its own with the build machine's compiler, and each of the four names the
# program it makes.
set(PIXMORA_BUILD_TOOLS pixmora_rc_table pixmora_cp932_tables pixmora_cp932_source pixmora_ico2png)
function(pixmora_add_build_tools)
  if(CMAKE_CROSSCOMPILING)
    include(ExternalProject)
    set(binary_dir ${CMAKE_BINARY_DIR}/native-tools)
    set(programs)
    foreach(tool ${PIXMORA_BUILD_TOOLS})
      list(APPEND programs ${binary_dir}/${tool})
    endforeach()
    ExternalProject_Add(pixmora_native_tools
      SOURCE_DIR ${PIXMORA_SOURCE_DIR}/cmake/native-tools
      BINARY_DIR ${binary_dir}
      CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON
      BUILD_BYPRODUCTS ${programs})
    foreach(tool ${PIXMORA_BUILD_TOOLS})
      add_executable(${tool} IMPORTED GLOBAL)
      set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${binary_dir}/${tool})
      add_dependencies(${tool} pixmora_native_tools)
    endforeach()
    return()
  endif()
  add_library(pixmora_tool_text STATIC ${PIXMORA_SOURCE_DIR}/tools/iconv_text.cpp)
  target_include_directories(pixmora_tool_text PUBLIC ${PIXMORA_SOURCE_DIR}/tools)

  add_library(pixmora_tool_rc STATIC ${PIXMORA_SOURCE_DIR}/tools/rc_script.cpp)
  target_include_directories(pixmora_tool_rc PUBLIC ${PIXMORA_SOURCE_DIR}/tools)
  add_executable(pixmora_rc_table ${PIXMORA_SOURCE_DIR}/tools/rc_table.cpp)
  target_link_libraries(pixmora_rc_table PRIVATE pixmora_tool_rc pixmora_tool_text pixmora_ico)

  add_executable(pixmora_cp932_tables ${PIXMORA_SOURCE_DIR}/tools/cp932_tables.cpp
    ${PIXMORA_SOURCE_DIR}/platform/core/utf8.cpp)
  target_include_directories(pixmora_cp932_tables PRIVATE ${PIXMORA_SOURCE_DIR}/platform)
  target_link_libraries(pixmora_cp932_tables PRIVATE pixmora_tool_text)

  add_library(pixmora_tool_source STATIC ${PIXMORA_SOURCE_DIR}/tools/source_literals.cpp)
  target_include_directories(pixmora_tool_source PUBLIC ${PIXMORA_SOURCE_DIR}/tools)
  target_link_libraries(pixmora_tool_source PUBLIC pixmora_tool_text)
  add_executable(pixmora_cp932_source ${PIXMORA_SOURCE_DIR}/tools/cp932_source.cpp)
  target_link_libraries(pixmora_cp932_source PRIVATE pixmora_tool_source)

  find_package(PNG REQUIRED)
  add_executable(pixmora_ico2png ${PIXMORA_SOURCE_DIR}/tools/ico2png.cpp)
  target_link_libraries(pixmora_ico2png PRIVATE pixmora_ico PNG::PNG)
endfunction()

# pixmora_add_resources(SCRIPT FILES...): pixmora_resources, the menu and
# icon tables that core serves, generated by pixmora_rc_table from the
# editor's resource script SCRIPT and the FILES it names (its icon), so the
# script stays the one place the menu is written.
function(pixmora_add_resources script)
  set(table ${CMAKE_CURRENT_BINARY_DIR}/resources.cpp)
  cmake_path(GET script FILENAME name)
  add_custom_command(
    OUTPUT ${table}
    COMMAND $<TARGET_FILE:pixmora_rc_table> ${script} ${table}
    DEPENDS pixmora_rc_table ${script} ${ARGN}
    COMMENT "Generating the resource tables from ${name}"
    VERBATIM)
  add_library(pixmora_resources STATIC ${table})
  # The table's declarations are core/resources.h.
  target_include_directories(pixmora_resources PUBLIC ${PIXMORA_SOURCE_DIR}/platform)
  target_link_libraries(pixmora_resources PUBLIC pixmora_win32_headers)
endfunction()

# pixmora_add_cp932_tables(): pixmora_cp932_tables_data, code page 932 as
# the tables of core/codepage_tables.h, generated by pixmora_cp932_tables,
# by which core converts.
function(pixmora_add_cp932_tables)
  set(tables ${CMAKE_CURRENT_BINARY_DIR}/cp932_tables.cpp)
  add_custom_command(
    OUTPUT ${tables}
    COMMAND $<TARGET_FILE:pixmora_cp932_tables> ${tables}
    DEPENDS pixmora_cp932_tables
    COMMENT "Generating the code page 932 tables from iconv"
    VERBATIM)
  add_library(pixmora_cp932_tables_data STATIC ${tables})
  target_include_directories(pixmora_cp932_tables_data PUBLIC ${PIXMORA_SOURCE_DIR}/platform/core)
endfunction()

# pixmora_add_core(): pixmora_core, every Win32 semantic of platform/core
# (all of its sources but the editor's entry point), serving the resource
# tables and converting code page 932 by the tables of
# pixmora_add_cp932_tables. It calls its backend through host.h, and the
# backend calls it back.
function(pixmora_add_core)
  set(folder ${PIXMORA_SOURCE_DIR}/platform/core)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(REMOVE_ITEM sources ${folder}/entry.cpp)
  if(NOT TARGET pixmora_file_replace)
    pixmora_add_file_replace()
  endif()
  add_library(pixmora_core STATIC ${sources})
  target_include_directories(pixmora_core PUBLIC ${PIXMORA_SOURCE_DIR}/platform)
  target_link_libraries(pixmora_core PUBLIC pixmora_win32_headers
    PRIVATE pixmora_resources pixmora_ico pixmora_file_replace pixmora_cp932_tables_data)
endfunction()

# pixmora_add_backend(NAME): the host.h backend in platform/NAME, every source
# of that folder, as pixmora_NAME_backend; and pixmora_NAME, what a program
# links to run on it: core and the backend resolved as one group, since each
# calls the other. A program picks its backend by linking one such target.
function(pixmora_add_backend name)
  set(folder ${PIXMORA_SOURCE_DIR}/platform/${name})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  add_library(pixmora_${name}_backend STATIC ${sources})
  target_include_directories(pixmora_${name}_backend PUBLIC ${folder} PRIVATE ${PIXMORA_SOURCE_DIR}/platform)
  target_link_libraries(pixmora_${name}_backend PUBLIC pixmora_win32_headers)
  add_library(pixmora_${name} INTERFACE)
  target_link_libraries(pixmora_${name} INTERFACE "$<LINK_GROUP:RESCAN,pixmora_core,pixmora_${name}_backend>")
endfunction()

# pixmora_add_editor(BACKEND): the editor, pixmora, at the top of the build
# folder: core's own main calls the program's WinMain, on BACKEND (a target
# that pixmora_add_backend made).
function(pixmora_add_editor backend)
  add_executable(pixmora ${PIXMORA_SOURCE_DIR}/platform/core/entry.cpp)
  target_link_libraries(pixmora PRIVATE pixmora_program ${backend})
  set_target_properties(pixmora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  # The C++ run-time inside the editor: one shared library fewer to find and
  # relocate at start, and only the parts the editor uses are resident. The
  # linker leaves out the sections nothing refers to, most of the run-time's
  # among them, so fewer pages of the editor are mapped and relocated. The
  # sanitizers bring run-times of their own and keep the shared one.
  if(NOT MSVC AND NOT PIXMORA_SANITIZE)
    target_link_options(pixmora PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections)
  endif()
endfunction()
