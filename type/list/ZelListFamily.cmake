# The list family's generator: writes one list module per element type of
# ZelListElementTypes.def into the build tree (<build>/type/list/ZelList_<T>.h and .cpp).
#
# A list module can only compile once its element type's module header exists, so an element
# type whose <T>.h is not yet in the tree gets no list module; it gets one at the configure
# after its header lands (the header globs re-run the configure by themselves). Each list
# module is compiled into the library of the folder that holds its element type's header,
# since the list calls the element's functions and may not call upward from a lower layer.

set(ZEL_LIST_FAMILY_DIR ${CMAKE_CURRENT_LIST_DIR})

# Element types whose functions are declared in headers beside <T>.h: the list module's source
# includes these too (an image's comparison lives with its copies, its interprocess form with
# its forms).
set(ZEL_LIST_COMPANIONS_ZelImage ZelImageCopies.h ZelImageForms.h)

# Reads the element-type table into the variables <prefix>_NAMES and, per name T,
# <prefix>_<T>_COMPARISON, _RETENTION and _EXTRAS.
function(zel_list_read_table prefix)
  set(table ${ZEL_LIST_FAMILY_DIR}/ZelListElementTypes.def)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} rows REGEX "^ZEL_LIST_ELEMENT_TYPE\\(")
  set(names "")
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^ZEL_LIST_ELEMENT_TYPE\\(([A-Za-z0-9]+), (Comparable|Incomparable), (RetainNone|RetainHeap|RetainOwn), (Plain|Interprocess)\\)$")
      message(FATAL_ERROR "Malformed row in ${table}: ${row}")
    endif()
    list(APPEND names ${CMAKE_MATCH_1})
    set(${prefix}_${CMAKE_MATCH_1}_COMPARISON ${CMAKE_MATCH_2} PARENT_SCOPE)
    set(${prefix}_${CMAKE_MATCH_1}_RETENTION ${CMAKE_MATCH_3} PARENT_SCOPE)
    set(${prefix}_${CMAKE_MATCH_1}_EXTRAS ${CMAKE_MATCH_4} PARENT_SCOPE)
  endforeach()
  set(${prefix}_NAMES ${names} PARENT_SCOPE)
endfunction()

