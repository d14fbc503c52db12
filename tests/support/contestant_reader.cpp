#include "contestant_reader.h"

Groups read_groups(std::istream& in) {
    auto next = [&in] {
        long long value = 0;
        if (!(in >> value)) throw std::runtime_error("the file ran out of numbers");
        return static_cast<int>(value);
    };
    const int first_size = next();
    const int second_size = next();
    if (first_size < 0 || second_size < 0 || first_size + second_size > 1000)
        throw std::runtime_error("implausible sizes");
    Groups g;
    for (int i = 0; i < first_size; ++i) g.first.push_back(next());
    for (int i = 0; i < second_size; ++i) g.second.push_back(next());
    in >> std::ws;
    if (!in.eof()) throw std::runtime_error("the file has more than the sizes say");
    return g;
}
