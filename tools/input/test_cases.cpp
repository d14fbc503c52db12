#include "input/test_cases.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool lies_beneath(const fs::path& path, const std::string& under) {
    const std::string text = path.generic_string();
    return text.size() > under.size() && text.compare(0, under.size(), under) == 0 && text[under.size()] == '/';
}

std::vector<TestCase> cases_where(const ProblemFolder& folder, const std::string& under,
                                  std::vector<std::string>& faults) {
    std::vector<TestCase> cases;
    for (const ProblemFile& file : folder.files) {
        const fs::path path(file.path);
        if (!lies_beneath(path, under)) continue;
        const fs::path partner = fs::path(path).replace_extension(path.extension() == ".in" ? ".ans" : ".in");
        const ProblemFile* other = folder.find(partner.generic_string());
        if (path.extension() == ".in" && other != nullptr)
            cases.push_back({folder.root + "/" + file.path, folder.root + "/" + other->path, file.bytes, other->bytes,
                             under == kSampleFolder});
        else if ((path.extension() == ".in" || path.extension() == ".ans") && other == nullptr)
            faults.push_back(folder.root + "/" + file.path + ": has no " + partner.filename().string() + " beside it");
    }
    return cases;
}

// The parts of a case's path, its last as problemtools sorts it among its folder's entries: NAME.ans.
std::vector<std::string> problemtools_keys(const std::string& path) {
    std::vector<std::string> keys;
    for (const fs::path& part : fs::path(path)) keys.push_back(part.string());
    if (!keys.empty()) keys.back() += ".ans";
    return keys;
}

}  // namespace

std::vector<TestCase> cases_beneath(const ProblemFolder& folder, const std::string& under,
                                    std::vector<std::string>& faults) {
    std::vector<TestCase> cases = cases_where(folder, under, faults);
    // The files' order puts "a-b.in" before "a.in"; the judges take the case "a" first.
    std::stable_sort(cases.begin(), cases.end(), [&](const TestCase& a, const TestCase& b) {
        return case_name_beneath(folder, under, a) < case_name_beneath(folder, under, b);
    });
    return cases;
}

std::string case_name_beneath(const ProblemFolder& folder, const std::string& under, const TestCase& c) {
    const std::string prefix = folder.root + "/" + under + "/";
    std::string name = c.input_file.substr(prefix.size());
    name.erase(name.size() - fs::path(name).extension().string().size());
    return name;
}

bool problemtools_before(const std::string& a, const std::string& b) {
    return problemtools_keys(a) < problemtools_keys(b);
}

std::vector<std::string> case_file_warnings(const ProblemFolder& folder) {
    std::vector<std::string> warnings;
    for (const ProblemFile& file : folder.files) {
        const fs::path path(file.path);
        if ((!lies_beneath(path, kSampleFolder) && !lies_beneath(path, kSecretFolder)) ||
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
