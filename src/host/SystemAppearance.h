#pragma once

#include <QObject>

namespace tw::host {

// Whether the system currently prefers a dark appearance, and a signal when that changes.
// Qt 6.4 has no colour-scheme API, so the platform palette's window colour decides.
class SystemAppearance : public QObject {
    Q_OBJECT
public:
    explicit SystemAppearance(QObject *parent = nullptr);
    static bool prefersDark();

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tw::host
