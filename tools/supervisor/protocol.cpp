/*
 * Turns a Plan into one line of decimal numbers and back, both ways walking the same field list,
 * so writer and reader cannot disagree on the order.
 */
#include "supervisor/protocol.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace {

// The plan's numbers in the order that they are written and read.
template <typename Each>
void for_each_number(Plan& plan, Each each) {
    each(plan.in_namespaces);
    each(plan.landlock);
    each(plan.cgroup);
    each(plan.cpu_ns);
    each(plan.wall_ns);
    each(plan.ns_per_tick);
    each(plan.limit_count);
    // When reading, the count has only just come from the text, so the array's size bounds it too;
    // one limit makes ten numbers in all.
    for (std::size_t i = 0; i < plan.limit_count && i < plan.limits.size(); ++i) {
        each(plan.limits.at(i).resource);
        each(plan.limits.at(i).limit.rlim_cur);
        each(plan.limits.at(i).limit.rlim_max);
    }
}

}  // namespace

std::string plan_text(const Plan& plan) {
    std::string text;
    Plan copy = plan;
    for_each_number(copy, [&text](auto number) { text += (text.empty() ? "" : " ") + std::to_string(number); });
    return text;
}

bool read_plan(const char* text, Plan& plan) {
    const char* at = text;
    const char* end = text + std::strlen(text);
    bool whole = true;
    for_each_number(plan, [&](auto& number) {
        if (at != text) {
            // from_chars skips no blanks, so exactly one space must part two numbers.
            whole = whole && at < end && *at == ' ';
            if (at < end) ++at;
        }
        const std::from_chars_result read = std::from_chars(at, end, number);
        whole = whole && read.ec == std::errc() && read.ptr != at;
        at = read.ptr;
    });
    // Refuses trailing text, and a count whose surplus limits the loop left out.
    return whole && at == end && plan.limit_count <= plan.limits.size();
}
