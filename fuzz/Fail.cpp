/*
 * Writes the failed property to stderr, unbuffered by default, so abort loses nothing.
 */
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
    std::abort();
}

}  // namespace FuzzSupport
