#include "ui/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QStringList>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace VarnelloUi {

void Place(QWidget* control, int left, int top, int width, int height)
{
    // Each number is divided on its own and loses its remainder: a left and width of 100 twips
    // give 6 and 6 pixels, though the right edge at 200 twips would be 13.
    control->setGeometry(TwipsRect(left, top, width, height));
}

qreal PictureScaleFor(qreal devicePixelRatio)
{
    for (const qreal scale : PictureScales)
        if (scale >= devicePixelRatio - 0.01)
            return scale;
    return PictureScales[std::size(PictureScales) - 1];
}

QPixmap LoadPicture(const QString& name, QSize logicalSize, qreal devicePixelRatio)
{
    const qreal scale = PictureScaleFor(devicePixelRatio);
    QImage image(QStringLiteral(":/assets/png/%1@%2x.png").arg(name).arg(scale));
    const QSize pixels = logicalSize * devicePixelRatio;
    if (!image.isNull() && image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

PictureBox::PictureBox(const QString& picture, QSize size, QWidget* parent)
    : QLabel(parent), picture_(picture)
{
    setFixedSize(size);
    setFocusPolicy(Qt::StrongFocus);
    // The box has no screen of its own yet, so the parent's density is the first guess; paintEvent
    // corrects it.
    setPixmap(LoadPicture(picture, size, parent ? parent->devicePixelRatioF() : 1.0));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The release arrives here even when the pointer was dragged off after the press; the
    // rectangle test lets the user cancel that way.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    // Qt sends a release before and after this event, so one double-click emits clicked,
    // doubleClicked and clicked again.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void PictureBox::Activate()
{
    if (activatable_)
        emit activated();
}

void PictureBox::keyPressEvent(QKeyEvent* event)
{
    const bool activation = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                            event->key() == Qt::Key_Space;
    // A held Enter that ended the splash must not go on into the window.
    if (activatable_ && activation && !event->isAutoRepeat() && event->modifiers() == Qt::NoModifier) {
        Activate();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void DrawFocusFrame(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    // The style's own focus frame is drawn only after a key moved the focus
    // (Fusion's), and in one colour that a picture may swallow.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    QPen dark(palette.color(QPalette::Highlight), 2);
    painter.setPen(dark);
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
    QPen light(palette.color(QPalette::HighlightedText), 1, Qt::DotLine);
    painter.setPen(light);
    painter.drawRect(rect.adjusted(2, 2, -3, -3));
    painter.restore();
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
    if (hasFocus())
        DrawFocusFrame(painter, rect(), palette());
}

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    // Not in the Tab order: labels take no Tab stop in these windows.
    setFocusPolicy(Qt::ClickFocus);
    FollowBackground();
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    const bool activation = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                            event->key() == Qt::Key_Space;
    if (activation && !event->isAutoRepeat() && event->modifiers() == Qt::NoModifier) {
        emit clicked();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // Around the text only: the label is far wider than its address.
    QPainter painter(this);
    const QRect text = fontMetrics().boundingRect(contentsRect(), static_cast<int>(alignment()), this->text());
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(text.adjusted(-2, 0, 1, -1).intersected(rect().adjusted(0, 0, -1, -1)));
}

void LinkLabel::FollowBackground()
{
    const QColor background = palette().color(QPalette::Window);
    // Lightness runs from 0 to 255, so 128 splits dark backgrounds from light ones.
    const QColor wanted = background.lightness() < 128 ? palette().color(QPalette::Link) : Blue;
    // Setting the colour is itself a palette change: only set what differs.
    if (palette().color(QPalette::WindowText) == wanted)
        return;
    QPalette changed = palette();
    changed.setColor(QPalette::WindowText, wanted);
    setPalette(changed);
}

void LinkLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // The setPalette in FollowBackground leads back here; the second pass finds the wanted colour
    // in place and stops.
    if (event->type() == QEvent::PaletteChange)
        FollowBackground();
}


void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

CommandButton::CommandButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // Keeps a dialog from making this button its default through focus; keyPressEvent handles
    // Enter itself.
    setAutoDefault(false);
}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    // Repeats of a held key are left to the base class, so holding Enter does not start click
    // after click.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat() &&
        event->modifiers() == Qt::NoModifier) {
        animateClick();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CommandButton::paintEvent(QPaintEvent* event)
{
    // A button too narrow for any of its text (the sliver Command1) shows the
    // button alone: a clipped glyph would be a stray mark.
    QStyleOptionButton option;
    initStyleOption(&option);
    const int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    if (text().isEmpty() || fontMetrics().horizontalAdvance(text().at(0)) <= room) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    option.text.clear();
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    // A focus frame would not fit: the whole sliver shows that it has the focus.
    if (hasFocus())
        painter.fillRect(rect().adjusted(1, 1, -1, -1), palette().brush(QPalette::Highlight));
}

VarnelloStyle::VarnelloStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

int VarnelloStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        return IndicatorSize;
    case PM_CheckBoxLabelSpacing:
        return IndicatorGap;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int VarnelloStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QStyle* MainStyle()
{
    // Lives as long as the program; a widget does not own the style it is given.
    static VarnelloStyle* style = new VarnelloStyle();
    return style;
}

void UseProgramStyle()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

QIcon ProgramIcon()
{
    // Every size rendered for the desktop's icon theme (scripts/render-icons.sh),
    // so that the title bar, the task bar and the switcher each get a sharp one.
    QIcon icon;
    // The order in which files are found does not matter, as QIcon picks by size when it is drawn.
    QDirIterator it(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        icon.addFile(it.next());
    return icon;
}

Line::Line(int x1Twips, int x2Twips, int yTwips, QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    const int left = std::min(x1Twips, x2Twips);
    const int right = std::max(x1Twips, x2Twips);
    // The ends may come in either order. The frame is two pixels high and starts one above the
    // given height: 300 twips is pixel 20, so it covers rows 19 and 20.
    setGeometry(Px(left), Px(yTwips) - 1, Px(right - left), 2);
}

QFont NamedFont(const QString& family, qreal points)
{
    QFont font(family);
    font.setPointSizeF(points);
    return font;
}

int TextRoom(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // Up to the first control that starts to its right on the same row
        // (the format box overlaps "File Name Format:"), and from the end of
        // one that covers its left part (the editor's picture under the
        // right-aligned labels), less a gap on each side that has one.
        const QRect place = label->geometry();
        int left = place.left();
        int right = place.right() + 1;
        constexpr int Gap = 2;
        int gaps = Gap;
        if (const QWidget* parent = label->parentWidget()) {
            for (const QObject* sibling : parent->children()) {
                const auto* other = qobject_cast<const QWidget*>(sibling);
                if (!other || other == label || other->isWindow())
                    continue;
                const QRect there = other->geometry();
                const bool sameRow = there.top() < place.bottom() && there.bottom() > place.top();
                if (!sameRow)
                    continue;
                if (there.left() > place.left() && there.left() < right)
                    right = there.left();
                if (qobject_cast<const PictureBox*>(other) && there.left() <= place.left() &&
                    there.right() + 1 > left && there.right() < place.right()) {
                    left = there.right() + 1;
                    gaps = 2 * Gap;
                }
            }
        }
        return right - left - 2 * label->margin() - gaps;
    }
    return control->width();
}

void FitTexts(QWidget* control, const QStringList& texts)
{
    const int room = TextRoom(control);
    QStringList drawn;
    for (QString text : texts) {
        // A mnemonic's "&" is not drawn; "&&" is one drawn "&".
        drawn << text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    auto widths = [&](const QFont& font) {
        const QFontMetricsF metrics(font);
        QList<qreal> found;
        for (const QString& text : drawn)
            found << metrics.horizontalAdvance(text);
        return found;
    };
    auto fits = [&](const QFont& font) {
        const QList<qreal> found = widths(font);
        return std::all_of(found.begin(), found.end(), [&](qreal width) { return width <= room; });
    };
    QFont font = control->font();
    if (fits(font))
        return;
    const int normal = font.stretch() == QFont::AnyStretch ? QFont::Unstretched : font.stretch();
    for (int stretch = normal - 1; stretch >= MinimumStretch; --stretch) {
        font.setStretch(stretch);
        if (fits(font)) {
            control->setFont(font);
            return;
        }
    }
    // Windows narrows a font only by whole pixels of its average character
    // width: at 8 pt every stretch from 80 to 99 percent draws alike. What the
    // stretch left, a tighter letter spacing takes, in fine steps, as long as
    // no text gets narrower than the narrowest stretch would make it.
    QFont plain = font;
    plain.setStretch(QFont::Unstretched);
    QList<qreal> floors = widths(plain);
    for (qreal& width : floors)
        width = width * MinimumStretch / QFont::Unstretched;
    const QFont narrowest = font;
    for (int spacing = 99; spacing >= MinimumStretch; --spacing) {
        font.setLetterSpacing(QFont::PercentageSpacing, spacing);
        const QList<qreal> found = widths(font);
        bool tooNarrow = false;
        for (qsizetype i = 0; i < found.size(); ++i)
            tooNarrow = tooNarrow || found[i] < floors[i];
        if (tooNarrow) {
            font = narrowest;
            break;
        }
        if (fits(font))
            break;
    }
    // At the floor the text may still not fit: the layout test names it.
    control->setFont(font);
}

void CentreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // This is the whole screen, with any area taken by panels included.
    const QRect available = screen->geometry();
    const QSize outer = window->frameGeometry().size();
    // Adding the screen's origin keeps the window on its own monitor: 400 wide on a 1920-wide
    // screen that starts at 1920, it lands at 1920 + 760 = 2680.
    window->move(available.left() + (available.width() - outer.width()) / 2,
                 available.top() + (available.height() - outer.height()) / 2);
}

}  // namespace VarnelloUi
