#include "ui/frmSplashOut.h"

#include "ui/Controls.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

namespace VarnelloUi {

frmSplashOut::frmSplashOut() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplashOut"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Px(5355), Px(3510));
    setAutoFillBackground(true);

    Label1 = new QLabel(tr("Thanks for using..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(NamedFont(QStringLiteral("Arial"), 9));
    Place(Label1, 60, 30, 5355, 255);

    Picture1 = new PictureBox(QStringLiteral("splashout"), QSize(Px(5355), Px(3210)), this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFocusPolicy(Qt::NoFocus);
    Picture1->move(0, Px(300));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(ShowMilliseconds);
    connect(Timer1, &QTimer::timeout, this, &frmSplashOut::Timer1_Timer);

    Form_Load();
    Timer1->start();
}

void frmSplashOut::Form_Load()
{
    CentreOnScreen(this);
}

void frmSplashOut::Timer1_Timer()
{
    close();
}

void frmSplashOut::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit unloaded();
}

}  // namespace VarnelloUi
