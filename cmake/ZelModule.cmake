# Helpers that keep each folder's CMakeLists.txt short: a folder's sources are globbed,
# so adding a module is adding its file pair.

# Puts every folder that holds headers of our own code on the include path.
function(zel_include_source_folders)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/platform/*.h ${CMAKE_SOURCE_DIR}/type/*.h ${CMAKE_SOURCE_DIR}/library/*.h
    ${CMAKE_SOURCE_DIR}/node/*.h ${CMAKE_SOURCE_DIR}/composition/*.h ${CMAKE_SOURCE_DIR}/runtime/*.h
    ${CMAKE_SOURCE_DIR}/tests/*.h)
  set(dirs "")
  foreach(h IN LISTS headers)
    get_filename_component(d ${h} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  include_directories(${dirs})
endfunction()

# zel_add_library(NAME [SHARED|STATIC] [OUTPUT_NAME n] [DIRS d...] [SOURCES extra...] [LIBS l...])
# Builds the .cpp/.c files of the given folders (default: the current one) into one library.
# A folder with no sources yet gives no target, so later folders can name it in LIBS
# through $<TARGET_NAME_IF_EXISTS:...>.
function(zel_add_library name)
  cmake_parse_arguments(A "SHARED;STATIC" "OUTPUT_NAME" "DIRS;SOURCES;LIBS" ${ARGN})
  if(NOT A_DIRS)
    set(A_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(srcs ${A_SOURCES})
  foreach(d IN LISTS A_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  if(A_SHARED)
    # A private library of the program: versioned with the project, its symbols hidden but for
    # what its headers declare (each header of a shared library's folder wraps its declarations
    # in "#pragma GCC visibility push(default)"), installed without the development link.
    add_library(${name} SHARED ${srcs})
    set_target_properties(${name} PROPERTIES
      VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
      C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
      INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${name} LIBRARY DESTINATION ${ZEL_INSTALL_PRIVATE_LIBDIR} NAMELINK_SKIP)
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  set(libs "")
  foreach(l IN LISTS A_LIBS)
    if(l MATCHES "::" OR l MATCHES "^-" OR l MATCHES "^\\$<")
      list(APPEND libs ${l})
    else()
      list(APPEND libs $<TARGET_NAME_IF_EXISTS:${l}>)
    endif()
  endforeach()
  target_link_libraries(${name} PUBLIC ${libs} Threads::Threads)
endfunction()

# zel_add_tests(LABEL label [TSAN] [DIR d] [LIBS l...])
# One GoogleTest program per *_test.cpp file in the folder (default: the current one),
# named after the file, each registered with CTest under the given label. TSAN makes the
# programs part of target zel_tsan_tests: the thread-sanitizer build builds only those, and runs
# every test it built (the programs it did not build show up as *_NOT_BUILT and are skipped).
function(zel_add_tests)
  cmake_parse_arguments(A "TSAN" "LABEL;DIR" "LIBS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${A_DIR}/*_test.cpp)
  set(libs "")
  foreach(l IN LISTS A_LIBS)
    if(l MATCHES "::" OR l MATCHES "^-")
      list(APPEND libs ${l})
    else()
      list(APPEND libs $<TARGET_NAME_IF_EXISTS:${l}>)
    endif()
  endforeach()
  foreach(t IN LISTS tests)
    get_filename_component(n ${t} NAME_WE)
    add_executable(${n} ${t})
    target_link_libraries(${n} PRIVATE ${libs} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
    gtest_discover_tests(${n} PROPERTIES LABELS ${A_LABEL} DISCOVERY_TIMEOUT 60)
    if(A_TSAN)
      add_dependencies(zel_tsan_tests ${n})
    endif()
  endforeach()
endfunction()
