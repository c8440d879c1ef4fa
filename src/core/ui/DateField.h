#pragma once

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace audesp {

// A date typed day/month/four-digit year in a masked edit, with a calendar button beside it. An
// empty field reads "  /  /    ", as the system's date edits.
class DateField : public QWidget {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    // The text as the edit shows it, blanks included.
    QString text() const;
    void setText(const QString& text);
    void clear();
    QLineEdit* edit() const { return m_edit; }
    // The exercise year, in which the calendar opens while no date is typed (none: today's).
    void setExerciseYear(int year) { m_exerciseYear = year; }
    // The date the calendar shows first: the one typed, else this month of the exercise year.
    QDate calendarStart() const;

private:
    void pickDate();

    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    int m_exerciseYear = 0;
};

// A masked edit ("9999/99") whose blanks stay in the text it gives.
QLineEdit* maskedEdit(QWidget* parent, const QString& objectName, const QString& mask);
// The masked edit's text with its blanks, as the system reads it.
QString maskedText(const QLineEdit* edit);

} // namespace audesp
