// The statement's LaTeX as the HTML parts that web judges keep (FPS's description, input, output and hint).
#pragma once

#include <string>

struct StatementHtml {
    std::string description;  // what comes before the first section
    std::string input;        // \section*{Input}
    std::string output;       // \section*{Output}
    std::string hint;         // \section*{Notes}, {Note}, {Hint} or {Explanation}; empty where there is none
};

// The commands statements use (\emph, $...$, quotes, dashes, ...); any other shows as written, and all text
// is escaped, so that no part of a statement becomes markup of its own.
StatementHtml statement_html(const std::string& tex);
