// The update feed of tarnwick-server (--releases-dir): when the manifest is offered and when the
// answer is 204, and archive downloads whole and by byte range, against the real server.
#include "Await.h"
#include "ServerProcess.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Written as plain literals: moc does not read raw strings.
const char *manifest = "{\n"
                       "  \"version\": \"1.2.0\",\n"
                       "  \"notes\": \"Faster start\",\n"
                       "  \"pub_date\": \"2026-03-02T09:30:00.000Z\",\n"
                       "  \"platforms\": {\n"
                       "    \"linux-x86_64\": { \"url\": \"http://127.0.0.1/updates/files/x.tar.gz\", "
                       "\"signature\": \"x\" }\n"
                       "  }\n"
                       "}\n";

// One HTTP reply cut down to what the tests check; the two header fields stay empty when the
// server sent no such header.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentRange;
    QByteArray acceptRanges;
};

} // namespace

class ReleasesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void latest_data();
    void latest();
    void nothingPublished();
    void files_data();
    void files();

private:
    // range is sent as the Range header only when it is not empty.
    Answer get(const QString &path, const QByteArray &range = {});

    // The directory passed as --releases-dir. It holds the archive, a link to it and, while latest
    // runs, the manifest.
    QTemporaryDir m_releases;
    // The archive's bytes, kept so downloads can be compared against them.
    QByteArray m_archive;
    std::unique_ptr<ServerProcess> m_server;
    QNetworkAccessManager m_network;
};

void ReleasesTest::initTestCase()
{
    QVERIFY(m_releases.isValid());
    // 100 bytes of 'a' to 'z' repeating, so any offset can be checked: byte 60 is 'a' + 60 % 26 =
    // 'i'.
    for (int i = 0; i < 100; ++i)
        m_archive += char('a' + i % 26);
    QFile archive(m_releases.filePath(QStringLiteral("tarnwick-1.2.0-linux-x86_64.tar.gz")));
    QVERIFY(archive.open(QIODevice::WriteOnly));
    archive.write(m_archive);
    archive.close();
    // A link to the archive under another name, for the row that expects links to get 404.
    QVERIFY(QFile::link(archive.fileName(), m_releases.filePath(QStringLiteral("linked.tar.gz"))));
    m_server = std::make_unique<ServerProcess>(
        QStringList { QStringLiteral("--releases-dir"), m_releases.path() });
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
}

Answer ReleasesTest::get(const QString &path, const QByteArray &range)
{
    QNetworkRequest request(QUrl(m_server->baseUrl() + path));
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    QNetworkReply *reply = m_network.get(request);
    // qFatal ends the whole run if no answer comes within 10 s, rather than returning a
    // half-filled Answer. qWaitFor processes events, which is what lets the reply finish.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
        qFatal("no answer from the server");
    Answer answer { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
        reply->rawHeader("Content-Range"), reply->rawHeader("Accept-Ranges") };
    // deleteLater frees the reply once control is back in the event loop, after its data has been
    // copied out.
    reply->deleteLater();
    return answer;
}

void ReleasesTest::latest_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    // 1.1.9 is older than the manifest's 1.2.0, so the manifest is offered.
    QTest::newRow("older client") << "?version=1.1.9&target=linux-x86_64" << 200;
    // Version parts compare as numbers: 1.10.0 is newer than 1.2.0 because 10 > 2, though as text
    // it would sort first.
    QTest::newRow("numbers as numbers") << "?version=1.10.0&target=linux-x86_64" << 204;
    QTest::newRow("same version") << "?version=1.2.0&target=linux-x86_64" << 204;
    // A pre-release of 1.2.0 ranks below 1.2.0, so the update is offered.
    QTest::newRow("pre-release of it") << "?version=1.2.0-rc.1&target=linux-x86_64" << 200;
    // The manifest has no darwin-aarch64 entry, so nothing is offered even to an old version.
    QTest::newRow("other platform") << "?version=1.0.0&target=darwin-aarch64" << 204;
    QTest::newRow("garbled version") << "?version=banana&target=linux-x86_64" << 204;
    // With no version or target, the manifest is served as is.
    QTest::newRow("no question") << "" << 200;
}

