// A Polygon package as make_problem writes it and the judges import it:
// problem.xml's testset `tests`, its checker and its tagged solutions.
#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/faults.h"
#include "common/file_io.h"
#include "common/text.h"
#include "imported_package.h"
#include "input/xml_reader.h"
#include "judging/languages.h"

namespace {

// 4 MiB, for problem.xml alone, which is held whole in memory and then parsed into a tree.
constexpr std::size_t kProblemXmlCap = 4U << 20U;
// 16 MiB for one file read through Reading::read, be it a test's input, its answer or a program;
// the total over the tests has its own cap in read_test.
constexpr std::size_t kPackageFileCap = 16U << 20U;
// The validator is looked for at this fixed path and not through problem.xml, so a package without
// it gets no fault.
constexpr const char* kValidator = "files/input_validators/validate.cpp";

// Polygon's tags, and the submission folder whose rule each is judged by.
const char* folder_of_tag(const std::string& tag) {
    // Both tags lead to the same folder, so the difference between them is lost here; solutions()
    // counts the main ones itself. The tags compare exactly, and an unlisted one gives nullptr,
    // which the caller must turn into a fault.
    if (tag == "main" || tag == "accepted") return kAcceptedFolder;
    if (tag == "wrong-answer") return kWrongAnswerFolder;
    if (tag == "time-limit-exceeded") return kTimeLimitFolder;
    if (tag == "rejected") return kRunTimeErrorFolder;
    return nullptr;
}

// At most 18 digits, so that no number read overflows a long long.
constexpr std::size_t kMostDigits = 18;
constexpr long long kDecimalBase = 10;
constexpr double kMsPerSecond = 1000;

// A whole number of at most kMostDigits digits, or -1.
long long whole_number(const std::string& text) {
    // Spaces, tabs and newlines around the number are dropped, so an indented element's text still
    // reads. One inside it fails the digit test below, as does a sign; no valid text gives a
    // negative value, which leaves -1 free to mean failure.
    const std::size_t begin = text.find_first_not_of(" \t\n");
    const std::size_t end = text.find_last_not_of(" \t\n");
    // `end` is the last character's own index, so 18 digits give end - begin = 17 and pass, while
    // 19 give 18 and fail. Text that is empty or blank has no `begin` and stops here before the
    // subtraction counts.
    if (begin == std::string::npos || end - begin >= kMostDigits) return -1;
    long long value = 0;
    for (std::size_t i = begin; i <= end; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * kDecimalBase + (text[i] - '0');
    }
    return value;
}

// A path pattern's file for test `k`: the pattern with its one %d or %0Nd, or empty where it has not one.
std::string test_path(const std::string& pattern, std::size_t k) {
    // With "tests/%02d", test 7 gives "tests/07" and test 123 gives "tests/123": the width pads
    // and never cuts. The pattern is parsed by hand, so text from the package never serves as a
    // printf format.
    const std::size_t percent = pattern.find('%');
    // A second percent sign is refused wherever it stands, so "%%" is no escape here.
    if (percent == std::string::npos || pattern.find('%', percent + 1) != std::string::npos) return "";
    std::size_t at = percent + 1;
    std::size_t width = 0;
    if (at < pattern.size() && pattern[at] == '0') {
        ++at;
        // The width is a single digit from 1 to 9. "%0d" fails here, "%010d" fails below because a
        // 0 stands where the d must be, and "%2d" fails there too, as a width counts only after a
        // zero.
        if (at >= pattern.size() || pattern[at] < '1' || pattern[at] > '9') return "";
        width = static_cast<std::size_t>(pattern[at++] - '0');
    }
    if (at >= pattern.size() || pattern[at] != 'd') return "";
    std::string number = std::to_string(k);
    if (number.size() < width) number.insert(0, width - number.size(), '0');
    return pattern.substr(0, percent) + number + pattern.substr(at + 1);
}

// What one reading shares: the open folder that files are read beneath and the package being
// filled. Both are references, so both must outlive it. Faults in the content are gathered in
// package.faults instead of thrown, so that one run can name several.
struct Reading {
    const Folder& folder;
    ImportedPackage& package;

    void fault(const std::string& what) { package.faults.push_back(folder.path() + "/" + what); }

    // The file at `relative` in the package, or nullptr (with the fault named).
    bool read(const std::string& relative, bool may_be_empty, std::string& bytes) {
        // The path comes from the package itself, so it is resolved beneath the open folder's
        // descriptor and not joined to a path and opened. `bytes` is assigned only on success;
        // after a failure the caller's string is as it was.
        const FileBytes got = read_small_file_beneath(folder.fd(), relative, kPackageFileCap, may_be_empty,
                                                      folder.path() + "/" + relative);
        if (!got.fault.empty()) {
            fault(shown(relative) + ": " + got.fault);
            return false;
        }
        bytes = got.bytes;
        return true;
    }

