# Run by `cmake --install`: refreshes the file-type database and puts the
# gdk-pixbuf loader module where it will be found.
#
# Into gdk-pixbuf's own prefix the module goes into gdk-pixbuf's module
# folder, and gdk-pixbuf's cache is updated. Under any other prefix
# gdk-pixbuf does not look, so the module goes under the prefix beside a
# cache of its own that names the system's modules and this one; a program
# uses it through GDK_PIXBUF_MODULE_FILE. With DESTDIR (a staged install for
# a package) nothing is run: the package's own triggers do that.
set(destdir "$ENV{DESTDIR}")

set(mime_folder "${CMAKE_INSTALL_PREFIX}/share/mime")
if(destdir STREQUAL "")
  message(STATUS "Updating the file types: ${mime_folder}")
  execute_process(COMMAND ${PIXMORA_UPDATE_MIME_DATABASE} "${mime_folder}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(WARNING "update-mime-database ${mime_folder} failed; run it by hand")
  endif()
endif()

if(CMAKE_INSTALL_PREFIX STREQUAL PIXMORA_PIXBUF_PREFIX)
  file(INSTALL "${PIXMORA_LOADER}" DESTINATION "${PIXMORA_PIXBUF_MODULEDIR}")
  if(destdir STREQUAL "")
    message(STATUS "Updating the gdk-pixbuf loaders cache")
    execute_process(COMMAND ${PIXMORA_PIXBUF_QUERY_LOADERS} --update-cache RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(WARNING "${PIXMORA_PIXBUF_QUERY_LOADERS} --update-cache failed; run it by hand")
    endif()
  endif()
  return()
endif()

set(module_folder "${CMAKE_INSTALL_PREFIX}/${PIXMORA_MODULEDIR_UNDER_PREFIX}")
get_filename_component(loader_name "${PIXMORA_LOADER}" NAME)
get_filename_component(cache "${module_folder}/../loaders.cache" ABSOLUTE)
file(INSTALL "${PIXMORA_LOADER}" DESTINATION "${module_folder}")
if(NOT destdir STREQUAL "")
  return()
endif()
file(GLOB system_modules "${PIXMORA_PIXBUF_MODULEDIR}/*.so")
set(query ${PIXMORA_PIXBUF_QUERY_LOADERS} ${system_modules} "${module_folder}/${loader_name}")
# A sanitized module is read only with the sanitizers' run-times loaded first.
if(NOT PIXMORA_TOOL_PRELOAD STREQUAL "")
  set(ENV{LD_PRELOAD} "${PIXMORA_TOOL_PRELOAD}")
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()
execute_process(COMMAND ${query} OUTPUT_FILE "${cache}" RESULT_VARIABLE result)
unset(ENV{LD_PRELOAD})
if(result EQUAL 0)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${cache}")
  message(STATUS "Installed: ${cache}")
else()
  file(REMOVE "${cache}")
  message(WARNING "${PIXMORA_PIXBUF_QUERY_LOADERS} could not read the loader module; make the cache as below")
endif()
message(NOTICE "
gdk-pixbuf reads its modules from ${PIXMORA_PIXBUF_MODULEDIR} only, and
picks one by the file type. To show Pixmora pictures in programs started
from a shell, use the cache installed beside the module (it names the
system's loaders and this one) and the file type installed in this prefix:

    export GDK_PIXBUF_MODULE_FILE=${cache}
    export XDG_DATA_DIRS=${CMAKE_INSTALL_PREFIX}/share:\${XDG_DATA_DIRS:-/usr/local/share:/usr/share}

After the system's loaders change, make it again with

    ${PIXMORA_PIXBUF_QUERY_LOADERS} ${PIXMORA_PIXBUF_MODULEDIR}/*.so ${module_folder}/${loader_name} > ${cache}
")
