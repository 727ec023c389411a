#include "ui/BatchPreview.h"

#include "platform/Path.h"
#include "platform/Utf.h"
#include "tag/Track.h"
#include "ui/LogBatcher.h"
#include "ui/Reasons.h"
#include "ui/Warnings.h"
#include "ui/frmPreview.h"

#include <QCoreApplication>

namespace VarnelloUi {

// The context of the preview's rows in the translations.
class BatchPreview {
    Q_DECLARE_TR_FUNCTIONS(VarnelloUi::BatchPreview)
};

namespace {

// A field as a list shows it: up to its padding, one line, nothing that
// moves the text around.
QString Shown(std::u16string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\0'))
        --end;
    QString shown = FromU16(text.substr(0, end));
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(0xFFFD);
    return shown;
}

QString Relative(const std::string& path, const std::string& directory)
{
    std::string_view rest = path;
    if (rest.starts_with(directory)) {
        rest.remove_prefix(directory.size());
        if (!rest.empty() && rest.front() == Platform::PathSeparator)
            rest.remove_prefix(1);
    }
    return FromU16(Platform::DecodeUtf8(rest));
}

class PreviewEvents final : public TaggerModule::BatchEvents {
public:
    PreviewEvents(PreviewFeed& feed, const std::string& directory) : feed_(feed), directory_(directory) {}

    bool Yield() override { return feed_.Yield(); }
    bool WaitsAside() const override { return true; }
    bool WhileWaiting() override { return feed_.WhileWaiting(); }
    bool WritesAside() const override { return true; }
    void WhileWriting() override { feed_.WhileWriting(); }

    void FileDone(const TaggerModule::FileOutcome& outcome) override
    {
        const QString current = outcome.current ? (outcome.current->HasTag ? TagLine(*outcome.current)
                                                                            : BatchPreview::tr("No tag"))
                                                : QString();
        QStringList warnings;
        if (outcome.error != Platform::Error::None)
            warnings << BatchPreview::tr("Cannot be tagged: %1").arg(ReasonText(outcome.error));
        else
            warnings = WarningTexts(outcome.warnings);
        const TaggerModule::MP3Tag& tag = outcome.tag;
        QString comment = Shown(TaggerModule::CommentWithoutTrack(tag));
        if (const int track = TaggerModule::TrackOf(tag); track != 0)
            comment += BatchPreview::tr(" (track %1)").arg(track);
        feed_.AddRow({Relative(outcome.path, directory_), Shown(tag.Artist.View()), Shown(tag.Title.View()),
                      Shown(tag.Album.View()), Shown(tag.Year.View()), comment.trimmed(), QString::number(tag.Genre),
                      current},
                     warnings);
    }

    void DirectoryFailed(const std::string& path, Platform::Error error) override
    {
        if (path == directory_) {
            topFailed_ = true;
            return;
        }
        feed_.AddRow({Relative(path, directory_) + QLatin1Char(static_cast<char>(Platform::PathSeparator))},
                     {BatchPreview::tr("This folder cannot be read (%1): its files are not tagged").arg(ReasonText(error))});
    }

    void NothingFound() override { nothing_ = true; }

    QString EndText() const
    {
        // The engine's words, in the window's language: here they are the
        // preview's status, not a line of the log.
        if (topFailed_)
            return BatchPreview::tr("Error Opening Directory!");
        if (nothing_)
            return BatchPreview::tr("No Files Found!");
        return {};
    }

private:
    PreviewFeed& feed_;
    const std::string& directory_;
    bool topFailed_ = false;
    bool nothing_ = false;
};

}  // namespace

QStringList BatchPreviewColumns()
{
    // The fields the run writes, one column each, so that the list sorts by
    // any of them; the file's tag as it is now in one.
    return {BatchPreview::tr("File"),    FieldName("artist"), FieldName("title"), FieldName("album"),
            FieldName("year"),           FieldName("comment"), FieldName("genre"), BatchPreview::tr("Current Tag")};
}

std::vector<int> BatchPreviewWidths()
{
    return {2100, 1200, 1200, 900, 600, 900, 660, 1500};
}

QString TagLine(const TaggerModule::MP3Tag& tag)
{
    QStringList parts;
    const auto add = [&](const char* field, const QString& value) {
        if (!value.isEmpty())
            parts << BatchPreview::tr("%1: %2").arg(FieldName(field), value);
    };
    add("artist", Shown(tag.Artist.View()));
    add("title", Shown(tag.Title.View()));
    add("album", Shown(tag.Album.View()));
    add("year", Shown(tag.Year.View()));
    add("comment", Shown(TaggerModule::CommentWithoutTrack(tag)));
    if (const int track = TaggerModule::TrackOf(tag); track != 0)
        add("track", QString::number(track));
    parts << BatchPreview::tr("%1: %2").arg(FieldName("genre"), QString::number(tag.Genre));
    return parts.join(QStringLiteral("; "));
}

QString FillBatchPreview(const TaggerModule::BatchSettings& settings, PreviewFeed& feed)
{
    TaggerModule::BatchSettings dry = settings;
    dry.dryRun = true;
    dry.readCurrent = true;
    dry.withWarnings = true;
    TaggerModule::BatchRun run(dry);
    PreviewEvents events(feed, settings.directory);
    run.Run(events);
    return events.EndText();
}

}  // namespace VarnelloUi
