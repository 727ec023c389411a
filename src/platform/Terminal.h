#pragma once

#include "platform/Error.h"

#include <string_view>

namespace Platform {

enum class StandardStream { Output, Error };

// Writes all of data to standard output or standard error; false with the
// reason (a closed pipe, a full disk) when it cannot.
bool WriteStandardStream(StandardStream stream, std::string_view data, Error& error);

// True when the stream is a terminal (a console on Windows).
bool StandardStreamIsTerminal(StandardStream stream);

// True when standard error goes to a terminal (a person is watching).
bool StandardErrorIsTerminal();

// True when standard error is a terminal that understands escape sequences
// (TERM set, and not "dumb").
bool StandardErrorTakesEscapes();

// A reader that goes away (`| head`) makes writes fail with EPIPE rather
// than end the process, so that a run can stop cleanly between two files.
void IgnoreBrokenPipes();

// A program with no console of its own (the window program on Windows, a
// GUI program) prints to the console it was started from: standard output
// and standard error that lead nowhere are pointed at that console, if there
// is one. Pipes and files it was handed stay. Nothing to do on Linux.
void UseStartingConsole();

// True when standard output and standard error are the same open file (a
// terminal, or one file for both): only then does their order interleave.
bool OutputAndErrorShareAFile();

}  // namespace Platform
