# The floors of src/ and what each may include. Every floor is its own library, compiled with an
# include root of its own that holds only itself and the floors below it, so an include that
# points upward ("eval/runtime.h" in src/format/) fails to compile with "No such file or
# directory". docs/architecture.md draws the picture.
#
# maskfmt_below_<floor>: the floors directly below; the root also holds the floors below those.
set(maskfmt_below_values "")
set(maskfmt_below_locale values)
set(maskfmt_below_format locale)
set(maskfmt_below_eval values)
set(maskfmt_below_selfcheck eval)
set(maskfmt_below_util eval)
set(maskfmt_below_startup selfcheck util format)
set(maskfmt_below_cli startup)
set(maskfmt_below_window startup)

# Public headers (include/maskfmt/) that belong to a floor above values; every other public
# header belongs to values and is seen by every floor.
set(maskfmt_public_locale locale.h)
set(maskfmt_public_format format.h pattern.h fmt.h)

# maskfmt_floors_of(FLOOR OUT): FLOOR and every floor below it.
function(maskfmt_floors_of floor out)
  set(result ${floor})
  set(todo ${maskfmt_below_${floor}})
  while(todo)
    list(POP_FRONT todo next)
    if(NOT next IN_LIST result)
      list(APPEND result ${next})
      list(APPEND todo ${maskfmt_below_${next}})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# maskfmt_layer(TARGET FLOOR): compiles TARGET with FLOOR's include root, build/layers/FLOOR/:
# a link to src/<floor> for FLOOR and each floor below it, and maskfmt/ with links to the
# public headers those floors may see. The root is private: each floor's library carries its
# own, and nothing above inherits it.
file(GLOB maskfmt_public_headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/include/maskfmt
  ${CMAKE_SOURCE_DIR}/include/maskfmt/*.h)
function(maskfmt_layer target floor)
  if(NOT DEFINED maskfmt_below_${floor})
    message(FATAL_ERROR "maskfmt_layer: ${floor} is not in the table of floors (cmake/layers.cmake)")
  endif()
  maskfmt_floors_of(${floor} floors)
  set(root ${CMAKE_BINARY_DIR}/layers/${floor})
  get_property(made GLOBAL PROPERTY maskfmt_layer_root_${floor})
  if(NOT made)
    set_property(GLOBAL PROPERTY maskfmt_layer_root_${floor} TRUE)
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/maskfmt)
    set(hidden "")
    foreach(f locale format)
      if(NOT f IN_LIST floors)
        list(APPEND hidden ${maskfmt_public_${f}})
      endif()
    endforeach()
    foreach(f ${floors})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${f} ${root}/${f} SYMBOLIC)
    endforeach()
    foreach(h ${maskfmt_public_headers})
      if(NOT h IN_LIST hidden)
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/include/maskfmt/${h} ${root}/maskfmt/${h} SYMBOLIC)
      endif()
    endforeach()
  endif()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
