# Writes the manufacturer table of ZelPnpId from the Plug and Play id registry that Debian's
# hwdata package installs (one "ABC<tab>Company name" row per line):
#   cmake -DIN=/usr/share/hwdata/pnp.ids -DOUT=<build>/ZelPnpIdTable.inc -P ZelPnpIdTable.cmake
# The rows are written as C++ initialisers in the file's order; ZelPnpId.cpp sorts them at
# compile time and rejects a malformed row. Run as a script, so no CMake list handling
# touches the names.
if(NOT EXISTS "${IN}")
  message(FATAL_ERROR "ZelPnpIdTable: ${IN} is missing; install Debian's hwdata package (scripts/install-deps.sh)")
endif()
file(READ "${IN}" rows)
string(REPLACE "\r" "" rows "${rows}")
string(REGEX REPLACE "\n+$" "" rows "${rows}")
string(REPLACE "\\" "\\\\" rows "${rows}")
string(REPLACE "\"" "\\\"" rows "${rows}")
string(REPLACE "\t" "\", \"" rows "${rows}")
string(REPLACE "\n" "\"},\n    {\"" rows "${rows}")
file(WRITE "${OUT}.tmp" "// Generated at build time from ${IN}. Do not edit.\n    {\"${rows}\"},\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
