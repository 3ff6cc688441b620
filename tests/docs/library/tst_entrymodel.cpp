// The short lists of the document views (outline, backlinks, projects, participants): a new list
// is announced as the rows that changed, were added or went, never as a reset, so views keep the
// delegates of the rows that stay; a list growing in steps shows its rows a step per turn of the
// event loop and ends with exactly the rows last set.
#include "docs/library/DocEntryModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace tw::docs;

namespace {

// Rows named by their labels: "a", "b"… ("b*" is row "b" with another key, a change in place).
QList<DocEntry> rows(const QStringList &labels)
{
    QList<DocEntry> list;
    for (const QString &label : labels) {
        const bool changed = label.endsWith(QLatin1Char('*'));
        const QString name = changed ? label.chopped(1) : label;
        list.append({ changed ? name + QStringLiteral("-new") : name, name, {}, {}, 0, false });
    }
    return list;
}

QStringList labelsOf(const DocEntryModel &model)
{
    QStringList labels;
    for (const DocEntry &e : model.entries())
        labels.append(e.key.endsWith(QLatin1String("-new")) ? e.label + QLatin1Char('*') : e.label);
    return labels;
}

} // namespace

class tst_entrymodel : public QObject {
    Q_OBJECT

private slots:
    void changesAreAnnouncedRowByRow_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("changedFirst"); // -1: no dataChanged
        QTest::addColumn<int>("changedLast");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");

        QTest::newRow("same rows: nothing")
            << QStringList { "a", "b" } << QStringList { "a", "b" } << -1 << -1 << 0 << 0;
        QTest::newRow("one row changes")
            << QStringList { "a", "b", "c" } << QStringList { "a", "b*", "c" } << 1 << 1 << 0 << 0;
        QTest::newRow("first and last change")
            << QStringList { "a", "b", "c" } << QStringList { "a*", "b", "c*" } << 0 << 2 << 0 << 0;
        QTest::newRow("rows added at the end")
            << QStringList { "a" } << QStringList { "a", "b", "c" } << -1 << -1 << 2 << 0;
        QTest::newRow("from empty") << QStringList {} << QStringList { "a", "b" } << -1 << -1 << 2 << 0;
        QTest::newRow("rows go from the end")
            << QStringList { "a", "b", "c" } << QStringList { "a" } << -1 << -1 << 0 << 2;
        QTest::newRow("to empty") << QStringList { "a", "b" } << QStringList {} << -1 << -1 << 0 << 2;
        QTest::newRow("shorter and changed")
            << QStringList { "a", "b", "c" } << QStringList { "a*", "b" } << 0 << 0 << 0 << 1;
        QTest::newRow("longer and changed")
            << QStringList { "a", "b" } << QStringList { "a", "b*", "c" } << 1 << 1 << 1 << 0;
    }
    void changesAreAnnouncedRowByRow()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, changedFirst);
        QFETCH(int, changedLast);
        QFETCH(int, inserted);
        QFETCH(int, removed);

        DocEntryModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries(rows(before));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy counts(&model, &DocEntryModel::countChanged);

        model.setEntries(rows(after));
        QCOMPARE(labelsOf(model), after);
        QCOMPARE(resets.count(), 0);
        if (changedFirst < 0) {
            QCOMPARE(changes.count(), 0);
        } else {
            QCOMPARE(changes.count(), 1);
            QCOMPARE(changes.first().at(0).toModelIndex().row(), changedFirst);
            QCOMPARE(changes.first().at(1).toModelIndex().row(), changedLast);
        }
        int insertedRows = 0;
        for (const auto &args : insertions)
            insertedRows += args.at(2).toInt() - args.at(1).toInt() + 1;
        int removedRows = 0;
        for (const auto &args : removals)
            removedRows += args.at(2).toInt() - args.at(1).toInt() + 1;
        QCOMPARE(insertedRows, inserted);
        QCOMPARE(removedRows, removed);
        QCOMPARE(counts.count(), (inserted > 0 ? 1 : 0) + (removed > 0 ? 1 : 0));
    }

    // With a growth step, the first step shows at once and each turn of the event loop adds one
    // more; a list set again while growing (shorter, longer or changed) ends as that list.
    void growsAStepPerTurn_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("first"); // rows set first
        QTest::addColumn<int>("second"); // rows set again after one turn; -1: not set again
        QTest::addColumn<int>("shownAtOnce");
        QTest::addColumn<int>("shownAfterATurn");

        QTest::newRow("100 by 20") << 20 << 100 << -1 << 20 << 40;
        QTest::newRow("fewer than a step") << 20 << 7 << -1 << 7 << 7;
        QTest::newRow("no step: all at once") << 0 << 100 << -1 << 100 << 100;
        QTest::newRow("set shorter while growing") << 20 << 100 << 30 << 20 << 40;
        QTest::newRow("set longer while growing") << 20 << 50 << 90 << 20 << 40;
        QTest::newRow("emptied while growing") << 20 << 100 << 0 << 20 << 40;
    }
    void growsAStepPerTurn()
    {
        QFETCH(int, step);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, shownAtOnce);
        QFETCH(int, shownAfterATurn);

        const auto numbered = [](int count, const QString &prefix) {
            QStringList labels;
            for (int i = 0; i < count; ++i)
                labels.append(prefix + QString::number(i));
            return labels;
        };
        DocEntryModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setGrowthStep(step);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setEntries(rows(numbered(first, "r")));
        QCOMPARE(model.rowCount(), shownAtOnce);
        QCoreApplication::processEvents();
        QCOMPARE(model.rowCount(), std::min(shownAfterATurn, first));
        QStringList expected = numbered(first, "r");
        if (second >= 0) {
            // The rows shown so far that the new list also has stay; the rest follow in steps.
            expected = numbered(second, "s");
            model.setEntries(rows(expected));
            QVERIFY(model.rowCount() <= std::max(shownAfterATurn, step));
        }
        QTRY_COMPARE(labelsOf(model), expected);
        QVERIFY(!model.isGrowing());
        QCOMPARE(resets.count(), 0);
    }
};

QTEST_MAIN(tst_entrymodel)
#include "tst_entrymodel.moc"
