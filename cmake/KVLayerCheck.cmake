# Which folders a folder may include headers from. The build already refuses
# most upward includes, since a folder's headers reach only the targets that
# depend on it; this check also catches what the include paths do not stop:
# a relative path into another folder, and the tests of each folder.
#
#   cmake -DKV_ROOT=<source folder> -P cmake/KVLayerCheck.cmake
#
# lists every include of a higher folder and fails when there is one.

cmake_minimum_required(VERSION 3.25)

# The layers, lowest first; a file belongs to the longest folder that holds it.
set(KV_LAYERS platform library skin app/model app/tasks app/render app/shell app)
set(KV_LAYER_USES_platform   platform)
set(KV_LAYER_USES_library    platform library)
set(KV_LAYER_USES_skin       platform library skin)
set(KV_LAYER_USES_app/model  platform library app/model)
set(KV_LAYER_USES_app/tasks  platform library app/model app/tasks)
set(KV_LAYER_USES_app/render platform library app/model app/render)
set(KV_LAYER_USES_app/shell  platform library app/model app/tasks app/render app/shell)
set(KV_LAYER_USES_app        platform library app/model app/tasks app/render app/shell app)
# The folders the build puts on the include path.
set(KV_INCLUDE_ROOTS platform library library/editors skin
                     app/model app/tasks app/render app/shell)

# The layer of a path relative to the source folder; empty outside them all.
function(kv_layer_of path out)
    set(found "")
    set(length 0)
    foreach(layer IN LISTS KV_LAYERS)
        string(LENGTH "${layer}" n)
        if((path STREQUAL layer OR path MATCHES "^${layer}/") AND n GREATER length)
            set(found "${layer}")
            set(length ${n})
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The files an include may mean: beside the including file, as the compiler
# looks first, or else under every include folder that has it.
function(kv_include_candidates root dir header out)
    if(EXISTS "${root}/${dir}/${header}" AND NOT IS_DIRECTORY "${root}/${dir}/${header}")
        file(REAL_PATH "${root}/${dir}/${header}" real)
        file(RELATIVE_PATH rel "${root}" "${real}")
        set(${out} "${rel}" PARENT_SCOPE)
        return()
    endif()
    set(result)
    foreach(include_root IN LISTS KV_INCLUDE_ROOTS)
        if(EXISTS "${root}/${include_root}/${header}" AND NOT IS_DIRECTORY "${root}/${include_root}/${header}")
            list(APPEND result "${include_root}/${header}")
        endif()
    endforeach()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Every include of a header that only a folder above the including one holds,
# as "<file> -> <header> (<layer>)".
function(kv_layer_violations root out)
    set(violations)
    foreach(layer IN LISTS KV_LAYERS)
        if(layer STREQUAL "app")
            file(GLOB files "${root}/app/*.cpp" "${root}/app/*.h")
        else()
            file(GLOB_RECURSE files "${root}/${layer}/*.cpp" "${root}/${layer}/*.h")
        endif()
        foreach(file IN LISTS files)
            file(RELATIVE_PATH rel "${root}" "${file}")
            kv_layer_of("${rel}" own)
            if(NOT own STREQUAL layer)
                continue() # a deeper layer scans it
            endif()
            get_filename_component(dir "${rel}" DIRECTORY)
            file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
            foreach(line IN LISTS lines)
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
                kv_include_candidates("${root}" "${dir}" "${header}" candidates)
                set(allowed FALSE)
                set(above "")
                foreach(candidate IN LISTS candidates)
                    kv_layer_of("${candidate}" target)
                    if(target IN_LIST KV_LAYER_USES_${own})
                        set(allowed TRUE)
                    elseif(target AND NOT above)
                        set(above "${target}")
                    endif()
                endforeach()
                if(NOT allowed AND above)
                    list(APPEND violations "${rel} -> ${header} (${above})")
                endif()
            endforeach()
        endforeach()
    endforeach()
    set(${out} "${violations}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT KV_ROOT)
        message(FATAL_ERROR "KV_ROOT names the source folder to check")
    endif()
    kv_layer_violations("${KV_ROOT}" violations)
    list(LENGTH violations count)
    if(count GREATER 0)
        foreach(v IN LISTS violations)
            message("${v}")
        endforeach()
        message(FATAL_ERROR "${count} includes reach a folder above their own")
    endif()
endif()
