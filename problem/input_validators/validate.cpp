// The input validator: reads one input file from standard input and exits 42
// if it is exactly a valid input of the problem, or 43, with a message on
// standard error naming the line and what is wrong, if it is not.
//
// It reads every byte: each number as a plain decimal (no sign, no leading
// zero), a single space between numbers, "\n" at the end of each of the three
// lines and nothing after the last one.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kAccept = 42;
constexpr int kReject = 43;
constexpr int kMaxSize = 25;
constexpr int kMaxValue = 1000;
constexpr int kBase = 10;

int line = 1;  // the line being read, for the messages

[[noreturn]] void reject(const std::string& what) {
    std::fprintf(stderr, "line %d: %s\n", line, what.c_str());
    std::exit(kReject);
}

std::string shown(int c) {
    if (c == EOF) return "the end of the file";
    if (c == '\n') return "a line end";
    if (c == '\r') return "a carriage return";
    if (c == ' ') return "a space";
    if (c == '\t') return "a tab";
    if (std::isgraph(c) != 0) return std::string("'") + static_cast<char>(c) + "'";
    return "byte " + std::to_string(c);
}

void expect(char wanted, const char* what) {
    const int c = std::getchar();
    if (c != wanted) reject(std::string("expected ") + what + ", found " + shown(c));
}

// A plain decimal integer from 1 to max; `what` names it in the messages.
int read_number(const std::string& what, int max) {
    int c = std::getchar();
    if (c < '0' || c > '9') reject("expected " + what + ", found " + shown(c));
    const bool leading_zero = c == '0';
    long value = 0;
    for (; c >= '0' && c <= '9'; c = std::getchar()) {
        value = value * kBase + (c - '0');
        if (value > max) reject(what + " is greater than " + std::to_string(max));
    }
    std::ungetc(c, stdin);
    if (value == 0) reject(what + " is 0; the least allowed is 1");
    if (leading_zero) reject(what + " has a leading zero");
    return static_cast<int>(value);
}

// One line of `count` values in non-decreasing order.
std::vector<int> read_values(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        if (i > 0) expect(' ', "a single space");
        values.push_back(read_number("value " + std::to_string(i + 1), kMaxValue));
        if (i > 0 && values[i] < values[i - 1])
            reject("value " + std::to_string(i + 1) + " (" + std::to_string(values[i]) +
                   ") is less than the one before it (" + std::to_string(values[i - 1]) + ")");
    }
    expect('\n', "the line end after the last value");
    return values;
}

}  // namespace

int main() {
    const int a = read_number("the first size", kMaxSize);
    expect(' ', "a single space");
    const int b = read_number("the second size", kMaxSize);
    expect('\n', "the line end after the two sizes");

    line = 2;
    const std::vector<int> second = read_values(a);
    line = 3;
    const std::vector<int> third = read_values(b);
    line = 4;
    if (std::getchar() != EOF) reject("expected the end of the file after line 3");

    // Either line may hold the lower group, but one must lie entirely below the other.
    if (second.back() > third.front() && third.back() > second.front()) {
        line = 3;
        reject(
            "the groups overlap: the largest value of neither line 2 nor line 3 is at most the other line's smallest");
    }
    return kAccept;
}
