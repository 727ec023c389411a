#pragma once

#include "batch/TagAllFiles.h"
#include "mpeginfo/FrameHeader.h"
#include "tag/MP3Tag.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Platform {
class SettingsStore;
}

namespace Ui {

class UiServices;
class PictureBox;
class LinkLabel;
class Line;

// The main window: the logo, the menu buttons and the four views stacked in one place.
class frmMain : public QWidget {
    Q_OBJECT
public:
    // How often at most the progress log is handed new lines during a run.
    static constexpr int LogFlushMilliseconds = 50;

    frmMain(Platform::SettingsStore& settings, UiServices& ui);
    ~frmMain() override;

    // Walks one directory with the given options, logging into txtProgress.
    void TagAllFiles(const TaggerModule::BatchOptions& options, const std::string& strPath);

    // True from the moment the window accepted its close.
    bool IsClosing() const { return closing_; }

    // Top level.
    PictureBox* picLogo = nullptr;
    std::array<QPushButton*, 3> btnMenu{};
    QPushButton* Command1 = nullptr;
    std::array<QFrame*, 4> frameMain{};
    std::array<QLineEdit*, 3> txtFile{};
    std::array<QPushButton*, 3> btnBrowse{};

    // View 0, file information.
    QLabel* lblFile = nullptr;
    Line* Line3 = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* txtInfo = nullptr;

    // View 1, tag editor.
    QLabel* Label2 = nullptr;
    Line* Line1 = nullptr;
    QLabel* lblTagArtist = nullptr;
    QLabel* lblTagTitle = nullptr;
    QLabel* lblTagAlbum = nullptr;
    QLabel* lblTagComment = nullptr;
    QLabel* lblTagYear = nullptr;
    QLabel* lblTagGenre = nullptr;
    QLineEdit* txtTagArtist = nullptr;
    QLineEdit* txtTagTitle = nullptr;
    QLineEdit* txtTagAlbum = nullptr;
    QLineEdit* txtTagComment = nullptr;
    QLineEdit* txtTagYear = nullptr;
    QComboBox* cboTagGenre = nullptr;
    QPushButton* btnTagWrite = nullptr;
    PictureBox* Picture1 = nullptr;
    PictureBox* Picture2 = nullptr;

    // View 2, batch.
    QLabel* Label3 = nullptr;
    Line* Line2 = nullptr;
    QLabel* lblNameFormat = nullptr;
    QComboBox* cboNameFormats = nullptr;
    QLabel* Label12 = nullptr;
    QCheckBox* chkTruncLastSpace = nullptr;
    QCheckBox* chkAllFiles = nullptr;
    QCheckBox* chkTrimSpaces = nullptr;
    QCheckBox* chkSubDirs = nullptr;
    QPushButton* btnStartTagging = nullptr;
    QCheckBox* chkComment = nullptr;
    QLineEdit* txtComment = nullptr;
    QPlainTextEdit* txtProgress = nullptr;

    // View 3, welcome.
    QLabel* lblWelcome = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    LinkLabel* Label7 = nullptr;
    LinkLabel* Label8 = nullptr;
    LinkLabel* Label9 = nullptr;

signals:
    // The exit window has unloaded itself: no window of the program is left.
    void programEnded();

public:
    // The selected entry of cboNameFormats, -1 once the user typed into it.
    int NameFormatIndex() const { return nameFormatIndex_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The progress log as the walk sees it. Lines are gathered and handed to
    // the box in batches; a reset throws away the lines still waiting.
    class LogSink : public TaggerModule::BatchSink {
    public:
        explicit LogSink(frmMain& form);
        void ReplaceLog(std::u16string_view text) override;
        void AppendLogLine(std::u16string_view line) override;
        bool LogIs(std::u16string_view text) const override;
        bool Yield() override;
        void Flush();

    private:
        frmMain& form_;
        QStringList pending_;
        QTimer flushTimer_;
    };

    void CreateTopLevel();
    void CreateInfoView();
    void CreateEditorView();
    void CreateBatchView();
    void CreateWelcomeView();
    void SetTabOrder();

    void Form_Load();
    void btnMenu_Click(int index);
    void picLogo_DblClick();
    void Command1_Click();
    void Label_Click(LinkLabel* label);
    void btnBrowse_Click(int index);
    void txtFile_KeyPress(int index, int keyAscii);
    void btnStartTagging_Click();
    void cboNameFormats_KeyPress(int keyAscii);
    void btnTagWrite_Click();
    void ShowFileInfo(const TaggerModule::FrameHeader& header, const TaggerModule::MP3Tag& tag);

    Platform::SettingsStore& settings_;
    UiServices& ui_;
    LogSink log_;
    bool closing_ = false;
    bool shownOnce_ = false;
    int nameFormatIndex_ = -1;
};

}  // namespace Ui
