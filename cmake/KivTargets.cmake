# Every library is a shared library globbed from its folders, so adding a
# source file needs no CMake edit. Components register themselves by static
# initialisers: a static archive would drop them as unreferenced, and object
# libraries copied the whole chain into every test executable (gigabytes of
# build tree), so each layer is built once as a shared library and every
# executable links the whole chain with --no-as-needed, loading all of it.

# kiv_library(NAME DIRS d1 d2 ... DEPS lib1 ... [PUBLIC_LIBS extern ...])
function(kiv_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS;PUBLIC_LIBS" ${ARGN})
  set(srcs)
  foreach(d ${A_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  if(srcs)
    add_library(${name} SHARED ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS} ${A_PUBLIC_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS} ${A_PUBLIC_LIBS})
  endif()
  # The full chain of our own libraries below this one, for whole-archive links.
  set(chain ${name})
  foreach(dep ${A_DEPS})
    get_property(depchain GLOBAL PROPERTY KIV_CHAIN_${dep})
    list(APPEND chain ${depchain})
  endforeach()
  list(REMOVE_DUPLICATES chain)
  set_property(GLOBAL PROPERTY KIV_CHAIN_${name} ${chain})
endfunction()

# kiv_link(TARGET lib...): links the libraries and everything below them.
# The whole chain is linked directly, each library once, and kept even where
# nothing in the executable names it, so its registrars run.
function(kiv_link target)
  set(all)
  foreach(lib ${ARGN})
    get_property(chain GLOBAL PROPERTY KIV_CHAIN_${lib})
    if(chain)
      list(APPEND all ${chain})
    else()
      list(APPEND all ${lib})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES all)
  target_link_options(${target} PRIVATE -Wl,--no-as-needed)
  target_link_libraries(${target} PRIVATE ${all})
endfunction()
