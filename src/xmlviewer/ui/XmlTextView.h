#pragma once

#include "xmlviewer/XmlIndex.h"

#include <QAbstractScrollArea>

namespace audesp::xmlviewer {

// The read-only text of an indexed file: only the lines in sight are read and drawn, so a file
// of any size shows at once. Lines and columns count from 0; a selection is one stretch of one line.
class XmlTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit XmlTextView(QWidget* parent = nullptr);

    // The file to show (null: none); it must outlive the view or the next call.
    void setIndex(const XmlIndex* index);

    int caretLine() const { return m_line; }
    int caretColumn() const { return m_column; }
    int selectionLength() const { return m_selection; }
    // Puts the caret at (line, column), selects `length` characters from there and scrolls
    // them into sight.
    void select(int line, int column, int length = 0);
    // The first line in sight.
    int firstVisibleLine() const;

signals:
    void caretMoved(int line, int column);
    // F3: the next occurrence of the search word.
    void findNextRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int lineHeight() const;
    int charWidth() const;
    int visibleLines() const;
    void updateScrollBars();

    const XmlIndex* m_index = nullptr;
    int m_line = 0;
    int m_column = 0;
    int m_selection = 0;
};

} // namespace audesp::xmlviewer
