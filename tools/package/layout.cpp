#include "package/layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <utility>

#include "package/cms_task.h"
#include "package/dmoj_problem.h"
#include "package/fps_problem.h"
#include "package/package_2025_09.h"
#include "package/polygon_package.h"
#include "package/zip_archive.h"

namespace {

constexpr const char* kLegacy = "legacy";
constexpr const char* kFormat2025_09 = "2025-09";
constexpr const char* kCms = "cms";
constexpr const char* kDmoj = "dmoj";
constexpr const char* kPolygon = "polygon";

std::vector<ZipMember> secret_data(const std::vector<DataCase>& cases) {
    std::vector<ZipMember> data;
    for (const DataCase& c : cases) {
        data.push_back({std::string(kSecretFolder) + "/" + case_name(c.k) + ".in", c.input});
        data.push_back({std::string(kSecretFolder) + "/" + case_name(c.k) + ".ans", c.answer + "\n"});
    }
    return data;
}

// The legacy package: the problem's folder as it is (but for the 2025-09 format's
// invalid inputs, which the legacy one has no place for), the PDF and the data.
std::vector<ZipMember> legacy_package(const ProblemFolder& problem, const std::vector<ZipMember>& data,
                                      const std::string& pdf) {
    std::vector<ZipMember> files;
    files.reserve(problem.files.size() + 1 + data.size());
    for (const ProblemFile& file : problem.files)
        if (file.path.rfind(std::string(kInvalidInputFolder) + "/", 0) != 0) files.push_back({file.path, file.bytes});
    if (!pdf.empty()) files.push_back({kStatementPdf, pdf});
    files.insert(files.end(), data.begin(), data.end());
    return files;
}

void add_folder(std::vector<OutputFile>& out, const std::string& folder, const std::vector<ZipMember>& files) {
    for (const ZipMember& file : files) out.push_back({folder + "/" + file.name, file.bytes});
}

// The same files under `prefix/` in the archive.
std::vector<ZipMember> prefixed(const std::string& prefix, std::vector<ZipMember> files) {
    for (ZipMember& file : files) file.name.insert(0, prefix + "/");
    return files;
}

using NamedCases = std::vector<std::pair<std::string, TestCase>>;

// The secret cases, generated and hand-made, by their paths below data/secret/ ("17-tiny", "group1/huge"), as
// the judges take them.
NamedCases secret_by_name(const ProblemFolder& problem, const std::vector<DataCase>& cases,
                          const std::vector<TestCase>& hand_made) {
    NamedCases named;
    named.reserve(cases.size() + hand_made.size());
    for (const DataCase& c : cases) named.emplace_back(case_name(c.k), TestCase{"", "", c.input, c.answer + "\n"});
    for (const TestCase& c : hand_made) named.emplace_back(case_name_beneath(problem, kSecretFolder, c), c);
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return named;
}

// The cases alone, for the CMS task, which numbers them.
std::vector<TestCase> unnamed(const NamedCases& named) {
    std::vector<TestCase> cases;
    cases.reserve(named.size());
    for (const auto& [name, c] : named) cases.push_back(c);
    return cases;
}

// The samples, then the secret cases, under their paths in the legacy package.
std::vector<DmojCase> dmoj_cases(const ProblemFolder& problem, const std::vector<TestCase>& samples,
                                 const NamedCases& secret) {
    std::vector<DmojCase> cases;
    cases.reserve(samples.size() + secret.size());
    for (const TestCase& c : samples)
        cases.push_back(
            {std::string(kSampleFolder) + "/" + case_name_beneath(problem, kSampleFolder, c), c.input, c.answer});
    for (const auto& [name, c] : secret) cases.push_back({std::string(kSecretFolder) + "/" + name, c.input, c.answer});
    return cases;
}

}  // namespace

std::string case_name(int k) {
    std::string digits = std::to_string(k);
    if (digits.size() < 2) digits.insert(0, "0");
    return digits;
}

std::string legacy_case_file(int k, const std::string& extension) {
    return std::string(kLegacy) + "/" + kShortName + "/" + kSecretFolder + "/" + case_name(k) + extension;
}

