#include "batch/BatchRun.h"

#include "platform/Utf.h"

#include <memory>

namespace TaggerModule {

// The journal first, then the front end's own observers.
class BatchRun::Observers final : public WriteObserver {
public:
    explicit Observers(std::vector<WriteObserver*> observers) : observers_(std::move(observers)) {}
    void BeforeWrite(const TagWrite& write) override
    {
        for (WriteObserver* observer : observers_)
            observer->BeforeWrite(write);
    }

private:
    std::vector<WriteObserver*> observers_;
};

BatchRun::BatchRun(BatchSettings settings) : settings_(std::move(settings))
{
    static_cast<BatchChoices&>(options_) = settings_;
    options_.strFormat = settings_.format + u".";
}

template <typename Walk>
void BatchRun::Start(Walk walk)
{
    std::unique_ptr<Journal> journal;
    std::vector<WriteObserver*> observers;
    if (!settings_.dryRun) {
        journal = std::make_unique<Journal>(RunKind::Batch, settings_.directory, Platform::EncodeUtf8(settings_.format));
        if (onJournalProblem_)
            journal->OnProblem(onJournalProblem_);
        observers.push_back(journal.get());
    }
    observers.insert(observers.end(), observers_.begin(), observers_.end());
    Observers chain(std::move(observers));
    BatchOptions options = options_;
    options.observer = &chain;
    walk(options);
    if (journal) {
        journal->Finish();
        runId_ = journal->RunId();
    }
}

void BatchRun::Run(BatchSink& sink)
{
    Start([&](const BatchOptions& options) { StartTagging(options, settings_.directory, sink); });
}

void BatchRun::Run(BatchEvents& events)
{
    Start([&](const BatchOptions& options) { RunTagging(options, settings_.directory, events); });
}

}  // namespace TaggerModule
