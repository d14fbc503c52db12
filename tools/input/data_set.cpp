/*
 * Reads the numbered input and answer files of a folder into cases, checks the form of each
 * answer, and tells by SHA-256 sums which published set the files are. read_data_set collects
 * faults instead of stopping at the first unusable file, so its result can hold both cases and
 * faults. It names the set last, and only when no fault was found. published_set_of asks the same
 * question of cases already in memory, from their input and answer instead of the bytes as read.
 */
#include "input/data_set.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "common/faults.h"
#include "common/file_io.h"
#include "common/sha256.h"
#include "input/published_sets.h"

namespace {

enum class LineEnds { lf, crlf, other };

// Gives lf or crlf only when all line ends are of that one kind and each \r stands before a \n;
// the last line may lack its end. "a\r\nb" is crlf, and "a\rb\n" is other.
LineEnds line_ends_of(const std::string& bytes) {
    bool lf = false;
    bool crlf = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') (i > 0 && bytes[i - 1] == '\r' ? crlf : lf) = true;
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return LineEnds::other;
    }
    if (lf == crlf) return LineEnds::other;  // both, or no line end at all
    return lf ? LineEnds::lf : LineEnds::crlf;
}

std::string case_list(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
    return list;
}

// The files of the folder that a published list holds with the same bytes.
std::vector<std::string> matching(const std::vector<DataCase>& cases, const PublishedSet& set) {
    std::vector<std::string> names;
    for (const DataCase& c : cases)
        for (const auto& [name, bytes] : {std::pair{&c.in_name, &c.in_bytes}, std::pair{&c.out_name, &c.out_bytes}}) {
            const auto listed = set.sums.find(*name);
            if (listed != set.sums.end() && listed->second == sha256_hex(*bytes)) names.push_back(*name);
        }
    return names;
}

// Which set the folder holds, or a fault for a mix of the published ones.
void name_the_set(const std::string& dir, DataSet& folder) {
    const std::size_t files = 2 * static_cast<std::size_t>(kCases);
    std::vector<std::pair<const PublishedSet*, std::vector<std::string>>> found;
    // found keeps the address of each set, so published_sets has to return a reference to a list
    // that outlives this call.
    for (const PublishedSet& set : published_sets()) found.emplace_back(&set, matching(folder.cases, set));
    std::string counts;
    for (const auto& [set, names] : found) {
        if (names.size() == files) {
            folder.set_name = "the " + set->name + " set";
            return;
        }
        counts += std::string(counts.empty() ? "" : ", ") + std::to_string(names.size()) + " of " +
                  std::to_string(files) + " files as in the " + set->name + " set";
    }
    // A file that two lists share says nothing; one that only one list has does.
    std::vector<std::string> own_to;
    for (std::size_t i = 0; i < found.size(); ++i) {
        // A copy, as found[i] is needed whole when the other sets have their turn. If one list
        // matches .1.in and .1.out and another .1.in and .2.out, the first is left with .1.out and
        // the second with .2.out, which makes a mix.
        std::vector<std::string> only = found[i].second;
        for (std::size_t j = 0; j < found.size(); ++j)
            if (j != i)
                for (const std::string& name : found[j].second)
                    only.erase(std::remove(only.begin(), only.end(), name), only.end());
        if (!only.empty()) own_to.push_back(case_list(only) + " as in the " + found[i].first->name + " set");
    }
    if (own_to.size() > 1) {
        folder.faults.push_back(dir + ": a mix of two sets: " + own_to[0] + ", but " + own_to[1] +
                                "; write the whole folder again with one program");
        return;
    }
    // Files that match no set, or are peculiar to one alone, make no mix, and the counts tell how
    // near the folder comes to each set.
    folder.set_name = "a set of its own (" + counts + ")";
}

// What a folder that holds none of gen's files holds instead, for the one
// message that replaces a "missing" line for each of them.
std::string not_gens_output(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto entry = std::filesystem::directory_iterator(dir, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        names.push_back(entry->path().filename().string() + (entry->is_directory(error) ? "/" : ""));
    // The order of a directory's entries is unspecified, so sorting keeps the names shown the same
    // from run to run.
    std::sort(names.begin(), names.end());
    const std::string wanted = dir + ": holds none of gen's " + std::to_string(2 * kCases) +
                               " files, whose names begin with a dot (.1.in, .1.out, ... ." + std::to_string(kCases) +
                               ".out); ";
    const std::string hint = "; give the folder that gen wrote them into";
    if (names.empty()) return wanted + "it is empty" + hint;
    std::string shown;
    for (std::size_t i = 0; i < names.size() && i < 4; ++i) shown += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > 4) shown += ", and " + std::to_string(names.size() - 4) + " more";
    std::string kind;
    if (std::find(names.begin(), names.end(), "problem.yaml") != names.end())
        kind = ": a problem's or a package's folder";
    else if (std::any_of(names.begin(), names.end(), [](const std::string& name) {
                 // The length test keeps name.size() - 4 from wrapping around on a shorter name,
                 // where compare would throw.
                 return name.size() > 4 && name.compare(name.size() - 4, 4, ".ans") == 0;
             }))
        kind = ": a package's cases, named as the package format names them";
    return wanted + "it holds " + shown + kind + hint;
}

}  // namespace

