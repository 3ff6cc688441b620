// The choice between the OpenGL and the software scene graph, from what the machine draws with.
#include "app/SceneBackend.h"

#include <QtTest>

// Table-driven check of useSoftwareScene: each row gives the facts about the machine and whether
// the software scene graph is expected.
class TestSceneBackend : public QObject {
    Q_OBJECT

private slots:
    // The rows encode the rules: X11 or Wayland without a render node goes to software; Mesa
    // forced to software overrides a GPU; a backend the person chose is never overridden;
    // offscreen and cocoa are left on their own backend even without a GPU.
    void choice_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("renderNode");
        QTest::addColumn<bool>("forcedSoftware");
        QTest::addColumn<bool>("backendChosen");
        QTest::addColumn<bool>("software");
        QTest::newRow("X11 with a GPU") << "xcb" << true << false << false << false;
        QTest::newRow("X11 without a GPU (llvmpipe)") << "xcb" << false << false << false << true;
        QTest::newRow("Wayland without a GPU") << "wayland" << false << false << false << true;
        QTest::newRow("a GPU, Mesa told to draw in software") << "xcb" << true << true << false << true;
        QTest::newRow("no GPU, but the person chose a backend") << "xcb" << false << false << true << false;
        QTest::newRow("offscreen keeps its own") << "offscreen" << false << false << false << false;
        QTest::newRow("macOS keeps its own") << "cocoa" << false << false << false << false;
    }

    void choice()
    {
        QFETCH(QString, platform);
        QFETCH(bool, renderNode);
        QFETCH(bool, forcedSoftware);
        QFETCH(bool, backendChosen);
        QFETCH(bool, software);
        // Only these four facts are set from the row, so each row's outcome rests on them alone.
        tw::app::GraphicsFacts facts;
        facts.platform = platform;
        facts.renderNode = renderNode;
        facts.mesaForcedSoftware = forcedSoftware;
        facts.backendChosen = backendChosen;
        QCOMPARE(tw::app::useSoftwareScene(facts), software);
    }
};

QTEST_GUILESS_MAIN(TestSceneBackend)
#include "tst_scenebackend.moc"
