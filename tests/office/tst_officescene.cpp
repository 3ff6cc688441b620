// The office scene offscreen over real stores: who sits where and shows what, the teammate page
// a name tag opens, the panels' dismissal and return, and pictures at fixed clock times compared
// with reference images (the empty office, a full office, panels shown and dismissed, the vault
// receiving documents).
#include "OfficeSeed.h"
#include "QmlItems.h"
#include "StoreFixture.h"

#include "host/SystemAppearance.h"
#include "office/OfficeSceneModel.h"
#include "office/SceneClock.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_StoresPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Work_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_OfficePlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Cloud_VoicePlugin)

using namespace tw;
using namespace tw::test;

namespace {

// The scene as the overview page places it, on a paused clock the test moves.
const char *windowQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Stores
import Tarnwick.Office

Window {
    id: window
    required property Stores stores
    property var requests: []
    readonly property SceneClock clock: sceneClock
    readonly property OfficeScene scene: officeScene
    width: 1048; height: 608
    color: Theme.background
    visible: true
    SceneClock { id: sceneClock; paused: true }
    OfficeScene {
        id: officeScene
        x: 24; y: 24
        width: 1000
        stores: window.stores
        clock: sceneClock
        seed: 7
        onTeammateRequested: (id, type) => window.requests.push(type + " " + id)
    }
}
)";

} // namespace

class tst_officescene : public QObject {
    Q_OBJECT

private:
    host::Preferences m_preferences;
    host::SystemAppearance m_appearance;
    std::unique_ptr<ui::Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<QQuickWindow> m_window;

    Stores &stores() { return *m_fixture->stores; }
    office::SceneClock *clock() { return qvariant_cast<office::SceneClock *>(m_window->property("clock")); }
    office::OfficeSceneModel *model()
    {
        auto *scene = qvariant_cast<QQuickItem *>(m_window->property("scene"));
        return qvariant_cast<office::OfficeSceneModel *>(scene->property("model"));
    }
    QQuickItem *item(const QString &name) { return findVisibleItem(m_window->contentItem(), name); }
    int visibleCount(const QString &name)
    {
        int n = 0;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
            if (!at->isVisible())
                return;
            n += at->objectName() == name;
            for (QQuickItem *child : at->childItems())
                walk(child);
        };
        walk(m_window->contentItem());
        return n;
    }

    void show()
    {
        QQmlComponent component(m_engine.get());
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/tests/OfficeSceneWindow.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        QObject *created
            = component.createWithInitialProperties({ { "stores", QVariant::fromValue(&stores()) } });
        QVERIFY2(created, qPrintable(component.errorString()));
        m_window.reset(qobject_cast<QQuickWindow *>(created));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The scene at `ms` on its clock, once the model has read the stores and a frame is drawn.
    QImage sceneAt(double ms)
    {
        model()->refresh();
        clock()->setMs(ms);
        QSignalSpy frames(m_window.get(), &QQuickWindow::frameSwapped);
        m_window->update();
        frames.wait(2000);
        QImage image = m_window->grabWindow();
        return image.copy(
            QRect(QPoint(24, 24) * image.devicePixelRatio(), QSize(1000, 560) * image.devicePixelRatio()));
    }

    // Compares with the checked-in reference: channels may differ a little (text drawn by another
    // font engine), and only a sliver of the picture more than that. A missing or different
    // reference leaves the picture beside the build's screenshots for a person to look at.
    void compareWithReference(const QImage &actual, const QString &name)
    {
        QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
        const QString shot = QStringLiteral(TW_SCREENSHOT_DIR "/office-%1.png").arg(name);
        QVERIFY(actual.save(shot));
        const QImage expected(QStringLiteral(TW_REFERENCE_DIR "/office-%1.png").arg(name));
        QVERIFY2(
            !expected.isNull(), qPrintable(QStringLiteral("no reference image; this run's is %1").arg(shot)));
        QCOMPARE(actual.size(), expected.size());
        const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
        const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
        qint64 off = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                const int d = std::max({ std::abs(qRed(ra[x]) - qRed(rb[x])),
                    std::abs(qGreen(ra[x]) - qGreen(rb[x])), std::abs(qBlue(ra[x]) - qBlue(rb[x])) });
                off += d > 24;
            }
        }
        const double share = double(off) / (a.width() * a.height());
        QVERIFY2(share < 0.005,
            qPrintable(QStringLiteral("%1: %2 % of pixels differ; this run's picture is %3")
                           .arg(name)
                           .arg(share * 100, 0, 'f', 2)
                           .arg(shot)));
    }

