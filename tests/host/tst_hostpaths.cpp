// Standard folders, joining paths, and which links leave the application.
#include "host/HostPaths.h"
#include "host/LinkPolicy.h"

#include <QDir>
#include <QTest>

using namespace tw::host;

class TestHostPaths : public QObject {
    Q_OBJECT

private slots:
    // Expected values are derived from QDir::homePath(), so they follow whichever home folder the
    // test runs under.
    void standardFolders()
    {
        const QString home = QDir::homePath();
        QCOMPARE(HostPaths::homeFolder(), home);
        QCOMPARE(HostPaths::documentsFolder(), home + QStringLiteral("/Documents"));
        QCOMPARE(HostPaths::appDataFolder(), home + QStringLiteral("/.local/share/com.tarnwick.app"));
    }

    // Rows covering how join treats slashes at piece edges, empty pieces, "..", and spaces.
    void join_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("joined");
        QTest::newRow("two") << QStringList { "/vault", "Docs" } << "/vault/Docs";
        QTest::newRow("many") << QStringList { "/v", "ws", "Projects", "p", "p.md" }
                              << "/v/ws/Projects/p/p.md";
        // Exactly one separator is kept where two pieces meet, whichever side brought the slash.
        QTest::newRow("trailing slash") << QStringList { "/vault/", "Docs" } << "/vault/Docs";
        QTest::newRow("leading slash") << QStringList { "/vault", "/Docs" } << "/vault/Docs";
        QTest::newRow("both slashes") << QStringList { "/vault/", "/Docs" } << "/vault/Docs";
        QTest::newRow("empty pieces skipped") << QStringList { "/vault", "", "Docs" } << "/vault/Docs";
        QTest::newRow("one piece") << QStringList { "/vault" } << "/vault";
        // Joining is only textual: ".." stays in the result and is not resolved against the folder
        // before it.
        QTest::newRow("dots kept") << QStringList { "/vault", "..", "x" } << "/vault/../x";
        QTest::newRow("spaces kept") << QStringList { "/v", "Business Context", "company.md" }
                                     << "/v/Business Context/company.md";
    }

    void join()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QString, joined);
        QCOMPARE(HostPaths::join(pieces), joined);
    }

    void variadicJoin()
    {
        // The variadic form accepts QString and plain string literals mixed, and must match the
        // list form.
        QCOMPARE(
            HostPaths::join(QStringLiteral("/a"), "b", QStringLiteral("c.md")), QStringLiteral("/a/b/c.md"));
    }

    // In these rows the address opens externally only with a new window and an http, https, mailto
    // or tel scheme at the very start. A file link, a script, a custom scheme, a relative path or
    // an empty address stays inside.
    void linkPolicy_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("newWindow");
        QTest::addColumn<bool>("external");
        QTest::newRow("https new window") << "https://example.com/a?b=c" << true << true;
        QTest::newRow("http new window") << "http://example.com" << true << true;
        QTest::newRow("mailto") << "mailto:team@example.com" << true << true;
        QTest::newRow("tel") << "tel:+441234567" << true << true;
        QTest::newRow("https same window") << "https://example.com" << false << false;
        QTest::newRow("file scheme") << "file:///etc/passwd" << true << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << true << false;
        QTest::newRow("custom scheme") << "tarnwick://open" << true << false;
        QTest::newRow("relative") << "docs/page.md" << true << false;
        QTest::newRow("empty") << "" << true << false;
        // A scheme that appears later in the text does not count; the address must begin with it.
        QTest::newRow("scheme later in text") << "see https://example.com" << true << false;
    }

    void linkPolicy()
    {
        QFETCH(QString, address);
        QFETCH(bool, newWindow);
        QFETCH(bool, external);
        QCOMPARE(LinkPolicy::opensExternally(address, newWindow), external);
    }
};

QTEST_GUILESS_MAIN(TestHostPaths)
#include "tst_hostpaths.moc"
