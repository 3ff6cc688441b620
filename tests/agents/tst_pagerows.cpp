// The teammates page's joined list: sections of a heading and a list's rows, kept in step with
// their lists through inserts, removes, resets and data changes, and a section hidden and shown
// again. Qt's model tester checks every change signal for consistency on the way.
#include "agents/views/TeammatesPageRows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

using tw::agents::TeammatesPageRows;

namespace {

// A list with the role "name" (and "extra" on the second list, at the first list's role number,
// so roles are joined by name, not by number).
std::unique_ptr<QStandardItemModel> listOf(const QStringList &names, bool second)
{
    auto list = std::make_unique<QStandardItemModel>();
    list->setItemRoleNames(second
            ? QHash<int, QByteArray> { { Qt::UserRole + 1, "extra" }, { Qt::UserRole + 2, "name" } }
            : QHash<int, QByteArray> { { Qt::UserRole + 1, "name" } });
    for (const QString &name : names) {
        auto *item = new QStandardItem;
        item->setData(name, second ? Qt::UserRole + 2 : Qt::UserRole + 1);
        list->appendRow(item);
    }
    return list;
}

QStandardItem *itemOf(const QString &name)
{
    auto *item = new QStandardItem;
    item->setData(name, Qt::UserRole + 1);
    return item;
}

// "kind:name" of one row, the name left out for headings.
QString rowText(const TeammatesPageRows &rows, int row)
{
    const QModelIndex index = rows.index(row);
    const QString kind = index.data(TeammatesPageRows::KindRole).toString();
    const QString name = index.data(rows.roleNames().key("name")).toString();
    return name.isEmpty() ? kind : kind + ":" + name;
}

QStringList rowsOf(const TeammatesPageRows &rows)
{
    QStringList seen;
    for (int row = 0; row < rows.rowCount(); ++row)
        seen << rowText(rows, row);
    return seen;
}

// What a view shows: it reads rows only where the change signals say they were inserted or
// changed, so a change announced at the wrong place leaves it different from the model.
class ViewMirror : public QObject {
public:
    explicit ViewMirror(const TeammatesPageRows &rows)
        : m_rows(rows)
        , m_shown(rowsOf(rows))
    {
        connect(
            &rows, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row)
                    m_shown.insert(row, rowText(m_rows, row));
            });
        connect(&rows, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { m_shown.remove(first, last - first + 1); });
        connect(&rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    m_shown[row] = rowText(m_rows, row);
            });
        connect(&rows, &QAbstractItemModel::modelReset, this, [this] { m_shown = rowsOf(m_rows); });
    }
    const QStringList &shown() const { return m_shown; }

private:
    const TeammatesPageRows &m_rows;
    QStringList m_shown;
};

} // namespace

class tst_PageRows : public QObject {
    Q_OBJECT

private slots:
    void followsItsLists_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("as made") << "" << QStringList { "top", "aHead", "a:x", "a:y", "bHead", "b:p" };
        QTest::newRow("insert in the first list")
            << "insertA" << QStringList { "top", "aHead", "a:x", "a:z", "a:y", "bHead", "b:p" };
        QTest::newRow("remove from the second list")
            << "removeB" << QStringList { "top", "aHead", "a:x", "a:y", "bHead" };
        QTest::newRow("first list reset to one row")
            << "resetA" << QStringList { "top", "aHead", "a:w", "bHead", "b:p" };
        QTest::newRow("second section hidden") << "hideB" << QStringList { "top", "aHead", "a:x", "a:y" };
        QTest::newRow("hidden section changed, then shown")
            << "hideChangeShowB" << QStringList { "top", "aHead", "a:x", "a:y", "bHead", "b:q", "b:p" };
        QTest::newRow("renamed in place")
            << "renameA" << QStringList { "top", "aHead", "a:x", "a:renamed", "bHead", "b:p" };
    }

    void followsItsLists()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        auto a = listOf({ "x", "y" }, false);
        auto b = listOf({ "p" }, true);
        TeammatesPageRows rows;
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.addSection("top", {}, nullptr);
        rows.addSection("aHead", "a", a.get());
        rows.addSection("bHead", "b", b.get());
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        const ViewMirror view(rows);

        if (change == "insertA") {
            a->insertRow(1, itemOf("z"));
        } else if (change == "removeB") {
            b->removeRow(0);
        } else if (change == "resetA") {
            a->clear();
            a->setItemRoleNames({ { Qt::UserRole + 1, "name" } });
            a->appendRow(itemOf("w"));
        } else if (change == "hideB") {
            rows.setSectionShown(2, false);
        } else if (change == "hideChangeShowB") {
            rows.setSectionShown(2, false);
            auto *item = new QStandardItem;
            item->setData("q", Qt::UserRole + 2);
            b->insertRow(0, item);
            rows.setSectionShown(2, true);
        } else if (change == "renameA") {
            a->item(1)->setData("renamed", Qt::UserRole + 1);
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 3);
            QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int> { rows.roleNames().key("name") });
        }
        QCOMPARE(rowsOf(rows), expected);
        QCOMPARE(view.shown(), expected);
    }

    // A role only one list has reads as nothing on the other list's rows and on headings.
    void rolesJoinByName()
    {
        auto a = listOf({ "x" }, false);
        auto b = listOf({ "p" }, true);
        b->item(0)->setData("more", Qt::UserRole + 1);
        TeammatesPageRows rows;
        rows.addSection("aHead", "a", a.get());
        rows.addSection("bHead", "b", b.get());
        const int extra = rows.roleNames().key("extra");
        QCOMPARE(rows.roleNames().size(), 3); // kind, and "name" once for both lists, "extra"
        QCOMPARE(rows.index(3).data(extra).toString(), "more");
        QVERIFY(!rows.index(1).data(extra).isValid());
        QVERIFY(!rows.index(0).data(extra).isValid());
    }
};

QTEST_GUILESS_MAIN(tst_PageRows)
#include "tst_pagerows.moc"
