#include "input/statement_languages.h"

#include <algorithm>
#include <array>
#include <regex>

#include "common/faults.h"
#include "common/text.h"
#include "input/yaml_scalar.h"

namespace {

struct KnownLanguage {
    const char* code;
    const char* cms_name;  // CMS's LANGUAGE_MAP, which names a statement's PDF so: statement/german.pdf
};
// The languages that BAPCtools typesets a statement in, one file each in its latex/lang/; bt all
// fails on the PDF of any other. CMS knows each of them.
constexpr std::array<KnownLanguage, 8> kKnown{{{"da", "danish"},
                                               {"de", "german"},
                                               {"en", "english"},
                                               {"es", "spanish"},
                                               {"fr", "french"},
                                               {"id", "indonesian"},
                                               {"is", "icelandic"},
                                               {"nl", "dutch"}}};

const KnownLanguage* known(const std::string& code) {
    const auto* const it = std::find_if(kKnown.begin(), kKnown.end(),
                                        [&](const KnownLanguage& language) { return code == language.code; });
    return it == kKnown.end() ? nullptr : &*it;
}

std::string known_codes() {
    std::string codes;
    for (const KnownLanguage& language : kKnown) codes += (codes.empty() ? "" : ", ") + std::string(language.code);
    return codes;
}

// The language of `file`, a file directly in problem_statement/ named problem.*.tex, as BAPCtools
// globs for it; nullopt for any other file. Throws where the judges would not both take it.
std::optional<std::string> language_of(const std::string& root, const std::string& file) {
    const std::string folder = std::string(kStatementFolder) + "/";
    if (file.rfind(folder, 0) != 0 || file.find('/', folder.size()) != std::string::npos) return std::nullopt;
    const std::string name = file.substr(folder.size());
    const std::string prefix = "problem.";
    const std::string suffix = ".tex";
    if (name == "problem.tex")
        throw ToolFault(root + "/" + file + ": problemtools reads it as a second English statement beside " +
                        kStatementSource + ", and BAPCtools leaves it out; keep the English one in " +
                        kStatementSource + " only");
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::string code = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // problemtools' pattern: ISO 639 in lowercase, with a region in uppercase (pt-BR) or not.
    static const std::regex language_code("[a-z]{2,3}|[a-z]{2}-[A-Z]{2}");
    if (!std::regex_match(code, language_code))
        throw ToolFault(root + "/" + file + ": \"" + code + "\"" +
                        " is no language code as problemtools reads one (two or three lowercase letters, as in de, "
                        "with or without a region, as in pt-BR), so it would leave the statement out, where "
                        "BAPCtools takes it");
    if (known(code) == nullptr)
        throw ToolFault(root + "/" + file + ": BAPCtools typesets a statement only in " + known_codes() +
                        ", and bt all fails on the PDF of problem." + code + ".tex");
    return code;
}

}  // namespace

std::optional<std::string> problem_name_in(const std::string& tex, const std::string& shown) {
    const std::string macro = "\\problemname{";
    const std::size_t at = tex.find(macro);
    if (at == std::string::npos) return std::nullopt;
    // To the brace that closes it, as TeX reads an argument: {A {B} C} is "A {B} C".
    const std::size_t start = at + macro.size();
    int depth = 1;
    std::size_t end = start;
    for (; end < tex.size() && depth > 0; ++end) {
        if (tex[end] == '{') ++depth;
        if (tex[end] == '}') --depth;
    }
    if (depth > 0) return std::nullopt;
    std::string name = tex.substr(start, end - 1 - start);
    std::size_t read = 0;
    code_points(name, read);
    if (read != name.size())
        throw ToolFault(shown + ": its \\problemname{...} is not UTF-8 at byte " + std::to_string(read + 1) +
                        ", and every package and problem.yaml must hold it as UTF-8");
    return name;
}

std::vector<StatementLanguage> statement_languages(const ProblemFolder& problem, const std::string& english_name) {
    std::vector<StatementLanguage> languages{{"en", kStatementSource, english_name}};
    for (const ProblemFile& file : problem.files) {
        const std::optional<std::string> code = language_of(problem.root, file.path);
        if (!code || *code == "en") continue;
        const std::string named = problem.root + "/" + file.path;
        const std::optional<std::string> name = problem_name_in(file.bytes, named);
        if (!name)
            throw ToolFault(named +
                            ": has no \\problemname{...}, which names the problem in its language for "
                            "problemtools and the 2025-09 problem.yaml");
        // problemtools trims the name, and refuses one that is then empty.
        if (trimmed(*name).empty()) throw ToolFault(named + ": its \\problemname{...} is empty");
        languages.push_back({*code, file.path, trimmed(*name)});
    }
    std::sort(languages.begin() + 1, languages.end(),
              [](const StatementLanguage& a, const StatementLanguage& b) { return a.code < b.code; });
    return languages;
}

std::string cms_statement_name(const std::string& code) {
    const KnownLanguage* language = known(code);
    return language == nullptr ? code : language->cms_name;
}
