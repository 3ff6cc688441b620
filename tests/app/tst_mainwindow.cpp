// The window "main" as the process builds it, shown offscreen: its title, sizes, theme and
// the focus notifications of the host.
#include "app/AppShell.h"

#include "host/StartupConfig.h"
#include "host/WindowServices.h"

#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_AppPlugin)

using namespace tw;

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<app::AppShell> m_shell;
    QQuickWindow *m_window = nullptr;

private slots:
    void initTestCase()
    {
        const host::StartupConfig config = host::assembleStartupConfig();
        app::configureApplication(config);
        m_shell = std::make_unique<app::AppShell>(config);
        // A dark preference must be in place before the first frame.
        m_shell->preferences().setValue(QStringLiteral("theme"), QStringLiteral("dark"));
        m_window = m_shell->load();
        QVERIFY(m_window);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase() { m_shell.reset(); }

    void identity()
    {
        QCOMPARE(m_window->objectName(), QStringLiteral("main"));
        QCOMPARE(m_window->title(), QStringLiteral("Tarnwick"));
        QVERIFY(m_window->flags() & Qt::Window);
        QVERIFY(!(m_window->flags() & Qt::FramelessWindowHint));
        QVERIFY(!(m_window->flags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(m_window->windowStates(), Qt::WindowNoState);
    }

    void icon()
    {
        // The application's icon at the sizes the window manager is offered (_NET_WM_ICON on X11).
        QList<int> sizes;
        for (const QSize size : m_window->icon().availableSizes())
            sizes.append(size.width());
        std::sort(sizes.begin(), sizes.end());
        QCOMPARE(sizes, (QList<int> { 32, 128, 256 }));
        const QImage large = m_window->icon().pixmap(QSize(256, 256)).toImage();
        QCOMPARE(large.pixelColor(128, 20).name(), QStringLiteral("#059669")); // the primary square
        QCOMPARE(large.pixelColor(1, 1).alpha(), 0); // rounded corners
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("com.tarnwick.app"));
    }

    void sizes()
    {
        QCOMPARE(m_window->size(), QSize(1280, 800));
        QCOMPARE(m_window->minimumSize(), QSize(900, 600));
        // Resizable and without a maximum (16777215 is Qt's "no limit").
        QVERIFY(m_window->maximumSize().width() >= 16777215);
        QVERIFY(m_window->maximumSize().height() >= 16777215);
        m_window->resize(1500, 1000);
        QTRY_COMPARE(m_window->size(), QSize(1500, 1000));
        m_window->resize(1280, 800);
        QTRY_COMPARE(m_window->size(), QSize(1280, 800));
    }

    void themeAppliedBeforeFirstFrame()
    {
        // The dark palette's background, hsl(217 33% 18%), is the window colour from the start.
        const QColor expected = QColor::fromHslF(217.0 / 360.0, 0.33, 0.18);
        const QColor actual = m_window->color();
        QVERIFY2(qAbs(actual.redF() - expected.redF()) < 0.01
                && qAbs(actual.greenF() - expected.greenF()) < 0.01
                && qAbs(actual.blueF() - expected.blueF()) < 0.01,
            qPrintable(actual.name()));
        // Whatever start-up screen covers it draws dark too: no light flash in the first frame.
        const QImage frame = m_window->grabWindow();
        QVERIFY(!frame.isNull());
        for (const QPoint at : { QPoint(2, 2), QPoint(frame.width() - 3, frame.height() - 3) }) {
            const QColor seen = frame.pixelColor(at);
            QVERIFY2(seen.lightnessF() < 0.25, qPrintable(seen.name()));
        }
    }

    void focusNotifications()
    {
        m_window->requestActivate();
        QTRY_VERIFY(m_window->isActive());
        QList<bool> seen;
        host::Subscription subscription = host::WindowServices::onFocusChanged(
            m_window, this, [&seen](bool focused) { seen.append(focused); });
        QVERIFY(subscription.isActive());

        QWindow other;
        other.resize(200, 200);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(!m_window->isActive());
        m_window->requestActivate();
        QTRY_VERIFY(m_window->isActive());
        QCOMPARE(seen, (QList<bool> { false, true }));

        subscription.unsubscribe();
        const qsizetype before = seen.size();
        other.requestActivate();
        QTRY_VERIFY(!m_window->isActive());
        QCOMPARE(seen.size(), before);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
