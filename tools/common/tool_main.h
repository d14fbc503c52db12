// The skeleton of each tool's main: the command line read, the tool run,
// and what escapes it said and mapped to the exit statuses.
#pragma once

#include <functional>
#include <string>

#include "common/command_line.h"

// Runs `body` with the arguments that `line` describes and returns its
// status; a DataFault is status 1 and any other exception status 2, each
// said on standard error as "TOOL: what", then `after_fault` where given.
int tool_main(int argc, char** argv, const ToolCommandLine& line, const std::function<int(const ToolArgs&)>& body,
              const std::string& after_fault = "");
