#include "common/faults.h"

#include <cstring>

std::string with_reason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}
