// A zip archive made in memory, as judges import a problem package. The same
// members always give the same bytes: no file time, owner or mode of the files
// on disk reaches it.
#pragma once

#include <string>
#include <vector>

struct ZipMember {
    std::string name;   // its path in the archive, with "/" between folders
    std::string bytes;  // its contents
};

// The archive of `members`, in their order, each stored uncompressed with the
// same time stamp and mode 0644. Throws std::runtime_error if they do not fit
// a plain zip (no more than 65535 members, each offset and size below 4 GiB).
std::string zip_archive(const std::vector<ZipMember>& members);
