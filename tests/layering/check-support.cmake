# What the checks run as `cmake -P check-*.cmake ARG...` share: finding their own
# arguments on the command line, and listing every fault before failing.

# Sets `out` to the index in CMAKE_ARGV of the first argument after the script,
# and `last_arg` to the last index; without one the run fails with `usage`.
macro(first_script_argument out usage)
    set(${out} -1)
    math(EXPR last_arg "${CMAKE_ARGC} - 1")
    foreach(i RANGE ${last_arg})
        if(CMAKE_ARGV${i} STREQUAL "-P")
            math(EXPR ${out} "${i} + 2")
            break()
        endif()
    endforeach()
    if(${out} LESS 0 OR ${out} GREATER last_arg)
        message(FATAL_ERROR "usage: ${usage}")
    endif()
endmacro()

# Prints each of `faults` (a list), then `summary` with their count in front,
# and fails with `verdict`; does nothing when there are none.
function(fail_on_faults faults summary verdict)
    if(NOT faults)
        return()
    endif()
    foreach(fault IN LISTS faults)
        message("${fault}")
    endforeach()
    list(LENGTH faults count)
    # Plain lines: a fatal error's text is wrapped, which would cut these.
    message("${count} ${summary}")
    message(FATAL_ERROR "${verdict}")
endfunction()