// Rebuilds the file bytes from input and answer, first with \n and then with \r\n, and hashes
// them, so a set is found under either line end. The in_bytes and out_bytes given are not used,
// and the caller's cases stay unchanged. An empty result means that no set matches in full.
std::string published_set_of(const std::vector<DataCase>& cases) {
    const std::size_t files = 2 * static_cast<std::size_t>(kCases);
    for (const char* line_end : {"\n", "\r\n"}) {
        std::vector<DataCase> as_gen_writes = cases;
        for (DataCase& c : as_gen_writes) {
            c.in_bytes.clear();
            for (const char byte : c.input) c.in_bytes += byte == '\n' ? std::string(line_end) : std::string(1, byte);
            c.out_bytes = c.answer;  // gen ends an answer with no line end
        }
        for (const PublishedSet& set : published_sets())
            if (matching(as_gen_writes, set).size() == files) return "the " + set.name + " set";
    }
    return "";
}

TestCase test_case(const std::string& dir, const DataCase& c) {
    return {dir + "/" + c.in_name, dir + "/" + c.out_name, c.input, c.answer};
}

// Drops at most one line end and returns the rest unchanged, leading zeros included, or an empty
// string when it is not a number: "-12\r\n" gives -12, while a lone minus sign, +5 or a second
// line end gives nothing.
std::string answer_number(const std::string& bytes) {
    std::string number = bytes;
    if (number.size() >= 2 && number.compare(number.size() - 2, 2, "\r\n") == 0)
        number.resize(number.size() - 2);
    else if (!number.empty() && number.back() == '\n')
        number.pop_back();
    const std::size_t digits = !number.empty() && number[0] == '-' ? 1 : 0;
    if (number.size() == digits || number.find_first_not_of("0123456789", digits) != std::string::npos) return "";
    return number;
}

std::string with_lf_line_ends(const std::string& bytes) {
    // Only for crlf is every \r known to stand before a \n, so that dropping them all changes line
    // ends alone; mixed bytes are returned as they are.
    if (line_ends_of(bytes) != LineEnds::crlf) return bytes;
    std::string lf;
    for (const char c : bytes)
        if (c != '\r') lf += c;
    return lf;
}

DataSet read_data_set(const std::string& dir) {
    const Folder folder = Folder::open<DataFault>(dir);
    DataSet data;
    std::map<LineEnds, std::vector<std::string>> by_line_end;
    std::size_t missing = 0;
    for (int k = 1; k <= kCases; ++k) {
        DataCase c{k, "." + std::to_string(k) + ".in", "." + std::to_string(k) + ".out", "", "", "", ""};
        bool readable = true;
        for (const auto& [name, bytes] : {std::pair{&c.in_name, &c.in_bytes}, std::pair{&c.out_name, &c.out_bytes}}) {
            FileBytes file = read_small_file(folder.fd(), *name, kDataFileCap, false, dir + "/" + *name);
            *bytes = std::move(file.bytes);
            if (file.fault.empty()) continue;
            // Missing files are counted apart from other faults, for the test after the loop that
            // replaces all their messages by one.
            missing += file.fault == "missing" ? 1 : 0;
            data.faults.push_back(dir + "/" + *name + ": " + file.fault);
            readable = false;
        }
        // Both files have been tried by now, so a case with two bad files has two faults.
        if (!readable) continue;
        c.answer = answer_number(c.out_bytes);
        if (c.answer.empty()) {
            data.faults.push_back(dir + "/" + c.out_name +
                                  ": not an answer (an optional minus sign and digits, with at most one line end)");
            continue;
        }
        c.input = with_lf_line_ends(c.in_bytes);
        // Has to come before the move below, which takes c's names and bytes away.
        by_line_end[line_ends_of(c.in_bytes)].push_back(c.in_name);
        data.cases.push_back(std::move(c));
    }
    if (missing == 2 * static_cast<std::size_t>(kCases)) {
        data.faults = {not_gens_output(dir)};
        return data;
    }
    // Files of kind other do not count here. operator[] makes an empty list for a kind that never
    // came up, which reads as no files.
    if (!by_line_end[LineEnds::lf].empty() && !by_line_end[LineEnds::crlf].empty())
        data.faults.push_back(dir + ": a mix of two sets: the lines of " + case_list(by_line_end[LineEnds::lf]) +
                              R"( end in "\n", but those of )" + case_list(by_line_end[LineEnds::crlf]) +
                              R"( in "\r\n"; write the whole folder again with one program)");
    else if (data.faults.empty())
        name_the_set(dir, data);
    return data;
}
