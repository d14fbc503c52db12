// Values as the YAML files that make_problem writes spell them.
#pragma once

#include <string>

// `value` plain where YAML reads it back as that very string, else in double quotes.
std::string yaml_value(const std::string& value);
