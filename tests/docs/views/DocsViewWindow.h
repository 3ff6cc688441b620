#pragma once

// One window of the documents views offscreen, shared by their tests: the theme and engine, a
// window made from QML text with initial properties, items by object name, clicks, typing, and
// screenshots in both themes.

#include "QmlItems.h"

#include "host/Preferences.h"
#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tw::test {

class DocsViewWindow {
public:
    DocsViewWindow()
    {
        theme = std::make_unique<ui::Theme>(&preferences, &appearance);
        theme->setPreference(QStringLiteral("light"));
        engine = std::make_unique<QQmlEngine>();
        ui::installUi(*engine, theme.get());
    }

    // Makes the window; false (with the error printed) when the QML does not load.
    bool show(const char *qml, const QVariantMap &properties)
    {
        window.reset();
        QQmlComponent component(engine.get());
        component.setData(qml, QUrl(QStringLiteral("qrc:/tests/DocsViewWindow.qml")));
        QObject *created = component.createWithInitialProperties(properties);
        if (!created) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        window.reset(qobject_cast<QQuickWindow *>(created));
        if (!window)
            return false;
        // As the application's engine does: what pages make asynchronously (the document's
        // editor and side panel) is made between this window's frames.
        engine->setIncubationController(window->incubationController());
        return QTest::qWaitForWindowExposed(window.get());
    }

    QQuickItem *item(const QString &name) const { return findVisibleItem(window->contentItem(), name); }
    QQuickItem *anyItem(const QString &name) const { return findItem(window->contentItem(), name); }
    QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }

    // Waits for a rendered frame, so layouts have placed their items.
    void settle()
    {
        QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
        window->update();
        QTRY_VERIFY(frames.count() > 0);
    }

    // Clicks the visible item `name` once it is there.
    bool press(const QString &name)
    {
        if (!QTest::qWaitFor([&] { return item(name) != nullptr; }))
            return false;
        settle();
        return clickItem(window.get(), item(name));
    }

    void type(const QString &text)
    {
        for (const QChar c : text) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(window.get(), Qt::Key_Return);
            else
                QTest::keyClick(window.get(), c.toLatin1());
        }
    }

    // The window in both themes, saved as {dir}/{name}-light.png and -dark.png.
    void shoot(const QString &dir, const QString &name)
    {
        QDir().mkpath(dir);
        for (const QString &mode : { QStringLiteral("light"), QStringLiteral("dark") }) {
            theme->setPreference(mode);
            settle();
            window->grabWindow().save(QStringLiteral("%1/%2-%3.png").arg(dir, name, mode));
        }
        theme->setPreference(QStringLiteral("light"));
    }

    host::Preferences preferences;
    host::SystemAppearance appearance;
    std::unique_ptr<ui::Theme> theme;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
};

} // namespace tw::test
