// The tools' one way to run many programs at once.
#pragma once

#include <cstddef>
#include <functional>

// Runs `body(i)` for i in [0, n), as many side by side as there are cores
// and the limit on open files has room for, taken in order; after an exception no new one starts, and the first, in
// order, is rethrown.
void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body);
