// The file and folder pickers as real Qt dialogs, and the "Browse..." buttons
// answered through the services.

#include "UiTest.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>

#include <filesystem>

using namespace UiTest;
namespace fs = std::filesystem;

namespace {

// The real dialogs; only the create question is answered by the test.
class RealDialogs : public VarnelloUi::QtUiServices {
public:
    // Consumed front to back, one entry per question. With the list empty, the question falls
    // through to the real message box.
    QList<bool> answers;
    QStringList questions;
    bool AskYesNo(QWidget* owner, const QString& text, const QString& title) override
    {
        // Recorded before the branch, so a question passed on to the real box is counted as well.
        questions << text;
        if (answers.isEmpty())
            return QtUiServices::AskYesNo(owner, text, title);
        return answers.takeFirst();
    }
};

// The object name belongs to the widgets inside Qt's own file dialog, not to its public interface,
// so the result can be null and TypeName checks it.
QLineEdit* NameBox(QFileDialog* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void TypeName(QFileDialog* dialog, const QString& name)
{
    QLineEdit* box = NameBox(dialog);
    // On failure this leaves the helper but not the handler that called it, which goes on to
    // accept the dialog.
    QVERIFY(box);
    box->clear();
    // Key events go through the box as typing does. An empty name sends none and leaves the box
    // cleared, which the folder tests use to choose the folder being shown.
    QTest::keyClicks(box, name);
}

// Points the desktop entry of the user's folders at the given folder.
void SetDesktop(const QString& folder)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // QFile does not create missing folders, so the path has to exist before the open.
    QDir().mkpath(config);
    QFile file(config + QStringLiteral("/user-dirs.dirs"));
    // Truncation drops the entry of the previous data row, so the file holds one line at a time.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The quotes keep a path with a space in one piece, as with the "My Desktop" folder used
    // below.
    file.write(QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\n").arg(folder).toUtf8());
}

}  // namespace

class PickersTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Settle(); }

    // The settings are copied out while the dialog is open, since the test holds no pointer to it
    // once SelectMp3File has returned. Comparing them afterwards also keeps a failed check from
    // leaving the dialog on screen.
    void fileDialogHasItsSettings()
    {
        QWidget owner;
        owner.show();
        RealDialogs ui;
        QString title;
        QStringList filters;
        QString selectedFilter;
        QString suffix;
        // The start values from here to the modality are the opposite of what is expected, so a
        // handler that never ran cannot pass.
        bool native = true;
        bool resolves = true;
        QWidget* parent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            // A missing combo box leaves the list empty, and the comparison below then fails
            // instead of the loop crashing.
            for (int i = 0; types && i < types->count(); ++i)
                filters << types->itemText(i);
            selectedFilter = types ? types->currentText() : QString();
            suffix = dialog->defaultSuffix();
            native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            resolves = !dialog->testOption(QFileDialog::DontResolveSymlinks);
            parent = dialog->parentWidget();
            modality = dialog->windowModality();
            dialog->reject();
        });
        // A cancelled dialog gives an empty string.
        QCOMPARE(ui.SelectMp3File(&owner), QString());
        QCOMPARE(title, QStringLiteral("Select Mp3 File..."));
        QCOMPARE(filters, (QStringList{"MP3 File (*.mp3)", "All Files (*.*)"}));
        QCOMPARE(selectedFilter, QStringLiteral("MP3 File (*.mp3)"));
        QCOMPARE(suffix, QStringLiteral("mp3"));
        QVERIFY(!native);
        QVERIFY(!resolves);
        QCOMPARE(parent, &owner);
        QCOMPARE(modality, Qt::WindowModal);
    }

    void fileDialogReturnsWhatWasChosen_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");  // relative to the folder
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("questions");
        QTest::newRow("existing file") << "Song.mp3" << "Song.mp3" << QList<bool>{} << 0;
        QTest::newRow("name without extension") << "Song" << "Song.mp3" << QList<bool>{} << 0;
        // The link and its target both exist, so a dialog that resolved links would return
        // Song.mp3 and fail this row.
        QTest::newRow("link, not its target") << "Link.mp3" << "Link.mp3" << QList<bool>{} << 0;
        QTest::newRow("new file, create: yes") << "Fresh" << "Fresh.mp3" << QList<bool>{true} << 1;
        // An empty expectation stands for a cancelled dialog, not for the folder itself.
        QTest::newRow("new file, create: no, then cancel") << "Fresh" << "" << QList<bool>{false} << 1;
        // The default suffix is added to names without one. "notes.txt" has its own and stays as
        // typed, although the MP3 filter is selected.
        QTest::newRow("other extension") << "notes.txt" << "notes.txt" << QList<bool>{} << 0;
    }

    void fileDialogReturnsWhatWasChosen()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(QList<bool>, answers);
        QFETCH(int, questions);
        TestSupport::TempDir dir;
        TestSupport::WriteAll(dir / "Song.mp3", TestSupport::Audio(200));
        TestSupport::WriteAll(dir / "notes.txt", "notes");
        if (typed == QLatin1String("Link.mp3")) {
            std::error_code made;
            fs::create_symlink(TestSupport::FsPath(dir / "Song.mp3"), TestSupport::FsPath(dir / "Link.mp3"), made);
            // Windows makes links only with a privilege; Wine, run as root, not at all.
            if (made)
                QSKIP(qPrintable(QStringLiteral("no symbolic link can be made here: %1")
                                     .arg(QString::fromStdString(made.message()))));
        }
        const QString folder = QString::fromStdString(TestSupport::Utf8Path(dir.Path()));

        QWidget owner;
        owner.show();
        RealDialogs ui;
        ui.answers = answers;
        OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
            dialog->setDirectory(folder);
            TypeName(dialog, typed);
            static_cast<QDialog*>(dialog)->accept();
            // A refused creation leaves the dialog open.
            if (dialog->isVisible())
                dialog->reject();
        });
        const QString chosen = ui.SelectMp3File(&owner);
        QCOMPARE(chosen, expected.isEmpty() ? QString() : QDir::toNativeSeparators(folder + QLatin1Char('/') + expected));
        QCOMPARE(ui.questions.size(), questions);
        // Nothing is created by the dialog.
        QVERIFY(!fs::exists(dir / "Fresh.mp3"));
    }

    // The file picker starts in the folder of the path in the box, or the
    // nearest one above it that is there.
    void filePickerStartsWhereTheBoxPoints_data()
    {
        QTest::addColumn<QString>("box");     // "<tmp>" stands for the temporary folder
        QTest::addColumn<QString>("start");   // empty: where the dialog starts by itself
        QTest::addColumn<QString>("offered"); // the file named in the dialog's box
        QTest::newRow("a file") << "<tmp>/Music/Song.mp3" << "<tmp>/Music" << "Song.mp3";
        QTest::newRow("a folder") << "<tmp>/Music" << "<tmp>/Music" << "";
        QTest::newRow("a file not there") << "<tmp>/Music/Gone.mp3" << "<tmp>/Music" << "";
        QTest::newRow("folders not there") << "<tmp>/Music/a/b/c.mp3" << "<tmp>/Music" << "";
        QTest::newRow("empty") << "" << "" << "";
    }

    void filePickerStartsWhereTheBoxPoints()
    {
        QFETCH(QString, box);
        QFETCH(QString, start);
        QFETCH(QString, offered);
        TestSupport::TempDir dir;
        fs::create_directories(dir / "Music");
        TestSupport::WriteAll(dir / "Music/Song.mp3", TestSupport::Audio(200));
        const QString tmp = QDir::cleanPath(QString::fromStdString(TestSupport::Utf8Path(dir.Path())));
        box.replace(QStringLiteral("<tmp>"), QDir::toNativeSeparators(tmp));
        start.replace(QStringLiteral("<tmp>"), tmp);
        QCOMPARE(VarnelloUi::QtUiServices::StartFolder(box), start);

        QWidget owner;
        owner.show();
        VarnelloUi::QtUiServices ui;
        QString shownFolder, shownName;
        OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
            shownFolder = dialog->directory().absolutePath();
            shownName = NameBox(dialog) ? NameBox(dialog)->text() : QString();
            dialog->reject();
        });
        const QString before = QDir::currentPath();
        ui.SelectMp3File(&owner, box);
        QCOMPARE(shownFolder, start.isEmpty() ? QDir(before).absolutePath() : start);
        QCOMPARE(shownName, offered);
    }

    // "Browse..." hands the picker the path its box holds.
    void browseStartsFromThePathInTheBox()
    {
        Window w;
        Control<QPushButton>(*w.form, "btnMenu", 1)->click();
        Control<QLineEdit>(*w.form, "txtFile", 1)->setText(QStringLiteral("typed/before.mp3"));
        QTest::mouseClick(Control<QPushButton>(*w.form, "btnBrowse", 1), Qt::LeftButton);
        QCOMPARE(w.ui.pickedNear, QStringList{QStringLiteral("typed/before.mp3")});
    }

    void createQuestionIsARealMessageBox()
    {
        TestSupport::TempDir dir;
        const QString folder = QString::fromStdString(TestSupport::Utf8Path(dir.Path()));
        QWidget owner;
        owner.show();
        VarnelloUi::QtUiServices ui;
        QString question;
        OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
            dialog->setDirectory(folder);
            TypeName(dialog, QStringLiteral("Brand New"));
            OnNextModal<QMessageBox>([&](QMessageBox* box) {
                question = box->text();
                box->button(QMessageBox::Yes)->click();
            });
            static_cast<QDialog*>(dialog)->accept();
        });
        QCOMPARE(ui.SelectMp3File(&owner), QDir::toNativeSeparators(folder + QStringLiteral("/Brand New.mp3")));
        QVERIFY(question.contains(QStringLiteral("Brand New.mp3")));
        QVERIFY(question.contains(QStringLiteral("Do you want to create it?")));
        QVERIFY(!fs::exists(dir / "Brand New.mp3"));
    }

    void folderDialogStartsOnTheDesktop_data()
    {
        QTest::addColumn<bool>("desktopExists");
        QTest::newRow("desktop folder") << true;
        QTest::newRow("no desktop folder: home") << false;
    }

    void folderDialogStartsOnTheDesktop()
    {
        QFETCH(bool, desktopExists);
#ifdef _WIN32
        QSKIP("Windows takes the desktop from the profile's shell folders, which a test does not move");
#endif
        TestSupport::TempDir dir;
        const QString desktop = QString::fromStdString(dir / "My Desktop");
        if (desktopExists)
            fs::create_directories(dir / "My Desktop");
        SetDesktop(desktop);
        const QString expected = desktopExists ? desktop : QDir::homePath();
        QCOMPARE(VarnelloUi::QtUiServices::DesktopFolder(), expected);

        QWidget owner;
        owner.show();
        VarnelloUi::QtUiServices ui;
        QString start, title;
        bool dirsOnly = false;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        Qt::WindowModality modality = Qt::NonModal;
        OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
            start = dialog->directory().absolutePath();
            title = dialog->windowTitle();
            dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
            mode = dialog->fileMode();
            modality = dialog->windowModality();
            dialog->reject();
        });
        QCOMPARE(ui.SelectFolder(&owner), QString());
        QCOMPARE(start, QDir(expected).absolutePath());
        QCOMPARE(title, QStringLiteral("Select the directory that contains the MP3s to be tagged..."));
        QVERIFY(dirsOnly);
        QCOMPARE(mode, QFileDialog::Directory);
        QCOMPARE(modality, Qt::WindowModal);
    }

    void folderDialogReturnsThePath_data()
    {
        QTest::addColumn<QString>("folder");  // "<tmp>" stands for the temporary folder
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // The root has to keep its slash: dropping a trailing separator without exception would
        // leave an empty path, the same as a cancel.
        QTest::newRow("root") << "/" << "" << "/";
        QTest::newRow("a folder") << "<tmp>/Music" << "" << "<tmp>/Music";
        // "Music/" typed in the temporary folder has to come back without the final slash.
        QTest::newRow("typed with a separator") << "<tmp>" << "Music/" << "<tmp>/Music";
    }

    void folderDialogReturnsThePath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
