/*
 * Reads the command line, runs the tool's body and turns an escaping exception into a message on
 * standard error and an exit status.
 */
#include "common/tool_main.h"

#include <cstdio>
#include <exception>

#include "common/faults.h"
#include "common/file_io.h"

int tool_main(int argc, char** argv, const ToolCommandLine& line, const std::function<int(const ToolArgs&)>& body,
              const std::string& after_fault) {
    report_file_size_overruns();
    ToolArgs args;
    int status = kStatusDone;
    // status starts as done, so a parse that ends the run without setting another status exits as
    // success.
    if (!parse_args(argc, argv, line, args, status)) return status;
    const auto said = [&](const std::string& fault, int fault_status) {
        std::fprintf(stderr, "%s: %s\n", line.tool, fault.c_str());
        if (!after_fault.empty()) std::fprintf(stderr, "%s: %s\n", line.tool, after_fault.c_str());
        return fault_status;
    };
    try {
        return body(args);
    } catch (const DataFault& e) {
        return said(e.what(), kStatusDataFault);
    } catch (const std::exception& e) {
        return said(fault_message(e), kStatusToolFault);
    }
}
