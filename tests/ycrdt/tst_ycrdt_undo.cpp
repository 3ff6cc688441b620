// The undo manager: what forms one step, whose changes it reverts, and the meta data that carries the caret.
// Its result on operation sequences is compared with yjs's UndoManager in the interop test.
#include "ycrdt/Doc.h"
#include "ycrdt/Text.h"
#include "ycrdt/UndoManager.h"

#include <QTest>

using namespace ycrdt;

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void captureTimeoutGroupsChanges_data()
    {
        // Changes made less than 500 ms after the last one join its step; from 500 ms on they
        // start a new step.
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<QString>("afterOneUndo");
        // 499 ms joins both inserts into one step, so one undo empties the text.
        QTest::newRow("within the timeout: one step") << 499 << "";
        QTest::newRow("at the timeout: two steps") << 500 << "ab";
        QTest::newRow("long after: two steps") << 5000 << "ab";
    }
    void captureTimeoutGroupsChanges()
    {
        QFETCH(int, gapMs);
        QFETCH(QString, afterOneUndo);
        Doc d(1);
        Text t = d.getText("t");
        uint64_t now = 1000;
        UndoManager::Options options;
        // The clock reads the local `now` by reference, so advancing it here moves time for the
        // undo manager without waiting.
        options.now = [&] { return now; };
        // Only changes to the branch of t are tracked.
        UndoManager um(d, { t.branch() }, options);
        t.insert(0, "ab");
        now += uint64_t(gapMs);
        t.insert(2, "cd");
        QVERIFY(um.undo());
        QCOMPARE(QString::fromStdString(t.toString()), afterOneUndo);
    }

    void onlyTrackedOriginsAreUndone()
    {
        Doc d(1);
        Text t = d.getText("t");
        UndoManager um(d, { t.branch() });
        int remote = 0;
        int editor = 0;
        t.insert(0, "mine ");
        // stopCapturing closes the step for "mine ", so the later tracked change becomes its own
        // step.
        um.stopCapturing();
        // This origin is not tracked, so "theirs " never goes on the undo stack.
        d.transact([&](Transaction &) { t.insert(5, "theirs "); }, &remote);
        um.addTrackedOrigin(&editor);
        d.transact([&](Transaction &) { t.insert(12, "editor"); }, &editor);
        // The first undo takes back "editor"; the second takes back "mine ", leaving only the
        // untracked insert.
        QVERIFY(um.undo());
        QCOMPARE(t.toString(), std::string("mine theirs "));
        QVERIFY(um.undo());
        QCOMPARE(t.toString(), std::string("theirs "));
        // Nothing tracked is left, so undo reports false.
        QVERIFY(!um.undo());
        QVERIFY(um.redo());
        QCOMPARE(t.toString(), std::string("mine theirs "));
    }

    void metaCarriesTheCaretAcrossUndoAndRedo()
    {
        Doc d(1);
        Text t = d.getText("t");
        UndoManager um(d, { t.branch() });
        uint64_t caret = 0;
        std::vector<uint64_t> restored;
        um.onStackItemAdded([&](UndoManager::StackItem &item, UndoManager::Stack, const void *) {
            // The caret current at the moment a step is pushed is stored in that step's meta.
            item.meta["caret"] = Any(caret);
        });
        um.onStackItemPopped([&](UndoManager::StackItem &item, UndoManager::Stack) {
            restored.push_back(uint64_t(item.meta["caret"].toNumber()));
        });
        caret = 3;
        t.insert(0, "abc");
        um.stopCapturing();
        caret = 7;
        t.insert(3, "defg");
        caret = 10;
        // This undo pops the "defg" step (caret 7) and pushes its redo step with caret 10; the
        // next undo pops caret 3 and pushes a redo step with 20, which redo pops first.
        QVERIFY(um.undo());
        caret = 20;
        QVERIFY(um.undo());
        QVERIFY(um.redo());
        // Each step carries the caret of the change that made it; a redo step, the caret at undo time.
        QCOMPARE(restored, (std::vector<uint64_t> { 7, 3, 20 }));
    }

    void deletedContentSurvivesCollectionWhileOnTheStack()
    {
        Doc d(1);
        Text t = d.getText("t");
        UndoManager um(d, { t.branch() });
        t.insert(0, "keep me");
        um.stopCapturing();
        t.remove(0, 7);
        // Collection runs while the deletion is on the undo stack.
        QVERIFY(d.gc());
        // The undo must still restore all seven characters after collection.
        QVERIFY(um.undo());
        QCOMPARE(t.toString(), std::string("keep me"));
    }
};

// No application object is created for these tests.
QTEST_APPLESS_MAIN(TestUndo)
#include "tst_ycrdt_undo.moc"
