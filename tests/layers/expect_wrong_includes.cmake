# Runs the layer check on SOURCE_ROOT and passes when it fails naming exactly the fixture's wrong
# includes: one upward, one sideways, one of the converter into the audio part of the platform.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${SOURCE_ROOT} -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/check_include_layers.cmake
  RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output_out)
string(APPEND output "${output_out}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong includes")
endif()
foreach(expected
    "viewer/session/upward.h: includes \"viewer/ui/main_window.h\" (viewer/ui) from viewer/session: a layer above"
    "viewer/editing/sideways.h: includes \"viewer/analysis/melody_draft.h\" (viewer/analysis) from viewer/editing: a folder of the same layer"
    "converter/core/media.h: includes \"platform/audio/audio_decoder.h\" (platform/audio) from converter/core: a part of the platform the converter does not link")
  string(FIND "${output}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "not named: ${expected}\n--- output:\n${output}")
  endif()
endforeach()
if(output MATCHES "fine.h|session/session.h\" \\(")
  message(FATAL_ERROR "a right include was named:\n${output}")
endif()
string(REGEX MATCHALL "\n[^\n]*: includes " named "\n${output}")
list(LENGTH named count)
if(NOT count EQUAL EXPECTED)
  message(FATAL_ERROR "named ${count} includes, expected ${EXPECTED}:\n${output}")
endif()
