#include "ui/RenamePreview.h"

#include "batch/TagAllFiles.h"
#include "platform/Path.h"
#include "ui/LogBatcher.h"
#include "ui/RenameLog.h"
#include "ui/frmPreview.h"

namespace VarnelloUi {

namespace {

using TaggerModule::RenameResult;

// A path below the run's directory without the directory's text; a path
// elsewhere (a folder the engine names as given) whole.
QString Relative(std::string_view path, const std::string& directory)
{
    if (!directory.empty() && path.starts_with(directory) && path.size() > directory.size() &&
        Platform::IsPathSeparator(path[directory.size()]))
        path.remove_prefix(directory.size() + 1);
    else if (!directory.empty() && Platform::IsPathSeparator(directory.back()) && path.starts_with(directory))
        path.remove_prefix(directory.size());
    return ShownPath(path);
}

class PreviewEvents final : public TaggerModule::RenameEvents {
public:
    PreviewEvents(PreviewFeed& feed, const std::string& directory) : feed_(feed), directory_(directory) {}

    bool Yield() override { return feed_.Yield(); }
    bool WaitsAside() const override { return true; }
    bool WhileWaiting() override { return feed_.WhileWaiting(); }
    bool WritesAside() const override { return true; }
    void WhileWriting() override { feed_.WhileWriting(); }

    void FileDone(const TaggerModule::RenameOutcome& outcome) override
    {
        const QString now = Relative(outcome.path, directory_);
        switch (outcome.result) {
        case RenameResult::Renamed:
        case RenameResult::WouldRename:
        case RenameResult::Unchanged:
            feed_.AddRow({now, Relative(outcome.newPath, directory_)}, {});
            break;
        case RenameResult::LeftAlone:
        case RenameResult::Failed:
            // A name already taken is shown, so that the row tells which.
            feed_.AddRow({now, outcome.newPath.empty() ? QString() : Relative(outcome.newPath, directory_)},
                         {Rename::tr("Left alone: %1").arg(KeptNameReason(outcome))});
            break;
        }
    }

    void DirectoryFailed(const std::string& path, Platform::Error error) override
    {
        if (path == directory_) {
            topFailed_ = true;
            return;
        }
        feed_.AddRow({Relative(path, directory_) + QLatin1Char(static_cast<char>(Platform::PathSeparator))},
                     {Rename::tr("This folder cannot be read (%1): its files keep their names")
                          .arg(QString::fromUtf8(std::string(Platform::Describe(error))))});
    }

    void NothingFound() override { nothing_ = true; }

    QString EndText() const
    {
        if (topFailed_)
            return FromU16(TaggerModule::ErrorOpeningDirectoryText);
        if (nothing_)
            return FromU16(TaggerModule::NoFilesFoundText);
        return {};
    }

private:
    PreviewFeed& feed_;
    const std::string& directory_;
    bool topFailed_ = false;
    bool nothing_ = false;
};

}  // namespace

QStringList RenamePreviewColumns()
{
    return {Rename::tr("Old Name"), Rename::tr("New Name")};
}

std::vector<int> RenamePreviewWidths()
{
    return {2700, 5100};
}

QString FillRenamePreview(const TaggerModule::RenameSettings& settings, PreviewFeed& feed)
{
    TaggerModule::RenameSettings dry = settings;
    dry.dryRun = true;
    TaggerModule::RenameRun run(dry);
    PreviewEvents events(feed, settings.directory);
    run.Run(events);
    return events.EndText();
}

}  // namespace VarnelloUi
