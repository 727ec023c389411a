#include "ui/frmHelpPopup.h"

#include "ui/Controls.h"
#include "ui/Texts.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>
#include <QLabel>

namespace VarnelloUi {

frmHelpPopup::frmHelpPopup()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmHelpPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Tips..."));
    setWindowIcon(ProgramIcon());
    // It opens beside the batch view: the keyboard stays in the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(Px(5175), Px(4680));

    // The panel starts just above the client area, so only its sides and bottom show.
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);
    Place(Frame1, 0, -75, 5175, 4755);

    lblHelp = new QLabel(Frame1);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setFont(NamedFont(QStringLiteral("Arial"), 8.25));
    lblHelp->setWordWrap(true);
    lblHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHelp->setTextFormat(Qt::PlainText);
    Place(lblHelp, 120, 240, 4935, 4395);

    Form_Load();
}

void frmHelpPopup::PlaceBeside(const QWidget& window)
{
    constexpr int Gap = 8;
    const QRect main = window.frameGeometry();
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : main;
    const QSize size = frameGeometry().size();
    int x = main.right() + 1 + Gap;
    if (x + size.width() > room.right() + 1)
        x = main.left() - Gap - size.width();
    if (x < room.left())
        x = room.right() + 1 - size.width();
    const int y = std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    move(std::max(x, room.left()), y);
}

void frmHelpPopup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmHelpPopup::Form_Load()
{
    lblHelp->setText(Texts::JoinLines(Texts::HelpLines() + Texts::ExtendedHelpLines()));
    lblHelp->setToolTip(Texts::JoinLines(Texts::ExtendedHelpTipLines()));
}

}  // namespace VarnelloUi
