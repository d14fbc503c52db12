message(STATUS "chatter before the error")
message(FATAL_ERROR
    " .3.in differs from the checksum list\n"
    " error line 2\n error line 3\n error line 4\n error line 5\n error line 6\n error line 7\n error line 8\n"
    " error line 9, the first beyond the summary")
