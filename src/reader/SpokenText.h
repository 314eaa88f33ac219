// A message as a screen reader speaks it: emoji marks ("{scream}") become
// their names ("scream"), and a speaker's line reads "Speaker: text".
#pragma once

#include <string>
#include <string_view>

std::string spokenText(std::string_view text);
// "Name: text", or the text alone where the speaker has no name.
std::string spokenLine(std::string_view speaker, std::string_view text);
