#pragma once

#include "platform/Error.h"

#include <QString>

namespace VarnelloUi {

// Why something failed, in the window's words: the engine's reason
// (Platform::Describe) in the user's language, or as the engine words it
// where no translation has it yet.
QString ReasonText(Platform::Error error);

}  // namespace VarnelloUi
