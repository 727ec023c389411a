#include "ui/LogView.h"

#include "batch/TagAllFiles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace VarnelloUi {

namespace {

// Space between the frame and the text, as a text box's document leaves.
constexpr int Margin = 4;
// Each tick scrolls by one single step, so a drag held below the text moves about 20 lines a
// second.
constexpr int DragScrollMilliseconds = 50;

// What a screen reader reads and moves: the text, the selection as the one
// selection, the cursor at its moving end.
class LogViewAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogViewAccessible(LogView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    // The class has two bases, so the text interface lies at another address than the object
    // itself. The static_cast adjusts the pointer before it becomes void*, and without it Qt would
    // call through the wrong table.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The role given to the base is that of editable text, so the read-only state has to be added
    // here for a screen reader not to offer editing.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return view()->toPlainText();
        return QAccessibleWidget::text(type);
    }

    // The interface wants start before end, while the anchor may lie after the cursor when the
    // user dragged backwards, hence min and max. An unknown index or an empty selection gives 0
    // and 0.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || selectionCount() == 0)
            return;
        *startOffset = Offset(std::min(view()->anchorPosition(), view()->cursorPosition()));
        *endOffset = Offset(std::max(view()->anchorPosition(), view()->cursorPosition()));
    }
    int selectionCount() const override { return view()->anchorPosition() != view()->cursorPosition() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { view()->select(startOffset, endOffset); }
    // Collapses the selection onto the cursor, which stays where it is.
    void removeSelection(int) override { view()->select(view()->cursorPosition(), view()->cursorPosition()); }
    void setSelection(int, int startOffset, int endOffset) override { view()->select(startOffset, endOffset); }
    int cursorPosition() const override { return Offset(view()->cursorPosition()); }
    void setCursorPosition(int position) override { view()->select(position, position); }
    QString text(int startOffset, int endOffset) const override
    {
        return view()->toPlainText().mid(startOffset, std::max(0, endOffset - startOffset));
    }
    int characterCount() const override { return Offset(view()->length()); }
    // The offset counts from the start of the text, and positionRect clamps it, so one past the
    // end gives the place after the last character.
    QRect characterRect(int offset) const override
    {
        // A cursor's rectangle at that position, in screen coordinates.
        const QRect at = view()->positionRect(offset);
        return QRect(view()->viewport()->mapToGlobal(at.topLeft()), at.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Offset(view()->positionAt(view()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int startIndex, int) override { view()->ensureVisible(startIndex); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // One look for the whole text.
        (void)offset;
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    LogView* view() const { return static_cast<LogView*>(widget()); }
    // The accessibility interface counts in int, the text in qsizetype: larger positions are
    // capped at INT_MAX instead of wrapping to negative ones.
    static int Offset(qsizetype position) { return static_cast<int>(std::min<qsizetype>(position, INT_MAX)); }
};

// Qt asks this for objects of other classes too. Returning null leaves those to the other
// factories.
QAccessibleInterface* AccessibleLogView(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<LogView*>(object))
        return new LogViewAccessible(view);
    return nullptr;
}

}  // namespace

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // The static's initialiser runs once per process, so the factory is installed with the first
    // view and not again for later ones.
    static const bool accessible = (QAccessible::installFactory(&AccessibleLogView), true);
    (void)accessible;
    // The viewport fills itself with the base colour before each paint, so paintEvent draws just
    // the text and the selection.
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    updateMetrics();
}

// Defined here because the header only declares QTextLayout, and destroying the cached layouts
// needs the complete type.
LogView::~LogView() = default;

qsizetype LogView::lineEnd(int line) const
{
    return line + 1 < lineCount() ? lineStart(line + 1) - 1 : text_.size();
}

// The result points into text_ and must not be kept across a change of the text. Callers that lay
// it out take a copy with toString.
QStringView LogView::lineText(int line) const
{
    return QStringView(text_).sliced(lineStart(line), lineEnd(line) - lineStart(line));
}

int LogView::lineOf(qsizetype position) const
{
    return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin()) - 1;
}

