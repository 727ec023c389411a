#include <chrono>
#include <cstdio>
#include "batch/BatchRun.h"

#include "pattern/FileRecord.h"
#include "platform/Utf.h"

#include <memory>
#include <mutex>
#include <utility>

namespace TaggerModule {
namespace {

void FinishHere(Journal& journal)
{
    journal.Finish();
}

}  // namespace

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

// With jobs the journal is written from worker threads: a problem it has is
// kept and told on the walk's thread, before the next thing the front end hears.
class BatchRun::DeferredProblems final : public BatchEvents {
public:
    DeferredProblems(BatchEvents& inner, Journal::ProblemHandler handler)
        : inner_(inner), handler_(std::move(handler))
    {
    }

    Journal::ProblemHandler Keeper()
    {
        return [this](const std::string& where, std::string_view reason, std::uint64_t recorded) {
            const std::lock_guard lock(mutex_);
            kept_.push_back({where, std::string(reason), recorded});
        };
    }

    // Whatever is still kept at the end of the run.
    void TellKept()
    {
        std::vector<Kept> kept;
        {
            const std::lock_guard lock(mutex_);
            kept.swap(kept_);
        }
        for (const Kept& problem : kept)
            handler_(problem.where, problem.reason, problem.recorded);
    }

    bool Yield() override
    {
        TellKept();
        return inner_.Yield();
    }
    bool WaitsAside() const override { return inner_.WaitsAside(); }
    bool WhileWaiting() override { return inner_.WhileWaiting(); }
    bool WritesAside() const override { return inner_.WritesAside(); }
    void WhileWriting() override { inner_.WhileWriting(); }
    void WritingEnded() override { inner_.WritingEnded(); }
    bool GoOn() override { return inner_.GoOn(); }
    void FewerJobs(unsigned asked, unsigned started, const std::string& reason) override
    {
        TellKept();
        inner_.FewerJobs(asked, started, reason);
    }
    void FileDone(const FileOutcome& outcome) override
    {
        TellKept();
        inner_.FileDone(outcome);
    }
    void DirectoryFailed(const std::string& path, Platform::Error error) override
    {
        TellKept();
        inner_.DirectoryFailed(path, error);
    }
    void NothingFound() override
    {
        TellKept();
        inner_.NothingFound();
    }

private:
    struct Kept {
        std::string where, reason;
        std::uint64_t recorded;
    };
    BatchEvents& inner_;
    Journal::ProblemHandler handler_;
    std::mutex mutex_;
    std::vector<Kept> kept_;
};

BatchRun::BatchRun(BatchSettings settings) : settings_(std::move(settings))
{
    static_cast<BatchChoices&>(options_) = settings_;
    options_.strFormat = FormatToParse(settings_.format);
    options_.fileSystem = settings_.fileSystem;
}

template <typename Walk, typename Finish>
void BatchRun::Start(Walk walk, const Journal::ProblemHandler& onJournalProblem, Finish finish)
{
    std::unique_ptr<Journal> journal;
    std::vector<WriteObserver*> observers;
    if (!settings_.dryRun) {
        journal = std::make_unique<Journal>(RunKind::Batch, settings_.directory, Platform::EncodeUtf8(settings_.format));
        if (onJournalProblem)
            journal->OnProblem(onJournalProblem);
        observers.push_back(journal.get());
    }
    observers.insert(observers.end(), observers_.begin(), observers_.end());
    Observers chain(std::move(observers));
    BatchOptions options = options_;
    options.observer = &chain;
    walk(options);
    if (journal) {
        finish(*journal);
        runId_ = journal->RunId();
    }
}

void BatchRun::Run(BatchSink& sink)
{
    // The window's run stays one file at a time (a second run may start
    // during a yield, and nothing may be written once the window is closed).
    options_.jobs = 1;
    // Making the journal durable may take a while on a busy disk: the window
    // keeps handling its events meanwhile.
    Start([&](const BatchOptions& options) { StartTagging(options, settings_.directory, sink); }, onJournalProblem_,
          [&](Journal& journal) {
              if (sink.WaitsAside())
                  RunAside([&] { journal.Finish(); }, [&] { return sink.WhileWaiting(); });
              else
                  journal.Finish();
          });
}

void BatchRun::Run(BatchEvents& events)
{
    if (options_.jobs <= 1 || !onJournalProblem_) {
        Start([&](const BatchOptions& options) { RunTagging(options, settings_.directory, events); },
              onJournalProblem_, FinishHere);
        return;
    }
    DeferredProblems deferred(events, onJournalProblem_);
    Start([&](const BatchOptions& options) { RunTagging(options, settings_.directory, deferred); },
          deferred.Keeper(), FinishHere);
    deferred.TellKept();
}

}  // namespace TaggerModule
