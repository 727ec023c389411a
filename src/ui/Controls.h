#pragma once

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QString>

class QWidget;

namespace VarnelloUi {

// Places and sizes are given in twips; 15 twips make one logical pixel.
inline constexpr int TwipsPerPixel = 15;
constexpr int Px(int twips) { return twips / TwipsPerPixel; }
inline QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(Px(left), Px(top), Px(width), Px(height));
}
void Place(QWidget* control, int left, int top, int width, int height);

// One of our SVG pictures, rendered sharp for the screen of the widget.
QPixmap LoadPicture(const QString& name, QSize logicalSize, qreal devicePixelRatio);

// A picture that can hold the focus and reports clicks and double-clicks.
class PictureBox : public QLabel {
    Q_OBJECT
public:
    PictureBox(const QString& picture, QSize size, QWidget* parent);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString picture_;
};

// A blue label with the pointing hand over it; a click reports it.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QWidget* parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A straight line between two points (horizontal only in our windows).
class Line : public QFrame {
public:
    Line(int x1Twips, int x2Twips, int yTwips, QWidget* parent);
};

// A font by family and point size (fontconfig maps Arial and Courier New to their
// metric-compatible Liberation fonts).
QFont NamedFont(const QString& family, qreal points);

// Centres a top-level window on its screen by its outer size.
void CentreOnScreen(QWidget* window);

}  // namespace VarnelloUi
