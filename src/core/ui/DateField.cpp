/*
 * Offers a dd/MM/yyyy text field with a button that opens a calendar, plus the masked-edit helpers
 * it is built on. The text in the edit is the one state; the calendar starts from it and writes
 * back to it.
 */
#include "core/ui/DateField.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace audesp {

QLineEdit* maskedEdit(QWidget* parent, const QString& objectName, const QString& mask) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    // The part after the semicolon makes a blank stand for each position not yet typed.
    edit->setInputMask(mask + QStringLiteral("; "));
    return edit;
}

QString maskedText(const QLineEdit* edit) {
    // Keeps blanks and separators, which QLineEdit::text() would strip: an untouched date gives "
    // /  /    ", not an empty text.
    return edit->displayText();
}

DateField::DateField(QWidget* parent) : QWidget(parent) {
    m_edit = maskedEdit(this, QStringLiteral("edit"), QStringLiteral("99/99/9999"));
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("..."));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &DateField::pickDate);
}

QString DateField::text() const {
    return maskedText(m_edit);
}
void DateField::setText(const QString& text) {
    m_edit->setText(text);
}
void DateField::clear() {
    m_edit->clear();
}

QDate DateField::calendarStart() const {
    const QDate typed = QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
    if (typed.isValid())
        return typed;
    const QDate today = QDate::currentDate();
    // Day 1 exists in every month: on 29/02/2024 with year 2023, keeping the day would give an
    // invalid date.
    return m_exerciseYear > 0 ? QDate(m_exerciseYear, today.month(), 1) : today;
}

void DateField::pickDate() {
    QMenu popup(this);
    auto* calendar = new QCalendarWidget(&popup);
    const QDate start = calendarStart();
    // A typed date is selected; otherwise just the month is turned to.
    if (start == QDate::fromString(text(), QStringLiteral("dd/MM/yyyy")))
        calendar->setSelectedDate(start);
    else
        calendar->setCurrentPage(start.year(), start.month());
    auto* action = new QWidgetAction(&popup);
    action->setDefaultWidget(calendar);
    popup.addAction(action);
    connect(calendar, &QCalendarWidget::activated, &popup, [&](const QDate& date) {
        m_edit->setText(date.toString(QStringLiteral("dd/MM/yyyy")));
        popup.close();
    });
    // exec blocks until the popup closes, so the lambda's references to locals stay valid.
    popup.exec(m_button->mapToGlobal(QPoint(0, m_button->height())));
}

} // namespace audesp
