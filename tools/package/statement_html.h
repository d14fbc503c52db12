// The statement's LaTeX as the HTML parts that web judges keep (FPS's description, input, output and hint).
#pragma once

#include <string>

struct StatementHtml {
    std::string description;  // what comes before the first section
    std::string input;        // \section*{Input}
    std::string output;       // \section*{Output}
    std::string hint;         // \section*{Notes}, {Note}, {Hint} or {Explanation}; empty where there is none
};

// What statements use: paragraphs, \emph, \textit, \textbf, \texttt, $...$ with its common symbols, sub- and
// superscripts, TeX's quotes and dashes, ~ and \\. Any other command shows as it is written, and every character
// of the text is HTML-escaped, so no part of the statement becomes markup of its own. Another section goes
// into the part before it, under a heading.
StatementHtml statement_html(const std::string& tex);
