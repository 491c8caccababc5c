# Packs the files of FOLDER, at the top of the archive, as the zip ZIP.
#
#   cmake -DFOLDER=build-web/page -DZIP=pixmora-1.0.0-web.zip -P web-zip.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB names RELATIVE ${FOLDER} LIST_DIRECTORIES false ${FOLDER}/*)
if(NOT names)
  message(FATAL_ERROR "web-zip.cmake: ${FOLDER} holds no files")
endif()
list(SORT names)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP}.new --format=zip -- ${names}
  WORKING_DIRECTORY ${FOLDER} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${ZIP}.new)
  message(FATAL_ERROR "web-zip.cmake: cannot pack ${FOLDER}: ${result}")
endif()
file(RENAME ${ZIP}.new ${ZIP})
