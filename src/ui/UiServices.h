#pragma once

#include <QPointer>
#include <QString>

class QDialog;
class QWidget;

namespace VarnelloUi {

class frmHelpPopup;

// Everything the windows ask of the desktop: message boxes, the file and folder
// pickers, opening a web address, and the one tips window. Tests answer these
// through their own implementation.
class UiServices {
public:
    enum class Icon { Information, Warning };

    virtual ~UiServices() = default;

    // A modal box with one OK button.
    virtual void ShowMessage(QWidget* owner, const QString& text, const QString& title, Icon icon) = 0;
    // A modal Yes/No question; true for Yes.
    virtual bool AskYesNo(QWidget* owner, const QString& text, const QString& title) = 0;

    // The chosen path, or empty text on cancel. The file picker starts in the
    // folder of `near` (the path in the box), or the nearest one above it
    // that exists.
    virtual QString SelectMp3File(QWidget* owner, const QString& near = QString()) = 0;
    virtual QString SelectFolder(QWidget* owner) = 0;

    // Hands the address to the desktop; a failure is not reported.
    virtual void OpenUrl(const QString& address) = 0;

    // Shows the tips window, loading it first when it is not open. With no
    // window manager to place it (the main window shows no frame), a new one
    // is placed beside `beside`.
    virtual void ShowTips(QWidget* beside = nullptr) = 0;
    // Closes the tips window if it is open.
    virtual void CloseTips() = 0;
};

// The real desktop: Qt's own dialogs (the same on every desktop), QDesktopServices.
class QtUiServices : public UiServices {
public:
    void ShowMessage(QWidget* owner, const QString& text, const QString& title, Icon icon) override;
    bool AskYesNo(QWidget* owner, const QString& text, const QString& title) override;
    QString SelectMp3File(QWidget* owner, const QString& near = QString()) override;
    QString SelectFolder(QWidget* owner) override;
    void OpenUrl(const QString& address) override;
    void ShowTips(QWidget* beside = nullptr) override;
    void CloseTips() override;

    // The open tips window, or null.
    frmHelpPopup* Tips() const;

    // Where the folder picker starts: the desktop folder, else the home folder.
    static QString DesktopFolder();
    // Where the file picker starts for the path in a box: its folder (the
    // path itself when it is one), or the nearest folder above that exists;
    // empty for an empty path or when none does.
    static QString StartFolder(const QString& path);

private:
    QPointer<frmHelpPopup> tips_;
};

// Runs a dialog modal to its owner, then gives the owner's window the
// keyboard back (a desktop without a window manager would not).
int RunModalDialog(QDialog& dialog, QWidget* owner);

}  // namespace VarnelloUi
