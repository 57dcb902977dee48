# The layer check over a made-up tree: every folder includes a header of
# every folder, and a few includes take the paths the include folders do not
# stop. The check must name exactly the includes of a higher folder.
#
#   cmake -DKV_WORK_DIR=<scratch folder> -P cmake/KVLayerCheckTest.cmake

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/KVLayerCheck.cmake")

# The order of the layers itself, as pairs "including:included".
set(refused platform:library library:skin library:app/model app/model:app/tasks app/model:app/render
            app/model:app/shell app/tasks:app/render app/render:app/tasks app/render:app/shell
            skin:app/model app/shell:app)
set(allowed skin:library app/shell:app/render app/shell:app/tasks app/shell:app/model
            app/render:app/model app/tasks:app/model app/model:library app/model:platform)
foreach(pair IN LISTS refused allowed)
    string(REPLACE ":" ";" parts "${pair}")
    list(GET parts 0 from)
    list(GET parts 1 to)
    if(to IN_LIST KV_LAYER_USES_${from} AND pair IN_LIST refused)
        message(FATAL_ERROR "${from} may include ${to}")
    elseif(NOT to IN_LIST KV_LAYER_USES_${from} AND pair IN_LIST allowed)
        message(FATAL_ERROR "${from} may not include ${to}")
    endif()
endforeach()

set(root "${KV_WORK_DIR}/layer-check-tree")
file(REMOVE_RECURSE "${root}")

set(expected)
foreach(from IN LISTS KV_LAYERS)
    string(REPLACE "/" "_" from_id "${from}")
    foreach(to IN LISTS KV_LAYERS)
        if(to STREQUAL "app")
            continue() # the main routine is on no include path
        endif()
        string(REPLACE "/" "_" to_id "${to}")
        file(WRITE "${root}/${to}/Header_${to_id}.h" "#pragma once\n")
        file(WRITE "${root}/${from}/From_${from_id}_${to_id}.cpp" "#include \"Header_${to_id}.h\"\n")
        if(NOT to IN_LIST KV_LAYER_USES_${from})
            list(APPEND expected "${from}/From_${from_id}_${to_id}.cpp -> Header_${to_id}.h (${to})")
        endif()
    endforeach()
endforeach()

# A relative path passes any include folder; a path below an include folder
# belongs to that folder's layer; tests belong to the folder they test.
file(WRITE "${root}/app/render/tests/Relative.cpp" "#include \"../../shell/Header_app_shell.h\"\n")
file(WRITE "${root}/library/editors/Deep.h" "#pragma once\n")
file(WRITE "${root}/platform/Below.cpp" "  # include \"editors/Deep.h\" // below library\n")
file(WRITE "${root}/app/model/tests/tst_Own.cpp" "#include \"Header_app_model.h\"\n#include \"Header_app_tasks.h\"\n")
list(APPEND expected "app/render/tests/Relative.cpp -> ../../shell/Header_app_shell.h (app/shell)"
                     "platform/Below.cpp -> editors/Deep.h (library)"
                     "app/model/tests/tst_Own.cpp -> Header_app_tasks.h (app/tasks)")
# A name that a lower folder also holds is the lower one's, as the compiler
# finds it; a header nobody holds (a system one) is no concern of the check.
file(WRITE "${root}/app/model/Twin.h" "#pragma once\n")
file(WRITE "${root}/app/shell/Twin.h" "#pragma once\n")
file(WRITE "${root}/app/render/UsesTwin.cpp" "#include \"Twin.h\"\n#include \"qglobal.h\"\n")

kv_layer_violations("${root}" found)
list(SORT expected)
list(SORT found)
if(NOT found STREQUAL expected)
    set(missing ${expected})
    set(extra ${found})
    if(found)
        list(REMOVE_ITEM missing ${found})
    endif()
    if(expected)
        list(REMOVE_ITEM extra ${expected})
    endif()
    string(REPLACE ";" "\n  " missing "${missing}")
    string(REPLACE ";" "\n  " extra "${extra}")
    message(FATAL_ERROR "not reported:\n  ${missing}\nreported without cause:\n  ${extra}")
endif()
file(REMOVE_RECURSE "${root}")
