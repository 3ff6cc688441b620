#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tw::ui {
class Theme;
}

namespace tw::tasks {

// The theme's tokens the task colours are made from.
struct TaskToneTokens {
    bool dark = false;
    QColor primary;
    QColor muted;
    QColor mutedForeground;
    QColor review;
    QColor urgent;
    QColor medium;

    bool operator==(const TaskToneTokens &) const = default;
};

// The colours of task statuses, priorities and agent statuses on every task surface, worked out
// from the theme's tokens. A value: QML reads it through `TaskTones.table`, which changes with the
// theme, so every binding that asks it for a colour repaints on a theme switch. Texts this version
// does not know take the quiet colour of their kind.
class TaskToneTable {
    Q_GADGET
    QML_VALUE_TYPE(taskToneTable)

public:
    TaskToneTable() = default;
    explicit TaskToneTable(const TaskToneTokens &tokens)
        : m_tokens(tokens)
    {
    }

    // The dot of a status and the head of its board column.
    Q_INVOKABLE QColor statusDot(const QString &status) const;
    // A board column's background tint.
    Q_INVOKABLE QColor columnTint(const QString &status) const;
    // The status text on the task page.
    Q_INVOKABLE QColor statusText(const QString &status) const;
    // The compact row's left bar.
    Q_INVOKABLE QColor rowBar(const QString &status) const;
    // The card's top bar.
    Q_INVOKABLE QColor priorityBar(const QString &priority) const;
    // The priority's label on cards, and the border and text of its chip on the task page.
    Q_INVOKABLE QColor priorityText(const QString &priority) const;
    // An agent's status dot in the assign dialog.
    Q_INVOKABLE QColor agentDot(const QString &status) const;
    // The new-task dialog's own dots for statuses and priorities.
    Q_INVOKABLE QColor dialogStatus(const QString &status) const;
    Q_INVOKABLE QColor dialogPriority(const QString &priority) const;

    bool operator==(const TaskToneTable &) const = default;

private:
    TaskToneTokens m_tokens;
};

// The engine's task colours, following its theme.
class TaskTones : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(tw::tasks::TaskToneTable table READ table NOTIFY changed)

public:
    explicit TaskTones(ui::Theme &theme, QObject *parent = nullptr);

    TaskToneTable table() const { return m_table; }

    // For QML's singleton lookup: the colours of the engine's theme.
    static TaskTones *create(QQmlEngine *engine, QJSEngine *);

signals:
    void changed();

private:
    void reread();

    ui::Theme &m_theme;
    TaskToneTable m_table;
};

} // namespace tw::tasks
