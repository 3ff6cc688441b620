// Our blobs against a reference AES-GCM implementation (node's crypto, tests/peers): each side
// derives the key from the same passphrase and salt and reads what the other wrote.
#include "cloud/sync/SyncCrypto.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace tw::cloud::sync;

namespace {

const QString passphrase = QStringLiteral("  team passphrase  ");
const QString salt = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015");

QJsonObject askPeer(const QJsonObject &request)
{
    QProcess node;
    node.start(QStringLiteral(TW_NODE), { QStringLiteral(TW_SYNC_PEER) });
    node.write(QJsonDocument(request).toJson());
    node.closeWriteChannel();
    if (!node.waitForFinished(60000))
        qFatal("the node peer did not answer");
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

} // namespace

class tst_SyncPeerCrypto : public QObject {
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("note") << QStringLiteral("---\nid: doc-1\n---\n# Plan\n\nShip it.\n");
        QTest::newRow("non-ascii") << QStringLiteral("Überblick — 日本語 ✓\n");
        QTest::newRow("empty") << QString();
    }

    void texts()
    {
        QFETCH(QString, text);
        const SyncKeyPtr key = SyncCrypto::deriveKey(passphrase, salt);
        QVERIFY(key);

        // Ours, read by node.
        const QByteArray ours = SyncCrypto::encrypt(*key, text.toUtf8());
        const QJsonObject read = askPeer({ { "op", "decrypt" }, { "passphrase", passphrase },
            { "saltHex", salt }, { "blob", QString::fromLatin1(ours.toBase64()) } });
        QVERIFY2(!read.contains("error"), qPrintable(read.value("error").toString()));
        QCOMPARE(read.value("plain").toString(), text);

        // Node's, read by us.
        const QJsonObject written = askPeer(
            { { "op", "encrypt" }, { "passphrase", passphrase }, { "saltHex", salt }, { "plain", text } });
        const QByteArray theirs = QByteArray::fromBase64(written.value("blob").toString().toLatin1());
        QCOMPARE(SyncCrypto::decrypt(*key, theirs), std::optional<QByteArray>(text.toUtf8()));

        // And node refuses ours with a bit flipped, as we refuse its.
        QByteArray flipped = ours;
        flipped[12] = char(flipped[12] ^ 1);
        QVERIFY(askPeer({ { "op", "decrypt" }, { "passphrase", passphrase }, { "saltHex", salt },
                            { "blob", QString::fromLatin1(flipped.toBase64()) } })
                    .contains("error"));
    }
};

QTEST_GUILESS_MAIN(tst_SyncPeerCrypto)
#include "tst_SyncPeerCrypto.moc"
