#pragma once

#include "model/stores/Stores.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>

namespace tw::docs {

// The business-context page over the active workspace's six section files: reads them when the
// page opens and when the workspace changes, and saves each section 1500 ms after its last change
// (every section on its own timer). The list roles are the side list's rows: id, title, filled,
// state ("saved", "unsaved", "saving", "error") and the dot colour; the selected section's texts
// and the badge are properties. A failed write leaves the section in "error" ("Save failed") until
// the next change writes again.
class BusinessContextModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY storesChanged)
    Q_PROPERTY(bool available READ available NOTIFY loadingChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY sectionsChanged)
    Q_PROPERTY(bool allFilled READ allFilled NOTIFY sectionsChanged)
    Q_PROPERTY(QColor badgeColor READ badgeColor NOTIFY sectionsChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE select NOTIFY selectionChanged)
    Q_PROPERTY(QString title READ title NOTIFY selectionChanged)
    Q_PROPERTY(QString description READ description NOTIFY selectionChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY selectionChanged)
    Q_PROPERTY(QStringList guidance READ guidance NOTIFY selectionChanged)
    Q_PROPERTY(bool guidanceOpen READ guidanceOpen WRITE setGuidanceOpen NOTIFY selectionChanged)
    // The selected section's content when it was selected (the editor is made afresh from it).
    Q_PROPERTY(QString content READ content NOTIFY selectionChanged)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY sectionsChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, FilledRole, StateRole, DotColorRole };
    static constexpr int kSaveQuietMs = 1500;

    explicit BusinessContextModel(QObject *parent = nullptr);
    ~BusinessContextModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);
    bool available() const;
    bool loading() const { return m_loading; }
    int filledCount() const;
    QString badgeText() const;
    bool allFilled() const { return filledCount() == int(m_sections.size()); }
    QColor badgeColor() const;
    int selectedIndex() const { return m_selected; }
    void select(int index);
    QString title() const;
    QString description() const;
    QString placeholder() const;
    QStringList guidance() const;
    bool guidanceOpen() const { return m_guidanceOpen; }
    void setGuidanceOpen(bool open);
    QString content() const { return m_selectedContent; }
    bool saveFailed() const { return state(m_selected) == QLatin1String("error"); }

    QString state(int index) const;
    QString sectionContent(int index) const;
    // Writes started for each section since the page opened (tests count them).
    int writes(int index) const;

    // The editor of section `index` changed.
    Q_INVOKABLE void edit(int index, const QString &markdown);

signals:
    void storesChanged();
    void loadingChanged();
    void sectionsChanged();
    void selectionChanged();

private:
    struct Section {
        QString content; // the latest, as typed
        QString saved; // what the file holds
        QString state = QStringLiteral("saved");
        std::unique_ptr<QTimer> timer;
        int writes = 0;
    };

    void load();
    void save(int index);
    void setState(int index, const QString &state);
    std::optional<QString> folder() const;

    QPointer<stores::Stores> m_stores;
    QString m_folder; // where the sections were read from, and are written to
    std::array<Section, 6> m_sections;
    bool m_loading = false;
    int m_generation = 0;
    int m_selected = 0;
    bool m_guidanceOpen = false;
    QString m_selectedContent;
};

} // namespace tw::docs
