#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <QStringView>

#include <memory>
#include <utility>
#include <vector>

class QMenu;
class QTextLayout;

namespace VarnelloUi {

// A read-only text of many lines, shown as a text box shows it: selectable
// with the mouse and keys, copied, scrolled both ways, error lines in the
// error colour and warning lines in the warning colour. The text is held once, as one string with the start of each
// line; only the lines in view are laid out. A text box's document keeps a
// block and a layout for every line, more than the line's text itself when a
// run logs a million files.
class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);
    ~LogView() override;

    // The whole text; lines are joined with '\n'.
    const QString& toPlainText() const { return text_; }
    void setPlainText(const QString& text);
    // Joins lines (themselves joined with '\n') to the text with one '\n'.
    // The lines at the positions in `warnings` (counted from 0 within
    // `lines`, in increasing order) are warnings.
    void appendLines(QStringView lines, const std::vector<int>& warnings = {});
    qsizetype length() const { return text_.size(); }
    bool isEmpty() const { return text_.isEmpty(); }
    int lineCount() const { return static_cast<int>(starts_.size()); }
    QStringView lineText(int line) const;
    // It is never edited: the box of a log.
    bool isReadOnly() const { return true; }

    // Positions are those of the text, 0 to length().
    qsizetype cursorPosition() const { return position_; }
    qsizetype anchorPosition() const { return anchor_; }
    void select(qsizetype anchor, qsizetype position);
    void selectAll();
    QString selectedText() const;
    void copy() const;
    void moveCursorToEnd() { select(length(), length()); }
    // Where a cursor at a position stands, in the viewport; cursorRect at
    // the selection's moving end.
    QRect positionRect(qsizetype position) const;
    QRect cursorRect() const { return positionRect(position_); }
    // Scrolls both ways as little as shows the cursor, or a position.
    void ensureCursorVisible() { ensureVisible(position_); }
    void ensureVisible(qsizetype position);
    // The row a line is drawn in, in the viewport (outside it when not in view).
    QRect lineRect(int line) const;
    // The position under a point of the viewport.
    qsizetype positionAt(QPoint point) const;

    // Copy and Select All, as a text box's own menu has them; the caller owns it.
    QMenu* createStandardContextMenu();

    // Dark red on a light background, light red on a dark one.
    static QColor ErrorColour(const QPalette& palette);
    // Dark amber on a light background, light amber on a dark one.
    static QColor WarningColour(const QPalette& palette);
    bool isWarningLine(int line) const;
    // The colour a line's text is drawn in: the warning colour for a warning
    // line, the error colour for a line ending in " - Error", the palette's
    // text colour for the others.
    QColor lineColour(int line) const;

signals:
    // As a text document tells a change: where, how much went, how much came.
    void contentsChange(qsizetype position, qsizetype removed, qsizetype added);
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    qsizetype lineStart(int line) const { return starts_[static_cast<std::size_t>(line)]; }
    qsizetype lineEnd(int line) const;
    int lineOf(qsizetype position) const;
    const QTextLayout& layoutOf(int line) const;
    int widthOf(int line) const;
    int xOf(qsizetype position) const;  // from the start of its line
    void widen(int width);
    void indexLines(qsizetype from);
    void updateMetrics();
    void updateScrollBars();
    int visibleLines() const;
    QPoint textOrigin() const;
    void dragTo(QPoint point);

    QString text_;
    std::vector<qsizetype> starts_{0};
    std::vector<int> warningLines_;  // in increasing order; few lines have one
    // Each line is laid out once while it stays in view (a paint drops the
    // others), so a run's paints lay out only the lines that came into view.
    mutable std::vector<std::pair<int, std::unique_ptr<QTextLayout>>> layouts_;
    int longest_ = 0;  // the line with most characters, measured when it changes
    int widest_ = 0;   // in pixels, of every line measured so far
    qsizetype anchor_ = 0;
    qsizetype position_ = 0;
    int lineHeight_ = 1;
    bool dragging_ = false;
    QPoint dragPoint_;
    QBasicTimer dragScroll_;
};

}  // namespace VarnelloUi