    // The program at `relative`, put at `as` in the folder.
    void program(const std::string& relative, const std::string& as) {
        std::string bytes;
        if (!read(relative, false, bytes)) return;
        // Solutions keep only their file name, so two can meet: a/x.cpp and b/x.cpp, both tagged
        // accepted, want the same place. The first stays and the second becomes a fault.
        if (package.folder.find(as) != nullptr) {
            fault(shown(relative) + ": a second program at " + shown(as));
            return;
        }
        package.folder.files.push_back({as, bytes});
        package.sources[as] = folder.path() + "/" + relative;
    }

    // A missing or unreadable element becomes -1 and is meant to fail the same range check as a
    // bad number, so each limit has one fault message. After a fault that limit keeps the value it
    // had in the package.
    void limits(const XmlElement& testset) {
        const XmlElement* time = testset.child("time-limit");
        const XmlElement* memory = testset.child("memory-limit");
        const long long ms = time == nullptr ? -1 : whole_number(time->text);
        const long long bytes = memory == nullptr ? -1 : whole_number(memory->text);
        const double seconds = static_cast<double>(ms) / kMsPerSecond;
        // For a missing time-limit this compares -0.001 s, so kLeastTimeLimit must stay above that
        // for the fault to be raised.
        if (seconds < kLeastTimeLimit || seconds > kMostTimeLimit)
            fault("problem.xml: the testset's time-limit is not a number of milliseconds the tools judge by");
        else
            package.limits.time_limit = seconds;
        // The limit is kept in whole MiB, rounded down: 268435456 bytes give 256. Anything under 1
        // MiB is refused, since it would round to 0.
        constexpr long long kMiB = 1 << 20;
        if (bytes < kMiB || static_cast<double>(bytes) > kMostImportedMemoryMib * kMiB)
            fault("problem.xml: the testset's memory-limit is not a number of bytes the tools judge by");
        else
            package.limits.memory_mib = static_cast<std::size_t>(bytes / kMiB);
        package.limits.time_limit_key = "problem.xml's time-limit";
    }

    // Takes the tests in listed order, numbered from 1, since that number is what the path
    // patterns are filled with. A wrong test-count is a fault but does not stop the reading: the
    // list decides how many tests there are.
    void tests(const XmlElement& testset) {
        const XmlElement* count = testset.child("test-count");
        const XmlElement* tests = testset.child("tests");
        const std::vector<const XmlElement*> listed =
            tests == nullptr ? std::vector<const XmlElement*>{} : tests->children_named("test");
        const long long said = count == nullptr ? -1 : whole_number(count->text);
        if (said < 0) {
            fault("problem.xml: the testset has no test-count");
        } else if (static_cast<std::size_t>(said) != listed.size()) {
            fault("problem.xml: test-count is " + std::to_string(said) + ", but " + std::to_string(listed.size()) +
                  " tests are listed");
        }
        if (listed.empty()) {
            fault("problem.xml: the testset lists no test");
            return;
        }
        // Checked before the loop, so an overlong list costs no file reads.
        if (listed.size() > kMostImportedTests) {
            fault("problem.xml: more tests than the tools judge");
            return;
        }
        const XmlElement* inputs = testset.child("input-path-pattern");
        const XmlElement* answers = testset.child("answer-path-pattern");
        std::size_t samples = 0;
        std::size_t held = 0;
        for (std::size_t k = 1; k <= listed.size(); ++k) {
            const std::string* marked = listed[k - 1]->attribute("sample");
            const bool sample = marked != nullptr && *marked == "true";
            if (sample) {
                // Samples must come first: at test k all k - 1 before it must have been samples.
                // If tests 1 and 3 are marked, then at k = 3 `samples` is 1, and 2 != 3 gives the
                // fault.
                if (samples + 1 != k) fault("problem.xml: test " + std::to_string(k) + " is a sample after others");
                ++samples;
            }
            const std::string input = inputs == nullptr ? "" : test_path(inputs->text, k);
            const std::string answer = answers == nullptr ? "" : test_path(answers->text, k);
            // A missing pattern and a malformed one both arrive here as an empty path. The
            // patterns are the same for all tests, so the first failure ends the loop instead of
            // repeating the fault for each.
            if (input.empty() || answer.empty()) {
                fault("problem.xml: the testset's path patterns are not patterns of a test's number");
                return;
            }
            // False means only that the size cap was passed. A test whose file cannot be read has
            // its fault noted, and the loop goes on to the next.
            if (!read_test(input, answer, sample, held)) return;
        }
        if (samples == 0) fault("problem.xml: no test is marked a sample");
    }

