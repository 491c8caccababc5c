# The web build: the program folders, platform/core and platform/web compiled
# by emscripten into pixmora.html, pixmora.js and pixmora.wasm at the top of
# the build folder, which a web server serves as they are.
#
#   emcmake cmake -S . -B build-web && cmake --build build-web
#
# The build tools are built for the build machine (cmake/native-tools). The
# program's literals reach code page 932 through re-encoded copies of its
# sources, since emscripten's clang has no code page 932 execution character
# set; core converts code page 932 by tables made from the build machine's
# iconv, as on every build.

# Core and a backend call each other and are linked as one group; CMake
# knows no way of saying so to emscripten's linker, which takes it as a
# GNU linker would.
set(CMAKE_CXX_LINK_GROUP_USING_RESCAN "LINKER:--start-group" "LINKER:--end-group")
set(CMAKE_CXX_LINK_GROUP_USING_RESCAN_SUPPORTED TRUE)

pixmora_add_build_tools()
pixmora_add_win32_headers()
pixmora_add_icon_reader()
pixmora_add_resources(${PIXMORA_RESOURCE_SCRIPT} ${PIXMORA_ICON})
pixmora_add_cp932_tables()
pixmora_add_core()
pixmora_add_backend(web)
pixmora_add_editor(pixmora_web)

set(web ${PIXMORA_SOURCE_DIR}/platform/web)
set_target_properties(pixmora PROPERTIES SUFFIX .html)

# Every first visit downloads the page before the editor shows, so its
# shell and its script are published minified (tools/minify_page.js, on
# terser from Debian's Node.js modules).
find_program(PIXMORA_NODE NAMES node nodejs REQUIRED)
set(node_modules /usr/share/nodejs)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${node_modules} ${PIXMORA_NODE} -e "require('terser')"
  RESULT_VARIABLE no_terser OUTPUT_QUIET ERROR_QUIET)
if(no_terser)
  message(FATAL_ERROR "The web build minifies the page with terser: install node-terser (tools/install-deps.sh web)")
endif()
set(minify ${CMAKE_COMMAND} -E env NODE_PATH=${node_modules} ${PIXMORA_NODE} ${PIXMORA_SOURCE_DIR}/tools/minify_page.js)
set(shell ${CMAKE_BINARY_DIR}/shell.html)
add_custom_command(
  OUTPUT ${shell}
  COMMAND ${minify} html ${web}/shell.html ${shell}
  DEPENDS ${web}/shell.html ${PIXMORA_SOURCE_DIR}/tools/minify_page.js
  COMMENT "Minifying the page's shell"
  VERBATIM)
add_custom_target(pixmora_shell DEPENDS ${shell})
add_dependencies(pixmora pixmora_shell)
add_custom_command(TARGET pixmora POST_BUILD
  COMMAND ${minify} js $<TARGET_FILE_DIR:pixmora>/pixmora.js $<TARGET_FILE_DIR:pixmora>/pixmora.js
  COMMENT "Minifying the page's script"
  VERBATIM)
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
  # What the runtime carries beyond what the page uses is downloaded at
  # every first visit: the page reads only the end of the program from
  # Module, runs in browsers that all have a TextDecoder, evaluates no
  # strings as code and the program never jumps with longjmp. The program
  # allocates little and seldom, which the small allocator serves as well.
  "-sINCOMING_MODULE_JS_API=[onExit,onAbort]"
  -sTEXTDECODER=2
  -sDYNAMIC_EXECUTION=0
  -sSUPPORT_LONGJMP=0
  -sMALLOC=emmalloc
  --shell-file=${shell})
# The page's side of the backend, one library per concern (page.js says which).
foreach(library page store frames input menu_bar dialogs)
  target_link_options(pixmora PRIVATE "--js-library=${web}/${library}.js")
  set_property(TARGET pixmora APPEND PROPERTY LINK_DEPENDS ${web}/${library}.js)