void LogView::setPlainText(const QString& text)
{
    const qsizetype removed = text_.size();
    text_ = text;
    layouts_.clear();
    starts_.assign(1, 0);
    warningLines_.clear();
    longest_ = 0;
    widest_ = 0;
    indexLines(0);
    anchor_ = position_ = 0;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&changed);
    }
    emit contentsChange(0, removed, text_.size());
    emit selectionChanged();
}

void LogView::appendLines(QStringView lines, const std::vector<int>& warnings)
{
    // As a text box does: a log whose last line is in view follows its end.
    QScrollBar& vertical = *verticalScrollBar();
    const bool following = isVisible() && lineCount() - 1 < vertical.value() + visibleLines();
    const qsizetype at = text_.size();
    for (int warning : warnings)
        warningLines_.push_back(lineCount() + warning);
    text_.append(u'\n').append(lines);
    indexLines(at);
    updateScrollBars();
    if (following)
        vertical.setValue(vertical.maximum());
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextInsertEvent inserted(this, static_cast<int>(at), text_.sliced(at));
        QAccessible::updateAccessibility(&inserted);
    }
    emit contentsChange(at, 0, text_.size() - at);
}

// Expects the starts of the text before from to be in starts_ already, and adds one for each line
// break from there on. Passing 0 means a new text, for which the caller has reset starts_ to the
// single entry 0.
void LogView::indexLines(qsizetype from)
{
    const int firstNew = lineCount();
    const QStringView text(text_);
    for (qsizetype at = text.indexOf(u'\n', from); at >= 0; at = text.indexOf(u'\n', at + 1))
        starts_.push_back(at + 1);
    const int before = longest_;
    // Taken after the new starts are in. Before that, a longest line that was the last one would
    // seem to reach to the end of the appended text.
    qsizetype longest = lineEnd(longest_) - lineStart(longest_);
    for (int line = std::max(0, firstNew - 1); line < lineCount(); ++line) {
        const qsizetype length = lineEnd(line) - lineStart(line);
        if (length > longest) {
            longest = length;
            longest_ = line;
        }
    }
    // Lines are measured lazily: the one with most characters now, every
    // other when it is drawn. A line of wide characters may be wider than
    // the longest, and so widens the range once it is in view.
    if (longest_ != before || from == 0)
        widen(widthOf(longest_));
}

namespace {

// Makes a single unwrapped row, however long the line. The cache keeps the shaped glyphs for later
// draws.
void LayOut(QTextLayout& layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    if (row.isValid())
        row.setPosition(QPointF(0, 0));
    layout.endLayout();
}

int NaturalWidth(const QTextLayout& layout)
{
    return static_cast<int>(std::ceil(layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0.0));
}

}  // namespace

// The returned reference lasts until the entry is dropped, by a later call that finds the cache
// full, by a paint, or by a new text or font. Growth of the vector does not move the layout, as
// the entries hold pointers.
const QTextLayout& LogView::layoutOf(int line) const
{
    for (const auto& [index, layout] : layouts_)
        if (index == line)
            return *layout;
    // Bounded even where nothing paints (a minimised window).
    const std::size_t most = std::max<std::size_t>(64, 2 * static_cast<std::size_t>(viewport()->height() / lineHeight_ + 1));
    // The oldest entry goes first. At 800 pixels and 16 per line the limit is 2 * (50 + 1) = 102,
    // twice what one paint asks for, so a paint does not push out its own lines.
    if (layouts_.size() >= most)
        layouts_.erase(layouts_.begin());
    auto layout = std::make_unique<QTextLayout>(lineText(line).toString(), font());
    LayOut(*layout);
    layouts_.emplace_back(line, std::move(layout));
    return *layouts_.back().second;
}

int LogView::widthOf(int line) const
{
    for (const auto& [index, layout] : layouts_)
        if (index == line)
            return NaturalWidth(*layout);
    // Measured and let go: the line may never be drawn.
    QTextLayout layout(lineText(line).toString(), font());
    LayOut(layout);
    return NaturalWidth(layout);
}

// Pixels from the start of the line, without margin or scrolling. Callers add those.
int LogView::xOf(qsizetype position) const
{
    const int line = lineOf(position);
    const QTextLayout& layout = layoutOf(line);
    const int column = static_cast<int>(position - lineStart(line));
    return static_cast<int>(layout.lineCount() > 0 ? layout.lineAt(0).cursorToX(column) : 0);
}

