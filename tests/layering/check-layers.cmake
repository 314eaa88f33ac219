# Checks that the folders of a tree (engine/ or src/) form layers with no cycle:
# a file includes headers of its own folder and of lower layers only, never of a
# higher layer nor of another folder of its own layer, and names them from the
# repository root ("engine/folder/Header.h"), so nothing escapes the check.
#
#   cmake [-DLAYERS_ROOT=src] [-DLAYERS_BENEATH=engine] -P check-layers.cmake DIR LAYER...
#
# LAYERS_ROOT is the tree's name in include paths ("engine" unless given);
# LAYERS_BENEATH lists trees below every layer, whose headers any file may
# include (the engine, for src/); any other quoted include is a fault. Each LAYER
# is one folder or several separated by spaces, lowest layer first
# (engine/CMakeLists.txt and src/CMakeLists.txt keep the orders,
# docs/engine-layers.md and docs/system-layers.md explain them). Every folder
# under DIR must be in a layer. All faults are listed before the check fails.

cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/check-support.cmake")

first_script_argument(first_arg "cmake -P check-layers.cmake DIR LAYER...")
get_filename_component(tree_dir "${CMAKE_ARGV${first_arg}}" ABSOLUTE)
math(EXPR first_layer "${first_arg} + 1")
if(first_layer GREATER last_arg)
    message(FATAL_ERROR "usage: cmake -P check-layers.cmake DIR LAYER...")
endif()
if(NOT DEFINED LAYERS_ROOT)
    set(LAYERS_ROOT engine)
endif()
set(root "${LAYERS_ROOT}")

set(rank 0)
set(order "")
foreach(i RANGE ${first_layer} ${last_arg})
    string(REPLACE " " ";" folders "${CMAKE_ARGV${i}}")
    foreach(folder IN LISTS folders)
        set(rank_${folder} ${rank})
    endforeach()
    list(JOIN folders " | " shown)
    list(APPEND order "${shown}")
    math(EXPR rank "${rank} + 1")
endforeach()
list(JOIN order " < " order)

file(GLOB_RECURSE sources RELATIVE "${tree_dir}" "${tree_dir}/*.h" "${tree_dir}/*.hpp"
     "${tree_dir}/*.cpp" "${tree_dir}/*.cc" "${tree_dir}/*.inl")
list(SORT sources)
if(NOT sources)
    message(FATAL_ERROR "no sources under ${tree_dir}")
endif()
set(faults "")
set(unplaced "")
foreach(source IN LISTS sources)
    if(NOT source MATCHES "^([^/]+)/")
        list(APPEND faults "${root}/${source}: lies in no folder, so in no layer")
        continue()
    endif()
    set(folder "${CMAKE_MATCH_1}")
    if(NOT DEFINED rank_${folder})
        if(NOT folder IN_LIST unplaced)
            list(APPEND unplaced "${folder}")
            list(APPEND faults "${root}/${folder}/: a folder in no layer")
        endif()
        continue()
    endif()
    file(STRINGS "${tree_dir}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
        if(NOT line MATCHES "#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
            continue()
        endif()
        set(quoted "${CMAKE_MATCH_1}")
        set(header "${CMAKE_MATCH_2}")
        if(NOT header MATCHES "^${root}/([^/]+)/")
            if(header MATCHES "^([^/]+)/" AND CMAKE_MATCH_1 IN_LIST LAYERS_BENEATH)
                continue()
            endif()
            if(quoted STREQUAL "\"")
                list(APPEND faults "${root}/${source}: includes \"${header}\": ${root} headers are named from the repository root, and nothing outside ${root}/ is included")
            endif()
            continue()
        endif()
        set(target "${CMAKE_MATCH_1}")
        if(target STREQUAL folder)
            continue()
        endif()
        if(NOT DEFINED rank_${target})
            list(APPEND faults "${root}/${source}: includes ${header}, a folder in no layer")
        elseif(rank_${target} GREATER rank_${folder})
            list(APPEND faults "${root}/${source}: includes ${header}: ${target} is above ${folder}")
        elseif(rank_${target} EQUAL rank_${folder})
            list(APPEND faults "${root}/${source}: includes ${header}: ${target} and ${folder} share a layer and stay apart")
        endif()
    endforeach()
endforeach()

list(LENGTH sources checked)
fail_on_faults("${faults}" "fault(s) break the layers of ${root}/: ${order}"
               "the layers of ${root}/ are broken")
message("the layers of ${root}/ hold over ${checked} files: ${order}")