endforeach()
set_property(TARGET pixmora APPEND PROPERTY LINK_DEPENDS ${shell})
# Debian's emcc finds the JavaScript parser its optimizer needs among
# Debian's Node.js modules only when told where they are.
set_property(TARGET pixmora PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# Beside the window, the page offers the picture Save keeps as PNG files and
# an icon, and takes palette files as pictures (platform/web/exports/): its
# script comes after the first view, and the module of the converter's own
# code that makes the files only when the user first asks for one.
pixmora_add_convert_layouts()
add_executable(pixmora_exports ${web}/exports/exports.cpp)
target_link_libraries(pixmora_exports PRIVATE pixmora_convert_layouts)
set_target_properties(pixmora_exports PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(pixmora_exports PRIVATE
  -sMODULARIZE
  -sEXPORT_NAME=PixmoraExportsModule
  "-sEXPORTED_FUNCTIONS=[_malloc,_free]"
  -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web
  -sFILESYSTEM=0
  "-sINCOMING_MODULE_JS_API=[]"
  -sTEXTDECODER=2
  -sDYNAMIC_EXECUTION=0
  -sSUPPORT_LONGJMP=0
  -sMALLOC=emmalloc)
set_property(TARGET pixmora_exports PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
add_custom_command(TARGET pixmora_exports POST_BUILD
  COMMAND ${minify} js $<TARGET_FILE_DIR:pixmora_exports>/pixmora_exports.js $<TARGET_FILE_DIR:pixmora_exports>/pixmora_exports.js
  COMMENT "Minifying the page's export module's script"
  VERBATIM)
set(exports_script ${CMAKE_BINARY_DIR}/exports.js)
add_custom_command(
  OUTPUT ${exports_script}
  COMMAND ${minify} js ${web}/exports/exports.js ${exports_script}
  DEPENDS ${web}/exports/exports.js ${PIXMORA_SOURCE_DIR}/tools/minify_page.js
  COMMENT "Minifying the page's export script"
  VERBATIM)
add_custom_target(pixmora_exports_script DEPENDS ${exports_script})

# The page's files, the one list of what is published: the page, its script
# and program, its web app manifest and icons, and the service worker that
# keeps them all, staged into build-web/page/, the folder that ./web.sh and
# the web tests serve. Nothing else of the build folder is ever served.
set(page_dir ${CMAKE_BINARY_DIR}/page)
set(icons ${CMAKE_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${icons}/pixmora-192.png ${icons}/pixmora-512.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icons}
  COMMAND $<TARGET_FILE:pixmora_ico2png> ${PIXMORA_ICON} ${icons} 192 512
  DEPENDS pixmora_ico2png ${PIXMORA_ICON}
  COMMENT "Drawing the page's app icons"
  VERBATIM)
set(page_files
  $<TARGET_FILE:pixmora>
  $<TARGET_FILE_DIR:pixmora>/pixmora.js
  $<TARGET_FILE_DIR:pixmora>/pixmora.wasm
  ${web}/pixmora.webmanifest
  ${icons}/pixmora-192.png
  ${icons}/pixmora-512.png
  ${exports_script}
  $<TARGET_FILE_DIR:pixmora_exports>/pixmora_exports.js
  $<TARGET_FILE_DIR:pixmora_exports>/pixmora_exports.wasm)
add_custom_command(
  OUTPUT ${page_dir}/service_worker.js
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${page_dir} -DWORKER=${web}/service_worker.js.in
          "-DFILES=${page_files}" -P ${PIXMORA_SOURCE_DIR}/cmake/web-page.cmake
  DEPENDS pixmora pixmora_exports pixmora_exports_script ${page_files} ${web}/service_worker.js.in ${PIXMORA_SOURCE_DIR}/cmake/web-page.cmake
  COMMENT "Staging the page's files in ${page_dir}"
  VERBATIM)
add_custom_target(pixmora_page ALL DEPENDS ${page_dir}/service_worker.js)

# The same folder as one file to publish, pixmora-<version>-web.zip beside
# it, holding exactly what page/ holds.
set(page_zip ${CMAKE_BINARY_DIR}/pixmora-${PROJECT_VERSION}-web.zip)
add_custom_command(
  OUTPUT ${page_zip}
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${page_dir} -DZIP=${page_zip} -P ${PIXMORA_SOURCE_DIR}/cmake/web-zip.cmake
  DEPENDS ${page_dir}/service_worker.js ${PIXMORA_SOURCE_DIR}/cmake/web-zip.cmake
  COMMENT "Packing the page's files as pixmora-${PROJECT_VERSION}-web.zip"
  VERBATIM)
add_custom_target(pixmora_page_zip ALL DEPENDS ${page_zip})
# The zip's command names the staged worker, whose rule a Makefile build
# would otherwise run in both targets at once; ordering the targets leaves
# the rule to pixmora_page alone.
add_dependencies(pixmora_page_zip pixmora_page)
