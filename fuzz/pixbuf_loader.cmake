# The gdk-pixbuf loader module's incremental path: the module's sources and
# the picture format, instrumented, against the system's gdk-pixbuf.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FUZZ_GDK_PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
add_executable(fuzz_pixbuf_loader fuzz_pixbuf_loader.cpp ${PIXMORA_SOURCE_DIR}/desktop/pixbuf_loader.cpp
  ${PIXMORA_SOURCE_DIR}/desktop/picture_pixbuf.cpp)
target_compile_definitions(fuzz_pixbuf_loader PRIVATE GDK_PIXBUF_ENABLE_BACKEND)
target_link_options(fuzz_pixbuf_loader PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_pixbuf_loader PRIVATE pixmora_picture_format PkgConfig::FUZZ_GDK_PIXBUF)
