#pragma once

#include "batch/BatchRun.h"
#include "batch/TagAllFiles.h"
#include "mpeginfo/FrameHeader.h"
#include "tag/MP3Tag.h"
#include "journal/JournalFormat.h"
#include "rename/RenameRun.h"
#include "ui/frmMainLayout.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

namespace Platform {
class FileSystem;
class SettingsStore;
}

namespace VarnelloUi {

class UiServices;
class LogBatcher;
class RunSink;
class RenameSink;

// The main window: the logo, the menu buttons and the four views stacked in one place.
// Its controls are private: tests and other windows find them by object name.
class frmMain : public QWidget, private frmMainControls {
    Q_OBJECT
public:
    frmMain(Platform::SettingsStore& settings, UiServices& ui);
    ~frmMain() override;

    // Walks one directory with the given options, logging into txtProgress.
    void TagAllFiles(const TaggerModule::BatchOptions& options, const std::string& strPath);

    // After the splash: the window comes to the front and picLogo holds the
    // keyboard focus, whatever the window manager did meanwhile.
    void BecomeUsable();

    // A path given at start: a directory opens the batch view with it, a file
    // the tag editor with its tag loaded, as "Browse..." would.
    void OpenAtStart(const QString& path);

    // True from the moment the window accepted its close.
    bool IsClosing() const { return closing_; }

    // Where batch runs open their files (tests give a slow one); null: the system's.
    void UseFileSystem(Platform::FileSystem* fileSystem) { fileSystem_ = fileSystem; }

    // Whether a batch or rename run is going (its walk yields to the window).
    bool IsRunning() const { return running_; }

signals:
    // The exit window has unloaded itself: no window of the program is left.
    void programEnded();

public:
    // The selected entry of cboNameFormats, -1 once the user typed into it.
    int NameFormatIndex() const { return nameFormatIndex_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectHandlers();

    void Form_Load();
    void btnMenu_Click(int index);
    void picLogo_DblClick();
    void Command1_Click();
    void Label_Click(LinkLabel* label);
    void btnBrowse_Click(int index);
    void txtFile_KeyPress(int index, int keyAscii);
    void btnStartTagging_Click();
    void btnPreview_Click();
    // The batch view's choices, as "Start Tagging..." reads them.
    TaggerModule::BatchSettings BatchViewSettings() const;
    // The format's own warnings for a run or a preview, as it will be read.
    static QStringList FormatNotes(const TaggerModule::BatchSettings& settings);
    void StartRun(TaggerModule::BatchSettings settings);
    // The run stops at its next yield, after the file in hand.
    void StopRun();
    void Escape_Pressed();
    void cboNameFormats_KeyPress(int keyAscii);
    // The whole-separators box follows the format in the box: for an extended
    // format it shows checked and cannot be changed; a run from tags reads
    // no format at all.
    void ShowWholeSeparators();
    void btnTagWrite_Click();
    // Asks before a write that would not store every value as typed; true to write.
    bool EditorWriteConfirmed();
    void LoadFile(int index, const QString& path);
    bool DropOnPathBox(int index, QEvent* event);
    void txtProgress_ContextMenu(const QPoint& place);
    // The newest run not undone yet (of the kind, when one is given).
    void UndoNewest(std::optional<TaggerModule::RunKind> kind);
    void UndoRunAfterQuestion(const std::string& runId);
    void ShowFileInfo(const TaggerModule::FrameHeader& header, const TaggerModule::MP3Tag& tag);

    // The rename view (frmMainRename.cpp).
    void ConnectRenameHandlers();
    void FillRenameFormats();
    void btnRenameView_Click();
    void btnRenameBrowse_Click();
    void cboRenameFormats_KeyPress(int keyAscii);
    void btnStartRenaming_Click();
    void btnRenamePreview_Click();
    void txtRenameProgress_ContextMenu(const QPoint& place);
    // The rename view's choices, as "Start Renaming..." reads them.
    TaggerModule::RenameSettings RenameViewSettings() const;
    // Says why the format cannot name files, if it cannot; true when it can.
    bool RenameFormatUsable(const TaggerModule::RenameRun& run);
    void StartRename(TaggerModule::RenameSettings settings);
    // While a run of one kind goes, the other kind's buttons wait.
    void ShowRunning(bool running);

    Platform::SettingsStore& settings_;
    UiServices& ui_;
    std::unique_ptr<LogBatcher> log_;
    std::unique_ptr<RunSink> runSink_;  // the log, and the waits for each file written
    std::unique_ptr<LogBatcher> renameLog_;
    std::unique_ptr<RenameSink> renameSink_;
    Platform::FileSystem* fileSystem_ = nullptr;
    bool closing_ = false;
    bool running_ = false;
    bool renaming_ = false;  // the run going is a rename run
    bool stopAsked_ = false;
    bool shownOnce_ = false;
    bool centredWithFrame_ = false;
    int nameFormatIndex_ = -1;
    bool wholeSeparators_ = false;  // the user's choice, kept while an extended format holds the box
    std::string shownRun_;  // the journal's id of the run the log shows
    std::string shownRenameRun_;  // the same for the rename view's log

};

}  // namespace VarnelloUi
