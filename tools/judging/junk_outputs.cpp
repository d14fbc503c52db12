/*
 * Builds a fixed table of outputs to feed an output validator, each with a label for messages and
 * a flag telling junk from merely malformed output. The two random entries come from a generator
 * with a constant seed, so a validator's reaction to them can be reproduced. The table is made on
 * the first call and shared by later ones.
 */
#include "judging/junk_outputs.h"

#include <cstdint>

namespace {

// Bytes from a fixed linear congruential sequence (Knuth's MMIX constants): the same junk on every run.
std::string pseudo_random(std::size_t size, const std::string& alphabet) {
    constexpr std::uint64_t kSeed = 42;
    constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
    constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
    constexpr unsigned kHighBits = 33;
    constexpr std::size_t kByteValues = 256;
    std::uint64_t state = kSeed;
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        state = state * kMultiplier + kIncrement;
        // The low bits of a sequence modulo 2^64 repeat after short periods, the lowest one simply
        // alternating, so only the top 31 bits are used.
        const auto drawn = static_cast<std::size_t>(state >> kHighBits);
        // An empty alphabet means that any byte value may be drawn, NUL included.
        byte = alphabet.empty() ? static_cast<char>(drawn % kByteValues) : alphabet[drawn % alphabet.size()];
    }
    return bytes;
}

// `last` is excluded, so callers add 1 to an inclusive end: ascii('0', '9' + 1) gives ten digits,
// and ascii(32, 127) ends at '~'.
std::string ascii(int first, int last) {
    std::string text;
    for (int c = first; c < last; ++c) text += static_cast<char>(c);
    return text;
}

}  // namespace

const std::vector<JunkOutput>& junk_outputs() {
    // As problemtools' verifyproblem lists them.
    static const std::vector<JunkOutput> outputs = [] {
        // 62 letters and digits, 32 punctuation marks and 6 whitespace characters make 100. Their
        // order matters, since each draw is an index into this string: reordering changes the
        // junk.
        const std::string printable = ascii('0', '9' + 1) + ascii('a', 'z' + 1) + ascii('A', 'Z' + 1) +
                                      ascii('!', '/' + 1) + ascii(':', '@' + 1) + ascii('[', '`' + 1) +
                                      ascii('{', '~' + 1) + " \t\n\r\x0b\x0c";
        constexpr std::size_t kRandomBytes = 1024;
        constexpr std::size_t kRandomText = 200;
        constexpr int kSpace = ' ';
        constexpr int kDelete = 127;
        std::vector<JunkOutput> list{
            {"an empty file", "", true},
            {"a binary file with random bytes", pseudo_random(kRandomBytes, ""), true},
            {"a text file with the ASCII characters 32 up to 127", ascii(kSpace, kDelete), true},
            {"a random text file with printable ASCII characters", pseudo_random(kRandomText, printable), true},
        };
        for (const char* malformed : {"-1", "2147483647", "2147483648", "9223372036854775808", "0", "1", "1.0", "a",
                                      "2\n-1 1", "2\n1", "1\n-1 1", "1\na", "(()", "1-", "1/0", "2\n<", "NaN", "inf"})
            list.push_back({std::string("the output \"") + malformed + "\"", malformed, false});
        // Built by length, because a literal "\x00" converted to a string would stop at its NUL
        // and come out empty.
        list.push_back({R"(the output "\x00")", std::string(1, '\0'), false});
        list.push_back({R"(the output "\x80")", "\x80", false});
        return list;
    }();
    return outputs;
}
