/*
 * Turns the checksum lists built into the program into maps from file name to hash, parsed on the
 * first call and kept for the calls after it.
 */
#include "input/published_sets.h"

#include <sstream>

#include "published_sums.h"  // made by the build from checksums/

namespace {

std::map<std::string, std::string> parsed(const char* list) {
    std::map<std::string, std::string> sums;
    std::istringstream lines(list);
    for (std::string hash, name; lines >> hash >> name;) sums[name] = hash;
    return sums;
}

}  // namespace

const std::vector<PublishedSet>& published_sets() {
    static const std::vector<PublishedSet> sets{{"Windows", parsed(kWindowsSums)}, {"glibc", parsed(kGlibcSums)}};
    return sets;
}
