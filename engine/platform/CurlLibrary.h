// libcurl, opened with dlopen (and its one-time global set-up run) when the
// first request is posted. With its TLS, Kerberos and LDAP
// dependencies it was a large share of a process start that sent nothing.
#pragma once

// The type-checking macros would replace calls through the table's members.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace engine {

#define VELMORA_CURL_FUNCTIONS(X)                                                                  \
    X(curl_easy_cleanup)                                                                           \
    X(curl_easy_getinfo)                                                                           \
    X(curl_easy_init)                                                                              \
    X(curl_easy_perform)                                                                           \
    X(curl_easy_setopt)                                                                            \
    X(curl_global_init)                                                                            \
    X(curl_slist_append)                                                                           \
    X(curl_slist_free_all)

struct CurlLibrary {
#define VELMORA_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
    VELMORA_CURL_FUNCTIONS(VELMORA_LIBRARY_POINTER)
#undef VELMORA_LIBRARY_POINTER
};

// Opens the library and runs curl_global_init on the first call (thread-safe);
// null when either fails, said once in the log.
const CurlLibrary* openCurl();

} // namespace engine
