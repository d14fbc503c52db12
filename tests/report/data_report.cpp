// data_report DIR: runs the model solution and five typical wrong solutions
// over the sixteen cases in DIR, as a judge would, and prints for each one
// the cases that reject it. Exits 0 when the model solution passes every
// case, 1 when it does not (the data or this tool is wrong), and 2 when DIR
// is not a readable set of sixteen cases.
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "case_files.h"
#include "contestant_reader.h"
#include "read_file.h"
#include "solutions.h"

namespace {

struct TestCase {
    int k;
    std::string input;
    std::vector<std::string> answer;  // the answer file's tokens, as a judge compares them
};

std::vector<std::string> tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The solutions trust the input format, so a file that breaks it is refused
// here rather than handed to them.
TestCase read_case(const std::string& dir, int k) {
    const std::string in_path = case_file(dir, k, ".in");
    TestCase c{k, read_file(in_path), tokens(read_file(case_file(dir, k, ".out")))};
    try {
        const Groups g = read_groups(c.input);
        if (g.first.empty() || g.second.empty()) throw std::runtime_error("a group is empty");
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(in_path + " is not an input file of this problem: " + e.what());
    }
    return c;
}

bool accepts(const TestCase& c, const Solution& s) {
    std::istringstream in(c.input);
    return std::vector<std::string>{std::to_string(s.solve(in))} == c.answer;
}

std::string report_line(const char* name, const std::vector<int>& rejecting) {
    std::string line = std::string(name) + ": ";
    if (rejecting.empty()) return line + "passes every case";
    line += rejecting.size() == 1 ? "rejected by case" : "rejected by cases";
    for (int k : rejecting) line += " " + std::to_string(k);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: data_report DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) {
        std::fprintf(stderr, "data_report: %s is not a folder it can read\n", dir.c_str());
        return 2;
    }

    std::vector<TestCase> cases;
    bool unreadable = false;
    for (int k = 1; k <= kCases; ++k) {
        try {
            cases.push_back(read_case(dir, k));
        } catch (const std::runtime_error& e) {
            std::fprintf(stderr, "data_report: %s\n", e.what());
            unreadable = true;
        }
    }
    if (unreadable) return 2;

    bool model_passes = false;
    for (const Solution& s : kSolutions) {
        std::vector<int> rejecting;
        for (const TestCase& c : cases)
            if (!accepts(c, s)) rejecting.push_back(c.k);
        std::printf("%s\n", report_line(s.name, rejecting).c_str());
        if (s.solve == model) model_passes = rejecting.empty();
    }
    return model_passes ? 0 : 1;
}
