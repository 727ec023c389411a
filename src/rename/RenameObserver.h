#pragma once

#include "journal/JournalFormat.h"

namespace TaggerModule {

// Told before each step of a rename run (a file renamed, a folder made), in
// the order the steps are taken, one at a time: the journal records it
// first. The step's Sequence is the observer's own to give.
class RenameObserver {
public:
    virtual ~RenameObserver() = default;
    virtual void BeforeStep(const RenameRecord& step) = 0;
};

}  // namespace TaggerModule
