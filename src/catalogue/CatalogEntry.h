// One story as the catalogue shows it: the fields its cell displays, taken from
// the story list and the stored reading progress when the entries are rebuilt.
#pragma once

#include <string>

struct CatalogEntry {
    std::string id; // "namespace": the story id, a safe name
    std::string title;
    std::string author;
    // The active filter tag, else the story's first tag; empty when it has none.
    std::string tag;
    // The stored id + "_progress" in percent, 0 when absent.
    int progress = 0;
};
