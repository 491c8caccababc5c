# The Windows build: the program folders against the real headers, import
# libraries and resource compiler. The platform layer and the Linux tools
# are not part of it.
enable_language(RC)

add_executable(pixmora WIN32 ${PIXMORA_RESOURCE_SCRIPT})
# WinMain is called by the run-time's start-up code, which the linker reads
# after the program library, so the whole library goes in.
target_link_libraries(pixmora PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,pixmora_program>" user32 gdi32 comdlg32)
# The C and C++ run-times go into the executable, so it needs nothing beside
# Windows' own DLLs.
if(MSVC)
  set_target_properties(pixmora PROPERTIES MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
else()
  target_link_options(pixmora PRIVATE -static -static-libgcc -static-libstdc++)
  # The same sources make the same executable: the linker writes no time
  # stamp into the header. A release build carries no symbols or debug
  # information, the run-time's included, which would triple its size.
  target_link_options(pixmora PRIVATE -Wl,--no-insert-timestamp $<$<CONFIG:Release,MinSizeRel>:-s>)
endif()
set_target_properties(pixmora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The zip a Windows user downloads, pixmora-<version>-windows-<arch>.zip:
# the executable, a read-me in Japanese and English and the licence, in a
# folder of the zip's name. `cpack` in the build folder (or the build's
# `package` target) makes it. The texts are UTF-8 with a byte order mark and
# CRLF line ends, which every Notepad reads as UTF-8 rather than as the
# system's code page.
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" PIXMORA_WINDOWS_ARCH)
if(PIXMORA_WINDOWS_ARCH MATCHES "^(amd64|x64|x86_64)$")
  set(PIXMORA_WINDOWS_ARCH x86_64)
elseif(PIXMORA_WINDOWS_ARCH MATCHES "^(x86|i[3-6]86)$")
  set(PIXMORA_WINDOWS_ARCH i686)
endif()
string(ASCII 239 187 191 byte_order_mark)
function(pixmora_add_zip_text source name)
  set(source ${PROJECT_SOURCE_DIR}/${source})
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} contents)
  string(CONFIGURE "${contents}" contents @ONLY)
  string(REPLACE "\n" "\r\n" contents "${contents}")
  file(WRITE ${CMAKE_BINARY_DIR}/zip/${name} "${byte_order_mark}${contents}")
  install(FILES ${CMAKE_BINARY_DIR}/zip/${name} DESTINATION .)
endfunction()
pixmora_add_zip_text(app/readme-windows.txt.in README.txt)
pixmora_add_zip_text(LICENSE LICENSE.txt)
install(TARGETS pixmora RUNTIME DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME pixmora-${PROJECT_VERSION}-windows-${PIXMORA_WINDOWS_ARCH})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
