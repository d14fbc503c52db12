# The problem's submissions that must get a wrong answer, by their file names
# in problem/submissions/wrong_answer/, in the order the reports list them.
# Shared by the build of the problem's programs and the package check.
set(GEN_WRONG_ANSWERS no_minus_one zero_when_none first_line_lower off_by_one header_split)
