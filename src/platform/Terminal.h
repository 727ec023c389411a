#pragma once

namespace Platform {

// True when standard error goes to a terminal (a person is watching).
bool StandardErrorIsTerminal();

// True when standard output and standard error are the same open file (a
// terminal, or one file for both): only then does their order interleave.
bool OutputAndErrorShareAFile();

}  // namespace Platform
