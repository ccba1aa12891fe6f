# The layer rule: a file includes only from its own area or from an area below it.
#
#   platform (text, time, fs, sync, sys, io, gdi, ui, display, in this order)
#   <- foundation (util, files, runtime, link) <- core <- ui <- pages <- updater <- app
#   <- tools <- tests, bench and fuzz
#
# The Updater is a program of its own that shares only the platform and the foundation with the
# main program, so updater/ may not include core/, ui/ or pages/ although it ranks above them.
#
# Run as: cmake -DSOURCE_DIR=<tree> -P CheckLayers.cmake. Every quoted include is resolved as
# the compilers do (beside the including file, then from the tree's root, then from tests/);
# includes of files outside the tree (system and generated headers) are not checked. Prints each
# include that goes upwards as "file: includes path (area a above area b)" and fails when there
# is any.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake needs -DSOURCE_DIR=<tree>")
endif()

# Areas by rank; a file may include from an area of the same or a lower rank.
set(areas
  platform/text platform/time platform/fs platform/sync platform/sys platform/io platform/gdi
  platform/ui platform/display platform
  foundation/util foundation/files foundation/runtime foundation/link foundation
  core ui pages updater app tools tests bench fuzz)
set(ranks
  0 1 2 3 4 5 6
  7 8 8
  10 11 12 13 13
  20 30 40 50 60 70 80 80 80)

# Sets `out_area` and `out_rank` for a path relative to the tree (empty when it is in no area).
function(area_of path out_area out_rank)
  set(index 0)
  foreach(area IN LISTS areas)
    string(LENGTH "${area}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${area}/")
      list(GET ranks ${index} rank)
      set(${out_area} "${area}" PARENT_SCOPE)
      set(${out_rank} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out_area} "" PARENT_SCOPE)
  set(${out_rank} "" PARENT_SCOPE)
endfunction()

set(globs)
foreach(top platform foundation core ui pages updater app tools tests bench fuzz)
  list(APPEND globs "${SOURCE_DIR}/${top}/*.h" "${SOURCE_DIR}/${top}/*.cpp")
endforeach()
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" ${globs})

set(violations 0)
foreach(file IN LISTS files)
  area_of("${file}" from_area from_rank)
  if(from_area STREQUAL "")
    continue()
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    if(EXISTS "${SOURCE_DIR}/${folder}/${included}")
      file(RELATIVE_PATH target "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/${included}")
    elseif(EXISTS "${SOURCE_DIR}/${included}")
      set(target "${included}")
    elseif(EXISTS "${SOURCE_DIR}/tests/${included}")
      set(target "tests/${included}")
    else()
      continue()
    endif()
    area_of("${target}" to_area to_rank)
    if(NOT to_area STREQUAL "" AND to_rank GREATER from_rank)
      message("${file}: includes ${target} (area ${to_area} above area ${from_area})")
      math(EXPR violations "${violations} + 1")
    elseif(from_area STREQUAL "updater" AND to_area MATCHES "^(core|ui|pages)$")
      message("${file}: includes ${target} (the Updater shares only platform and foundation)")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) from a higher layer")
endif()
message(STATUS "Layer rule holds for ${count} files")
