#pragma once

#include <QAbstractListModel>
#include <QDate>
#include <QtQml/qqmlregistration.h>

namespace tw::projects {

// The date picker: the chosen date ("2025-03-05", empty for none), its button text ("Mar 5,
// 2025") and the six weeks of the month on show, Sunday first.
class DatePickerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY dateChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY monthChanged)
public:
    enum Role { DayRole = Qt::UserRole + 1, DateRole, InMonthRole, SelectedRole, TodayRole };

    explicit DatePickerModel(QObject *parent = nullptr);

    QString date() const;
    void setDate(const QString &date);
    QString buttonText() const;
    QString monthTitle() const;

    // Shows the month before or after the one on show.
    Q_INVOKABLE void showMonth(int offset);
    // Picks the date in the calendar form, or clears it with an empty text.
    Q_INVOKABLE void pick(const QString &date) { setDate(date); }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 42; }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void dateChanged();
    void monthChanged();

private:
    QDate firstCell() const;

    QDate m_date; // invalid for none
    QDate m_month; // the first day of the month on show
};

} // namespace tw::projects
