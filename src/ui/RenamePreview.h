#pragma once

#include "rename/RenameRun.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace VarnelloUi {

class PreviewFeed;

// The columns of a rename run's preview, before its warnings: each file's
// name now and the one it would get, both under the run's directory.
QStringList RenamePreviewColumns();
// Their widths in twips.
std::vector<int> RenamePreviewWidths();

// The engine's dry run of a rename run with these settings: a row per file
// into the feed, the reason a file would keep its name as its warning. The
// end's text for the window ("No Files Found!", "Error Opening
// Directory!") or empty.
QString FillRenamePreview(const TaggerModule::RenameSettings& settings, PreviewFeed& feed);

}  // namespace VarnelloUi
