#include "ui/Controls.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QSvgRenderer>
#include <QWidget>

#include <algorithm>

namespace VarnelloUi {

void Place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(TwipsRect(left, top, width, height));
}

QPixmap LoadPicture(const QString& name, QSize logicalSize, qreal devicePixelRatio)
{
    QSvgRenderer renderer(QStringLiteral(":/assets/%1.svg").arg(name));
    QPixmap pixmap(logicalSize * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(logicalSize)));
    return pixmap;
}

PictureBox::PictureBox(const QString& picture, QSize size, QWidget* parent)
    : QLabel(parent), picture_(picture)
{
    setFixedSize(size);
    setFocusPolicy(Qt::StrongFocus);
    setPixmap(LoadPicture(picture, size, parent ? parent->devicePixelRatioF() : 1.0));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    // Re-render when the window moved to a screen of another density.
    if (pixmap().devicePixelRatio() != devicePixelRatioF())
        setPixmap(LoadPicture(picture_, size(), devicePixelRatioF()));
    Q_UNUSED(event);
    // Drawn as it is even while the window is disabled, as a picture would be.
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(palette);
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

Line::Line(int x1Twips, int x2Twips, int yTwips, QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    const int left = std::min(x1Twips, x2Twips);
    const int right = std::max(x1Twips, x2Twips);
    setGeometry(Px(left), Px(yTwips) - 1, Px(right - left), 2);
}

QFont NamedFont(const QString& family, qreal points)
{
    QFont font(family);
    font.setPointSizeF(points);
    return font;
}

void CentreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->geometry();
    const QSize outer = window->frameGeometry().size();
    window->move(available.left() + (available.width() - outer.width()) / 2,
                 available.top() + (available.height() - outer.height()) / 2);
}

}  // namespace VarnelloUi
