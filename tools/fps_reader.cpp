// An FPS file as make_problem writes it and HUSTOJ, QDUOJ and Hydro import it: one item, its
// limits, its samples and its tests, and the solution judged by the default output validator.
#include <fcntl.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/faults.h"
#include "common/file_io.h"
#include "imported_package.h"
#include "input/xml_reader.h"

namespace {

constexpr std::size_t kFpsCap = 64U << 20U;
// The longest number a limit is written with: a dozen characters is far past any limit taken.
constexpr std::size_t kLongestNumber = 12;
constexpr double kMsPerSecond = 1000;

// The number in `text` (digits, at most one point), or -1.
double number(const std::string& text) {
    // Spaces, signs and exponents are refused, and a point needs a digit on both sides: 1.5
    // passes, .5 and 5. do not.
    if (text.empty() || text.size() > kLongestNumber || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text.front() == '.' || text.back() == '.')
        return -1;
    // The text now starts with a digit and has at most 12 characters, so std::stod neither throws
    // nor stops early.
    return std::stod(text);
}

// The solution's file name, by FPS's language names that the tools run.
const char* solution_name(const std::string& language) {
    if (language == "C++") return "submissions/accepted/solution.cpp";
    if (language == "C") return "submissions/accepted/solution.c";
    if (language == "Python") return "submissions/accepted/solution.py";
    return nullptr;
}

// `given` in seconds by its `unit` (seconds where none is given), or -1 for a unit the tools do not read.
double in_seconds(double given, const std::string* unit) {
    if (unit == nullptr || *unit == "s") return given;
    if (*unit == "ms") return given / kMsPerSecond;
    return -1;
}

// Takes over the time and memory limits. One that is missing or out of range adds a fault and
// leaves its value in package.limits as it was, and the other is still read.
void read_limits(const XmlElement& item, const std::string& path, ImportedPackage& package) {
    const XmlElement* time = item.child("time_limit");
    const std::string* time_unit = time == nullptr ? nullptr : time->attribute("unit");
    const double given = time == nullptr ? -1 : number(time->text);
    const double seconds = in_seconds(given, time_unit);
    // With unit ms, 1500 has become 1.5 by now. given is tested apart from seconds, as its -1
    // stands for a missing or unreadable number.
    if (given < 0 || seconds < kLeastTimeLimit || seconds > kMostTimeLimit)
        package.faults.push_back(path + ": time_limit is not a time the tools judge by (seconds, or unit=\"ms\")");
    else
        package.limits.time_limit = seconds;
    package.limits.time_limit_key = "the FPS file's time_limit";
    const XmlElement* memory = item.child("memory_limit");
    const std::string* memory_unit = memory == nullptr ? nullptr : memory->attribute("unit");
    const double mib = memory == nullptr ? -1 : number(memory->text);
    // A missing memory_limit arrives as -1 and fails mib < 1. 256 and 256.0 pass and 256.5 does
    // not, so the cast below drops nothing.
    if ((memory_unit != nullptr && *memory_unit != "mb") || mib < 1 || mib > kMostImportedMemoryMib ||
        mib != std::floor(mib))
        package.faults.push_back(path + ": memory_limit is not a whole number of MB the tools judge by");
    else
        package.limits.memory_mib = static_cast<std::size_t>(mib);
}

// Pairs inputs and outputs by their position in their own lists, then marks the cases that are
// samples too.
void read_cases(const XmlElement& item, const std::string& path, ImportedPackage& package) {
    const std::vector<const XmlElement*> inputs = item.children_named("test_input");
    const std::vector<const XmlElement*> outputs = item.children_named("test_output");
    if (inputs.empty()) package.faults.push_back(path + ": has no test_input");
    // Returns before any test is copied, so the samples are not looked at either.
    if (inputs.size() > kMostImportedTests) {
        package.faults.push_back(path + ": more than " + std::to_string(kMostImportedTests) +
                                 " tests, more than check_package judges");
        return;
    }
    if (inputs.size() != outputs.size())
        package.faults.push_back(path + ": " + std::to_string(inputs.size()) + " test_input but " +
                                 std::to_string(outputs.size()) + " test_output");
    // Where the counts differ, the pairs that both lists have are still made: 3 inputs and 2
    // outputs give 2 cases.
    for (std::size_t k = 0; k < inputs.size() && k < outputs.size(); ++k) {
        const std::string n = std::to_string(k + 1);
        TestCase c{path, path, inputs[k]->text, outputs[k]->text};
        c.input_file.append(": test_input ").append(n);
        c.answer_file.append(": test_output ").append(n);
        package.cases.push_back(std::move(c));
    }
    const std::vector<const XmlElement*> sample_inputs = item.children_named("sample_input");
    const std::vector<const XmlElement*> sample_outputs = item.children_named("sample_output");
    if (sample_inputs.size() != sample_outputs.size())
        package.faults.push_back(path + ": " + std::to_string(sample_inputs.size()) + " sample_input but " +
                                 std::to_string(sample_outputs.size()) + " sample_output");
    // Input and output are compared as a pair and byte for byte, so a sample whose output differs
    // from a test's by one line end does not match it.
    std::set<std::pair<std::string, std::string>> samples;
    for (std::size_t k = 0; k < sample_inputs.size() && k < sample_outputs.size(); ++k)
        samples.emplace(sample_inputs[k]->text, sample_outputs[k]->text);
    std::set<std::pair<std::string, std::string>> tests;
    // One pass marks the samples and gathers the tests, so it has to come after samples is filled
    // and before the check below.
    for (TestCase& c : package.cases) {
        tests.emplace(c.input, c.answer);
        c.sample = samples.count({c.input, c.answer}) != 0;
    }
    for (std::size_t k = 0; k < sample_inputs.size() && k < sample_outputs.size(); ++k)
        if (tests.count({sample_inputs[k]->text, sample_outputs[k]->text}) == 0)
            package.faults.push_back(path + ": sample " + std::to_string(k + 1) + " is not among the tests");
}

}  // namespace

