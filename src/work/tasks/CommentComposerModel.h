#pragma once

#include "model/stores/Stores.h"
#include "work/tasks/ChoiceRowModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tw::tasks {

// The comment box of a task's thread: who writes, the mention picker that opens on "@", the
// people chosen from it (only they are notified) and posting. The box hands over its text and
// caret after every change; QML draws.
class CommentComposerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY changed)
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY changed)
    // The writer is the signed-in user's entry among the people, else the first person; without
    // any person nobody can write.
    Q_PROPERTY(bool canWrite READ canWrite NOTIFY changed)
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY changed)
    Q_PROPERTY(tw::tasks::ChoiceRowModel *mentions READ mentions CONSTANT)
    Q_PROPERTY(int highlight READ highlight NOTIFY changed)
    Q_PROPERTY(int insertedCaret READ insertedCaret NOTIFY changed)

public:
    explicit CommentComposerModel(QObject *parent = nullptr);

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &taskId);

    bool canWrite() const { return writer().has_value(); }
    bool pickerOpen() const { return m_pickerOpen && m_mentions.rowCount() > 0; }
    ChoiceRowModel *mentions() { return &m_mentions; }
    int highlight() const { return m_highlight; }

    // After every change of the box: opens, filters or closes the mention picker.
    Q_INVOKABLE void textEdited(const QString &text, int caret);
    // "down", "up", "enter", "tab" or "escape" while the picker is open: "handled"; else "ignored".
    Q_INVOKABLE QString pressKey(const QString &key);
    Q_INVOKABLE void closePicker();
    // Inserts mention `row` (the highlighted one for -1) into `text` at `caret`: the new text,
    // with the caret after the name in `insertedCaret`. A person inserted is remembered as
    // mentioned.
    Q_INVOKABLE QString insertMention(const QString &text, int caret, int row = -1);
    int insertedCaret() const { return m_insertedCaret; }
    // Posts the text as the writer and notifies the people mentioned through the picker (not the
    // writer); true when a comment was added. The record of mentions is cleared.
    Q_INVOKABLE bool post(const QString &text);

signals:
    void changed();

private:
    struct Writer {
        QString id;
        QString name;
    };
    std::optional<Writer> writer() const;

    QPointer<stores::Stores> m_stores;
    QString m_taskId;
    bool m_pickerOpen = false;
    int m_highlight = 0;
    QString m_query;
    ChoiceRowModel m_mentions;
    QStringList m_mentionedIds;
    int m_insertedCaret = 0;
};

} // namespace tw::tasks
