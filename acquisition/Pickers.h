#pragma once
#include "platform/DateTime.h"

#include <QDate>
#include <QDateEdit>
#include <QTime>
#include <QTimeEdit>

// Time and date pickers and the class library's day-fraction date-times.
namespace zalb::pickers {

inline TDateTime timeOf(const QTimeEdit* picker)
{
    const QTime t = picker->time();
    return datetime::encodeTime(t.hour(), t.minute(), 0);
}

inline void setTime(QTimeEdit* picker, TDateTime value)
{
    const auto t = datetime::decodeTime(datetime::timeOf(value));
    picker->setTime(QTime(t.hour, t.minute));
}

inline TDateTime dateOf(const QDateEdit* picker)
{
    const QDate d = picker->date();
    return datetime::encodeDate(d.year(), d.month(), d.day());
}

inline void setDate(QDateEdit* picker, TDateTime value)
{
    const auto d = datetime::decodeDate(value);
    picker->setDate(QDate(d.year, d.month, d.day));
}

// A time picker showing two-digit 24-hour hours and minutes.
inline QTimeEdit* makeTimePicker(QWidget* parent, const char* name)
{
    auto* picker = new QTimeEdit(parent);
    picker->setObjectName(name);
    picker->setDisplayFormat("HH:mm");
    picker->setTime(QTime(0, 0));
    return picker;
}

inline QDateEdit* makeDatePicker(QWidget* parent, const char* name)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setDisplayFormat("dd/MM/yyyy");
    picker->setCalendarPopup(true);
    picker->setMinimumDate(QDate(1900, 1, 1));
    return picker;
}

} // namespace zalb::pickers
