# cmake -DLIBRARY=libvelmora.so -DNM=nm -P CheckExports.cmake: fails unless the
# library's dynamic symbols defined by it are exactly JNI_OnLoad and the
# native methods of com.quillborn.velmora.JNIHelper: the five callbacks and the
# screen reader bridge's two.
set(prefix "Java_com_quillborn_velmora_JNIHelper_")
set(expected JNI_OnLoad ${prefix}handleDDNADeepLink ${prefix}handleDDNAImageMessageAction
             ${prefix}handleDDNATextMessage ${prefix}handleGameParameterChanged
             ${prefix}handlePromptConsent ${prefix}handleScreenReaderChanged
             ${prefix}handleAccessibilityAction)
list(SORT expected)

execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}" OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(exported)
foreach(line ${lines})
    # "address type name"; names with a version ("name@@VERS") count by name.
    if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] ([^@ ]+)")
        list(APPEND exported "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(SORT exported)
if(NOT exported STREQUAL expected)
    string(REPLACE ";" "\n  " shown "${exported}")
    message(FATAL_ERROR "libvelmora.so exports:\n  ${shown}")
endif()
message(STATUS "exports: ${exported}")
