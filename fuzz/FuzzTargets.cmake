# The fuzz targets and the library each one exercises. Read by fuzz/ (the libFuzzer
# executables) and by tests/reliability (the same targets replaying their seeds and
# regression inputs under CTest with any compiler).
set(VELMORA_FUZZ_TARGETS
    story_script story_list property_list settings_file sprite_sheet png text_layout
    emoji_label analytics_params emoji_counts vote_request http_connection story_source
    measure_file)
# Targets that need the whole of velmora_core: replayed by every test build, and
# fuzzed by scripts/fuzz wherever velmora_core compiles with the fuzzing clang.
set(VELMORA_FUZZ_CORE_TARGETS host_callbacks)
set(VELMORA_FUZZ_LIBS_host_callbacks velmora_core)
set(VELMORA_FUZZ_SEEDS_host_callbacks)

# The system's parsers are compiled in from their own sources rather than through
# velmora_core, so a target builds and runs whatever the rest of src/ is doing.
set(VELMORA_FUZZ_JSON src/core/JsonGuard.cpp)
set(VELMORA_FUZZ_SOURCES_story_script src/reader/StoryScript.cpp ${VELMORA_FUZZ_JSON})
set(VELMORA_FUZZ_SOURCES_story_list src/core/StoryList.cpp ${VELMORA_FUZZ_JSON})
set(VELMORA_FUZZ_SOURCES_emoji_label src/widgets/EmojiLabel.cpp)
set(VELMORA_FUZZ_SOURCES_analytics_params src/core/AnalyticsParams.cpp ${VELMORA_FUZZ_JSON})
set(VELMORA_FUZZ_LIBS_story_script engine velmora_rapidjson velmora_story)
set(VELMORA_FUZZ_LIBS_story_list engine velmora_rapidjson velmora_story)
set(VELMORA_FUZZ_LIBS_property_list engine)
set(VELMORA_FUZZ_LIBS_settings_file engine)
set(VELMORA_FUZZ_LIBS_sprite_sheet engine)
set(VELMORA_FUZZ_LIBS_png engine)
set(VELMORA_FUZZ_LIBS_text_layout engine)
set(VELMORA_FUZZ_LIBS_measure_file engine)
set(VELMORA_FUZZ_LIBS_emoji_label engine velmora_story)
set(VELMORA_FUZZ_LIBS_analytics_params engine velmora_rapidjson velmora_story)
set(VELMORA_FUZZ_SOURCES_emoji_counts src/reader/EmojiCounts.cpp ${VELMORA_FUZZ_JSON})
set(VELMORA_FUZZ_LIBS_emoji_counts engine velmora_rapidjson velmora_story)
set(VELMORA_FUZZ_LIBS_vote_request velmora_reactions)
set(VELMORA_FUZZ_LIBS_story_source velmora_rapidjson velmora_story)
set(VELMORA_FUZZ_LIBS_http_connection velmora_reactions)

function(velmora_fuzz_sources name out)
    set(sources)
    foreach(source ${VELMORA_FUZZ_SOURCES_${name}})
        list(APPEND sources ${VELMORA_ROOT}/${source})
    endforeach()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Seeds: files of content/ and of the tests' fixtures that each target reads in
# the app, plus the hand-written ones in fuzz/corpus/NAME.
set(VELMORA_FUZZ_SEEDS_story_script content/stories tests/fixtures/reader)
set(VELMORA_FUZZ_SEEDS_story_list content/stories/list.json tests/fixtures/reader/stories
    tests/fixtures/catalogue)
set(VELMORA_FUZZ_SEEDS_property_list content/w800 tests/fixtures/plist tests/fixtures/render)
set(VELMORA_FUZZ_SEEDS_settings_file tests/fixtures/plist)
set(VELMORA_FUZZ_SEEDS_sprite_sheet tests/fixtures/render/sheet.plist content/w800/chat.plist)
set(VELMORA_FUZZ_SEEDS_png content/mask.png)
set(VELMORA_FUZZ_SEEDS_text_layout)
set(VELMORA_FUZZ_SEEDS_measure_file)
set(VELMORA_FUZZ_SEEDS_emoji_label)
set(VELMORA_FUZZ_SEEDS_analytics_params)
set(VELMORA_FUZZ_SEEDS_vote_request)
set(VELMORA_FUZZ_SEEDS_http_connection)
set(VELMORA_FUZZ_SEEDS_emoji_counts)
set(VELMORA_FUZZ_SEEDS_story_source tools/assets/stories tests/fixtures/storysource/tiny.story)
