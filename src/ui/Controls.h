#pragma once

#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QRect>
#include <QString>

class QPainter;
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

// The ratios our pictures are rendered at (assets/png/NAME@1.5x.png, by
// scripts/render-icons.sh), and the one a screen of the given ratio draws
// from: the smallest that is at least as fine, else the finest.
inline constexpr qreal PictureScales[] = {1.0, 1.5, 2.0};
qreal PictureScaleFor(qreal devicePixelRatio);

// One of our pictures for a screen of the given ratio: the render chosen by
// PictureScaleFor, brought to the screen's own pixels when it is not exact.
QPixmap LoadPicture(const QString& name, QSize logicalSize, qreal devicePixelRatio);

// A picture that can hold the focus and reports clicks and double-clicks.
// The focus is drawn however it came (a picture has no other sign of it).
class PictureBox : public QLabel {
    Q_OBJECT
public:
    PictureBox(const QString& picture, QSize size, QWidget* parent);

    // Enter or Space on the focused picture (and a screen reader's press)
    // report `activated`, the keyboard's way to what a double-click does.
    void SetActivatable(bool activatable) { activatable_ = activatable; }
    bool IsActivatable() const { return activatable_; }
    void Activate();

signals:
    void clicked();
    void doubleClicked();
    void activated();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString picture_;
    bool activatable_ = false;
};

// A blue label with the pointing hand over it; a click reports it, as Enter
// or Space do once it holds the focus (it takes it from a click or from the
// mnemonic of the label it is the buddy of, never from Tab). On a dark
// window background the blue would be unreadable: there it takes the
// palette's link colour.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    static inline const QColor Blue = QColor(0, 0, 255);

    LinkLabel(const QString& text, QWidget* parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FollowBackground();
};

// Draws the sign of the keyboard focus around a rectangle, seen on any
// picture: a dark and a light line side by side.
void DrawFocusFrame(QPainter& painter, const QRect& rect, const QPalette& palette);

// A push button that a focused Enter clicks, as Space does.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    CommandButton(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The metrics of the toolkit the layout tables were drawn for, where Fusion's
// differ: a 13-pixel check box with a small gap before its text, and a genre
// list that opens as a scrolling list instead of one as tall as the screen.
class VarnelloStyle : public QProxyStyle {
public:
    static constexpr int IndicatorSize = 13;
    static constexpr int IndicatorGap = 4;

    VarnelloStyle();
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

// The one style of the main window's check boxes and combo boxes.
QStyle* MainStyle();

// Makes Fusion, Qt's own, the style of the whole application, the same on
// every system. Called before the QApplication is made: set later, it would
// replace the platform's style, which the application loads first (on
// Windows a plugin the program then need not ship).
void UseProgramStyle();

// The program's icon, for every window that shows one.
QIcon ProgramIcon();

// A straight line between two points (horizontal only in our windows).
class Line : public QFrame {
public:
    Line(int x1Twips, int x2Twips, int yTwips, QWidget* parent);
};

// A font by family and point size (fontconfig maps Arial and Courier New to their
// metric-compatible Liberation fonts).
QFont NamedFont(const QString& family, qreal points);

// A text longer in another language than the fixed place of its control
// allows: the control's font is narrowed (a smaller stretch, down to
// MinimumStretch percent, and where the font engine's stretch steps are
// coarser, a tighter letter spacing down to the same width) until every one
// of the texts fits; a text that fits as it is leaves the font alone. For
// buttons, check boxes and labels that do not wrap.
inline constexpr int MinimumStretch = 84;
void FitTexts(QWidget* control, const QStringList& texts);
// The room a control has for its text, in pixels.
int TextRoom(const QWidget* control);

// Centres a top-level window on its screen by its outer size.
void CentreOnScreen(QWidget* window);

}  // namespace VarnelloUi
