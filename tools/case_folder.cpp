#include "case_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

bool read_bytes(const std::filesystem::path& path, std::string& bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

std::string case_path(const std::string& dir, const std::string& name) {
    return (std::filesystem::path(dir) / name).string();
}

std::string with_lf_line_ends(const std::string& bytes) {
    std::string lf;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool crlf = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
        const bool bare_lf = bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
        if ((bytes[i] == '\r' && !crlf) || bare_lf) return bytes;
        if (!crlf) lf += bytes[i];
    }
    return lf;
}

CaseFolder read_case_folder(const std::string& dir) {
    CaseFolder folder;
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) {
        folder.problems.push_back(dir + ": not a folder that can be read");
        return folder;
    }
    for (int k = 1; k <= kCases; ++k) {
        CaseFiles c{k, "." + std::to_string(k) + ".in", "." + std::to_string(k) + ".out", "", ""};
        bool readable = true;
        for (const auto& [name, bytes] : {std::pair{&c.in_name, &c.input}, std::pair{&c.out_name, &c.answer}}) {
            if (read_bytes(std::filesystem::path(dir) / *name, *bytes)) continue;
            folder.problems.push_back(case_path(dir, *name) + ": missing or not a readable file");
            readable = false;
        }
        c.input = with_lf_line_ends(c.input);
        if (readable) folder.cases.push_back(c);
    }
    return folder;
}
