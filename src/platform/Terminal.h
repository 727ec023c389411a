#pragma once

namespace Platform {

// True when standard error goes to a terminal (a person is watching).
bool StandardErrorIsTerminal();

}  // namespace Platform
