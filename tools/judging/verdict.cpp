#include "judging/verdict.h"

std::string verdict_name(Verdict verdict) {
    switch (verdict) {
        case Verdict::accepted:
            return "accepted";
        case Verdict::wrong_answer:
            return "wrong answer";
        case Verdict::time_limit:
            return "over the time limit";
        case Verdict::run_time_error:
            return "run-time error";
    }
    return "";
}
