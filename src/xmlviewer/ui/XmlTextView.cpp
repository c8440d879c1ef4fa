/*
 * Draws the part of an indexed text that falls in the viewport on a fixed character grid, and
 * moves a caret over it by mouse and keyboard. Scroll values are counted in lines and columns, not
 * pixels, so painting, clicking and scrolling all convert with the same line height and character
 * width. Mouse and key handlers work out a target, limit it to the text and pass it to one
 * selecting method, which stores the caret, scrolls, repaints and signals the new place.
 */
#include "xmlviewer/ui/XmlTextView.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace audesp::xmlviewer {
namespace {

constexpr int kMargin = 4;

} // namespace

XmlTextView::XmlTextView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// The caret goes back to the start before anything is repainted, since the old position may not
// exist in the new text. The signal is sent for null too, so listeners also see 0, 0 when the view
// is emptied.
void XmlTextView::setIndex(const XmlIndex* index) {
    m_index = index;
    m_line = m_column = m_selection = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
    emit caretMoved(0, 0);
}

// At least 1, because the result is used as a divisor.
int XmlTextView::lineHeight() const {
    return std::max(1, fontMetrics().height());
}

int XmlTextView::charWidth() const {
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('M')));
}

int XmlTextView::visibleLines() const {
    return std::max(1, viewport()->height() / lineHeight());
}

int XmlTextView::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

// The last scroll position shows a full page: 100 lines with 30 visible give a range of 0 to 70.
// The longest line is capped at 1048576 before it is narrowed to int, and the extra column leaves
// room for a caret after the last character.
void XmlTextView::updateScrollBars() {
    const int lines = m_index ? m_index->lineCount() : 0;
    verticalScrollBar()->setRange(0, std::max(0, lines - visibleLines()));
    verticalScrollBar()->setPageStep(visibleLines());
    const int columns = viewport()->width() / charWidth();
    const qint64 longest = m_index ? std::min<qint64>(m_index->longestLine(), 1 << 20) : 0;
    horizontalScrollBar()->setRange(0, std::max(0, int(longest) - columns + 1));
    horizontalScrollBar()->setPageStep(std::max(1, columns));
}

void XmlTextView::select(int line, int column, int length) {
    if (!m_index)
        return;
    m_line = std::clamp(line, 0, std::max(0, m_index->lineCount() - 1));
    m_column = std::max(0, column);
    m_selection = std::max(0, length);
    if (m_line < firstVisibleLine() || m_line >= firstVisibleLine() + visibleLines())
        verticalScrollBar()->setValue(m_line - visibleLines() / 2);
    const int columns = viewport()->width() / charWidth();
    const int left = horizontalScrollBar()->value();
    if (m_column < left || m_column >= left + columns)
        horizontalScrollBar()->setValue(std::max(0, m_column - columns / 2));
    viewport()->update();
    emit caretMoved(m_line, m_column);
}

void XmlTextView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    if (!m_index)
        return;
    const int height = lineHeight();
    const int width = charWidth();
    const int left = horizontalScrollBar()->value();
    const int columns = viewport()->width() / width + 2;
    const int first = firstVisibleLine();
    const int last = std::min(m_index->lineCount(), first + visibleLines() + 1);
    const int ascent = fontMetrics().ascent();
    for (int line = first; line < last; ++line) {
        const int y = (line - first) * height;
        QString text = m_index->line(line).mid(left, columns);
        // A tab is drawn as one space so that each character keeps one cell and the columns match
        // the text.
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (line == m_line && m_selection > 0) {
            // Filled before the text is drawn, or it would cover it. With column 12, left 10 and
            // width 8 it starts at x = 20.
            const QRect selected(kMargin + (m_column - left) * width, y, m_selection * width, height);
            painter.fillRect(selected, palette().highlight());
        }
        painter.setPen(palette().text().color());
        painter.drawText(kMargin, y + ascent, text);
        if (line == m_line && hasFocus()) {
            const int x = kMargin + (m_column - left) * width;
            painter.drawLine(x, y, x, y + height - 1);
        }
    }
}

void XmlTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void XmlTextView::mousePressEvent(QMouseEvent* event) {
    if (!m_index || m_index->lineCount() == 0)
        return;
    const QPoint at = event->position().toPoint();
    const int line = std::min(m_index->lineCount() - 1, firstVisibleLine() + at.y() / lineHeight());
    // Half a width is added so that a click lands on the nearest gap between characters: with
    // width 8, x = 15 gives column 1 and x = 17 gives column 2.
    const int column =
        horizontalScrollBar()->value() + std::max(0, at.x() - kMargin + charWidth() / 2) / charWidth();
    select(line, std::min(column, int(m_index->line(line).size())));
}

void XmlTextView::keyPressEvent(QKeyEvent* event) {
    // Handled before the check for an empty view, so the signal goes out even with no file.
    if (event->key() == Qt::Key_F3) {
        emit findNextRequested();
        return;
    }
    if (!m_index || m_index->lineCount() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    int line = m_line;
    int column = m_column;
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
    case Qt::Key_Up:
        --line;
        break;
    case Qt::Key_Down:
        ++line;
        break;
    case Qt::Key_Left:
        --column;
        break;
    case Qt::Key_Right:
        ++column;
        break;
    case Qt::Key_PageUp:
        line -= visibleLines();
        break;
    case Qt::Key_PageDown:
        line += visibleLines();
        break;
    case Qt::Key_Home:
        column = 0;
        if (control)
            line = 0;
        break;
    case Qt::Key_End:
        if (control)
            line = m_index->lineCount() - 1;
        column = int(m_index->line(std::clamp(line, 0, m_index->lineCount() - 1)).size());
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // The line is limited first because its length then bounds the column. Moving from column 40
    // to a line of 10 characters leaves the caret at 10, and the earlier column is not remembered.
    line = std::clamp(line, 0, m_index->lineCount() - 1);
    select(line, std::clamp(column, 0, int(m_index->line(line).size())));
}

} // namespace audesp::xmlviewer
