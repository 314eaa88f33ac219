// Unicode normalisation form C (ICU) for texts read from files and peers: a
// letter typed as a base and its combining marks becomes the one precomposed
// character the faces draw, as a text typed precomposed already is.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Whether the UTF-8 text is already in NFC (plain ASCII and most texts are:
// that answer is quick). Ill-formed UTF-8 counts as normalised: it is left as
// it is, for whoever reports it.
bool isNfc(std::string_view utf8);
// The text in NFC; an ill-formed or already normalised text comes back as it is.
std::string toNfc(std::string_view utf8);

} // namespace engine
