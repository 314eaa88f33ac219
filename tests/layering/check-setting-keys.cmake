# Checks that src/ reads and writes the settings store only through the typed keys
# of src/core/SettingKeys.h: a call on the store whose key is a quoted name is a
# fault, since its spelling, type and default would then live outside the table.
#
#   cmake -P check-setting-keys.cmake SRC_DIR
#
# The store is reached as `store`, `settings`, `settings()`, `getStore()` or
# `Settings::instance()`; all faults are listed before the check fails.

cmake_minimum_required(VERSION 3.25)

set(dir_arg -1)
math(EXPR last_arg "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last_arg})
    if(CMAKE_ARGV${i} STREQUAL "-P")
        math(EXPR dir_arg "${i} + 2")
        break()
    endif()
endforeach()
if(dir_arg LESS 0 OR dir_arg GREATER last_arg)
    message(FATAL_ERROR "usage: cmake -P check-setting-keys.cmake SRC_DIR")
endif()
get_filename_component(src_dir "${CMAKE_ARGV${dir_arg}}" ABSOLUTE)

set(store_call "(store|settings|settings\\(\\)|getStore\\(\\)|Settings::instance\\(\\))(->|\\.)(get|set)(Bool|Int|String)\\(\"")
file(GLOB_RECURSE sources RELATIVE "${src_dir}" "${src_dir}/*.h" "${src_dir}/*.cpp")
list(SORT sources)
set(faults "")
foreach(source IN LISTS sources)
    file(STRINGS "${src_dir}/${source}" lines REGEX "${store_call}")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        list(APPEND faults "src/${source}: ${line}: a key by its quoted name, not a row of src/core/SettingKeys.h")
    endforeach()
endforeach()
list(LENGTH sources checked)
if(faults)
    foreach(fault IN LISTS faults)
        message("${fault}")
    endforeach()
    list(LENGTH faults count)
    message("${count} store call(s) bypass the settings keys")
    message(FATAL_ERROR "settings keys bypassed")
endif()
message("every store call of ${checked} files uses a settings key")
