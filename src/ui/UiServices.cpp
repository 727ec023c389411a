#include "ui/UiServices.h"

#include "ui/frmHelpPopup.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

namespace VarnelloUi {

// The context of the pickers' texts in the translations.
class Pickers {
    Q_DECLARE_TR_FUNCTIONS(VarnelloUi::Pickers)
};

namespace {

// A dialog is a window of its own and would get the desktop's font: it takes
// the font of the window it belongs to.
void TakeOwnersLook(QWidget& dialog, const QWidget* owner)
{
    if (owner)
        dialog.setFont(owner->window()->font());
}

// The open dialog of the tag editor and the information view. A typed name of a
// file that does not exist is offered for creation; on yes its path is returned
// and nothing is created.
class Mp3FileDialog : public QFileDialog {
public:
    Mp3FileDialog(QWidget* owner, UiServices& ui) : QFileDialog(owner), ui_(ui) {}

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return;
        const QFileInfo info(files.first());
        if (!info.exists() && !info.isSymLink()) {
            const QString question =
                Pickers::tr("%1\nThis file does not exist.\nDo you want to create it?").arg(info.fileName());
            if (!ui_.AskYesNo(this, question, windowTitle()))
                return;
        }
        QFileDialog::accept();
    }

private:
    UiServices& ui_;
};

}  // namespace

int RunModalDialog(QDialog& dialog, QWidget* owner)
{
    const int result = dialog.exec();
    if (owner && owner->window()->isVisible())
        owner->window()->activateWindow();
    return result;
}

void QtUiServices::ShowMessage(QWidget* owner, const QString& text, const QString& title, Icon icon)
{
    QMessageBox box(icon == Icon::Information ? QMessageBox::Information : QMessageBox::Warning, title, text,
                    QMessageBox::Ok, owner);
    TakeOwnersLook(box, owner);
    box.setWindowModality(Qt::WindowModal);
    RunModalDialog(box, owner);
}

bool QtUiServices::AskYesNo(QWidget* owner, const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner);
    TakeOwnersLook(box, owner);
    box.setDefaultButton(QMessageBox::Yes);
    box.setWindowModality(Qt::WindowModal);
    return RunModalDialog(box, owner) == QMessageBox::Yes;
}

QString QtUiServices::StartFolder(const QString& path)
{
    if (path.trimmed().isEmpty())
        return {};
    const QFileInfo given(QDir::fromNativeSeparators(path));
    QString folder = given.isDir() ? given.absoluteFilePath() : given.absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString above = QFileInfo(folder).absolutePath();
        if (above == folder)
            return {};
        folder = above;
    }
    return QDir::cleanPath(folder);
}

QString QtUiServices::SelectMp3File(QWidget* owner, const QString& near)
{
    Mp3FileDialog dialog(owner, *this);
    const QString start = StartFolder(near);
    if (!start.isEmpty()) {
        dialog.setDirectory(start);
        // The file in the box, when it is there, is the one offered.
        const QFileInfo file(QDir::fromNativeSeparators(near));
        if (file.isFile() && QDir::cleanPath(file.absolutePath()) == start)
            dialog.selectFile(file.fileName());
    }
    TakeOwnersLook(dialog, owner);
    dialog.setWindowTitle(Pickers::tr("Select Mp3 File..."));
    dialog.setWindowModality(Qt::WindowModal);
    // Qt's own dialog behaves the same on every desktop. A link is returned as
    // the link's own path.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontResolveSymlinks |
                      QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("mp3"));
    // "*.*" matches every name on Windows; here that is "*". The entries keep
    // their Windows wording.
    // Only the descriptions are translated: Qt reads the patterns back from the filters.
    dialog.setNameFilters({QStringLiteral("MP3 File (*.mp3)"), QStringLiteral("All Files (*)")});
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        types->setItemText(0, Pickers::tr("MP3 File (*.mp3)"));
        types->setItemText(1, Pickers::tr("All Files (*.*)"));
        types->setCurrentIndex(0);
    }
    if (RunModalDialog(dialog, owner) != QDialog::Accepted)
        return {};
    // Qt's dialog answers with "/"; the path box shows the system's own separators.
    return QDir::toNativeSeparators(dialog.selectedFiles().value(0));
}

QString QtUiServices::DesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}

QString QtUiServices::SelectFolder(QWidget* owner)
{
    QFileDialog dialog(owner, Pickers::tr("Select the directory that contains the MP3s to be tagged..."),
                       DesktopFolder());
    TakeOwnersLook(dialog, owner);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (RunModalDialog(dialog, owner) != QDialog::Accepted)
        return {};
    const QString chosen = dialog.selectedFiles().value(0);
    if (chosen.isEmpty())
        return {};
    // The root stays "/"; any other folder ends without a separator.
    return QDir::toNativeSeparators(QDir::cleanPath(chosen));
}

void QtUiServices::OpenUrl(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address));
}

void QtUiServices::ShowTips(QWidget* beside)
{
    if (!tips_) {
        tips_ = new frmHelpPopup();
        // A window manager places a new window itself (and gives it a frame
        // to move and close it by); without one it would open at the
        // screen's corner, over the main window.
        if (beside && beside->isVisible() && beside->frameGeometry() == beside->geometry())
            tips_->PlaceBeside(*beside);
    }
    tips_->show();
}

frmHelpPopup* QtUiServices::Tips() const
{
    return tips_;
}

void QtUiServices::CloseTips()
{
    if (tips_)
        tips_->close();
}

}  // namespace VarnelloUi
