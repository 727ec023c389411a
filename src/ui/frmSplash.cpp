#include "ui/frmSplash.h"

#include "ui/Controls.h"

#include <QCloseEvent>

namespace VarnelloUi {

frmSplash::frmSplash(QWidget& mainWindow)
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
    main_.activateWindow();
    ending_ = true;
    close();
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
