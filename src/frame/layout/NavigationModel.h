#pragma once

#include "frame/layout/DisplayName.h"
#include "frame/layout/PageTable.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::stores {
class Stores;
}

namespace tw::frame {

// Where the main layout is: the current and previous page, and what the page table says of the
// current one (its QML, header title, back button, sidebar highlight, scrolling, header views),
// with the facts the rules need read from the stores. Pages change only through navigate(),
// goBack() and the store operations behind commitTitle().
class NavigationModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the layout view model")
    Q_PROPERTY(tw::frame::PageKinds::PageKind kind READ kind NOTIFY pageChanged)
    Q_PROPERTY(QVariantMap params READ params NOTIFY pageChanged)
    Q_PROPERTY(QUrl pageSource READ pageSource NOTIFY pageChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY titleChanged)
    Q_PROPERTY(bool titleEditable READ titleEditable NOTIFY pageChanged)
    Q_PROPERTY(bool backVisible READ backVisible NOTIFY pageChanged)
    // The PageKind of the highlighted sidebar entry, -1 for none.
    Q_PROPERTY(int highlightedEntry READ highlightedEntry NOTIFY pageChanged)
    Q_PROPERTY(bool pageScrolls READ pageScrolls NOTIFY pageChanged)
    Q_PROPERTY(bool scrolled READ scrolled WRITE setScrolled NOTIFY scrolledChanged)
    Q_PROPERTY(QStringList headerViews READ headerViews NOTIFY pageChanged)
    Q_PROPERTY(QString headerView READ headerView WRITE setHeaderView NOTIFY headerViewChanged)

public:
    explicit NavigationModel(stores::Stores &stores, QObject *parent = nullptr);

    void setSignedInUser(const SignedInUser &user);
    // The dashboard with nothing before it.
    void reset();

    const Page &currentPage() const { return m_page; }
    const std::optional<Page> &previous() const { return m_previous; }
    void navigateTo(const Page &page);
    Q_INVOKABLE void navigate(tw::frame::PageKinds::PageKind kind, const QVariantMap &params = {});
    // navigate() by the page's name ("task", "personal-tasks", …); unknown names go nowhere.
    Q_INVOKABLE void navigateByName(const QString &kind, const QVariantMap &params = {});
    Q_INVOKABLE void goBack();
    // Applies an edited header title; returns the title to show (the old one when refused).
    Q_INVOKABLE QString commitTitle(const QString &text);

    PageKind kind() const { return m_page.kind; }
    QVariantMap params() const { return m_page.params(); }
    QUrl pageSource() const;
    QString headerTitle() const;
    bool titleEditable() const;
    bool backVisible() const;
    int highlightedEntry() const;
    bool pageScrolls() const;
    bool scrolled() const { return m_scrolled; }
    void setScrolled(bool value);
    QStringList headerViews() const;
    QString headerView() const { return m_headerView; }
    void setHeaderView(const QString &view);

    // The facts the page rules need about the current page, read from the stores.
    PageFacts facts() const;

signals:
    void pageChanged();
    void titleChanged();
    void scrolledChanged();
    void headerViewChanged();

private:
    bool projectIsPersonal(const QString &projectId) const;

    stores::Stores &m_stores;
    SignedInUser m_user;
    Page m_page;
    std::optional<Page> m_previous;
    bool m_scrolled = false;
    QString m_headerView;
};

} // namespace tw::frame