private slots:
    void initTestCase()
    {
        m_theme = std::make_unique<ui::Theme>(&m_preferences, &m_appearance);
        m_theme->setPreference(QStringLiteral("dark"));
        m_engine = std::make_unique<QQmlEngine>();
        ui::installUi(*m_engine, m_theme.get());
    }

    void init()
    {
        m_fixture = std::make_unique<StoreFixture>(
            true, QDateTime(QDate(2026, 12, 16), QTime(10, 0)).toMSecsSinceEpoch());
        model::Workspace ws;
        ws.id = "ws-1";
        ws.name = "Acme";
        stores().workspaces().setWorkspaces({ ws });
    }

    void cleanup()
    {
        m_window.reset();
        m_fixture.reset();
    }

    // No agents: the frame and one line, nothing else.
    void emptyOffice()
    {
        show();
        const QImage picture = sceneAt(0);
        QVERIFY(item("noAgents"));
        QVERIFY(!item("officeInside"));
        compareWithReference(picture, "empty");
        if (QTest::currentTestFailed())
            return;
    }

    // Sixteen desks for seventeen teammates: the fifth director has none; busy people sit in
    // Execution and active agents at lit, empty desks; two directors in flight; a name tag asks
    // for its teammate's page.
    void fullOffice()
    {
        seedOffice(stores());
        show();
        const QImage picture = sceneAt(13000); // 40.6 %: A walks home, B on its way down, B's panel
        QCOMPARE(model()->occupants()->count(), 16);
        QVERIFY(!item("nameTag-atlas"));
        QVERIFY(item("nameTag-u-sam") && item("nameTag-u-kit"));
        QCOMPARE(item("sprites")->property("seatedShown").toInt(),
            16 - 4 - 2); // four active agents, two busy people
        QCOMPARE(model()->panels()->count(), 2);
        QCOMPARE(visibleCount("activityPanel"), 1);
        QCOMPARE(item("sprites")->property("walkersShown").toInt(), 2);
        compareWithReference(picture, "full");
        if (QTest::currentTestFailed())
            return;

        QVERIFY(clickItem(m_window.get(), item("nameTag-u-me")));
        QVERIFY(clickItem(m_window.get(), item("nameTag-maya")));
        QCOMPARE(m_window->property("requests").toStringList(), QStringList({ "human u-me", "agent maya" }));
    }

    // Panel A in its turn; the vault later takes in its documents with C below the edge.
    void panelsShown()
    {
        seedOffice(stores());
        show();
        compareWithReference(sceneAt(5000), "panel-a");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(item("activityPanel")->findChild<QObject *>("panelTaskTitle")->property("text").toString(),
            "Q3 positioning brief");
        const QImage vault = sceneAt(21300); // 66.6 %: the first square lands, the dial spins
        QCOMPARE(model()->dialAngle(), 160.0); // on its way back from 180°
        compareWithReference(vault, "vault");
        if (QTest::currentTestFailed())
            return;
    }

    // One panel at a time, the one whose turn it is on the panels' loop, and the ticker's line of
    // the same turn on its own loop; none between turns or in the turn of a slot nobody fills.
    void panelInTurn_data()
    {
        QTest::addColumn<double>("ms");
        QTest::addColumn<QString>("panelTitle"); // empty: no panel shows
        QTest::addColumn<QString>("tickerLine"); // empty: no line shows
        QTest::newRow("A's turn") << 5000.0 << "Q3 positioning brief"
                                  << "Nova → preparing Q3 positioning brief for Orion";
        QTest::newRow("between A and B") << 8100.0 << ""
                                         << "";
        QTest::newRow("B's turn") << 13000.0 << "Roadmap for the mobile app"
                                  << "Orion → saving Roadmap for the mobile app to Vault";
        QTest::newRow("C's turn, nobody in C") << 20000.0 << ""
                                               << "";
        QTest::newRow("A's turn again") << 33600.0 << "Q3 positioning brief"
                                        << "Nova → preparing Q3 positioning brief for Orion";
    }

    void panelInTurn()
    {
        QFETCH(double, ms);
        QFETCH(QString, panelTitle);
        QFETCH(QString, tickerLine);
        seedOffice(stores());
        show();
        sceneAt(ms);
        QCOMPARE(visibleCount("activityPanel"), panelTitle.isEmpty() ? 0 : 1);
        QCOMPARE(visibleCount("selectionRing"), panelTitle.isEmpty() ? 0 : 1);
        if (!panelTitle.isEmpty())
            QCOMPARE(
                item("activityPanel")->findChild<QObject *>("panelTaskTitle")->property("text").toString(),
                panelTitle);
        QCOMPARE(visibleCount("tickerLine"), tickerLine.isEmpty() ? 0 : 1);
        if (!tickerLine.isEmpty())
            QCOMPARE(model()->tickerInTurn()->value(0, office::OfficeSceneModel::TickerText).toString(),
                tickerLine);
    }

    // A task bar fills to 65 % of its 64 pixels over half a second of the scene's clock when its
    // teammate takes up a task.
    void taskBarFills_data()
    {
        QTest::addColumn<double>("after");
        QTest::addColumn<double>("fill");
        QTest::newRow("at once") << 0.0 << 0.0;
        QTest::newRow("a quarter of a second") << 250.0 << 20.8;
        QTest::newRow("half a second") << 500.0 << 41.6;
        QTest::newRow("long after") << 3000.0 << 41.6;
    }

    void taskBarFills()
    {
        QFETCH(double, after);
        QFETCH(double, fill);
        seedOffice(stores());
        show();
        sceneAt(10000);
        stores().agents().assignTaskToAgent("sage", "task-copy");
        model()->refresh();
        clock()->setMs(10000 + after);
        const office::RowValuesModel *occupants = model()->occupants();
        int sage = -1;
        for (int row = 0; row < occupants->count(); ++row) {
            if (occupants->value(row, office::OfficeSceneModel::OccupantId).toString() == "agent-sage")
                sage = row;
        }
        QVERIFY(sage >= 0);
        QCOMPARE(occupants->value(sage, office::OfficeSceneModel::BarFill).toDouble(), fill);
    }

    // "×" hides every panel and ring but not the ticker; a change of the tasks in flight brings
    // them back, and their loop starts again.
    void dismissal()
    {
        seedOffice(stores());
        show();
        sceneAt(13000);
        QVERIFY(item("activityPanel") && item("selectionRing"));
        QVERIFY(clickItem(m_window.get(), item("dismissPanel")));
        const QImage dismissed = sceneAt(13000);
        QVERIFY(!item("activityPanel") && !item("selectionRing"));
        QVERIFY(item("ticker"));
        compareWithReference(dismissed, "dismissed");
        if (QTest::currentTestFailed())
            return;

        // A task of the same agents changing status is not new work in flight.
        TaskChanges toReview;
        toReview.status = model::TaskStatus(model::TaskStatus::Review);
        stores().tasks().updateTask("task-deck", toReview);
        sceneAt(14000);
        QVERIFY(!model()->panelsShown());

        stores().agents().assignTaskToAgent("sage", "task-copy");
        sceneAt(15000);
        QVERIFY(model()->panelsShown());
        QCOMPARE(model()->panels()->count(), 3);
        sceneAt(15000 + 5000); // A's turn again, five seconds after the panels came back
        QVERIFY(item("activityPanel"));
        QCOMPARE(item("activityPanel")->findChild<QObject *>("panelTaskTitle")->property("text").toString(),
            "Q3 positioning brief");
    }
};

QTEST_MAIN(tst_officescene)
#include "tst_officescene.moc"