void ReleasesTest::latest()
{
    QFETCH(QString, query);
    QFETCH(int, status);
    // The manifest is written again for each row, so rows depend neither on one another nor on
    // nothingPublished.
    QFile file(m_releases.filePath(QStringLiteral("latest.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(manifest);
    file.close();
    const Answer answer = get(QStringLiteral("/updates/latest.json") + query);
    QCOMPARE(answer.status, status);
    // On 200 the body must match the manifest byte for byte, and on 204 it must be empty.
    QCOMPARE(answer.body, status == 200 ? QByteArray(manifest) : QByteArray());
}

void ReleasesTest::nothingPublished()
{
    // Runs after latest in declaration order and removes the manifest latest left behind.
    QFile::remove(m_releases.filePath(QStringLiteral("latest.json")));
    QCOMPARE(get(QStringLiteral("/updates/latest.json?version=0.1.0&target=linux-x86_64")).status, 204);
}

void ReleasesTest::files_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body"); // as "first-last" of the archive, or literal text
    QTest::addColumn<QByteArray>("contentRange");
    const QString archive = QStringLiteral("tarnwick-1.2.0-linux-x86_64.tar.gz");
    QTest::newRow("whole") << archive << QByteArray() << 200 << QByteArray("0-99") << QByteArray();
    QTest::newRow("first ten") << archive << QByteArray("bytes=0-9") << 206 << QByteArray("0-9")
                               << QByteArray("bytes 0-9/100");
    QTest::newRow("resume from 60") << archive << QByteArray("bytes=60-") << 206 << QByteArray("60-99")
                                    << QByteArray("bytes 60-99/100");
    // "bytes=-5" asks for the last five bytes: 100 − 5 = 95, so the range is 95 to 99.
    QTest::newRow("last five") << archive << QByteArray("bytes=-5") << 206 << QByteArray("95-99")
                               << QByteArray("bytes 95-99/100");
    // An end past the file is cut to the last byte, 99.
    QTest::newRow("end past the file") << archive << QByteArray("bytes=90-500") << 206 << QByteArray("90-99")
                                       << QByteArray("bytes 90-99/100");
    QTest::newRow("start past the file")
        << archive << QByteArray("bytes=100-") << 416 << QByteArray() << QByteArray("bytes */100");
    // A request for more than one range is refused with 416 rather than answered in several parts.
    QTest::newRow("several ranges") << archive << QByteArray("bytes=0-1,5-6") << 416 << QByteArray()
                                    << QByteArray("bytes */100");
    QTest::newRow("unknown file") << "nothing.tar.gz" << QByteArray() << 404 << QByteArray() << QByteArray();
    QTest::newRow("a link is not served")
        << "linked.tar.gz" << QByteArray() << 404 << QByteArray() << QByteArray();
    // A name starting with a dot is not served.
    QTest::newRow("hidden file") << ".latest.json" << QByteArray() << 404 << QByteArray() << QByteArray();
    // A percent-encoded "../" sequence must not reach a file outside the releases directory.
    QTest::newRow("encoded parent step")
        << "..%2F..%2Fetc%2Fpasswd" << QByteArray() << 404 << QByteArray() << QByteArray();
}

void ReleasesTest::files()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentRange);
    const Answer answer = get(QStringLiteral("/updates/files/") + name, range);
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.contentRange, contentRange);
    if (status == 200 || status == 206) {
        // A body value of "60-99" gives first = 60 and a length of 99 − 60 + 1 = 40, so the reply
        // is compared with m_archive.mid(60, 40).
        const QList<QByteArray> bounds = body.split('-');
        const int first = bounds[0].toInt();
        QCOMPARE(answer.body, m_archive.mid(first, bounds[1].toInt() - first + 1));
        // Every archive served, whole or in part, must advertise byte ranges.
        QCOMPARE(answer.acceptRanges, QByteArray("bytes"));
    }
}

QTEST_MAIN(ReleasesTest)
#include "tst_releases.moc"