// The width only grows here. It starts again from 0 with a new text or font.
void LogView::widen(int width)
{
    if (width <= widest_)
        return;
    widest_ = width;
    updateScrollBars();
}

void LogView::updateMetrics()
{
    const QFontMetrics metrics(font());
    // At least 1, since the height of a line is a divisor in several places.
    lineHeight_ = std::max(1, metrics.lineSpacing());
    // The old layouts were made with the previous font. They must go before widthOf, which would
    // otherwise return their widths.
    layouts_.clear();
    widest_ = 0;
    widen(widthOf(longest_));
    // The line height alters the vertical range even when widen found nothing to widen.
    updateScrollBars();
}

// Counts whole lines only, and at least one, so that a tiny viewport still scrolls. At 100 pixels
// and 16 per line it is 92 / 16 = 5.
int LogView::visibleLines() const
{
    return std::max(1, (viewport()->height() - 2 * Margin) / lineHeight_);
}

// The vertical bar counts lines, the horizontal one pixels. With 20 lines and 5 shown the range is
// 0 to 15, which puts the last line at the bottom. setRange also pulls a value that is now too
// large back into range.
void LogView::updateScrollBars()
{
    const int shown = visibleLines();
    verticalScrollBar()->setRange(0, std::max(0, lineCount() - shown));
    verticalScrollBar()->setPageStep(shown);
    verticalScrollBar()->setSingleStep(1);
    const int width = viewport()->width();
    // Room for the cursor after the widest line, as a text box leaves.
    horizontalScrollBar()->setRange(0, std::max(0, widest_ + 2 * Margin + 1 - width));
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setSingleStep(std::max(1, QFontMetrics(font()).averageCharWidth() * 2));
}

QPoint LogView::textOrigin() const
{
    return QPoint(Margin - horizontalScrollBar()->value(), Margin);
}

void LogView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int first = verticalScrollBar()->value();
    // One more than fits, so that a line cut off at the bottom edge is drawn as well.
    const int rows = viewport()->height() / lineHeight_ + 1;
    const qsizetype from = std::min(anchor_, position_);
    const qsizetype to = std::max(anchor_, position_);
    const QPoint origin = textOrigin();
    int widest = widest_;
    for (int row = 0; row < rows && first + row < lineCount(); ++row) {
        const int line = first + row;
        const QTextLayout& layout = layoutOf(line);
        widest = std::max(widest, NaturalWidth(layout));
        QList<QTextLayout::FormatRange> selected;
        const qsizetype start = lineStart(line);
        const qsizetype end = lineEnd(line);
        if (from < to && from <= end && to > start) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(std::max(from, start) - start);
            range.length = static_cast<int>(std::min(to, end) - start) - range.start;
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selected.append(range);
        }
        painter.setPen(lineColour(line));
        layout.draw(&painter, QPointF(origin.x(), origin.y() + row * lineHeight_), selected);
    }
    painter.end();
    // Only the lines in view stay laid out.
    std::erase_if(layouts_, [&](const auto& laidOut) { return laidOut.first < first || laidOut.first >= first + rows; });
    // The range is set once, after the painter has ended, because changing the scroll bars can
    // trigger further updates of the view.
    if (widest > widest_) {
        widest_ = widest;
        updateScrollBars();
    }
}

void LogView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void LogView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateMetrics();
    // A palette has separate colours for active and inactive windows, so the selection may look
    // different after an activation change.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::ActivationChange)
        viewport()->update();
}

// Repaints instead of shifting pixels, as paintEvent reads both scroll bars afresh.
void LogView::scrollContentsBy(int, int)
{
    viewport()->update();
}

QColor LogView::ErrorColour(const QPalette& palette)
{
    return palette.color(QPalette::Base).lightness() < 128 ? QColor(255, 120, 120) : QColor(192, 0, 0);
}

QColor LogView::WarningColour(const QPalette& palette)
{
    return palette.color(QPalette::Base).lightness() < 128 ? QColor(240, 190, 80) : QColor(150, 90, 0);
}

