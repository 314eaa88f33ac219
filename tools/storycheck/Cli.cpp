// Argument handling and output of velmora-storycheck.
#include "tools/storycheck/Cli.h"

#include "tools/storycheck/ListChecker.h"
#include "tools/storycheck/ScriptChecker.h"

#include <filesystem>
#include <ostream>

namespace velmora::storycheck {

namespace fs = std::filesystem;

int runStorycheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args.front() == "-h" || args.front() == "--help") {
        err << "usage: velmora-storycheck CONTENT_DIR...\n"
               "Checks stories/list.json and every story it lists; prints FILE:NODE: message\n"
               "per finding and a summary per story. Exit 0 clean, 1 findings, 2 usage.\n";
        return EXIT_USAGE;
    }
    for (const std::string& dir : args) {
        if (!fs::is_directory(dir)) {
            err << "velmora-storycheck: " << dir << " is not a folder\n";
            return EXIT_USAGE;
        }
    }
    bool clean = true;
    for (const std::string& dir : args) {
        const std::string prefix = args.size() > 1 ? dir + ": " : "";
        Findings findings;
        const std::vector<std::string> ids = checkStoryList(dir, findings);
        std::vector<StorySummary> summaries;
        for (const std::string& id : ids) {
            summaries.push_back(ScriptChecker(dir, id).check(findings));
        }
        for (const Finding& finding : findings) {
            out << prefix << finding.format() << "\n";
        }
        for (const StorySummary& summary : summaries) {
            out << prefix << summary.format() << "\n";
        }
        clean = clean && findings.empty();
    }
    return clean ? EXIT_CLEAN : EXIT_FINDINGS;
}

} // namespace velmora::storycheck
