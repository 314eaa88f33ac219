// What the web view stand-in shows for an address: the scheme of a URL, whether
// it names a local file, and the readable text of a local page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::webpage {

// The scheme as written ("http" of "http://x"), "" when the text has none.
std::string schemeOf(std::string_view url);
// The file a local address names: "file:///a/b.html" gives "/a/b.html", an
// address without a scheme is a content name; other schemes give nothing.
std::optional<std::string> localPath(std::string_view url);
// Markup reduced to its text: tags dropped, block ends as line breaks, the
// common entities decoded, runs of blanks collapsed. Plain text is kept as is.
std::string readableText(std::string_view page);

} // namespace engine::webpage
