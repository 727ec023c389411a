#include "platform/CodePage.h"

namespace Platform {

// Linux has no ANSI code page: the tags' own default holds.
int SystemCodePageNumber()
{
    return DefaultCodePageNumber;
}

}  // namespace Platform