bool LogView::isWarningLine(int line) const
{
    return std::binary_search(warningLines_.begin(), warningLines_.end(), line);
}

QColor LogView::lineColour(int line) const
{
    static constexpr std::u16string_view error = TaggerModule::ErrorSuffix;
    if (isWarningLine(line))
        return WarningColour(palette());
    return lineText(line).endsWith(QStringView(error.data(), static_cast<qsizetype>(error.size())))
               ? ErrorColour(palette())
               : palette().color(QPalette::Text);
}

// The anchor stays put and the position is the moving end, so either may be the larger.
// Out-of-range values are clamped, and an unchanged selection emits nothing. It does not scroll: a
// caller that wants the cursor in view calls ensureVisible.
void LogView::select(qsizetype anchor, qsizetype position)
{
    anchor = std::clamp<qsizetype>(anchor, 0, length());
    position = std::clamp<qsizetype>(position, 0, length());
    if (anchor == anchor_ && position == position_)
        return;
    anchor_ = anchor;
    position_ = position;
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent changed(this, static_cast<int>(std::min(anchor, position)),
                                              static_cast<int>(std::max(anchor, position)));
        // The event gets the range in ascending order, so the cursor is set separately to tell
        // which end moves.
        changed.setCursorPosition(static_cast<int>(position));
        QAccessible::updateAccessibility(&changed);
    }
    emit selectionChanged();
}

void LogView::selectAll()
{
    select(0, length());
}

QString LogView::selectedText() const
{
    const qsizetype from = std::min(anchor_, position_);
    return text_.mid(from, std::max(anchor_, position_) - from);
}

void LogView::copy() const
{
    // Without a selection the clipboard keeps what it holds.
    if (anchor_ != position_)
        QApplication::clipboard()->setText(selectedText());
}

QRect LogView::positionRect(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, length());
    return QRect(textOrigin().x() + xOf(position), lineRect(lineOf(position)).y(), 1, lineHeight_);
}

void LogView::ensureVisible(qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, length());
    const int line = lineOf(position);
    // The line may be wider than any measured so far. The range must grow first, or setValue below
    // would be clamped short of the cursor.
    widen(NaturalWidth(layoutOf(line)));
    QScrollBar& vertical = *verticalScrollBar();
    if (line < vertical.value())
        vertical.setValue(line);
    else if (line >= vertical.value() + visibleLines())
        vertical.setValue(line - visibleLines() + 1);

    // Measured from the left edge of the unscrolled content, so it compares directly with the
    // scroll value.
    const int x = Margin + xOf(position);
    QScrollBar& horizontal = *horizontalScrollBar();
    const int width = viewport()->width();
    // Scrolling left puts the cursor at the margin, scrolling right leaves a margin behind it. In
    // a viewport of 300 with a widest line of 500, its end has x = 504 and needs 504 + 1 - 300 + 4
    // = 209, exactly the maximum that updateScrollBars sets.
    if (x - Margin < horizontal.value())
        horizontal.setValue(x - Margin);
    else if (x + 1 > horizontal.value() + width)
        horizontal.setValue(x + 1 - width + Margin);
}

QRect LogView::lineRect(int line) const
{
    const int row = line - verticalScrollBar()->value();
    return QRect(0, textOrigin().y() + row * lineHeight_, viewport()->width(), lineHeight_);
}

qsizetype LogView::positionAt(QPoint point) const
{
    // Rounds down, not towards zero: at 16 pixels per line, y = -10 gives row -1, where integer
    // division would give 0. A drag above the viewport thus reaches the line before the first
    // visible one.
    const int row = static_cast<int>(std::floor(double(point.y() - Margin) / lineHeight_));
    const int line = std::clamp(verticalScrollBar()->value() + row, 0, lineCount() - 1);
    const QTextLayout& layout = layoutOf(line);
    if (layout.lineCount() == 0)
        return lineStart(line);
    const int column = layout.lineAt(0).xToCursor(point.x() - textOrigin().x());
    // A point right of the text gives the line's end, before its break.
    return lineStart(line) + std::clamp<qsizetype>(column, 0, lineEnd(line) - lineStart(line));
}

