// Argument handling (CLI11) and output of velmora-storycheck.
#include "tools/storycheck/Cli.h"

#include "src/story/ScriptFiles.h"
#include "tools/storycheck/ContentFolders.h"
#include "tools/storycheck/ListChecker.h"
#include "tools/storycheck/PageChecker.h"
#include "tools/storycheck/ScriptChecker.h"
#include "tools/storycheck/StorySummary.h"
#include "tools/storycheck/VersionCompare.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace velmora::storycheck {

namespace fs = std::filesystem;

namespace {

struct Options {
    std::vector<std::string> content;
    std::vector<std::string> positional;
    std::vector<std::string> against;
    bool json = false;
    bool strict = false;
};

const char* const DESCRIPTION =
    "Checks a story list and every story it lists, as the app reads them.\n"
    "Content folders are searched in the order given, the first one that has a file\n"
    "wins (as with velmora --content), so an author's folder given before the\n"
    "packaged content adds stories to it. Prints one line per finding, PLACE:\n"
    "error:|warning:|note: message, where PLACE is the .story line the story came\n"
    "from (FILE:NODE for script files without a source map), and a summary per\n"
    "story. Exit 0 without errors, 1 with errors (or, with --strict, when an update\n"
    "would move saved places or reactions), 2 on misuse.";

// Builds the parser; `options` receives the values.
void describe(CLI::App& app, Options& options) {
    app.description(DESCRIPTION);
    app.add_option("--content", options.content,
                   "a content folder (repeat it: the first folder that has a file wins)")
        ->type_name("DIR")
        ->allow_extra_args(false); // one folder per --content; the rest are positional
    app.add_option("folders", options.positional, "content folders, as if each were a --content")
        ->type_name("DIR");
    app.add_option("--against", options.against,
                   "an older version of the content (repeatable like --content); lists "
                   "the saved places and reactions the change moves or orphans")
        ->type_name("OLD_DIR")
        ->allow_extra_args(false);
    app.add_flag("--strict", options.strict,
                 "with --against: exit 1 when any saved place or reaction would move");
    app.add_flag("--json", options.json,
                 "one JSON object per finding and line: file, node, severity, message");
    app.set_version_flag("--version", std::string("velmora-storycheck ") + VELMORA_VERSION,
                         "print the version and exit");
}

// Keeps the order of the names, which decides whose copy of a file is used.
ContentFolders foldersOf(const std::vector<std::string>& names) {
    std::vector<fs::path> roots(names.begin(), names.end());
    return ContentFolders(std::move(roots));
}

} // namespace

int runStorycheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app("velmora-storycheck", "velmora-storycheck");
    Options options;
    describe(app, options);
    std::vector<std::string> reversed(args.rbegin(), args.rend()); // CLI11 reads from the back
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return EXIT_CLEAN;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << "\n";
        return EXIT_CLEAN;
    } catch (const CLI::ParseError& error) {
        err << "velmora-storycheck: " << error.what() << "\n"
            << "Run with --help for more information.\n";
        return EXIT_USAGE;
    }
    std::vector<std::string> names = options.content;
    names.insert(names.end(), options.positional.begin(), options.positional.end());
    if (names.empty()) {
        err << "velmora-storycheck: give a content folder (--content DIR)\n"
               "Run with --help for more information.\n";
        return EXIT_USAGE;
    }

    for (const std::vector<std::string>* list : {&names, &options.against}) {
        for (const std::string& name : *list) {
            if (!fs::is_directory(name)) {
                err << "velmora-storycheck: " << name << " is not a folder\n";
                return EXIT_USAGE;
            }
        }
    }
    const ContentFolders folders = foldersOf(names);
    Findings findings;
    const std::vector<std::string> ids = checkStoryList(folders, findings);
    checkPages(folders, findings);
    std::vector<StorySummary> summaries;
    for (const std::string& id : ids) {
        // A listed story none of the folders holds has its finding from the list
        // check's pictures and its own below, but no summary.
        ScriptChecker checker(folders, id);
        StorySummary summary = checker.check(findings);
        if (folders.exists("stories/" + id + "/" + std::string(story::FIRST_SCRIPT_FILE))) {
            summaries.push_back(std::move(summary));
        }
    }
    int moves = 0;
    if (!options.against.empty()) {
        const ContentFolders older = foldersOf(options.against);
        const std::vector<std::string> before = listedStories(older);
        std::vector<std::string> both;
        for (const std::string& id : ids) {
            if (std::find(before.begin(), before.end(), id) != before.end()) {
                both.push_back(id);
            }
        }
        moves = compareVersions(older, folders, both, findings);
    }

    bool errors = false;
    for (const Finding& finding : findings) {
        out << (options.json ? finding.toJson() : finding.format()) << "\n";
        errors = errors || finding.severity == Severity::Error;
    }
    if (!options.json) {
        for (const StorySummary& summary : summaries) {
            out << summary.format() << "\n";
        }
    }
    if (options.strict && moves > 0) {
        err << "velmora-storycheck: --strict: " << counted(moves, "line", "lines")
            << " of the update would move saved places or reactions\n";
        return EXIT_FINDINGS;
    }
    return errors ? EXIT_FINDINGS : EXIT_CLEAN;
}

} // namespace velmora::storycheck
