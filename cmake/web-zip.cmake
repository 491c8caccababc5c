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
# Every file is packed as one a server only reads, whatever mode the tool
# that made it gave it (emscripten's module is executable). With
# SOURCE_DATE_EPOCH set, CMake's tar gives every entry that time, so the
# same files make the same zip; in UTC, as a zip keeps local times.
set(staged ${ZIP}.files)
file(REMOVE_RECURSE ${staged})
file(MAKE_DIRECTORY ${staged})
foreach(name ${names})
  file(COPY ${FOLDER}/${name} DESTINATION ${staged}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${CMAKE_COMMAND} -E tar cf ${ZIP}.new --format=zip -- ${names}
  WORKING_DIRECTORY ${staged} RESULT_VARIABLE result)
file(REMOVE_RECURSE ${staged})
if(NOT result EQUAL 0)
  file(REMOVE ${ZIP}.new)
  message(FATAL_ERROR "web-zip.cmake: cannot pack ${FOLDER}: ${result}")
endif()
file(RENAME ${ZIP}.new ${ZIP})
