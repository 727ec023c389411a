#pragma once

#include <QString>

#include <string>

namespace VarnelloUi {

// An engine warning about a record ("latin1:artist",
// "id3v2-differs:artist:Old Artist") as one sentence for a message box.
QString WarningLine(const std::string& engineWarning);

}  // namespace VarnelloUi
