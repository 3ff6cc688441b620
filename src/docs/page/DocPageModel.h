#pragma once

#include "docs/editor/EditorController.h"
#include "docs/library/DocEntryModel.h"
#include "docs/library/DocOperations.h"
#include "docs/page/DocServices.h"
#include "model/stores/Stores.h"
#include "vault/FrontMatter.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tw::docs {

namespace collab {
class RoomProvider;
}

// The document page over one file: opens it (header, body, title, scope, project), keeps the file
// name in step with the title, saves 800 ms after the last change, and shows the save line, the
// outline with its current heading, the backlinks and the participants of the shared room. Every
// file write goes through the stores' file worker (DocOperations); QML draws.
//
// A save that fails is not shown as saved: the save line reads "Save failed" until the next
// change saves again. A personal document is never opened in a shared room, since rooms are
// joined by workspace membership.
class DocPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY inputsChanged)
    Q_PROPERTY(tw::docs::DocServices *services READ services WRITE setServices NOTIFY inputsChanged)
    Q_PROPERTY(QString filePath READ filePath WRITE setFilePath NOTIFY inputsChanged)
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY stateChanged)
    Q_PROPERTY(bool available READ available NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(bool shared READ shared NOTIFY stateChanged)
    // False when the file could not be read: it opens empty and read-only, so that typing never
    // replaces a file the page could not show.
    Q_PROPERTY(bool readable READ readable NOTIFY stateChanged)
    Q_PROPERTY(QString initialContent READ initialContent NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString scope READ scope NOTIFY stateChanged)
    Q_PROPERTY(bool personal READ personal NOTIFY stateChanged)
    Q_PROPERTY(QString projectId READ projectId NOTIFY stateChanged)
    Q_PROPERTY(QString projectName READ projectName NOTIFY stateChanged)
    Q_PROPERTY(QStringList tags READ tags NOTIFY stateChanged)
    Q_PROPERTY(QString createdText READ createdText NOTIFY stateChanged)
    Q_PROPERTY(QString saveLine READ saveLine NOTIFY saveLineChanged)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY saveLineChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY stateChanged)
    Q_PROPERTY(tw::docs::DocEntryModel *outline READ outline CONSTANT)
    Q_PROPERTY(tw::docs::DocEntryModel *backlinks READ backlinks CONSTANT)
    Q_PROPERTY(tw::docs::DocEntryModel *projects READ projects CONSTANT)
    Q_PROPERTY(tw::docs::DocEntryModel *participants READ participants CONSTANT)
    Q_PROPERTY(QObject *presence READ presence NOTIFY roomChanged)

public:
    static constexpr int kSaveQuietMs = 800;
    static constexpr int kSavedJustNowMs = 2000;
    static constexpr int kRoomSeedWaitMs = 3000;
    // Backlinks and outline entries shown per turn of the event loop.
    static constexpr int kRowsPerStep = 20;

    explicit DocPageModel(QObject *parent = nullptr);
    // Leaving the page: a save still waiting is written at once, the header title is cleared and
    // the shared room closed.
    ~DocPageModel() override;

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    DocServices *services() const { return m_services; }
    void setServices(DocServices *services);
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString &path);

    QString currentPath() const { return m_path; }
    bool available() const;
    bool loaded() const { return m_loaded; }
    bool shared() const { return m_roomWanted; }
    bool readable() const { return m_readable; }
    // The body the editor starts with; empty for a shared room, which is seeded from the body.
    QString initialContent() const { return m_roomWanted ? QString() : m_body; }
    QString title() const { return m_title; }
    QString scope() const { return m_scope; }
    bool personal() const { return m_scope == kPersonalScope; }
    QString projectId() const { return m_header.value(QStringLiteral("projectId")); }
    QString projectName() const;
    QStringList tags() const;
    QString createdText() const;
    QString saveLine() const;
    bool saveFailed() const { return m_saveFailed; }
    QString deleteMessage() const;
    // The other documents of its folder, the targets its [[links]] can name.
    const QList<LinkTarget> &siblings() const { return m_siblings; }
    DocEntryModel *outline() { return &m_outline; }
    DocEntryModel *backlinks() { return &m_backlinks; }
    DocEntryModel *projects() { return &m_projects; }
    DocEntryModel *participants() { return &m_participants; }
    QObject *presence() const;

    // The editor's whole markdown after a change: saved 800 ms after the last one.
    Q_INVOKABLE void edit(const QString &markdown);
    // The editor's outline ({id, text, level} maps).
    Q_INVOKABLE void setOutline(const QVariantList &headings);
    // The top edges of the outline's headings relative to the top of the visible page area, in
    // outline order: the current entry is the last at most `limit` below it, else the first.
    Q_INVOKABLE void setHeadingTops(const QVariantList &tops, qreal limit = 88);
    // A wiki link: opens the document (by path, else by title among the siblings) or creates it.
    Q_INVOKABLE void followLink(const QString &path, const QString &title);
    Q_INVOKABLE void setScope(const QString &scope);
    // Links the document to a project of the active workspace; "" for none.
    Q_INVOKABLE void linkProject(const QString &projectId);
    Q_INVOKABLE void deleteDocument();
    // The editor is ready: a shared document joins its room through it.
    Q_INVOKABLE void attachEditor(tw::docs::EditorController *controller);
    // The editor is going: its shared document goes with it, so the room is closed first.
    Q_INVOKABLE void detachEditor(tw::docs::EditorController *controller);

    // Whether a write is queued or running (tests wait on it).
    bool isSaving() const { return m_timer.isActive() || m_inFlight; }

signals:
    void inputsChanged();
    void stateChanged();
    void saveLineChanged();
    void roomChanged();
    void navigateRequested(const QString &kind, const QVariantMap &params);

private:
    void scheduleOpen();
    void open();
    void finishOpen(const QString &text, bool readOk, const std::optional<QString> &token, int generation);
    void loadLinks();
    void refreshProjects();
    void takePendingTitle();
    void requestSave();
    void saveNow();
    void flushPendingSave();
    void afterWrite(const WrittenNote &note);
    // Runs `step` once no write of this page is in flight.
    void whenIdle(std::function<void()> step);
    void setSaveFailed(bool failed);
    void publishTitle();
    void openRoom(EditorController *controller);
    void closeRoom();
    void refreshParticipants();
    vault::FrontMatter headerToWrite() const;

    QPointer<stores::Stores> m_stores;
    QPointer<DocServices> m_services;
    std::unique_ptr<DocOperations> m_ops;
    QString m_filePath; // the page's parameter
    QString m_path; // where the file is now
    bool m_openScheduled = false;
    int m_generation = 0; // drops answers meant for an earlier opening
    bool m_loaded = false;
    bool m_roomWanted = false;
    bool m_readable = true;
    QString m_token;
    vault::FrontMatter m_header;
    QString m_body;
    QString m_title;
    QString m_scope = kWorkspaceScope;
    QString m_updatedAt;
    QString m_createdAt;
    QList<LinkTarget> m_siblings;
    QList<DocEntry> m_outlineRows; // the whole outline; m_outline may show only its first rows yet
    DocEntryModel m_outline;
    DocEntryModel m_backlinks;
    DocEntryModel m_projects;
    DocEntryModel m_participants;

    QTimer m_timer; // the quiet period before a save
    QTimer m_justSaved; // "Saved just now"
    bool m_inFlight = false;
    bool m_saveFailed = false;
    QList<std::function<void()>> m_afterWrite;

    QPointer<EditorController> m_editor;
    std::unique_ptr<collab::RoomProvider> m_room;
    bool m_seeded = false;
};

} // namespace tw::docs
