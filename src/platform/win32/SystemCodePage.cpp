/*
 * Gives the system's ANSI code page, or the default when CodePage::Find lacks it.
 */
#include "platform/CodePage.h"

#include <windows.h>

namespace Platform {

int SystemCodePageNumber()
{
    const int number = static_cast<int>(::GetACP());
    return CodePage::Find(number) ? number : DefaultCodePageNumber;
}

}  // namespace Platform
