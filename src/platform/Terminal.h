#pragma once

namespace Platform {

// True when standard error goes to a terminal (a person is watching).
bool StandardErrorIsTerminal();

// True when standard error is a terminal that understands escape sequences
// (TERM set, and not "dumb").
bool StandardErrorTakesEscapes();

// A reader that goes away (`| head`) makes writes fail with EPIPE rather
// than end the process, so that a run can stop cleanly between two files.
void IgnoreBrokenPipes();

// True when standard output and standard error are the same open file (a
// terminal, or one file for both): only then does their order interleave.
bool OutputAndErrorShareAFile();

}  // namespace Platform
