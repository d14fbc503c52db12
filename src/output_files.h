// Standard output as a series of files. Nothing stops the run: each failure
// to create or completely write a file is kept and reported once at the end.
#pragma once

// Room for a file's name and its terminator: ".16.out", the longest, fits with
// room to spare. A longer name would be cut short in the failure report.
inline constexpr int kNameSize = 16;

// Re-points standard output at the file `name` (created or truncated, text
// mode), after checking that the previous file was written completely.
// Returns false if the file could not be opened; then standard output must
// not be written until the next call.
bool point_stdout_at(const char* name);

// Checks the last file, prints one line on standard error for every file that
// failed, and returns the process's exit status: 0 if none failed, else 1.
int finish_output();
