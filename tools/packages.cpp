#include "packages.h"

#include "zip_archive.h"

namespace {

constexpr const char* kPackageFolder = "problem";
constexpr const char* kZipName = "between.zip";

// Case k's name in the package: its number with two digits, as 01 .. 16.
std::string two_digits(int k) {
    std::string digits = std::to_string(k);
    if (digits.size() < 2) digits.insert(0, "0");
    return digits;
}

}  // namespace

std::vector<OutputFile> package_files(const ProblemFolder& problem, const std::vector<CaseFiles>& cases) {
    std::vector<ZipMember> members;
    for (const ProblemFile& file : problem.files) members.push_back({file.path, file.bytes});
    for (const CaseFiles& c : cases) {
        members.push_back({"data/secret/" + two_digits(c.k) + ".in", c.input});
        members.push_back({"data/secret/" + two_digits(c.k) + ".ans", c.answer + "\n"});
    }
    std::vector<OutputFile> files;
    files.reserve(members.size() + 1);
    for (const ZipMember& m : members) files.push_back({std::string(kPackageFolder) + "/" + m.name, m.bytes});
    // The zip has the files at its top, as DOMjudge takes them.
    files.push_back({kZipName, zip_archive(members)});
    return files;
}

std::string package_summary() {
    return std::string(kPackageFolder) + "/ and " + kZipName;
}
