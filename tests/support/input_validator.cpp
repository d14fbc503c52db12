#include "input_validator.h"

#include <string>

namespace {

constexpr int kMinValue = 1;
constexpr int kMaxValue = 1000;
constexpr int kSizeSpread = 10;

class StrictReader {
public:
    explicit StrictReader(std::string_view bytes) : bytes_(bytes) {}

    // A plain decimal: digits only, no sign, no leading zero.
    int read_int(int min, int max, const std::string& what) {
        const std::size_t start = pos_;
        long long value = 0;
        while (pos_ < bytes_.size() && is_digit(bytes_[pos_]) && pos_ - start < 12)
            value = value * 10 + (bytes_[pos_++] - '0');
        if (pos_ == start) fail("expected " + what);
        if (bytes_[start] == '0' && pos_ - start > 1) fail(what + " has a leading zero", start);
        if (pos_ < bytes_.size() && is_digit(bytes_[pos_])) fail(what + " is too long", start);
        if (value < min || value > max)
            fail(what + " is " + std::to_string(value) + ", outside [" + std::to_string(min) + ", " +
                     std::to_string(max) + "]",
                 start);
        return static_cast<int>(value);
    }

    void read_literal(std::string_view literal, const std::string& what) {
        if (bytes_.substr(pos_, literal.size()) != literal) fail("expected " + what);
        pos_ += literal.size();
    }

    void read_eof() {
        if (pos_ != bytes_.size()) fail("expected the end of the file");
    }

    [[noreturn]] void fail(const std::string& message) const { fail(message, pos_); }

    [[noreturn]] static void fail(const std::string& message, std::size_t at) {
        throw InvalidInput("byte " + std::to_string(at) + ": " + message);
    }

private:
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

std::vector<int> read_line(StrictReader& in, int count, std::string_view eol, const std::string& line) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        if (i > 0) in.read_literal(" ", "a single space on " + line);
        values.push_back(in.read_int(kMinValue, kMaxValue, "a value on " + line));
        if (i > 0 && values[i] < values[i - 1]) in.fail(line + " is not ascending");
    }
    in.read_literal(eol, "the line end of " + line);
    return values;
}

}  // namespace

InputLines validate_input(std::string_view bytes, int k, std::string_view eol) {
    StrictReader in(bytes);
    const int size2 = in.read_int(k, k + kSizeSpread - 1, "the first size");
    in.read_literal(" ", "a single space in the header");
    const int size3 = in.read_int(k, k + kSizeSpread - 1, "the second size");
    in.read_literal(eol, "the line end of the header");

    InputLines lines;
    lines.line2 = read_line(in, size2, eol, "line 2");
    lines.line3 = read_line(in, size3, eol, "line 3");
    in.read_eof();

    // Odd cases list the lower group first, even cases the upper group.
    const bool lower_first = k % 2 == 1;
    const std::vector<int>& lower = lower_first ? lines.line2 : lines.line3;
    const std::vector<int>& upper = lower_first ? lines.line3 : lines.line2;
    if (lower.back() > upper.front())
        throw InvalidInput(std::string("the groups are in the wrong order for an ") + (lower_first ? "odd" : "even") +
                           " case");
    return lines;
}
