// One stored copy of each name that many objects repeat (picture names: a chat
// holds thousands of bubbles and tails drawn from a few frames). The copies are
// kept for the life of the process; names come from the content, so they are few.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The stored copy equal to `name`; the same reference for equal names, valid
// until the process ends. Safe from any thread.
const std::string& sharedName(std::string_view name);

} // namespace engine
