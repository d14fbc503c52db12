// The problem's own folder (problem/ in this repository, or a copy of it), read
// once into memory: what is packaged and what is compiled is this one
// snapshot, whatever happens to the folder meanwhile.
#pragma once

#include <string>
#include <vector>

struct ProblemFile {
    std::string path;  // relative to the folder, with "/" between folders
    std::string bytes;
};

struct ProblemFolder {
    std::string root;                   // the folder, as given
    std::vector<ProblemFile> files;     // every file that belongs in a package, by path
    std::vector<std::string> left_out;  // a message for each file or folder the format has no place for

    // The file at `path`, or nullptr.
    [[nodiscard]] const ProblemFile* find(const std::string& path) const;
};

// The problem's short name: its package folder's, as the judges take it,
// lowercase letters as the format wants.
inline constexpr const char* kShortName = "between";

// Where the package format keeps each part, relative to the folder.
inline constexpr const char* kProblemYaml = "problem.yaml";
inline constexpr const char* kTimeLimitFile = ".timelimit";
inline constexpr const char* kStatementFolder = "problem_statement";
inline constexpr const char* kStatementSource = "problem_statement/problem.en.tex";
inline constexpr const char* kStatementPdf = "problem_statement/problem.pdf";  // made by make_problem
inline constexpr const char* kSampleFolder = "data/sample";
inline constexpr const char* kSecretFolder = "data/secret";
inline constexpr const char* kInvalidInputFolder = "data/invalid_input";  // the 2025-09 format's only
inline constexpr const char* kValidatorSource = "input_validators/validate.cpp";
inline constexpr const char* kOutputValidatorsFolder = "output_validators";  // NAME/ in it, for validation: custom
inline constexpr const char* kOutputValidatorFolder = "output_validator";    // the 2025-09 format's place for it
inline constexpr const char* kGroupSettings = "data/test_group.yaml";        // the 2025-09 format's, for every case
inline constexpr const char* kAcceptedFolder = "submissions/accepted";
inline constexpr const char* kWrongAnswerFolder = "submissions/wrong_answer";
inline constexpr const char* kTimeLimitFolder = "submissions/time_limit_exceeded";
inline constexpr const char* kRunTimeErrorFolder = "submissions/run_time_error";

// Whether the judges take `name` as a part of a case's or a submission's
// path: letters, digits, _ . and -, not beginning with . or -.
[[nodiscard]] bool judged_file_name(const std::string& name);
// Whether each part of the path `relative` is such a name.
[[nodiscard]] bool judged_path(const std::string& relative);

// The kind of part that the file at `path` is where the format keeps it
// ("statement", "sample cases", ...), or nullptr where it has no place for
// it: a file outside the format's places, or an editor's backup anywhere.
[[nodiscard]] const char* place_kind(const std::string& path);

// Hidden entries but .timelimit, and those place_kind() has no place for, are left out (named in
// `left_out`); a link, a special file or a name the judges refuse is a ToolFault.
ProblemFolder read_problem_folder(const std::string& given);