#ifdef _WIN32
        if (folder == QLatin1String("/"))
            QSKIP("Windows has a root per drive, not \"/\"");
#endif
        TestSupport::TempDir dir;
        fs::create_directories(dir / "Music");
        const QString tmp = QString::fromStdString(TestSupport::Utf8Path(dir.Path()));
        folder.replace(QStringLiteral("<tmp>"), tmp);
        expected.replace(QStringLiteral("<tmp>"), tmp);

        QWidget owner;
        owner.show();
        VarnelloUi::QtUiServices ui;
        OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
            dialog->setDirectory(folder);
            TypeName(dialog, typed);
            static_cast<QDialog*>(dialog)->accept();
            if (dialog->isVisible())
                dialog->reject();
        });
        QCOMPARE(ui.SelectFolder(&owner), QDir::toNativeSeparators(expected));
    }

    void browseFillsThePathBoxes_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("answer");
        QTest::newRow("batch: chosen") << 2 << "/some/folder";
        QTest::newRow("batch: cancel") << 2 << "";
        QTest::newRow("editor: chosen") << 1 << "/some/where.mp3";
        QTest::newRow("editor: cancel") << 1 << "";
        QTest::newRow("information: cancel") << 0 << "";
    }

    // The window asks the test services here, which take the answer from a list, so no dialog
    // opens.
    void browseFillsThePathBoxes()
    {
        QFETCH(int, view);
        QFETCH(QString, answer);
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        // Old text in the box shows that a cancel empties it: the box has to hold the answer even
        // when that is an empty string.
        Control<QLineEdit>(form, "txtFile", view)->setText(QStringLiteral("shown before"));
        // The batch view asks for a folder and the other two for a file.
        if (view == 2)
            w.ui.folderAnswers << answer;
        else
            w.ui.fileAnswers << answer;
        QTest::mouseClick(Control<QPushButton>(form, "btnBrowse", view), Qt::LeftButton);
        QCOMPARE(Control<QLineEdit>(form, "txtFile", view)->text(), answer);
        // An answer left over would mean the button asked for the wrong kind of path or did not
        // ask.
        QVERIFY(w.ui.fileAnswers.isEmpty() && w.ui.folderAnswers.isEmpty());
    }

    void realFolderDialogFillsTheBatchBox()
    {
        TestSupport::TempDir dir;
        fs::create_directories(dir / "Tunes");
        const QString folder = QString::fromStdString(dir / "Tunes");
        TestSupport::TempDir settingsDir;
        auto settings = Platform::OpenSettingsFile(settingsDir / "settings.ini");
        VarnelloUi::QtUiServices ui;
        // The form is given references to the settings and the services. Being declared last, it
        // is destroyed before them.
        VarnelloUi::frmMain form(*settings, ui);
        form.show();
        Control<QPushButton>(form, "btnMenu", 2)->click();
        OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
            QCOMPARE(dialog->parentWidget(), &form);
            dialog->setDirectory(folder);
            static_cast<QDialog*>(dialog)->accept();
        });
        QTest::mouseClick(Control<QPushButton>(form, "btnBrowse", 2), Qt::LeftButton);
        QCOMPARE(Control<QLineEdit>(form, "txtFile", 2)->text(), folder);
        // The batch button also opened the tips window through these services, so it is closed
        // before they go out of scope.
        ui.CloseTips();
    }
};

QTEST_MAIN(PickersTest)
#include "test_pickers.moc"