QMenu* LogView::createStandardContextMenu()
{
    auto* menu = new QMenu(this);
    // The tab puts the shortcut's text into the menu's shortcut column without binding a key. The
    // keys themselves are handled in keyPressEvent.
    QAction* copyAction = menu->addAction(tr("&Copy") + QLatin1Char('\t') +
                                          QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    copyAction->setEnabled(anchor_ != position_);
    connect(copyAction, &QAction::triggered, this, &LogView::copy);
    menu->addSeparator();
    QAction* all = menu->addAction(tr("Select All") + QLatin1Char('\t') +
                                   QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));
    all->setObjectName(QStringLiteral("select-all"));
    all->setEnabled(!isEmpty());
    connect(all, &QAction::triggered, this, &LogView::selectAll);
    return menu;
}

void LogView::contextMenuEvent(QContextMenuEvent* event)
{
    // exec returns once the menu is closed, and the pointer then deletes it. Otherwise each menu
    // would live as long as the view, its parent.
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    menu->exec(event->globalPos());
}

// The keys for start and end scroll the view and leave the cursor and selection alone. Other keys
// go to the base class, which scrolls for the arrows and page keys.
void LogView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::MoveToStartOfDocument) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event == QKeySequence::MoveToEndOfDocument) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    } else if (event == QKeySequence::MoveToStartOfLine) {
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event == QKeySequence::MoveToEndOfLine) {
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void LogView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const qsizetype at = positionAt(event->position().toPoint());
    // With Shift the old anchor stays, so the click extends the selection. Otherwise both ends
    // meet at the click.
    select(event->modifiers() & Qt::ShiftModifier ? anchor_ : at, at);
    dragging_ = true;
    event->accept();
}

void LogView::dragTo(QPoint point)
{
    select(anchor_, positionAt(point));
}

void LogView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Kept for timerEvent: a mouse held still outside the viewport sends no further moves.
    dragPoint_ = event->position().toPoint();
    dragTo(dragPoint_);
    // Outside the text the selection goes on growing while the mouse is held.
    if (viewport()->rect().contains(dragPoint_))
        dragScroll_.stop();
    else if (!dragScroll_.isActive())
        dragScroll_.start(DragScrollMilliseconds, this);
    event->accept();
}

// Scrolls first and selects afterwards, because the same point lies over other text once the bars
// have moved.
void LogView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != dragScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    const QRect area = viewport()->rect();
    if (dragPoint_.y() < area.top())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (dragPoint_.y() > area.bottom())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (dragPoint_.x() < area.left())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (dragPoint_.x() > area.right())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    dragTo(dragPoint_);
}

void LogView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    dragging_ = false;
    dragScroll_.stop();
    QClipboard& clipboard = *QApplication::clipboard();
    // Platforms with a separate mouse selection, such as X11, get the text there for pasting with
    // the middle button. The ordinary clipboard is left alone.
    if (anchor_ != position_ && clipboard.supportsSelection())
        clipboard.setText(selectedText(), QClipboard::Selection);
    event->accept();
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // The word under the mouse.
    const qsizetype at = positionAt(event->position().toPoint());
    const int line = lineOf(at);
    const QString text = lineText(line).toString();
    const int column = static_cast<int>(at - lineStart(line));
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(column);
    // A click at the start of a word takes that column, since stepping back would reach the
    // boundary before it. In "one two", column 4 starts at 4 and ends at 7, and column 1 steps
    // back to 0 and ends at 3.
    qsizetype start = words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
                          ? column
                          : words.toPreviousBoundary();
    // The search backwards may have moved the finder, so it is put back before looking for the
    // end.
    words.setPosition(column);
    qsizetype end = words.toNextBoundary();
    if (start < 0)
        start = 0;
    // The finder gives -1 when no boundary follows, as at the end of a line.
    if (end < 0)
        end = text.size();
    select(lineStart(line) + start, lineStart(line) + end);
    // Moves made while the button is still held then leave the selected word as it is.
    dragging_ = false;
    event->accept();
}

void LogView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void LogView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

}  // namespace VarnelloUi
