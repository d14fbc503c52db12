// The Polygon package's checker: the output's tokens those of the answer, alike but for ASCII case, in
// testlib's protocol (check INPUT OUTPUT ANSWER [RESULT_FILE [-appes]], exit 0, 1 or 3 for failed) or,
// with -DCMS, CMS's (check INPUT ANSWER OUTPUT, the score on standard output).
#include <cctype>
#include <cstdio>
#include <string>

namespace {

// Each value is both the process's exit code outside CMS and the index into main's name tables,
// whose entry 2 is empty because no outcome has that value.
enum Outcome { kAccepted = 0, kWrongAnswer = 1, kFailed = 3 };

bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The next token of `file`, or false at its end.
bool next_token(std::FILE* file, std::string& token) {
    // An empty token is how the end of the file is told, so what the last call left must go first.
    // A last token with no white space after it still counts, since the end of the file closes it
    // too.
    token.clear();
    // An int, so that EOF stays apart from the byte 0xFF.
    int c = std::getc(file);
    while (c != EOF && is_space(c)) c = std::getc(file);
    while (c != EOF && !is_space(c)) {
        token.push_back(static_cast<char>(c));
        c = std::getc(file);
    }
    return !token.empty();
}

// Sizes are compared first, so that one index serves both strings. Letters are folded but numbers
// are not read as values: "YES" matches "yes", while "1.0" and "1.00" differ. The casts keep bytes
// above 127 from reaching tolower as negative values, which it does not accept.
bool alike_but_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::string::size_type i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A token for a message: at most 32 bytes, each that does not print as "?".
std::string shown(const std::string& token) {
    const std::string::size_type most = 32;
    std::string text;
    for (std::string::size_type i = 0; i < token.size() && i < most; ++i)
        text.push_back(std::isprint(static_cast<unsigned char>(token[i])) != 0 ? token[i] : '?');
    // A token of 32 bytes shows whole; one of 40 shows its first 32 and then the dots.
    if (token.size() > most) text += "...";
    return text;
}

struct Verdict {
    Outcome outcome;
    std::string message;
};

// Reads both files in step and stops at the first difference, so only one token of each is held at
// a time. The output's path comes first here, whatever order the command line has.
Verdict compare(const char* output_path, const char* answer_path) {
    std::FILE* output = std::fopen(output_path, "rb");
    std::FILE* answer = std::fopen(answer_path, "rb");
    Verdict verdict{kAccepted, "ok"};
    if (output == nullptr || answer == nullptr) {
        // Where neither file opens, the answer is the one named.
        verdict = {kFailed, std::string("cannot open ") + (answer == nullptr ? answer_path : output_path)};
    } else {
        std::string given;
        std::string wanted;
        // The count is that of the pair being read, from 1. With "1 2" in both files the third
        // round finds neither token and reports 2; two empty files are accepted with 0.
        for (long count = 1;; ++count) {
            const bool has_given = next_token(output, given);
            const bool has_wanted = next_token(answer, wanted);
            if (!has_given && !has_wanted) {
                verdict.message = "ok " + std::to_string(count - 1) + " tokens";
                break;
            }
            if (!has_wanted) {
                verdict = {kWrongAnswer,
                           "more output than the answer: token " + std::to_string(count) + " is " + shown(given)};
                break;
            }
            if (!has_given) {
                verdict = {kWrongAnswer, "the output ends at token " + std::to_string(count) +
                                             ", where the answer has " + shown(wanted)};
                break;
            }
            if (!alike_but_case(given, wanted)) {
                verdict = {kWrongAnswer,
                           "token " + std::to_string(count) + " is " + shown(given) + ", not " + shown(wanted)};
                break;
            }
        }
    }
    // One file may be open although the other failed to open.
    if (output != nullptr) std::fclose(output);
    if (answer != nullptr) std::fclose(answer);
    return verdict;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef CMS
    if (argc != 4) {
        std::fprintf(stderr, "FAIL usage: check INPUT ANSWER OUTPUT\n");
        return 1;
    }
    // CMS gives the answer before the output, so the two are swapped for compare. A wrong answer
    // still exits 0, as the score tells it; only a failure exits 1.
    const Verdict verdict = compare(argv[3], argv[2]);
    if (verdict.outcome == kFailed) {
        std::fprintf(stderr, "FAIL %s\n", verdict.message.c_str());
        return 1;
    }
    std::fputs(verdict.outcome == kAccepted ? "1.0\n" : "0.0\n", stdout);
    std::fputs(verdict.outcome == kAccepted ? "translate:success\n" : "translate:wrong\n", stderr);
    return 0;
#else
    // A wrong number of arguments leaves this verdict as it is, skips the result file and is
    // reported at the end with exit code 3.
    Verdict verdict{kFailed, "usage: check INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]"};
    if (argc >= 4 && argc <= 6) verdict = compare(argv[2], argv[3]);
    const char* names[] = {"ok", "wrong answer", "", "FAIL"};
    if (argc >= 5 && verdict.outcome != kFailed) {
        // With -appes, testlib's XML; a result file that cannot be written fails the check.
        const bool appes = argc == 6 && std::string(argv[5]) == "-appes";
        // With a last argument other than -appes the file is not opened, so that nothing in it is
        // overwritten; the null pointer then leads to the failure below.
        std::FILE* result = argc == 6 && !appes ? nullptr : std::fopen(argv[4], "w");
        std::string text;
        for (const char c : verdict.message)
            text += c == '<'   ? "&lt;"
                    : c == '>' ? "&gt;"
                    : c == '&' ? "&amp;"
                    : c == '"' ? "&quot;"
                               : std::string(1, c);
        const char* outcomes[] = {"accepted", "wrong-answer", "", "fail"};
        if (result != nullptr && appes)
            std::fprintf(result,
                         "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"%s\">%s</result>\n",
                         outcomes[verdict.outcome], text.c_str());
        else if (result != nullptr)
            std::fprintf(result, "%s %s\n", names[verdict.outcome], verdict.message.c_str());
        // Buffered text may reach the disk only at the close, so a full disk can show first here.
        // The verdict changes before it is printed, so the message and the exit code agree.
        if (result == nullptr || std::fclose(result) != 0)
            verdict = {kFailed, argc == 6 && !appes ? "the sixth argument may only be -appes"
                                                    : "cannot write the result file " + std::string(argv[4])};
    }
    std::fprintf(stderr, "%s %s\n", names[verdict.outcome], verdict.message.c_str());
    return verdict.outcome;
#endif
}
