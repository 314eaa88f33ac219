# Checks that src/ reads and writes the settings store only through the typed keys
# of src/core/SettingKeys.h: a call on the store whose key is a quoted name is a
# fault, since its spelling, type and default would then live outside the table.
#
#   cmake -P check-setting-keys.cmake SRC_DIR
#
# The store is reached as `store`, `settings`, `settings()`, `getStore()` or
# `Settings::instance()`; all faults are listed before the check fails.

cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/check-support.cmake")

first_script_argument(dir_arg "cmake -P check-setting-keys.cmake SRC_DIR")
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
fail_on_faults("${faults}" "store call(s) bypass the settings keys" "settings keys bypassed")
message("every store call of ${checked} files uses a settings key")
