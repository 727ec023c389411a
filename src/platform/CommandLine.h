#pragma once

#include <string>
#include <vector>

namespace Platform {

// The program's arguments as UTF-8, the program name first: argv as it is on
// Linux; on Windows the wide command line, as argv there holds ANSI text, in
// which every character outside the ANSI code page is lost.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace Platform
