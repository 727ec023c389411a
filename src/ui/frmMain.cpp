#include "ui/frmMain.h"

#include "batch/BatchRun.h"
#include "batch/Formats.h"
#include "journal/Journal.h"
#include "journal/Undo.h"
#include "pattern/NameFormat.h"
#include "pattern/PathFormat.h"
#include "platform/JournalStore.h"
#include "mpeginfo/Report.h"
#include "othertags/TagRecord.h"
#include "platform/Path.h"
#include "platform/Settings.h"
#include "platform/Utf.h"
#include "tag/TagFile.h"
#include "tag/Track.h"
#include "ui/Controls.h"
#include "ui/Texts.h"
#include "ui/UiServices.h"
#include "ui/LogBatcher.h"
#include "ui/LogView.h"
#include "ui/RunSink.h"
#include "ui/RenameLog.h"
#include "ui/UndoText.h"
#include "ui/Accessible.h"
#include "ui/BatchPreview.h"
#include "ui/Warnings.h"
#include "ui/frmPreview.h"
#include "ui/frmSplashOut.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <utility>
#include <vector>

namespace VarnelloUi {

namespace {

std::u16string ToU16(const QString& text)
{
    return text.toStdU16String();
}

// Paths go to the file layer as the platform layer's own bytes (UTF-8 on both
// systems; QFile::encodeName would give ANSI bytes on Windows).
std::string NativePath(const QString& text)
{
    return Platform::PathFromText(ToU16(text));
}

constexpr int KeyEnter = 13;

constexpr int DefaultFontStretch = 96;  // percent


// A box shows a fixed-width field up to its first NUL.
template <std::size_t N>
QString UpToNul(const TaggerModule::FixedText<N>& field)
{
    const std::u16string_view view = field.View();
    return FromU16(view.substr(0, std::min(view.find(u'\0'), view.size())));
}

}  // namespace

frmMain::frmMain(Platform::SettingsStore& settings, UiServices& ui)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings),
      ui_(ui)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Texts::AppTitle);
    setWindowIcon(ProgramIcon());
    // The window's default font: Arial 8 pt, a little narrower, as the font
    // the layout was drawn for is narrower than Arial; so the longest label
    // ("File Name Format:") keeps a gap before its combo box.
    QFont font = NamedFont(QStringLiteral("Arial"), 8);
    font.setStretch(DefaultFontStretch);
    setFont(font);
    setFixedSize(Px(6675), Px(5655));

    InstallAccessibility();
    CreateMainLayout(*this, *this);
    // The walk goes on while the window stays open and nobody asked it to stop.
    log_ = std::make_unique<LogBatcher>(*txtProgress, [this] { return !closing_ && !stopAsked_; });
    runSink_ = std::make_unique<RunSink>(*log_, *this);
    renameLog_ = std::make_unique<LogBatcher>(*txtRenameProgress, [this] { return !closing_ && !stopAsked_; });
    renameSink_ = std::make_unique<RenameSink>(*renameLog_, *runSink_);
    ConnectHandlers();
    ConnectRenameHandlers();

    Form_Load();
}

frmMain::~frmMain() = default;

