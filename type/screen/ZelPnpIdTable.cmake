# Writes the manufacturer table of ZelPnpId from the Plug and Play id registry that Debian's
# hwdata package installs (one "ABC<tab>Company name" row per line):
#   cmake -DIN=/usr/share/hwdata/pnp.ids -DOUT=<build>/ZelPnpIdTable.inc -P ZelPnpIdTable.cmake
# The rows are written as C++ initialisers sorted by their id (bytewise, as the lookup
# compares); ZelPnpId.cpp checks at compile time that they are sorted and well formed. The
# text is handled as one string, never as a CMake list, so no character of a name matters.
if(NOT EXISTS "${IN}")
  message(FATAL_ERROR "ZelPnpIdTable: ${IN} is missing; install Debian's hwdata package (scripts/install-deps.sh)")
endif()
# Sorted with the C locale's sort: each line starts with its three-letter id and a tab.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C sort "${IN}" OUTPUT_VARIABLE rows RESULT_VARIABLE status ENCODING NONE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ZelPnpIdTable: sorting ${IN} failed (${status})")
endif()
string(REPLACE "\r" "" rows "${rows}")
string(REGEX REPLACE "\n+$" "" rows "${rows}")
string(REPLACE "\\" "\\\\" rows "${rows}")
string(REPLACE "\"" "\\\"" rows "${rows}")
string(REPLACE "\t" "\", \"" rows "${rows}")
string(REPLACE "\n" "\"},\n    {\"" rows "${rows}")
file(WRITE "${OUT}.tmp" "// Generated at build time from ${IN}. Do not edit.\n    {\"${rows}\"},\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
