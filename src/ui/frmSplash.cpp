#include "ui/frmSplash.h"

#include "ui/Controls.h"
#include "ui/frmMain.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>

namespace VarnelloUi {

frmSplash::frmSplash(frmMain& mainWindow)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), main_(mainWindow)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Px(7275), Px(4065));

    Picture1 = new PictureBox(QStringLiteral("splash"), size(), this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->move(0, 0);
    Picture1->setFocusPolicy(Qt::NoFocus);
    connect(Picture1, &PictureBox::clicked, this, &frmSplash::Picture1_Click);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Click here to start"));

    // Transient for the main window, so that no window manager raises the
    // main window over it; a child widget would share its disabling instead.
    main_.winId();
    winId();
    windowHandle()->setTransientParent(main_.windowHandle());

    Form_Load();
}

void frmSplash::Form_Load()
{
    CentreOnScreen(this);
    main_.setEnabled(false);
}

void frmSplash::Picture1_Click()
{
    main_.setEnabled(true);
    main_.BecomeUsable();
    ending_ = true;
    close();
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    // What the click does, for a keyboard-only start.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Picture1_Click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void frmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The keys reach the splash only while it is the active window.
    setFocus(Qt::ActiveWindowFocusReason);
    activateWindow();
    raise();
}

void frmSplash::closeEvent(QCloseEvent* event)
{
    // Only the click ends the splash: closed any other way, it would leave the
    // main window disabled and impossible to close.
    if (ending_)
        event->accept();
    else
        event->ignore();
}

}  // namespace VarnelloUi
