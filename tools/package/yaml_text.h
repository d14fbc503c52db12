// Values as the YAML files that make_problem writes spell them.
#pragma once

#include <string>

// `value` plain where PyYAML and YAML 1.2 both read it back as that very
// string, else in double quotes, escaped so that the file is ASCII.
std::string yaml_value(const std::string& value);
