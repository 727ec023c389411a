#pragma once

#include <QCoreApplication>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace VarnelloUi {

// The context of the main window's control texts in the translations.
class Layout {
    Q_DECLARE_TR_FUNCTIONS(VarnelloUi::Layout)
};

class PictureBox;
class LinkLabel;
class Line;
class LogView;

// The controls of the main window, under the names they have in its layout
// tables; the object name of each is the same, with "(i)" for an index.
struct frmMainControls {
    // Top level.
    PictureBox* picLogo = nullptr;
    std::array<QPushButton*, 3> btnMenu{};
    QPushButton* Command1 = nullptr;
    // frameMain(4) is beyond the four views of the layout: the rename view.
    std::array<QFrame*, 5> frameMain{};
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
    // Beyond the fixed layout's controls: values from each file's ID3v2 or
    // APE tag instead of its name, in the room below "Start Tagging...".
    QCheckBox* chkFromTags = nullptr;
    QPushButton* btnStartTagging = nullptr;
    QPushButton* btnPreview = nullptr;  // beyond the layout tables: what a run would write, before it does
    // Beyond the layout tables: beside chkTruncLastSpace, in the room its text
    // leaves; checked and disabled while the format is an extended one.
    QCheckBox* chkWholeSeparators = nullptr;
    // Beyond them too, below "Preview...": the way to the rename view.
    QPushButton* btnRenameView = nullptr;
    QCheckBox* chkComment = nullptr;
    QLineEdit* txtComment = nullptr;
    LogView* txtProgress = nullptr;

    // View 3, welcome.
    QLabel* lblWelcome = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    LinkLabel* Label7 = nullptr;
    LinkLabel* Label8 = nullptr;
    LinkLabel* Label9 = nullptr;

    // View 4, rename: each file named from its tag, laid out as the batch
    // view is.
    QLabel* lblRenameDir = nullptr;
    QLineEdit* txtRenameDir = nullptr;
    QPushButton* btnRenameBrowse = nullptr;
    Line* Line4 = nullptr;
    QLabel* lblRenameFormat = nullptr;
    QComboBox* cboRenameFormats = nullptr;
    QLabel* lblRenameExtension = nullptr;
    QCheckBox* chkRenameSubDirs = nullptr;
    QCheckBox* chkRenameAllFiles = nullptr;
    QPushButton* btnStartRenaming = nullptr;
    QPushButton* btnRenamePreview = nullptr;
    QLabel* lblRenameHint = nullptr;
    LogView* txtRenameProgress = nullptr;
};

// Creates every control of the main window in its place, with its settings and
// the focus order; the window's handlers are connected by the window itself.
void CreateMainLayout(QWidget& form, frmMainControls& c);

}  // namespace VarnelloUi
