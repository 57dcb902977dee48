# Sources are collected per folder, so adding a unit needs no edit here.
function(kv_sources out)
    set(result)
    foreach(dir IN LISTS ARGN)
        file(GLOB found CONFIGURE_DEPENDS
             "${CMAKE_SOURCE_DIR}/${dir}/*.cpp"
             "${CMAKE_SOURCE_DIR}/${dir}/*.h"
             "${CMAKE_SOURCE_DIR}/${dir}/*.qrc")
        list(APPEND result ${found})
    endforeach()
    kv_refresh_autogen("${out}" "${CMAKE_CURRENT_BINARY_DIR}/*_autogen/timestamp" "${result}")
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# The moc step of a target reruns only when a file it scanned before changes,
# so a header added to a folder would never be scanned. When a folder's list
# of files changes, the step's stamp is removed and it scans everything again.
function(kv_refresh_autogen key stamps files)
    string(SHA1 hash "${files}")
    set(record "${CMAKE_CURRENT_BINARY_DIR}/kv_files_${key}.sha1")
    set(old "")
    if(EXISTS "${record}")
        file(READ "${record}" old)
    endif()
    if(NOT old STREQUAL hash)
        file(WRITE "${record}" "${hash}")
        file(GLOB found "${stamps}")
        if(found)
            file(REMOVE ${found})
        endif()
    endif()
endfunction()

# One GoogleTest executable per tests/ folder; its name is the folder path with
# "_" for "/", e.g. library/tests -> test_library.
function(kv_add_test_folder dir)
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/tests/*.cpp"
                                     "${CMAKE_SOURCE_DIR}/${dir}/tests/*.h"
                                     "${CMAKE_SOURCE_DIR}/${dir}/tests/*.qrc")
    if(NOT srcs)
        return()
    endif()
    string(REPLACE "/" "_" name "test_${dir}")
    kv_refresh_autogen("${name}" "${CMAKE_BINARY_DIR}/${name}_autogen/timestamp" "${srcs}")
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest Qt6::Test)
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/${dir}/tests")
    target_compile_definitions(${name} PRIVATE
        KV_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/${dir}/tests/data"
        KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_dependencies(${name} kv_data)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY "${KV_BIN_DIR}"
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60)
endfunction()

function(kv_add_test_folders)
    kv_add_test_folder(platform/rtl    kvplatform kv_test_main)
    kv_add_test_folder(platform/os     kvplatform kv_test_main)
    kv_add_test_folder(platform/ui     kvplatform kv_test_main)
    kv_add_test_folder(platform/i18n   kvplatform kv_test_main)
    kv_add_test_folder(platform/log    kvplatform kv_test_main)
    kv_add_test_folder(platform/crash  kvplatform kv_test_main)
    kv_add_test_folder(platform/pagehost kvplatform kv_test_main)
    kv_add_test_folder(platform/outlook kvplatform kv_test_main)
    kv_add_test_folder(library         pendral kv_test_main)
    kv_add_test_folder(library/editors pendral kv_test_main)
    kv_add_test_folder(skin            pendral kv_test_main)
    kv_add_test_folder(app/model       viduzav_model kv_test_main)
    kv_add_test_folder(app/shell       viduzav_shell kv_test_main)
    kv_add_test_folder(app/render      viduzav_render kv_test_main)
    kv_add_test_folder(app/tasks       viduzav_tasks kv_test_main Qt6::Network)
endfunction()

# No folder includes a header of a folder above it; the second test shows on
# a made-up tree that the check finds such includes.
function(kv_add_layer_check)
    add_test(NAME Layers.NoFolderIncludesAFolderAboveIt
             COMMAND ${CMAKE_COMMAND} -DKV_ROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/KVLayerCheck.cmake)
    add_test(NAME Layers.TheCheckNamesEveryIncludeOfAHigherFolder
             COMMAND ${CMAKE_COMMAND} -DKV_WORK_DIR=${CMAKE_CURRENT_BINARY_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/KVLayerCheckTest.cmake)
endfunction()

# A fuzz target is any <folder>/tests/fuzz/<name>.cpp (one or two folder levels
# deep, as the tests folders are) defining
# LLVMFuzzerTestOneInput; it links the library of its folder.
function(kv_add_fuzzers)
    file(GLOB fuzzers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/*/tests/fuzz/*.cpp"
                                        "${CMAKE_SOURCE_DIR}/*/*/tests/fuzz/*.cpp")
    add_custom_target(fuzzers)
    foreach(src IN LISTS fuzzers)
        get_filename_component(name "${src}" NAME_WE)
        file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${src}")
        if(rel MATCHES "^app/([^/]+)/")
            set(lib viduzav_${CMAKE_MATCH_1})
        elseif(rel MATCHES "^platform/")
            set(lib kvplatform)
        else()
            set(lib pendral)
        endif()
        add_executable(fuzz_${name} "${src}")
        target_link_libraries(fuzz_${name} PRIVATE ${lib})
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        add_dependencies(fuzzers fuzz_${name})
    endforeach()
endfunction()