void frmMain::ConnectHandlers()
{
    connect(picLogo, &PictureBox::doubleClicked, this, &frmMain::picLogo_DblClick);
    // The keyboard's way to the hidden view: Enter or Space on the focused logo.
    picLogo->SetActivatable(true);
    connect(picLogo, &PictureBox::activated, this, &frmMain::picLogo_DblClick);
    for (int i = 0; i < 3; ++i) {
        connect(btnMenu[i], &QPushButton::clicked, this, [this, i] { btnMenu_Click(i); });
        txtFile[i]->installEventFilter(this);
        connect(btnBrowse[i], &QPushButton::clicked, this, [this, i] { btnBrowse_Click(i); });
    }
    connect(Command1, &QPushButton::clicked, this, &frmMain::Command1_Click);
    connect(btnTagWrite, &QPushButton::clicked, this, &frmMain::btnTagWrite_Click);

    cboNameFormats->installEventFilter(this);
    connect(cboNameFormats, &QComboBox::activated, this, [this](int index) { nameFormatIndex_ = index; });
    connect(cboNameFormats->lineEdit(), &QLineEdit::textEdited, this, [this] { nameFormatIndex_ = -1; });
    connect(btnStartTagging, &QPushButton::clicked, this, &frmMain::btnStartTagging_Click);
    connect(cboNameFormats, &QComboBox::editTextChanged, this, [this] { ShowWholeSeparators(); });
    connect(chkWholeSeparators, &QCheckBox::toggled, this, [this](bool checked) {
        if (chkWholeSeparators->isEnabled())
            wholeSeparators_ = checked;
    });
    connect(btnPreview, &QPushButton::clicked, this, &frmMain::btnPreview_Click);
    // Escape stops a run; with none going, it closes the tips window (which a
    // desktop without a window manager gives no other way out).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &frmMain::Escape_Pressed);
    // Values from the tags need no name format: the box says so by being off.
    connect(chkFromTags, &QCheckBox::toggled, this, [this](bool fromTags) {
        cboNameFormats->setEnabled(!fromTags);
        lblNameFormat->setEnabled(!fromTags);
        ShowWholeSeparators();
    });

    for (LinkLabel* link : {Label7, Label8, Label9})
        connect(link, &LinkLabel::clicked, this, [this, link] { Label_Click(link); });

    // Undo: the log's menu undoes the run it shows; Ctrl+Z the newest run in
    // the batch view, the newest write in the tag editor.
    txtProgress->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(txtProgress, &QWidget::customContextMenuRequested, this, &frmMain::txtProgress_ContextMenu);
    auto* undoBatch = new QShortcut(QKeySequence::Undo, frameMain[2], nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(undoBatch, &QShortcut::activated, this, [this] { UndoNewest(std::nullopt); });
    auto* undoEditor = new QShortcut(QKeySequence::Undo, frameMain[1], nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(undoEditor, &QShortcut::activated, this, [this] { UndoNewest(TaggerModule::RunKind::SingleFile); });
}

void frmMain::txtProgress_ContextMenu(const QPoint& place)
{
    std::unique_ptr<QMenu> menu(txtProgress->createStandardContextMenu());
    menu->setObjectName(QStringLiteral("mnuProgress"));
    menu->addSeparator();
    QAction* undo = menu->addAction(tr("Undo This Run..."));
    undo->setObjectName(QStringLiteral("mnuUndoThisRun"));
    undo->setEnabled(!shownRun_.empty());
    connect(undo, &QAction::triggered, this, [this] { UndoRunAfterQuestion(shownRun_); });
    menu->exec(txtProgress->viewport()->mapToGlobal(place));
}

void frmMain::UndoNewest(std::optional<TaggerModule::RunKind> kind)
{
    Platform::Error error = Platform::Error::None;
    for (const TaggerModule::RunSummary& run : TaggerModule::ListRuns(Platform::DefaultJournalDirectory(), error)) {
        // A run that recorded nothing has nothing to undo, and nothing of it is known.
        if (!run.Undone && !run.NotRecorded && (!kind || run.Header.Kind == *kind)) {
            UndoRunAfterQuestion(run.Id);
            return;
        }
    }
    ui_.ShowMessage(this, UndoResultText({}), tr("Undo"), UiServices::Icon::Information);
}

void frmMain::UndoRunAfterQuestion(const std::string& runId)
{
    const std::string directory = Platform::DefaultJournalDirectory();
    Platform::Error error = Platform::Error::None;
    const auto runs = TaggerModule::ListRuns(directory, error);
    const auto run = std::find_if(runs.begin(), runs.end(), [&](const auto& r) { return r.Id == runId; });
    if (run == runs.end()) {
        TaggerModule::UndoResult missing;
        missing.Status = TaggerModule::UndoStatus::NoSuchRun;
        ui_.ShowMessage(this, UndoResultText(missing), tr("Undo"), UiServices::Icon::Warning);
        return;
    }
    // Nothing to ask about: said at once. (A run only partly put back is asked
    // about again: its other files are tried once more.)
    if (run->Undone && run->Restored >= run->Files) {
        TaggerModule::UndoResult undone;
        undone.Status = TaggerModule::UndoStatus::AlreadyUndone;
        ui_.ShowMessage(this, UndoResultText(undone), tr("Undo"), UiServices::Icon::Information);
        return;
    }
    if (!ui_.AskYesNo(this, UndoQuestion(*run), tr("Undo")))
        return;
    const TaggerModule::UndoResult result = TaggerModule::UndoRun(directory, runId, false);
    // The editor shows the file it was given back: the boxes held what the
    // undo took away, and "Write Tag..." would write it again.
    const std::string shown = NativePath(txtFile[1]->text());
    const bool editorFileBack = !shown.empty() && std::any_of(result.Entries.begin(), result.Entries.end(), [&](const auto& entry) {
        return entry.Path == shown && (entry.Outcome == TaggerModule::EntryOutcome::Restored ||
                                       entry.Outcome == TaggerModule::EntryOutcome::AlreadyAsBefore);
    });
    if (editorFileBack)
        LoadFile(1, txtFile[1]->text());
    ui_.ShowMessage(this, UndoResultText(result), tr("Undo"),
                    UndoWentWell(result) ? UiServices::Icon::Information : UiServices::Icon::Warning);
}

void frmMain::Form_Load()
{
    CentreOnScreen(this);
    lblWelcome->setText(Texts::JoinLines(Texts::WelcomeLines()));

    std::string message;
    TaggerModule::WriteDefaultFormats(settings_, &message);

    for (int i = 0; i <= 255; ++i)
        cboTagGenre->addItem(QString::number(i));
    cboTagGenre->setCurrentIndex(0);

    for (const std::u16string& format : TaggerModule::ListFormats(settings_))
        cboNameFormats->addItem(FromU16(format));
    cboNameFormats->setCurrentIndex(0);
    nameFormatIndex_ = cboNameFormats->currentIndex();
    FillRenameFormats();

    picLogo->setFocus();
}

void frmMain::BecomeUsable()
{
    raise();
    activateWindow();
    // Disabling the window took the focus from its controls; the window
    // manager may activate the window only later, and then the focus goes to
    // the control that holds it now.
    picLogo->setFocus(Qt::ActiveWindowFocusReason);
}

void frmMain::btnMenu_Click(int index)
{
    // The focus leaves first, so that it never rests in a view about to be hidden.
    picLogo->setFocus();
    for (QFrame* view : frameMain)
        view->hide();
    frameMain[index]->show();
    if (index == 2)
        ui_.ShowTips(this);
}

void frmMain::picLogo_DblClick()
{
    for (std::size_t i = 1; i < frameMain.size(); ++i)
        frameMain[i]->hide();
    frameMain[0]->show();
    txtInfo->setPlainText(Texts::JoinLines(Texts::NoteLines()));
}

void frmMain::Command1_Click()
{
    picLogo->setFocus();
}

void frmMain::Label_Click(LinkLabel* label)
{
    ui_.OpenUrl(label->text());
}

void frmMain::btnBrowse_Click(int index)
{
    switch (index) {
    case 0:
    case 1:
        LoadFile(index, ui_.SelectMp3File(this, txtFile[index]->text()));
        break;
    case 2:
        txtFile[2]->setText(ui_.SelectFolder(this));
        break;
    default:
        break;
    }
}

void frmMain::LoadFile(int index, const QString& path)
{
    txtFile[index]->setText(path);
    if (index == 0) {
        TaggerModule::FrameHeader header;
        TaggerModule::MP3Tag tag;
        TaggerModule::ReadFrameHeader(NativePath(path), header);
        TaggerModule::ReadTag(NativePath(path), tag);
        ShowFileInfo(header, tag);
        return;
    }
    TaggerModule::MP3Tag tag;
    TaggerModule::ReadTag(NativePath(path), tag);
    txtTagArtist->setText(UpToNul(tag.Artist));
    txtTagTitle->setText(UpToNul(tag.Title));
    txtTagAlbum->setText(UpToNul(tag.Album));
    txtTagYear->setText(UpToNul(tag.Year));
    txtTagComment->setText(UpToNul(tag.Comment));
    cboTagGenre->setCurrentIndex(std::clamp<int>(tag.Genre, 0, cboTagGenre->count() - 1));
}

void frmMain::OpenAtStart(const QString& path)
{
    if (path.isEmpty())
        return;
    if (QFileInfo(path).isDir()) {
        btnMenu_Click(2);
        txtFile[2]->setText(path);
    } else {
        btnMenu_Click(1);
        LoadFile(1, path);
    }
}

bool frmMain::DropOnPathBox(int index, QEvent* event)
{
    // One local file on the file boxes, one directory on the batch and rename views' boxes.
    auto droppedPath = [index](const QMimeData* data) -> QString {
        if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
            return {};
        const QString path = data->urls().first().toLocalFile();
        const bool wantsDirectory = index == 2 || index == 4;
        return QFileInfo(path).isDir() == wantsDirectory ? QDir::toNativeSeparators(QDir::cleanPath(path)) : QString();
    };
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedPath(drag->mimeData()).isEmpty())
            return false;  // text is dropped as the box always takes it
        drag->acceptProposedAction();
        return true;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = droppedPath(drop->mimeData());
    if (path.isEmpty())
        return false;
    drop->acceptProposedAction();
    if (index == 2)
        txtFile[2]->setText(path);
    else if (index == 4)
        txtRenameDir->setText(path);
    else
        LoadFile(index, path);
    return true;
}

void frmMain::txtFile_KeyPress(int index, int keyAscii)
{
    if (index != 0 || keyAscii != KeyEnter)
        return;
    const std::string path = NativePath(txtFile[0]->text());
    TaggerModule::FrameHeader header;
    TaggerModule::MP3Tag tag;
    TaggerModule::ReadFrameHeader(path, header);
    TaggerModule::ReadTag(path, tag);
    ShowFileInfo(header, tag);
}

void frmMain::ShowFileInfo(const TaggerModule::FrameHeader& header, const TaggerModule::MP3Tag& tag)
{
    QStringList lines;
    for (const std::u16string& line : TaggerModule::FileInfoReport(header, tag))
        lines << FromU16(line);
    txtInfo->setPlainText(lines.join(QLatin1Char('\n')));
}

bool frmMain::EditorWriteConfirmed()
{
    const QStringList notes = NotStoredAsTyped({
        {FieldName("artist"), txtTagArtist->text(), 30},
        {FieldName("title"), txtTagTitle->text(), 30},
        {FieldName("album"), txtTagAlbum->text(), 30},
        {FieldName("comment"), txtTagComment->text(), 30},
        {FieldName("year"), txtTagYear->text(), 4},
    });
    if (notes.isEmpty())
        return true;
    return ui_.AskYesNo(this,
                        tr("Not every value will be stored as typed:\n\n%1\n\nWrite the tag anyway?")
                            .arg(notes.join(QLatin1Char('\n'))),
                        tr("Write Tag"));
}

void frmMain::btnTagWrite_Click()
{
    if (!EditorWriteConfirmed())
        return;
    TaggerModule::MP3Tag tag;
    tag.Album = ToU16(txtTagAlbum->text());
    tag.Artist = ToU16(txtTagArtist->text());
    tag.Comment = ToU16(txtTagComment->text());
    tag.Genre = static_cast<std::int16_t>(cboTagGenre->currentText().toShort());
    tag.Title = ToU16(txtTagTitle->text());
    tag.Year = ToU16(txtTagYear->text());

    const std::string path = NativePath(txtFile[1]->text());
    // The text boxes cannot show an ID3v1.1 track number; the file's own one
    // stays, and a comment that takes its place drops it only when the user says so.
    TaggerModule::MP3Tag previous;
    if (TaggerModule::ReadTag(path, previous) == 0 && previous.HasTag) {
        TaggerModule::KeepTrack(previous, tag);
        const int track = TaggerModule::TrackOf(previous);
        if (track != 0 && TaggerModule::TrackOf(tag) == 0 &&
            !ui_.AskYesNo(this,
                          tr("The comment is longer than 28 characters and takes the place of the "
                             "file's track number %1.\n\nWrite the tag without the track number?")
                              .arg(track),
                          tr("Write Tag")))
            return;
    }

    // Journalled so that the write can be undone; a journal problem changes nothing here.
    TaggerModule::Journal journal(TaggerModule::RunKind::SingleFile, path);
    const bool written = TaggerModule::WriteTagDetailed(path, tag, &journal) == Platform::Error::None;
    journal.Finish();
    if (!written) {
        ui_.ShowMessage(this, tr("Error writing MP3 Tag."), tr("Error!"),
                        UiServices::Icon::Warning);
        return;
    }
    ui_.ShowMessage(this, tr("Tag has been written."), tr("Success!"),
                    UiServices::Icon::Information);
    // What other programs will read otherwise, told after the write's own message.
    QStringList warnings;
    for (const std::string& warning : TaggerModule::WarningsForWrite(path, tag, true))
        warnings << WarningSentence(warning);
    if (!warnings.isEmpty())
        ui_.ShowMessage(this, warnings.join(QLatin1Char('\n')), tr("Warning!"),
                        UiServices::Icon::Warning);
}

void frmMain::btnStartTagging_Click()
{
    // A second click during a run stops it, where it would start a run of
    // its own inside the first one.
    if (running_) {
        if (!renaming_)
            StopRun();
        return;
    }
    StartRun(BatchViewSettings());
}

void frmMain::StopRun()
{
    if (running_)
        stopAsked_ = true;
}

void frmMain::Escape_Pressed()
{
    if (running_)
        StopRun();
    else if (frameMain[2]->isVisible() || frameMain[4]->isVisible())
        ui_.CloseTips();
}

void frmMain::btnPreview_Click()
{
    if (running_)
        return;
    TaggerModule::BatchSettings settings = BatchViewSettings();
    frmPreview::Texts texts;
    texts.heading = tr("What \"%1\" would write into each file of %2, before anything is written:")
                        .arg(Layout::tr("Start Tagging..."), txtFile[2]->text());
    texts.title = tr("Preview");
    texts.start = Layout::tr("Start Tagging...");
    texts.notes = FormatNotes(settings);
    texts.widths = BatchPreviewWidths();
    frmPreview preview(this, texts, BatchPreviewColumns(),
                       [&settings](PreviewFeed& feed) { return FillBatchPreview(settings, feed); });
    if (RunModalDialog(preview, this) == QDialog::Accepted && !closing_)
        StartRun(std::move(settings));
}

QStringList frmMain::FormatNotes(const TaggerModule::BatchSettings& settings)
{
    // A run from the tags reads no format.
    if (settings.bFromTags)
        return {};
    return FormatWarningTexts(settings.format, TaggerModule::ReadsExtended(settings.format, settings.bWholeSeparators));
}

TaggerModule::BatchSettings frmMain::BatchViewSettings() const
{
    TaggerModule::BatchSettings settings;
    // A typed format, not picked from the list, is used as it stands.
    const int index = nameFormatIndex_;
    const QString format = index >= 0 ? cboNameFormats->itemText(index) : cboNameFormats->currentText();
    settings.directory = NativePath(txtFile[2]->text());
    settings.format = ToU16(format);
    settings.bAllFiles = chkAllFiles->checkState() == Qt::Checked;
    settings.bTruncLastSpace = chkTruncLastSpace->checkState() == Qt::Checked;
    settings.bTrimSpaces = chkTrimSpaces->checkState() == Qt::Checked;
    settings.bSubDirs = chkSubDirs->checkState() == Qt::Checked;
    settings.bFromTags = chkFromTags->checkState() == Qt::Checked;
    settings.bSetComment = chkComment->checkState() == Qt::Checked;
    settings.bWholeSeparators = chkWholeSeparators->checkState() == Qt::Checked;
    settings.strComment = ToU16(txtComment->text());
    settings.withWarnings = true;  // shown under each file's line
    settings.fileSystem = fileSystem_;
    return settings;
}

void frmMain::StartRun(TaggerModule::BatchSettings settings)
{
    running_ = true;
    stopAsked_ = false;
    btnStartTagging->setText(Layout::tr("Stop Tagging"));
    btnPreview->setEnabled(false);
    ShowRunning(true);
    // A run from the tags reads no format, and leaves alone the files without tags.
    runSink_->StartRun(FormatNotes(settings));
    log_->CountLeftAlone(settings.bFromTags);

    TaggerModule::BatchRun run(std::move(settings));
    run.Run(*runSink_);
    shownRun_ = run.RunId();
    runSink_->EndRun();

    running_ = false;
    btnStartTagging->setText(Layout::tr("Start Tagging..."));
    btnPreview->setEnabled(true);
    ShowRunning(false);
    // A window on its way out keeps the log as the walk left it.
    if (!closing_) {
        if (stopAsked_) {
            const QString last = runSink_->LastFile();
            log_->AppendNote(last.isEmpty() ? tr("Stopped by the user before the first file.")
                                            : tr("Stopped by the user after %1.").arg(last));
        }
        // The counts, where a screen reader and the keyboard find them too.
        if (log_->Files() > 0)
            log_->AppendNote(log_->CountsText());
    }
    stopAsked_ = false;
    log_->Flush();
    log_->ShowEnd();
}

void frmMain::TagAllFiles(const TaggerModule::BatchOptions& options, const std::string& strPath)
{
    TaggerModule::TagAllFiles(options, strPath, *runSink_);
    log_->Flush();
}

void frmMain::ShowWholeSeparators()
{
    // Only a plain format read from the name leaves the choice to the user.
    const bool extended = TaggerModule::IsExtendedFormat(ToU16(cboNameFormats->currentText()));
    const bool choice = !extended && chkFromTags->checkState() != Qt::Checked;
    // The box changes only while disabled, so that its own toggle is never taken for the user's.
    chkWholeSeparators->setEnabled(false);
    chkWholeSeparators->setChecked(extended || wholeSeparators_);
    chkWholeSeparators->setEnabled(choice);
}

void frmMain::cboNameFormats_KeyPress(int keyAscii)
{
    if (keyAscii != KeyEnter || nameFormatIndex_ != -1)
        return;
    const QString text = cboNameFormats->currentText();
    std::string message;
    // A store that cannot be written still lists the format for this run; only a
    // full list refuses it.
    if (TaggerModule::AddFormatWithResult(settings_, ToU16(text), &message) == TaggerModule::AddFormatResult::Refused)
        return;
    cboNameFormats->addItem(text);
    // One list of formats: the rename view offers it too.
    cboRenameFormats->addItem(text);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop) {
        for (int i = 0; i < 3; ++i)
            if (watched == txtFile[i] && DropOnPathBox(i, event))
                return true;
        if (watched == txtRenameDir && DropOnPathBox(4, event))
            return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int keyAscii = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) ? KeyEnter : 0;
        if (keyAscii != 0) {
            if (watched == cboNameFormats || watched == cboRenameFormats) {
                if (watched == cboNameFormats)
                    cboNameFormats_KeyPress(keyAscii);
                else
                    cboRenameFormats_KeyPress(keyAscii);
                // Qt's own Enter in an editable combo box would select the entry whose
                // text matches, the one just added among them; this box keeps the
                // typed text and no selection.
                return true;
            }
            for (int i = 0; i < 3; ++i)
                if (watched == txtFile[i])
                    txtFile_KeyPress(i, keyAscii);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A window manager tells the frame's size only after the window is mapped:
    // centre once more by the outer size when it first shows a frame.
    if (shownOnce_ && !centredWithFrame_ && frameGeometry().size() != size()) {
        centredWithFrame_ = true;
        CentreOnScreen(this);
    }
}

void frmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The border is known only once the window is shown: centre again by the outer size.
    if (!shownOnce_) {
        shownOnce_ = true;
        CentreOnScreen(this);
    }
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // While the splash is up the window takes no input, its close included.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    if (closing_) {
        event->accept();
        return;
    }
    // A file being written is finished first; the close comes at the walk's next yield.
    if (runSink_->HoldClose()) {
        event->ignore();
        return;
    }
    closing_ = true;
    ui_.CloseTips();
    auto* goodbye = new frmSplashOut();
    connect(goodbye, &frmSplashOut::unloaded, this, &frmMain::programEnded);
    goodbye->show();
    event->accept();
}

}  // namespace VarnelloUi
