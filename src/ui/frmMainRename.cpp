// The main window's rename view: each file of a directory named from its
// tag by a format, with a preview first, the log, a stop and undo, as the
// batch view does the other way round.

#include "ui/frmMain.h"

#include "batch/Formats.h"
#include "platform/Path.h"
#include "ui/Controls.h"
#include "ui/LogBatcher.h"
#include "ui/LogView.h"
#include "ui/RenameLog.h"
#include "ui/RenamePreview.h"
#include "ui/UiServices.h"
#include "ui/frmPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>

#include <memory>
#include <utility>

namespace VarnelloUi {

namespace {

constexpr int KeyEnter = 13;

std::string NativePath(const QString& text)
{
    return Platform::PathFromText(text.toStdU16String());
}

QString StartRenamingText()
{
    return Rename::tr("Start Renaming...");
}

QString StopRenamingText()
{
    return Rename::tr("Stop Renaming");
}

}  // namespace

void frmMain::ConnectRenameHandlers()
{
    connect(btnRenameView, &QPushButton::clicked, this, &frmMain::btnRenameView_Click);
    connect(btnRenameBrowse, &QPushButton::clicked, this, &frmMain::btnRenameBrowse_Click);
    txtRenameDir->installEventFilter(this);
    cboRenameFormats->installEventFilter(this);
    connect(btnStartRenaming, &QPushButton::clicked, this, &frmMain::btnStartRenaming_Click);
    connect(btnRenamePreview, &QPushButton::clicked, this, &frmMain::btnRenamePreview_Click);
    // Every file keeps its own extension: with all files that is not ".mp3" alone.
    connect(chkRenameAllFiles, &QCheckBox::toggled, this,
            [this](bool all) { lblRenameExtension->setText(all ? QStringLiteral(".*") : QStringLiteral(".mp3")); });

    txtRenameProgress->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(txtRenameProgress, &QWidget::customContextMenuRequested, this, &frmMain::txtRenameProgress_ContextMenu);
    // Ctrl+Z here undoes the newest rename run, whatever was tagged since.
    auto* undo = new QShortcut(QKeySequence::Undo, frameMain[4], nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(undo, &QShortcut::activated, this, [this] { UndoNewest(TaggerModule::RunKind::Rename); });
}

void frmMain::FillRenameFormats()
{
    // The list the batch view offers: one list of formats for both ways.
    for (int i = 0; i < cboNameFormats->count(); ++i)
        cboRenameFormats->addItem(cboNameFormats->itemText(i));
    cboRenameFormats->setCurrentIndex(0);
}

void frmMain::btnRenameView_Click()
{
    // The directory just tagged is the one most likely renamed next.
    if (txtRenameDir->text().isEmpty())
        txtRenameDir->setText(txtFile[2]->text());
    for (QFrame* view : frameMain)
        if (view != frameMain[4])
            view->hide();
    frameMain[4]->show();
    // The button that was clicked is hidden now: the keyboard goes on in the view.
    txtRenameDir->setFocus();
}

void frmMain::btnRenameBrowse_Click()
{
    // A picker closed without a choice leaves the box as it was.
    const QString chosen = ui_.SelectFolder(this);
    if (!chosen.isEmpty())
        txtRenameDir->setText(chosen);
}

void frmMain::cboRenameFormats_KeyPress(int keyAscii)
{
    if (keyAscii != KeyEnter)
        return;
    const QString text = cboRenameFormats->currentText();
    if (cboRenameFormats->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    // Only a format that can name files is kept for later.
    if (!RenameFormatUsable(TaggerModule::RenameRun(RenameViewSettings())))
        return;
    std::string message;
    if (TaggerModule::AddFormatWithResult(settings_, text.toStdU16String(), &message) ==
        TaggerModule::AddFormatResult::Refused)
        return;
    cboRenameFormats->addItem(text);
    cboNameFormats->addItem(text);
}

TaggerModule::RenameSettings frmMain::RenameViewSettings() const
{
    TaggerModule::RenameSettings settings;
    settings.directory = NativePath(txtRenameDir->text());
    settings.format = cboRenameFormats->currentText().toStdU16String();
    settings.bAllFiles = chkRenameAllFiles->checkState() == Qt::Checked;
    settings.bSubDirs = chkRenameSubDirs->checkState() == Qt::Checked;
    settings.fileSystem = fileSystem_;
    return settings;
}

bool frmMain::RenameFormatUsable(const TaggerModule::RenameRun& run)
{
    const std::string problem = run.Problem();
    if (problem.empty())
        return true;
    ui_.ShowMessage(this,
                    Rename::tr("Files cannot be named by \"%1\": %2.")
                        .arg(cboRenameFormats->currentText(), QString::fromStdString(problem)),
                    Rename::tr("Rename"), UiServices::Icon::Warning);
    return false;
}

void frmMain::btnStartRenaming_Click()
{
    // While a rename goes the button stops it; a batch run is not this button's.
    if (running_) {
        if (renaming_)
            StopRun();
        return;
    }
    StartRename(RenameViewSettings());
}

void frmMain::btnRenamePreview_Click()
{
    if (running_)
        return;
    TaggerModule::RenameSettings settings = RenameViewSettings();
    if (!RenameFormatUsable(TaggerModule::RenameRun(settings)))
        return;
    frmPreview::Texts texts;
    texts.heading = Rename::tr("The names \"Start Renaming...\" would give the files of %1, before anything is renamed:")
                        .arg(txtRenameDir->text());
    texts.start = StartRenamingText();
    texts.widths = RenamePreviewWidths();
    frmPreview preview(this, texts, RenamePreviewColumns(),
                       [&settings](PreviewFeed& feed) { return FillRenamePreview(settings, feed); });
    if (RunModalDialog(preview, this) == QDialog::Accepted && !closing_)
        StartRename(std::move(settings));
}

void frmMain::ShowRunning(bool running)
{
    // The buttons of the kind of run that goes stop it; the other kind's wait.
    if (renaming_) {
        btnStartTagging->setEnabled(!running);
        btnPreview->setEnabled(!running);
    } else {
        btnStartRenaming->setEnabled(!running);
        btnRenamePreview->setEnabled(!running);
    }
}

void frmMain::StartRename(TaggerModule::RenameSettings settings)
{
    TaggerModule::RenameRun run(settings);
    if (!RenameFormatUsable(run))
        return;
    running_ = true;
    renaming_ = true;
    stopAsked_ = false;
    btnStartRenaming->setText(StopRenamingText());
    btnRenamePreview->setEnabled(false);
    ShowRunning(true);
    renameSink_->StartRun(settings.directory);
    // Told on the thread the files are renamed on; shown after the file in hand.
    run.OnJournalProblem([sink = renameSink_.get()](const std::string& where, std::string_view reason,
                                                    std::uint64_t recorded) { sink->JournalProblem(where, reason, recorded); });

    run.Run(*renameSink_);
    shownRenameRun_ = run.RunId();
    renameSink_->EndRun();

    ShowRunning(false);
    running_ = false;
    renaming_ = false;
    btnStartRenaming->setText(StartRenamingText());
    btnRenamePreview->setEnabled(true);
    // A window on its way out keeps the log as the walk left it.
    if (!closing_) {
        if (stopAsked_) {
            const QString last = renameSink_->LastFile();
            renameLog_->AppendNote(last.isEmpty() ? Rename::tr("Stopped by the user before the first file.")
                                                  : Rename::tr("Stopped by the user after %1.").arg(last));
        }
        if (renameSink_->Counts().Files() > 0)
            renameLog_->AppendNote(renameSink_->Counts().Text());
    }
    stopAsked_ = false;
    renameLog_->Flush();
    renameLog_->ShowEnd();
    // A line starts with its file: the log shows that rather than the end of
    // the counts, which are wider than the box.
    txtRenameProgress->horizontalScrollBar()->setValue(0);
}

void frmMain::txtRenameProgress_ContextMenu(const QPoint& place)
{
    std::unique_ptr<QMenu> menu(txtRenameProgress->createStandardContextMenu());
    menu->setObjectName(QStringLiteral("mnuRenameProgress"));
    menu->addSeparator();
    QAction* undo = menu->addAction(Rename::tr("Undo This Run..."));
    undo->setObjectName(QStringLiteral("mnuUndoThisRenameRun"));
    undo->setEnabled(!shownRenameRun_.empty());
    connect(undo, &QAction::triggered, this, [this] { UndoRunAfterQuestion(shownRenameRun_); });
    menu->exec(txtRenameProgress->viewport()->mapToGlobal(place));
}

}  // namespace VarnelloUi
