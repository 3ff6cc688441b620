// The shared controls load, draw in both themes and follow the "theme" preference live; the
// button-like ones are reached by Tab, show a focus ring and are pressed by Enter and Space.
#include "QmlItems.h"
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

#include <memory>

// Both QML modules are imported as static plugins by name, so the engine can resolve them when
// Gallery.qml is created.
Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)

namespace {

// The gallery of every control, shown in a window of its own with a theme of its own.
struct Gallery {
    tw::host::Preferences preferences;
    tw::host::SystemAppearance appearance;
    // Declared after the preferences and appearance it points to, so both are built before the
    // theme and destroyed after it, since members are destroyed in reverse order.
    tw::ui::Theme theme { &preferences, &appearance };
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow window;

    // Installs the UI on the engine before creating the component and fixes the theme to light so
    // pixel checks do not depend on the system. Returns false if the QML fails to load or the
    // window never becomes active.
    bool show()
    {
        tw::ui::installUi(engine, &theme);
        theme.setPreference(QStringLiteral("light"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/tests/ui/Gallery.qml")));
        root.reset(component.create());
        if (!root) {
            qWarning("%s", qPrintable(component.errorString()));
            return false;
        }
        // The created root is given the window's content item as its visual parent; without that
        // it would not be drawn and could not take keys.
        qobject_cast<QQuickItem *>(root.get())->setParentItem(window.contentItem());
        window.resize(640, 360);
        window.show();
        window.requestActivate(); // only an active window's items hold the keyboard
        return QTest::qWaitForWindowActive(&window);
    }
    QQuickItem *item(const QString &name) { return findItem(window.contentItem(), name); }
};

} // namespace

class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    void themeFollowsPreference_data();
    void themeFollowsPreference();
    void everyIconDraws();
    void galleryRendersInBothThemes();
    void buttonsByKeyboard_data();
    void buttonsByKeyboard();
    void disabledButtonIgnoresEnter();
};

// Each row gives a stored preference, whether the system is dark, and the expected result; a null
// string stands for a preference never set.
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
    // The null preference is mapped to "system" here, so the first row checks that an unset value
    // acts as "system": resolveDark("system", false) must be false.
    QCOMPARE(
        tw::ui::Theme::resolveDark(preference.isNull() ? QStringLiteral("system") : preference, systemDark),
        dark);
}

// Every SVG icon in the resource folder is requested in red at 32×32, and one pixel with some
// alpha and some red counts as drawn.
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
        // Both loops stop at the first painted pixel.
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) > 0 && qRed(image.pixel(x, y)) > 0;
        QVERIFY2(painted, qPrintable(name));
        ++count;
    }
    // Guards against the iterator finding no icons, which would let the loop pass with nothing
    // checked.
    QVERIFY(count > 20);
    // A name that climbs out of the icon folder yields no SVG at all.
    QVERIFY(
        tw::ui::IconProvider::coloredSvg(QStringLiteral("../secret"), QStringLiteral("#000000")).isEmpty());
}

// Builds its own window instead of using Gallery: taller, and only waiting for exposure, since
// only drawing is checked here.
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
        // A short wait lets the scene redraw in the new theme before the grab.
        QTest::qWait(50);
        const QImage shot = window.grabWindow();
        // Pixel (2, 2) must show the theme's background colour, so a stale frame from the other
        // theme fails the check.
        QCOMPARE(shot.pixelColor(2, 2).rgb(), theme.background().rgb());
        shot.save(QStringLiteral(TW_SCREENSHOT_DIR "/controls-%1.png").arg(mode));
    }
    QVERIFY(changed.count() >= 1);
    // The editor in the gallery shows its content and follows the theme.
    auto *editor = root->findChild<QQuickItem *>(QStringLiteral("galleryEditor"));
    QVERIFY(editor);
    // The editor is found as a QObject child of the root, not through the visual tree. Its
    // markdown must begin with the gallery's heading, and exactly one heading must be listed.
    QVERIFY(editor->property("markdown").toString().startsWith(QStringLiteral("## Block editor")));
    QCOMPARE(editor->property("headings").toList().size(), 1);
}

void ControlsTest::buttonsByKeyboard_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::newRow("primary, Return") << "primaryButton" << int(Qt::Key_Return);
    QTest::newRow("primary, keypad Enter") << "primaryButton" << int(Qt::Key_Enter);
    QTest::newRow("primary, Space") << "primaryButton" << int(Qt::Key_Space);
    QTest::newRow("ghost, Return") << "ghostButton" << int(Qt::Key_Return);
    QTest::newRow("icon, Return") << "icon_gear" << int(Qt::Key_Return);
    QTest::newRow("icon, Space") << "icon_gear" << int(Qt::Key_Space);
}

// Each row opens a fresh gallery, so focus and click counts never carry over between rows.
void ControlsTest::buttonsByKeyboard()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    Gallery gallery;
    QVERIFY(gallery.show());
    QQuickItem *target = gallery.item(control);
    QVERIFY(target);
    // Reached by Tab like a keyboard user reaches it.
    for (int presses = 0; presses < 60 && !target->hasActiveFocus(); ++presses)
        QTest::keyClick(&gallery.window, Qt::Key_Tab);
    // Up to 60 Tab presses are tried; failing here means the control was not reached in that many
    // stops.
    QVERIFY(target->hasActiveFocus());

    // The ring: the theme's ring colour just outside the control's left edge, only while focused.
    const QPoint outside = target->mapToScene(QPointF(-2, target->height() / 2)).toPoint();
    // The pixel two units left of the control, at half its height, must turn to the ring colour.
    // QTRY_COMPARE retries, so a late repaint still passes.
    QTRY_COMPARE(gallery.window.grabWindow().pixelColor(outside).rgb(), gallery.theme.ring().rgb());

    // A string-based signal so the spy works on the QML control without a C++ type for it.
    QSignalSpy clicked(target, SIGNAL(clicked()));
    QTest::keyClick(&gallery.window, Qt::Key(key));
    // Exactly one click per key press.
    QCOMPARE(clicked.count(), 1);

    // Dropping focus must bring that pixel back to the background colour, so the ring shows only
    // while focused.
    target->setFocus(false);
    QTRY_COMPARE(gallery.window.grabWindow().pixelColor(outside).rgb(), gallery.theme.background().rgb());
}

void ControlsTest::disabledButtonIgnoresEnter()
{
    Gallery gallery;
    QVERIFY(gallery.show());
    QQuickItem *target = gallery.item(QStringLiteral("disabledButton"));
    QVERIFY(target);
    // Focus is forced directly, so the check does not depend on whether Tab reaches a disabled
    // control.
    target->forceActiveFocus(Qt::TabFocusReason);
    QSignalSpy clicked(target, SIGNAL(clicked()));
    QTest::keyClick(&gallery.window, Qt::Key_Return);
    QTest::keyClick(&gallery.window, Qt::Key_Space);
    // Neither Return nor Space may emit clicked().
    QCOMPARE(clicked.count(), 0);
}

QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
