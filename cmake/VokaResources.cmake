# voka_resources(TARGET RCFILE [MODULE name] [INCLUDES dir ...])
#
# Compiles the resource script RCFILE with devtools/rescomp at build time
# into a C++ source that holds the resources' bytes and registers them with
# the platform's module table, and adds that source to TARGET.
#
# Module: without MODULE the resources belong to the program the target is
# linked into (what FindResource/LoadString find through module handle 0 or
# the program's instance). With MODULE they form a module of that name (a
# module built into the program, found by LoadLibrary). A shared library's
# resources are the module LoadLibrary makes of the library file
# (lib<name>.so beside the program): the generated source exports the
# directory and the module table registers it on loading, so MODULE does not
# apply there.
#
# Dependencies: the script, every header it includes and every file it
# names (bitmaps, icons, raw data) are tracked through a dependency file
# that rescomp writes, so touching any of them recompiles the resources.
#
# Registration: the generated source registers its resources from a static
# constructor. A static library drops object files that nothing references,
# which would drop the registration too, so for a static TARGET the
# generated source goes into a small static library of its own that is
# linked into every consumer with WHOLE_ARCHIVE (--whole-archive), keeping
# its object. Executables and shared libraries keep every object they are
# given, so there the source is added to the target directly.
#
# Headers named with #include "..." are searched beside the script, then in
# the INCLUDES folders and the source root.
function(voka_resources target rcfile)
  cmake_parse_arguments(A "" "MODULE" "INCLUDES" ${ARGN})
  if(NOT TARGET rescomp)
    # The first script of a build brings the compiler in, wherever the
    # devtools folder stands in the folder order (or is left out of it).
    add_subdirectory(${CMAKE_SOURCE_DIR}/devtools/rescomp ${CMAKE_BINARY_DIR}/rescomp-tool)
  endif()

  get_filename_component(rc_abs "${rcfile}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(rc_name "${rc_abs}" NAME_WE)
  get_target_property(kind ${target} TYPE)
  set(module "${A_MODULE}")
  set(shared_arg)
  if(kind STREQUAL "SHARED_LIBRARY" OR kind STREQUAL "MODULE_LIBRARY")
    if(module STREQUAL "")
      set(module ${target})
    endif()
    # The library exports its directory and LoadLibrary registers it under
    # the library's name; no platform code is linked in for that.
    set(shared_arg --shared)
  endif()

  # Icon and cursor images are numbered in a range of 256 per script, so the
  # scripts linked into one program never give two images one ordinal.
  get_property(script_count GLOBAL PROPERTY VOKA_RESOURCE_SCRIPTS)
  if(NOT script_count)
    set(script_count 0)
  endif()
  math(EXPR image_base "1 + 256 * (${script_count} % 255)")
  math(EXPR script_count "${script_count} + 1")
  set_property(GLOBAL PROPERTY VOKA_RESOURCE_SCRIPTS ${script_count})

  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}_res.cpp)
  set(include_args)
  foreach(dir IN LISTS A_INCLUDES)
    get_filename_component(dir_abs "${dir}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND include_args -I ${dir_abs})
  endforeach()
  list(APPEND include_args -I ${CMAKE_SOURCE_DIR})

  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:rescomp> ${include_args} --module "${module}" ${shared_arg}
            --image-base ${image_base}
            --depfile ${out}.d -o ${out} ${rc_abs}
    DEPENDS ${rc_abs} rescomp
    DEPFILE ${out}.d
    COMMENT "Compiling resources ${rcfile}"
    VERBATIM)

  if(kind STREQUAL "STATIC_LIBRARY")
    set(lib ${target}_${rc_name}_resources)
    add_library(${lib} STATIC ${out})
    target_link_libraries(${lib} PRIVATE platform)
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  elseif(shared_arg)
    target_sources(${target} PRIVATE ${out})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/platform/include)
  else()
    target_sources(${target} PRIVATE ${out})
    target_link_libraries(${target} PRIVATE platform)
  endif()
endfunction()
