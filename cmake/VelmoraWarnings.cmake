# Warnings every target of ours compiles with.
#
# Debian's GCC 12 has two known false positives once the optimiser inlines deeply
# (Release, -O3): -Wrestrict inside libstdc++'s std::string concatenation (the
# memcpy of operator+ seen with impossible sizes), and -Wuse-after-free in the
# reference-count test, where two handles of different static types release one
# object and the compiler cannot see the count was two. Both are silenced for
# that compiler only: the first everywhere (it fires in any unit that joins
# strings), the second in that one test file (velmora_gcc12_use_after_free_false_positive).
set(VELMORA_GCC12 OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set(VELMORA_GCC12 ON)
endif()

#
# A switch over an enum that leaves a value out is an error in every build, not
# only under VELMORA_WERROR: the navigator's dialog builder and the message kinds
# rely on the compiler to refuse a kind without its case.
function(velmora_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror=switch)
    if(VELMORA_GCC12)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(VELMORA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# The reference-count test's false positive (see above), for GCC 12 only.
function(velmora_gcc12_use_after_free_false_positive)
    if(VELMORA_GCC12)
        set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -Wno-use-after-free)
    endif()
endfunction()