std::vector<OutputFile> package_files(const ProblemFolder& problem, const ProblemFacts& facts,
                                      const std::vector<TestCase>& samples, const std::vector<DataCase>& cases,
                                      const std::vector<TestCase>& hand_made, const std::vector<Statement>& statements,
                                      const DmojSubmissions& dmoj_submissions) {
    std::vector<StatementLanguage> languages;
    languages.reserve(statements.size());
    for (const Statement& statement : statements) languages.push_back(statement.language);
    const std::string& pdf = statements.front().pdf;
    const std::vector<ZipMember> data = secret_data(cases);
    const std::vector<ZipMember> legacy = legacy_package(problem, data, pdf);
    const std::vector<ZipMember> package_2025_09_files = package_2025_09(problem, facts, languages, data);
    const std::string name = kShortName;
    const std::string legacy_dir = std::string(kLegacy) + "/";
    const std::string dir_2025_09 = std::string(kFormat2025_09) + "/";

    std::vector<OutputFile> out;
    add_folder(out, legacy_dir + name, legacy);
    out.push_back({legacy_dir + name + ".zip", zip_archive(legacy)});
    out.push_back({legacy_dir + name + ".kpp", zip_archive(prefixed(name, legacy))});
    add_folder(out, dir_2025_09 + name, package_2025_09_files);
    out.push_back({dir_2025_09 + name + ".zip", zip_archive(package_2025_09_files)});
    const NamedCases secret = secret_by_name(problem, cases, hand_made);
    if (const std::string fps = fps_file(problem, facts, samples, unnamed(secret)); !fps.empty())
        out.push_back({fps_path(), fps});
    if (!token_judges_left_out(facts).empty()) return out;
    const std::vector<ZipMember> dmoj =
        dmoj_problem(name, problem, facts, languages, dmoj_cases(problem, samples, secret), dmoj_submissions);
    const std::string dmoj_dir = std::string(kDmoj) + "/";
    add_folder(out, dmoj_dir + name, dmoj);
    out.push_back({dmoj_dir + name + ".zip", zip_archive(prefixed(name, dmoj))});
    const std::vector<ZipMember> polygon =
        polygon_package(name, problem, facts, samples, unnamed(secret), statements.front(), dmoj_submissions.each);
    add_folder(out, std::string(kPolygon) + "/" + name, polygon);
    out.push_back({std::string(kPolygon) + "/" + name + ".zip", zip_archive(polygon)});
    if (!pdf.empty()) {
        const std::vector<ZipMember> task = cms_task(name, facts, samples, unnamed(secret), statements);
        const std::string cms_dir = std::string(kCms) + "/";
        add_folder(out, cms_dir + name, task);
        out.push_back({cms_dir + name + ".zip", zip_archive(prefixed(name, task))});
    }
    return out;
}

bool in_output_layout(const std::string& path) {
    const std::array<const char*, 6> folders{kLegacy, kFormat2025_09, kCms, kDmoj, kPolygon, kFpsFolder};
    return std::any_of(folders.begin(), folders.end(),
                       [&](const char* folder) { return path.rfind(std::string(folder) + "/", 0) == 0; });
}

std::string token_judges_left_out(const ProblemFacts& facts) {
    if (facts.custom_validation)
        return "no CMS task, DMOJ problem or Polygon package: the output validator speaks the package format's "
               "protocol (exit "
               "42 or 43), and make_problem writes no adaptor to CMS's checker, DMOJ's bridged checker or testlib's "
               "for it";
    if (facts.validator_flags.words.empty()) return "";
    std::string flags;
    for (const std::string& flag : facts.validator_flags.words) flags += (flags.empty() ? "" : " ") + flag;
    return "no CMS task, DMOJ problem or Polygon package: CMS's white diff, DMOJ's standard checker and the Polygon "
           "package's token checker take no validator_flags, so they would judge otherwise than the default output "
           "validator with \"" +
           flags + "\"";
}

std::string package_summary(bool with_cms, bool with_dmoj, bool with_fps) {
    const std::string name = kShortName;
    const std::string folder = name + "/ with " + name + ".zip";
    std::string summary = std::string(kLegacy) + "/" + folder + " (DOMjudge) and " + name + ".kpp (Kattis), " +
                          kFormat2025_09 + "/" + folder;
    if (with_dmoj)
        summary += std::string(", ") + kDmoj + "/" + folder + " (DMOJ), " + kPolygon + "/" + folder + " (Polygon)";
    if (with_fps) summary += std::string(", ") + fps_path() + " (HUSTOJ, QDUOJ, Hydro)";
    if (with_cms) summary += std::string(", and the CMS task ") + kCms + "/" + folder;
    return summary;
}

std::string languages_summary(const std::vector<Statement>& statements) {
    std::string codes;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (i > 0) codes += i + 1 == statements.size() ? " and " : ", ";
        codes += statements[i].language.code;
    }
    std::string summary = "the statement is in " + codes + ": the 2025-09 problem.yaml names the problem in each, " +
                          "as Kattis reads each \\problemname from the legacy package";
    if (statements.front().pdf.empty()) return summary;
    return summary + "; DOMjudge shows teams one PDF, so " + kLegacy + "/" + kShortName +
           " has the English one alone, and the CMS task has each language's";
}
