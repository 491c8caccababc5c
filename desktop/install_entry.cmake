# Run by `cmake --install`: writes the editor's desktop entry for the prefix
# it is installed into. GIO drops an entry whose Exec names a program it
# cannot find on PATH, so outside the folders every PATH holds the entry
# names the installed program by its full path, quoted as the desktop entry
# format asks for a path with spaces or other reserved characters.
#
# Set by the install code: PIXMORA_ENTRY_TEMPLATE, PIXMORA_ENTRY_STAGING (a
# file in the build folder), PIXMORA_BINDIR and PIXMORA_DATADIR (relative to
# the prefix or absolute).
foreach(dir BINDIR DATADIR)
  set(path "${PIXMORA_${dir}}")
  if(NOT IS_ABSOLUTE "${path}")
    set(path "${CMAKE_INSTALL_PREFIX}/${path}")
  endif()
  cmake_path(NORMAL_PATH path)
  string(REGEX REPLACE "(.)/$" "\\1" path "${path}")
  set(${dir} "${path}")
endforeach()

if(BINDIR STREQUAL "/usr/bin" OR BINDIR STREQUAL "/usr/local/bin")
  set(PIXMORA_EXEC pixmora)
else()
  set(program "${BINDIR}/pixmora")
  if(program MATCHES "[\n\r]")
    message(FATAL_ERROR "A desktop entry cannot name ${program}: the path holds a line break")
  endif()
  if(program MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
    # Quoted: a backslash before each of " ` $ and \ inside the quotes.
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
    set(program "\"${program}\"")
  endif()
  # The value is a string, whose own escape doubles each backslash; a
  # percent sign is a field code unless doubled.
  string(REPLACE "\\" "\\\\" program "${program}")
  string(REPLACE "%" "%%" program "${program}")
  set(PIXMORA_EXEC "${program}")
endif()

configure_file("${PIXMORA_ENTRY_TEMPLATE}" "${PIXMORA_ENTRY_STAGING}" @ONLY)
file(INSTALL "${PIXMORA_ENTRY_STAGING}" DESTINATION "${DATADIR}/applications")
