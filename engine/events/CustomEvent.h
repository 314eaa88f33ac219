// A named event with a pointer payload that is valid only during dispatch.
#pragma once

#include <string_view>

namespace engine {

struct CustomEvent {
    std::string_view name;
    void* userData = nullptr;
};

} // namespace engine
