# Writes CACHE, a gdk-pixbuf loaders cache naming MODULE alone, with
# QUERY_LOADERS; PRELOAD (maybe empty) is loaded into the tool first.
set(ENV{LD_PRELOAD} "${PRELOAD}")
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND ${QUERY_LOADERS} ${MODULE} OUTPUT_FILE ${CACHE}.new RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${CACHE}.new)
  message(FATAL_ERROR "${QUERY_LOADERS} ${MODULE} failed: ${result}")
endif()
file(RENAME ${CACHE}.new ${CACHE})
