// The shared controls load, draw in both themes and follow the "theme" preference live.
#include "host/Preferences.h"
#include "host/SystemAppearance.h"
#include "ui/IconProvider.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"

#include <QDir>
#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)

class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    void themeFollowsPreference_data();
    void themeFollowsPreference();
    void everyIconDraws();
    void galleryRendersInBothThemes();
};

void ControlsTest::themeFollowsPreference_data()
{
    QTest::addColumn<QString>("preference");
    QTest::addColumn<bool>("systemDark");
    QTest::addColumn<bool>("dark");
    QTest::newRow("absent means system, light system") << QString() << false << false;
    QTest::newRow("system on a dark system") << "system" << true << true;
    QTest::newRow("dark wins over a light system") << "dark" << false << true;
    QTest::newRow("light wins over a dark system") << "light" << true << false;
    QTest::newRow("unknown value follows the system") << "sepia" << true << true;
}

void ControlsTest::themeFollowsPreference()
{
    QFETCH(QString, preference);
    QFETCH(bool, systemDark);
    QFETCH(bool, dark);
    QCOMPARE(
        tw::ui::Theme::resolveDark(preference.isNull() ? QStringLiteral("system") : preference, systemDark),
        dark);
}

void ControlsTest::everyIconDraws()
{
    QDirIterator it(QStringLiteral(":/tarnwick/icons"), { QStringLiteral("*.svg") });
    int count = 0;
    tw::ui::IconProvider provider;
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).baseName();
        QSize size;
        const QImage image
            = provider.requestImage(name + QStringLiteral("?color=%23ff0000"), &size, QSize(32, 32));
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) > 0 && qRed(image.pixel(x, y)) > 0;
        QVERIFY2(painted, qPrintable(name));
        ++count;
    }
    QVERIFY(count > 20);
    QVERIFY(
        tw::ui::IconProvider::coloredSvg(QStringLiteral("../secret"), QStringLiteral("#000000")).isEmpty());
}

void ControlsTest::galleryRendersInBothThemes()
{
    tw::host::Preferences preferences;
    tw::host::SystemAppearance appearance;
    tw::ui::Theme theme(&preferences, &appearance);
    QQmlEngine engine;
    tw::ui::installUi(engine, &theme);

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/tests/ui/Gallery.qml")));
    QScopedPointer<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QQuickWindow window;
    auto *root = qobject_cast<QQuickItem *>(object.data());
    root->setParentItem(window.contentItem());
    window.resize(640, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QSignalSpy changed(&theme, &tw::ui::Theme::changed);
    QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
    for (const QString &mode : { QStringLiteral("light"), QStringLiteral("dark") }) {
        theme.setPreference(mode);
        QCOMPARE(theme.dark(), mode == QLatin1String("dark"));
        QTest::qWait(50);
        const QImage shot = window.grabWindow();
        QCOMPARE(shot.pixelColor(2, 2).rgb(), theme.background().rgb());
        shot.save(QStringLiteral(TW_SCREENSHOT_DIR "/controls-%1.png").arg(mode));
    }
    QVERIFY(changed.count() >= 1);
    // The editor in the gallery shows its content and follows the theme.
    auto *editor = root->findChild<QQuickItem *>(QStringLiteral("galleryEditor"));
    QVERIFY(editor);
    QVERIFY(editor->property("markdown").toString().startsWith(QStringLiteral("## Block editor")));
    QCOMPARE(editor->property("headings").toList().size(), 1);
}

QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
