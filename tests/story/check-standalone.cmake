# Checks that the story format library stands alone: its files include each
# other and the standard library only, never the engine, the reader or the
# tools (velmora-storycheck and the reaction service link it without them).
#
#   cmake -DSTORY_DIR=src/story -P check-standalone.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT STORY_DIR)
    message(FATAL_ERROR "usage: cmake -DSTORY_DIR=DIR -P check-standalone.cmake")
endif()
file(GLOB sources LIST_DIRECTORIES false RELATIVE "${STORY_DIR}" "${STORY_DIR}/*")
list(SORT sources)
set(faults "")
foreach(source IN LISTS sources)
    file(STRINGS "${STORY_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
        # Quoted: only the library's own files. Angled: the standard library, never
        # our own folders reached through the include path.
        if((line MATCHES "\"" AND NOT line MATCHES "\"src/story/[^/\"]+\"") OR
           line MATCHES "<(src|engine|app|tools|services)/")
            string(STRIP "${line}" line)
            list(APPEND faults "src/story/${source}: ${line}")
        endif()
    endforeach()
endforeach()
if(faults)
    list(LENGTH faults count)
    list(JOIN faults "\n" shown)
    message(FATAL_ERROR "${shown}\n${count} include(s) outside the story format library")
endif()
list(LENGTH sources count)
message(STATUS "${count} files of src/story include nothing outside it")
