# The edits that problem.edited_copy.EDIT tries, one test each, so that they
# run side by side; the statement's own needs pdfLaTeX (PDF).
set(edited_copy_cases stricter_validator wrong_model broken_source looping_submission renamed_statement new_limits
    secret_data_in_the_problem chatty_submission escaping_submission)
if(PDF)
    list(APPEND edited_copy_cases broken_statement)
endif()
