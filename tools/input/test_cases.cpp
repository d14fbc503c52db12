#include "input/test_cases.h"

#include <filesystem>

namespace fs = std::filesystem;

std::vector<TestCase> cases_in(const ProblemFolder& folder, const std::string& under,
                               std::vector<std::string>& faults) {
    std::vector<TestCase> cases;
    for (const ProblemFile& file : folder.files) {
        const fs::path path(file.path);
        if (path.parent_path() != under) continue;
        const fs::path partner = fs::path(path).replace_extension(path.extension() == ".in" ? ".ans" : ".in");
        const ProblemFile* other = folder.find(partner.generic_string());
        if (path.extension() == ".in" && other != nullptr)
            cases.push_back({folder.root + "/" + file.path, folder.root + "/" + other->path, file.bytes, other->bytes});
        else if ((path.extension() == ".in" || path.extension() == ".ans") && other == nullptr)
            faults.push_back(folder.root + "/" + file.path + ": has no " + partner.filename().string() + " beside it");
    }
    return cases;
}

std::vector<std::string> case_file_warnings(const ProblemFolder& folder) {
    std::vector<std::string> warnings;
    for (const ProblemFile& file : folder.files) {
        const fs::path path(file.path);
        if ((path.parent_path() != kSampleFolder && path.parent_path() != kSecretFolder) ||
            (path.extension() != ".ans" && path.extension() != ".in"))
            continue;
        const std::string shown = folder.root + "/" + file.path;
        if (file.bytes.find('\r') != std::string::npos)
            warnings.push_back(shown + ": holds a carriage return, which problemtools warns of");
        if (!file.bytes.empty() && file.bytes.back() != '\n')
            warnings.push_back(shown + ": does not end with a line end, which problemtools warns of");
    }
    return warnings;
}