# The folder (type, platform, library, node, composition) whose tree holds <name>.h, or ""
# when no such header exists yet.
function(zel_list_element_folder name out)
  set(${out} "" PARENT_SCOPE)
  foreach(folder IN ITEMS type platform library node composition)
    file(GLOB_RECURSE found ${CMAKE_SOURCE_DIR}/${folder}/${name}.h)
    if(found)
      set(${out} ${folder} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Writes the list module of one element type into out_dir.
function(zel_list_generate T comparison retention extras out_dir)
  set(fragments ${ZEL_LIST_FAMILY_DIR})
  if(retention STREQUAL "RetainHeap")
    set(RETENTION Heap)
    set(RETAIN "ZelRetain(value);")
    set(RELEASE "ZelRelease(value);")
    set(RETENTION_NOTE "The list holds one reference (ZelRetain) to each element it stores.")
  elseif(retention STREQUAL "RetainOwn")
    set(RETENTION Own)
    set(RETAIN "${T}_retain(value);")
    set(RELEASE "${T}_release(value);")
    set(RETENTION_NOTE "The list holds each element it stores through ${T}_retain / ${T}_release.")
  else()
    set(RETENTION None)
    set(RETAIN "")
    set(RELEASE "")
    set(RETENTION_NOTE "Elements are plain copies.")
  endif()

  set(COMPARABLE_DECLARATIONS "")
  set(COMPARABLE_DEFINITIONS "")
  set(COMPARABLE_TRAITS "")
  if(comparison STREQUAL "Comparable")
    set(COMPARABLE true)
    file(READ ${fragments}/ZelListComparable.h.in text)
    string(CONFIGURE "${text}" COMPARABLE_DECLARATIONS @ONLY)
    file(READ ${fragments}/ZelListComparable.cpp.in text)
    string(CONFIGURE "${text}" COMPARABLE_DEFINITIONS @ONLY)
    set(COMPARABLE_TRAITS
      "  static bool areEqual(const Element &a, const Element &b) { return ${T}_areEqual(a, b); }\n  static bool isLessThan(const Element &a, const Element &b) {\n#ifdef ${T}_HAS_INLINE_ORDER\n    return ${T}_isLessThanInline(a, b);\n#else\n    return ${T}_isLessThan(a, b);\n#endif\n  }\n")
  else()
    set(COMPARABLE false)
  endif()

  set(INTERPROCESS_DECLARATIONS "")
  set(INTERPROCESS_DEFINITIONS "")
  if(extras STREQUAL "Interprocess")
    file(READ ${fragments}/ZelListInterprocess.h.in text)
    string(CONFIGURE "${text}" INTERPROCESS_DECLARATIONS @ONLY)
    file(READ ${fragments}/ZelListInterprocess.cpp.in text)
    string(CONFIGURE "${text}" INTERPROCESS_DEFINITIONS @ONLY)
  endif()

  set(COMPANION_INCLUDES "")
  foreach(h IN LISTS ZEL_LIST_COMPANIONS_${T})
    string(APPEND COMPANION_INCLUDES "#include \"${h}\"\n")
  endforeach()

  # configure_file rewrites a file only when its text changes, so a re-configure rebuilds
  # nothing that stayed the same.
  configure_file(${fragments}/ZelList.h.in ${out_dir}/ZelList_${T}.h @ONLY)
  configure_file(${fragments}/ZelList.cpp.in ${out_dir}/ZelList_${T}.cpp @ONLY)
endfunction()

# Adds list sources to the library of a folder above type/ once every folder has made its
# target (the call is deferred to the end of the top-level configure).
function(zel_list_attach_sources target include_dir)
  if(NOT TARGET ${target})
    message(STATUS "List modules for ${target} wait until it has sources: ${ARGN}")
    return()
  endif()
  target_sources(${target} PRIVATE ${ARGN})
  target_include_directories(${target} PUBLIC ${include_dir})
endfunction()

# Generates the list modules of every element type whose header exists, into out_dir.
# Sets <out_var> to the sources that belong to zel_type (element types under type/ and
# platform/); schedules the others for their own folders' libraries.
function(zel_list_generate_family out_dir out_var)
  file(MAKE_DIRECTORY ${out_dir})
  foreach(f ZelList.h.in ZelList.cpp.in ZelListComparable.h.in ZelListComparable.cpp.in
            ZelListInterprocess.h.in ZelListInterprocess.cpp.in)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZEL_LIST_FAMILY_DIR}/${f})
  endforeach()

  zel_list_read_table(row)
  set(type_sources "")
  set(generated "")
  foreach(T IN LISTS row_NAMES)
    zel_list_element_folder(${T} folder)
    if(folder STREQUAL "")
      continue()
    endif()
    zel_list_generate(${T} ${row_${T}_COMPARISON} ${row_${T}_RETENTION} ${row_${T}_EXTRAS} ${out_dir})
    list(APPEND generated ZelList_${T}.h ZelList_${T}.cpp)
    set(source ${out_dir}/ZelList_${T}.cpp)
    if(folder STREQUAL "type" OR folder STREQUAL "platform")
      list(APPEND type_sources ${source})
    else()
      list(APPEND sources_${folder} ${source})
    endif()
  endforeach()

  # Drop modules of element types whose header has gone, so nothing stale compiles.
  file(GLOB existing RELATIVE ${out_dir} ${out_dir}/ZelList_*.h ${out_dir}/ZelList_*.cpp)
  foreach(f IN LISTS existing)
    if(NOT f IN_LIST generated)
      file(REMOVE ${out_dir}/${f})
    endif()
  endforeach()

  foreach(folder IN ITEMS library node composition)
    if(sources_${folder})
      cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL
        zel_list_attach_sources zel_${folder} ${out_dir} ${sources_${folder}})
    endif()
  endforeach()
  set(${out_var} ${type_sources} PARENT_SCOPE)
endfunction()
