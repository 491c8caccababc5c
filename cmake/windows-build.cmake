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
endif()
set_target_properties(pixmora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
