# Stages the web page: copies the page's files into one folder, the only one
# a server serves (./web.sh, the web tests), and writes the service worker
# with the list of those files and a build stamp made from their contents,
# so that a browser that kept one build takes the next as soon as it is
# served. Whatever else the folder holds from an earlier build is removed.
#
#   cmake -DPAGE_DIR=... -DWORKER=service_worker.js.in -DFILES="a;b" -P web-page.cmake
#
# FILES are paths; each is staged under its own name. The worker is staged
# as service_worker.js beside them.
cmake_minimum_required(VERSION 3.25)

foreach(variable PAGE_DIR WORKER FILES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "web-page.cmake: ${variable} is not set")
  endif()
endforeach()

file(MAKE_DIRECTORY ${PAGE_DIR})
set(names)
set(stamp "")
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  list(APPEND names ${name})
  file(SHA256 ${file} hash)
  string(APPEND stamp "${name} ${hash}\n")
  file(COPY_FILE ${file} ${PAGE_DIR}/${name} ONLY_IF_DIFFERENT)
endforeach()
string(SHA256 build "${stamp}")
string(SUBSTRING ${build} 0 16 PIXMORA_BUILD)

set(quoted)
foreach(name ${names})
  list(APPEND quoted "'${name}'")
endforeach()
list(JOIN quoted ", " PIXMORA_PAGE_FILES)
configure_file(${WORKER} ${PAGE_DIR}/service_worker.js @ONLY)

list(APPEND names service_worker.js)
file(GLOB staged RELATIVE ${PAGE_DIR} ${PAGE_DIR}/* ${PAGE_DIR}/.*)
foreach(name ${staged})
  if(NOT name IN_LIST names)
    file(REMOVE_RECURSE ${PAGE_DIR}/${name})
  endif()
endforeach()