    // The test at `input` and `answer`, unless the tests so far and it hold past the cap; false then.
    bool read_test(const std::string& input, const std::string& answer, bool sample, std::size_t& held) {
        TestCase c{folder.path() + "/" + input, folder.path() + "/" + answer, "", "", sample};
        // The answer is not read if the input failed, and a case is added only with both files.
        // Either may be empty.
        if (read(input, true, c.input) && read(answer, true, c.answer)) package.cases.push_back(c);
        // The sum runs over all tests through the caller's `held`, and is compared after each one,
        // so reading stops at the test that crosses the cap.
        held += c.input.size() + c.answer.size();
        if (held <= kMostImportedTestBytes) return true;
        fault("problem.xml: its tests hold more than " + std::to_string(kMostImportedTestBytes / kBytesPerMib) +
              " MiB in all, more than check_package holds");
        return false;
    }

    // Each bad solution gets its fault and is skipped, so the rest are still checked.
    void solutions(const XmlElement& assets) {
        const XmlElement* list = assets.child("solutions");
        const std::vector<const XmlElement*> all =
            list == nullptr ? std::vector<const XmlElement*>{} : list->children_named("solution");
        std::size_t mains = 0;
        for (const XmlElement* s : all) {
            const std::string* tag = s->attribute("tag");
            const XmlElement* source = s->child("source");
            const std::string* path = source == nullptr ? nullptr : source->attribute("path");
            if (path == nullptr) {
                fault("problem.xml: a solution without a source path");
                continue;
            }
            // A `where` that is not nullptr also proves that `tag` is not, which the dereference
            // further down relies on.
            const char* where = tag == nullptr ? nullptr : folder_of_tag(*tag);
            if (where == nullptr) {
                fault("problem.xml: " + shown(*path) + " has the tag " +
                      (tag == nullptr ? "(none)" : "'" + shown(*tag) + "'") +
                      ", which is none of main, accepted, wrong-answer, time-limit-exceeded and rejected");
                continue;
            }
            // Counted before the language check, so a main solution in another language gives that
            // one fault and not also a count of 0.
            mains += *tag == "main" ? 1 : 0;
            if (!in_a_judged_language(*path)) {
                fault(shown(*path) + ": not in a language that the tools run (C, C++ or Python 3)");
                continue;
            }
            program(*path, std::string(where) + "/" + std::filesystem::path(*path).filename().string());
        }
        // Also catches an absent or empty list of solutions, where the count is 0.
        if (mains != 1) fault("problem.xml: " + std::to_string(mains) + " solutions are tagged main, not one");
    }
};

}  // namespace

// Throws ToolFault when problem.xml cannot be read; later problems with the content go into the
// returned package's faults. Callers must look at those, as the package may then be only partly
// filled.
ImportedPackage read_polygon_package(const std::string& dir) {
    const Folder folder = Folder::open<ToolFault>(dir);
    ImportedPackage package;
    package.folder.root = dir;
    package.limits.custom_output = true;
    package.limits.testlib_checker = true;
    Reading reading{folder, package};
    const FileBytes xml =
        read_small_file_beneath(folder.fd(), "problem.xml", kProblemXmlCap, false, dir + "/problem.xml");
    if (!xml.fault.empty()) throw ToolFault(dir + "/problem.xml: " + xml.fault);
    // Owns the parsed tree. The element and attribute pointers below point into it, so it must
    // live until the last of them is used.
    XmlElement root;
    try {
        root = read_xml(xml.bytes);
    } catch (const XmlError& error) {
        reading.fault(std::string("problem.xml: not XML that the tools read: ") + error.what());
        return package;
    }
    const XmlElement* judging = root.name == "problem" ? root.child("judging") : nullptr;
    const XmlElement* testset = nullptr;
    // The loop does not stop at a match, so of several testsets with this name the last is taken.
    if (judging != nullptr)
        for (const XmlElement* t : judging->children_named("testset"))
            if (t->attribute("name") != nullptr && *t->attribute("name") == "tests") testset = t;
    if (testset == nullptr) {
        reading.fault("problem.xml: no <problem><judging><testset name='tests'>");
        return package;
    }
    reading.limits(*testset);
    reading.tests(*testset);
    const XmlElement* assets = root.child("assets");
    const XmlElement* checker = assets == nullptr ? nullptr : assets->child("checker");
    const XmlElement* checker_source = checker == nullptr ? nullptr : checker->child("source");
    const std::string* checker_path = checker_source == nullptr ? nullptr : checker_source->attribute("path");
    // Absent assets, checker, source or path all end in this one fault. A checker that is found
    // goes to a fixed place in the folder, whatever its own file name.
    if (checker_path == nullptr || language_of(*checker_path) != Language::cpp) {
        reading.fault("problem.xml: no checker in C++ among its assets");
    } else {
        reading.program(*checker_path, std::string(kOutputValidatorsFolder) + "/check/check.cpp");
    }
    // Without assets the checker's fault has already been given, so the solutions add none.
    if (assets != nullptr) reading.solutions(*assets);
    std::error_code error;
    // Not following a link: a dangling one is there, and refused when it is read.
    if (std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::path(dir) / kValidator, error))) {
        // has_validator is set because the file is there, even if reading it fails; the fault from
        // program() tells of that.
        reading.program(kValidator, kValidatorSource);
        package.has_validator = true;
    }
    return package;
}
