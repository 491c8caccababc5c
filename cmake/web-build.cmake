# The web build: the program folders, platform/core and platform/web compiled
# by emscripten into pixmora.html, pixmora.js and pixmora.wasm at the top of
# the build folder, which a web server serves as they are.
#
#   emcmake cmake -S . -B build-web && cmake --build build-web
#
# The build tools are built for the build machine (cmake/native-tools). The
# program's literals reach code page 932 through re-encoded copies of its
# sources, and core converts with tables made from the build machine's iconv:
# emscripten's clang has no code page 932 execution character set, and its C
# library's iconv cannot convert code page 932.

# Core and a backend call each other and are linked as one group; CMake
# knows no way of saying so to emscripten's linker, which takes it as a
# GNU linker would.
set(CMAKE_CXX_LINK_GROUP_USING_RESCAN "LINKER:--start-group" "LINKER:--end-group")
set(CMAKE_CXX_LINK_GROUP_USING_RESCAN_SUPPORTED TRUE)

pixmora_add_build_tools()
pixmora_add_win32_headers()
pixmora_add_icon_reader()
pixmora_add_resources()
pixmora_add_cp932_tables()
pixmora_add_core(CP932_TABLES)
pixmora_add_backend(web)
# The caption's icon is decoded by the reader that made the resource table.
target_link_libraries(pixmora_web_backend PRIVATE pixmora_ico)
pixmora_add_editor(pixmora_web)

set(web ${PIXMORA_SOURCE_DIR}/platform/web)
set_target_properties(pixmora PROPERTIES SUFFIX .html)
# Asyncify suspends the program in the imports that wait for the page, so
# that the message loop and the modal calls run as they are written on a
# page whose main thread must never block.
set(suspending pixmora_web_wait_for_input pixmora_web_choose_file pixmora_web_message_box pixmora_web_file_finished)
list(JOIN suspending "," suspending)
target_link_options(pixmora PRIVATE
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=[${suspending}]"
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH
  # Nothing may lie below 0x10000: the API tells a resource number from a
  # name's address by that bound (IS_INTRESOURCE), as Windows keeps the
  # first 64 kilobytes of every process unmapped.
  -sGLOBAL_BASE=65536
  # WinMain's result reaches the page as the exit code.
  -sEXIT_RUNTIME
  -sENVIRONMENT=web
  -sMINIFY_HTML=0
  -lidbfs.js
  --shell-file=${web}/shell.html)
# The page's side of the backend, one library per concern (page.js says which).
foreach(library page frames input menu_bar dialogs)
  target_link_options(pixmora PRIVATE "--js-library=${web}/${library}.js")
  set_property(TARGET pixmora APPEND PROPERTY LINK_DEPENDS ${web}/${library}.js)
endforeach()
set_property(TARGET pixmora APPEND PROPERTY LINK_DEPENDS ${web}/shell.html)
# Debian's emcc finds the JavaScript parser its optimizer needs among
# Debian's Node.js modules only when told where they are.
set_property(TARGET pixmora PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
