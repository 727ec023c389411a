#pragma once

#include "batch/BatchRun.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace TaggerModule {
struct MP3Tag;
}

namespace VarnelloUi {

class PreviewFeed;

// The columns of a batch run's preview, before its warnings: the file, the
// six fields the run would write, and the file's tag as it is now.
QStringList BatchPreviewColumns();
// Their widths in twips: room for a usual value each.
std::vector<int> BatchPreviewWidths();

// Walks as the run with these settings would, writing nothing: the engine's
// dry run, with each file's tag as it is now read beside the one the run
// would write (on the run's own thread, as its writes are). A row per file
// into the feed; the end's text for the window ("No Files Found!",
// "Error Opening Directory!") or empty.
QString FillBatchPreview(const TaggerModule::BatchSettings& settings, PreviewFeed& feed);

// A tag on one line for the list: the fields that hold text, without their
// padding, then the track and the genre ("Artist: Foo; Title: Bar; Genre: 0").
QString TagLine(const TaggerModule::MP3Tag& tag);

}  // namespace VarnelloUi
