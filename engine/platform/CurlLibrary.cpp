// libcurl opened by its ABI name; the table is filled once and kept.
#include "engine/platform/CurlLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace engine {

namespace {

constexpr const char* CURL_NAME = "libcurl.so.4";

#define VELMORA_RESOLVE(name) &&shared_library::resolve(handle, library, "http", #name, table.name)

const CurlLibrary* loadCurl() {
    static CurlLibrary table;
    const char* library = CURL_NAME;
    void* handle = shared_library::open(library, "http");
    bool complete = handle VELMORA_CURL_FUNCTIONS(VELMORA_RESOLVE);
    if (!complete || table.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        return nullptr;
    }
    return &table;
}

#undef VELMORA_RESOLVE

} // namespace

const CurlLibrary* openCurl() {
    // A function-local static: curl_global_init runs once, whichever thread asks.
    static const CurlLibrary* library = loadCurl();
    return library;
}

} // namespace engine
