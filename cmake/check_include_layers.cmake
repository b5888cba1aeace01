# Refuses an include that runs against the layer order of the source tree.
#
#   cmake -DSOURCE_ROOT=<folder> -P check_include_layers.cmake
#
# Every source file of common/, platform/, converter/ and viewer/ belongs to the layer of its
# folder. A file may include files of its own folder and of the layers below its own; never of its
# own layer's other folders (analysis, render, editing and playback know nothing of each other) and
# never of a layer above. The converter never includes the audio or media parts of the platform, so
# sdw2mid links none of their libraries. Prints every wrong include and fails when there is one.

# Bottom to top; the folders of one entry form one layer.
set(layers
  "common"
  "common/ui"
  "platform/files"
  "platform/audio"
  "platform/media|platform/qt"
  "converter/core"
  "converter/ui"
  "converter"
  "viewer/session"
  "viewer/analysis|viewer/render|viewer/editing|viewer/playback"
  "viewer/opening"
  "viewer/settings"
  "viewer/ui"
  "viewer/app"
)
# Folders a folder may never include, whatever their layer.
set(never_converter "platform/audio|platform/media")

if(NOT SOURCE_ROOT)
  message(FATAL_ERROR "SOURCE_ROOT is not set")
endif()

# The folder (layer entry) of a path below the root, the longest that matches, and its rank.
function(layer_of path out_folder out_rank)
  set(best_folder "")
  set(best_rank -1)
  set(rank 0)
  foreach(entry IN LISTS layers)
    string(REPLACE "|" ";" folders "${entry}")
    foreach(folder IN LISTS folders)
      string(LENGTH "${folder}" length)
      string(LENGTH "${best_folder}" best_length)
      string(SUBSTRING "${path}" 0 ${length} head)
      if(head STREQUAL folder AND length GREATER best_length)
        string(SUBSTRING "${path}" ${length} 1 next)
        if(next STREQUAL "/")
          set(best_folder "${folder}")
          set(best_rank ${rank})
        endif()
      endif()
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out_folder} "${best_folder}" PARENT_SCOPE)
  set(${out_rank} ${best_rank} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_ROOT}"
  "${SOURCE_ROOT}/common/*.h" "${SOURCE_ROOT}/common/*.cpp"
  "${SOURCE_ROOT}/platform/*.h" "${SOURCE_ROOT}/platform/*.cpp"
  "${SOURCE_ROOT}/converter/*.h" "${SOURCE_ROOT}/converter/*.cpp"
  "${SOURCE_ROOT}/viewer/*.h" "${SOURCE_ROOT}/viewer/*.cpp" "${SOURCE_ROOT}/viewer/*.inc")

set(wrong 0)
foreach(source IN LISTS sources)
  layer_of("${source}" folder rank)
  if(rank LESS 0)
    continue()
  endif()
  file(STRINGS "${SOURCE_ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    layer_of("${included}" included_folder included_rank)
    if(included_rank LESS 0 OR included_folder STREQUAL folder)
      continue()  # outside the layered folders (a generated file, one beside it) or its own folder
    endif()
    set(reason "")
    if(included_rank EQUAL rank)
      set(reason "a folder of the same layer")
    elseif(included_rank GREATER rank)
      set(reason "a layer above")
    elseif(folder MATCHES "^converter" AND included_folder MATCHES "^(${never_converter})$")
      set(reason "a part of the platform the converter does not link")
    endif()
    if(reason)
      message(NOTICE "${source}: includes \"${included}\" (${included_folder}) from ${folder}: ${reason}")
      math(EXPR wrong "${wrong} + 1")
    endif()
  endforeach()
endforeach()

if(wrong GREATER 0)
  message(FATAL_ERROR "${wrong} include(s) against the layer order (see docs/architecture.md, \"Layers\")")
endif()
