# The layer check must catch an include from a higher layer: it runs on a small tree in the build
# folder in which core includes from ui (and ui, correctly, from core) and the Updater from core,
# and must fail naming exactly those two includes. Run as:
# cmake -DCHECK=<CheckLayers.cmake> -DWORK_DIR=<folder> -P this file.

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(WRITE "${WORK_DIR}/core/CModel.h" "#pragma once\n#include \"platform/text/WideString.h\"\n#include \"ui/CView.h\"\n")
file(WRITE "${WORK_DIR}/ui/CView.h" "#pragma once\n#include \"core/CModel.h\"\n")
file(WRITE "${WORK_DIR}/platform/text/WideString.h" "#pragma once\n#include <string>\n")
file(WRITE "${WORK_DIR}/updater/CStep.h" "#pragma once\n#include \"platform/text/WideString.h\"\n#include \"core/CModel.h\"\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${WORK_DIR} -P "${CHECK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with an include from a higher layer:\n${output}")
endif()
string(FIND "${output}" "core/CModel.h: includes ui/CView.h (area ui above area core)" found)
string(FIND "${output}" "updater/CStep.h: includes core/CModel.h (the Updater shares only platform and foundation)" updater)
string(FIND "${output}" "ui/CView.h: includes" wrongly)
if(found EQUAL -1 OR updater EQUAL -1 OR NOT wrongly EQUAL -1)
  message(FATAL_ERROR "the layer check did not name exactly the wrong includes:\n${output}")
endif()
