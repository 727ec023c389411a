#pragma once

#include "journal/Undo.h"

#include <QString>

namespace VarnelloUi {

// The question before an undo: which run, and how many files it wrote.
QString UndoQuestion(const TaggerModule::RunSummary& run);

// What an undo did, for a message box: "Restored 12 of 12 files.", then every
// file that was left alone and why.
QString UndoResultText(const TaggerModule::UndoResult& result);

// True when nothing of the run was left alone.
bool UndoWentWell(const TaggerModule::UndoResult& result);

}  // namespace VarnelloUi