// A file that cannot be read throws ToolFault, while wrong content goes into faults and the
// package is returned as far as it was filled. Limits, cases and solution are read whatever the
// earlier steps found, so one run names the faults of all three.
ImportedPackage read_fps_file(const std::string& path) {
    ImportedPackage package;
    package.folder.root = path;
    const FileBytes xml = read_small_file(AT_FDCWD, path, kFpsCap, false, path);
    if (!xml.fault.empty()) throw ToolFault(path + ": " + xml.fault);
    // Declared outside the try because items, item, solution and language point into this tree
    // until the function returns.
    XmlElement root;
    try {
        root = read_xml(xml.bytes);
    } catch (const XmlError& error) {
        package.faults.push_back(path + ": not XML that the tools read: " + error.what());
        return package;
    }
    const std::vector<const XmlElement*> items =
        root.name == "fps" ? root.children_named("item") : std::vector<const XmlElement*>{};
    // Another root name has given an empty list, so this refuses it together with no item and
    // several.
    if (items.size() != 1) {
        package.faults.push_back(path + ": not an FPS file of one <fps><item>");
        return package;
    }
    const XmlElement& item = *items[0];
    read_limits(item, path, package);
    read_cases(item, path, package);
    const XmlElement* solution = item.child("solution");
    const std::string* language = solution == nullptr ? nullptr : solution->attribute("language");
    const char* name = language == nullptr ? nullptr : solution_name(*language);
    // name is null for a missing solution, a missing language attribute or a language that
    // solution_name does not list.
    if (name == nullptr) {
        package.faults.push_back(path + ": has no solution in C, C++ or Python");
    } else {
        package.folder.files.push_back({name, solution->text});
        package.sources[name] = path + "'s solution";
    }
    return package;
}
