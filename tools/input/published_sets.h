// The checksum lists of the data sets that gen publishes (checksums/), built
// into the tools so that they can name the set a folder holds.
#pragma once

#include <map>
#include <string>
#include <vector>

struct PublishedSet {
    std::string name;                         // "Windows", "glibc"
    std::map<std::string, std::string> sums;  // file name -> SHA-256 in hex
};

const std::vector<PublishedSet>& published_sets();
