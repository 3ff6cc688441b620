// Application updates: the version order and minisign checks as tables, the unpacking of hostile
// archives, the update state's phases and percentages over a scripted host, and whole updates
// against the real tarnwick-server with releases made by tools/release/make-release.py and a test
// key: offered, downloaded, verified, installed and "restarted" into the new version, or refused
// with the running version untouched. The banner in both themes goes to the screenshots folder.
#include "Await.h"
#include "ServerProcess.h"
#include "frame/updates/FeedUpdateHost.h"
#include "frame/updates/Minisign.h"
#include "frame/updates/ReleaseArchive.h"
#include "frame/updates/UpdateInstaller.h"
#include "frame/updates/UpdateState.h"
#include "frame/updates/VersionOrder.h"
#include "host/Preferences.h"
#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <sodium.h>
#include <zlib.h>

// Exercises the updater at three depths: pure functions checked against data tables, the update
// state driven by a host that replays scripted answers, and the real feed client against a server
// process serving a temporary releases folder. ScriptedHost returns ready futures and records the
// shown percentage after each chunk. ProbedHost forwards to the feed client, but its restart runs
// the installed program and keeps what it prints. initTestCase must run first, because it creates
// the signing keys, the releases folder and the server that publish and settings use; each feed
// test sets m_root before calling settings(). These imports make the QML modules used by the
// banner window importable.
Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_UpdatesPlugin)

using namespace tw;
using namespace tw::frame;
using Phase = UpdateState::Phase;

namespace {

// A gzip-compressed ustar archive of the given entries (type '0' file, '5' folder, '2' link).
struct TarEntry {
    // Stored in the 100-byte name field; longer names are cut at 100 bytes.
    QByteArray name;
    // Only '0' entries carry data and a nonzero size; '2' also gets a fixed absolute link target.
    char type = '0';
    QByteArray data;
    // Octal permission bits written into the header's mode field; 0755 makes the unpacked program
    // executable.
    int mode = 0644;
};

// Builds each 512-byte ustar header by hand, appends file data padded to a whole block, ends with
// two zero blocks and gzips the result. Returns false if the gzip file cannot be opened, if fewer
// bytes are written than given, or if closing fails.
bool writeTarGz(const QString &path, const QList<TarEntry> &entries)
{
    QByteArray tar;
    for (const TarEntry &e : entries) {
        QByteArray header(512, '\0');
        // memcpy copies no terminator, so a 100-byte name fills the field without a NUL, which the
        // ustar format allows.
        std::memcpy(header.data(), e.name.constData(), size_t(std::min<qsizetype>(e.name.size(), 100)));
        std::snprintf(header.data() + 100, 8, "%07o", e.mode);
        std::snprintf(header.data() + 108, 8, "%07o", 0);
        std::snprintf(header.data() + 116, 8, "%07o", 0);
        // The size field is 0 for folders and links, so the reader expects no data blocks after
        // their headers.
        std::snprintf(header.data() + 124, 12, "%011o", unsigned(e.type == '0' ? e.data.size() : 0));
        std::snprintf(header.data() + 136, 12, "%011o", 0);
        header[156] = e.type;
        if (e.type == '2')
            std::memcpy(header.data() + 157, "/etc/passwd", 11);
        // The ustar magic with its NUL, followed by the version "00", spans exactly 8 bytes; the
        // string literal is split so that the NUL does not end it early.
        std::memcpy(header.data() + 257,
            "ustar\0"
            "00",
            8);
        // The checksum is the byte sum of the header with its own field counted as eight spaces,
        // so the field is blanked before summing.
        std::memset(header.data() + 148, ' ', 8);
        unsigned sum = 0;
        for (char c : header)
            sum += quint8(c);
        // Six octal digits plus snprintf's NUL leave the eighth byte as one of the spaces set
        // above, giving the usual "digits, NUL, space" form.
        std::snprintf(header.data() + 148, 8, "%06o", sum);
        tar += header;
        if (e.type == '0') {
            tar += e.data;
            // Pads to the next block boundary: 10 bytes of data get 502 zero bytes, and exactly
            // 512 bytes get none because of the outer % 512.
            tar += QByteArray((512 - e.data.size() % 512) % 512, '\0');
        }
    }
    // Two zero blocks mark the end of the archive for a tar reader.
    tar += QByteArray(1024, '\0');
    gzFile out = gzopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    // gzwrite returns the count of uncompressed bytes taken, so success means the whole tar was
    // accepted.
    const bool ok = gzwrite(out, tar.constData(), unsigned(tar.size())) == int(tar.size());
    // gzclose is always called so the file is flushed and closed even when the write fell short;
    // both results must hold.
    return gzclose(out) == Z_OK && ok;
}

// An update host that plays back a script: what each check finds and the download's events.
struct ScriptedHost : UpdateHost {
    // Each check() takes the next entry; once the list is empty it answers "nothing newer"
    // (nullopt).
    QList<host::Result<std::optional<UpdateInfo>>> checks;
    std::optional<qint64> contentLength;
    QList<qint64> chunks;
    // Left default-constructed unless a test sets a failure; the phases test expects Ready and one
    // restart in that case.
    host::Status outcome;
    int restarts = 0;
    // Filled by downloadAndInstall, so `state` must be set before install() or the read of the
    // percent has no target.
    QList<int> percents; // what the state showed after each chunk
    UpdateState *state = nullptr;

    QFuture<host::Result<std::optional<UpdateInfo>>> check() override
    {
        return QtFuture::makeReadyFuture(
            checks.isEmpty() ? host::Result<std::optional<UpdateInfo>>(std::nullopt) : checks.takeFirst());
    }
    // Replays the download synchronously: announces the length, feeds each chunk, samples the
    // state's percent after each, and signals finished only when the outcome is a success.
    QFuture<host::Status> downloadAndInstall(DownloadEvents events) override
    {
        events.started(contentLength);
        for (qint64 chunk : std::as_const(chunks)) {
            events.progress(chunk);
            percents << state->percent();
        }
        if (outcome)
            events.finished();
        return QtFuture::makeReadyFuture(outcome);
    }
    // Counts restarts, so tests can check that only a successful install restarts.
    host::Status restart() override
    {
        ++restarts;
        return {};
    }
};

} // namespace

// These macros must sit at global scope, which is why the anonymous namespace is closed around
// them; QTest data columns of these types need the registration.
Q_DECLARE_METATYPE(TarEntry)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// An offer for `version` whose notes read "Notes", which the phases test compares against.
UpdateInfo info(const char *version)
{
    return { QLatin1String(version), QStringLiteral("0.1.0"), {}, QStringLiteral("Notes") };
}

// The real feed client, except that restarting runs the installation's current program and keeps
// what it prints, instead of ending the test.
struct ProbedHost : UpdateHost {
    FeedUpdateHost feed;
    QString root;
    QString restartedInto;
    explicit ProbedHost(FeedUpdateHost::Settings settings)
        : feed(settings)
        , root(settings.installRoot)
    {
    }
    QFuture<host::Result<std::optional<UpdateInfo>>> check() override { return feed.check(); }
    QFuture<host::Status> downloadAndInstall(DownloadEvents events) override
    {
        return feed.downloadAndInstall(std::move(events));
    }
    // Runs whatever the installation now points at. The published programs echo their version, so
    // restartedInto ends up holding the version actually switched to. The wait is capped at 10
    // seconds.
    host::Status restart() override
    {
        QProcess program;
        program.start(UpdateInstaller(root).currentExecutable(), {});
        if (!program.waitForFinished(10000))
            return host::Status::failure(QStringLiteral("the new version did not start"));
        restartedInto = QString::fromUtf8(program.readAllStandardOutput()).trimmed();
        return {};
    }
};

// True only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Yields an empty array when the file cannot be opened, so a missing file and an empty one look
// the same to callers.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class UpdatesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void versionOrder_data();
    void versionOrder();
    void signatures_data();
    void signatures();
    void publicKeyForms();
    void encryptedSecretKey();
    void hostileArchives_data();
    void hostileArchives();
    void installKeepsOneRollBack();

    void phases_data();
    void phases();
    void laterAndDismiss();

    void updateThroughTheFeed();
    void refusedUpdates_data();
    void refusedUpdates();
    void nothingNewer();
    void withdrawnAfterTheBanner();
    void resumesABrokenDownload();
    void bannerScreenshots();

private:
    // Publishes `version` (a program printing it) into the releases folder, signed by `key`.
    void publish(const QString &version, const QString &keyPath);
    // Reads m_root at call time, so each test sets m_root first.
    FeedUpdateHost::Settings settings() const;
    QString archivePath(const QString &version) const
    {
        return m_releases.filePath(QStringLiteral("tarnwick-%1-linux-x86_64.tar.gz").arg(version));
    }

    // Holds the keys, releases, staging folders and installations; all of it is deleted with the
    // test object.
    QTemporaryDir m_work;
    QDir m_releases;
    QString m_root;
    QString m_key;
    QString m_otherKey;
    // Base64 of the whole public key file.
    QByteArray m_publicKey;
    // Started once in initTestCase and serving m_releases for every feed test.
    std::unique_ptr<ServerProcess> m_server;
};

// Two key files are written so publish can sign with either, and the server is told to serve the
// releases folder that publish fills.
void UpdatesTest::initTestCase()
{
    QVERIFY(m_work.isValid());
    m_releases = QDir(m_work.filePath(QStringLiteral("releases")));
    QVERIFY(QDir().mkpath(m_releases.path()));
    // Two signing keys: the build's and a stranger's.
    const auto key = MinisignSecretKey::generate();
    const auto other = MinisignSecretKey::generate();
    m_key = m_work.filePath(QStringLiteral("release.key"));
    m_otherKey = m_work.filePath(QStringLiteral("other.key"));
    QVERIFY(writeFile(m_key, key.toFile()));
    QVERIFY(writeFile(m_otherKey, other.toFile()));
    m_publicKey = key.publicKey().toFile().toBase64(); // as the build setting holds it
    m_server = std::make_unique<ServerProcess>(
        QStringList { QStringLiteral("--releases-dir"), m_releases.path() });
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
}

// Builds a staging tree with an executable program that echoes `version` and a desktop entry, then
// lets the release script package, sign and place it with the feed manifest. A failing QVERIFY
// here returns from publish only; QtTest still records the failure.
void UpdatesTest::publish(const QString &version, const QString &keyPath)
{
    const QString staging = m_work.filePath(QStringLiteral("staging-") + version);
    // Clears staging left by an earlier publish of the same version, so no stale files end up in
    // the archive.
    QDir(staging).removeRecursively();
    QVERIFY(QDir().mkpath(staging + QStringLiteral("/bin")));
    QVERIFY(QDir().mkpath(staging + QStringLiteral("/share/applications")));
    const QString program = staging + QStringLiteral("/bin/tarnwick");
    QVERIFY(writeFile(program, "#!/bin/sh\necho " + version.toUtf8() + "\n"));
    QFile::setPermissions(
        program, QFile::permissions(program) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    // The desktop entry lets updateThroughTheFeed check that files besides the program survive
    // installation.
    QVERIFY(writeFile(
        staging + QStringLiteral("/share/applications/com.tarnwick.app.desktop"), "[Desktop Entry]\n"));
    QProcess tool;
    tool.start(QStringLiteral("python3"),
        { QStringLiteral(TW_RELEASE_SCRIPT), QStringLiteral("--staging"), staging,
            QStringLiteral("--version"), version, QStringLiteral("--target"), QStringLiteral("linux-x86_64"),
            QStringLiteral("--key"), keyPath, QStringLiteral("--base-url"), m_server->baseUrl(),
            QStringLiteral("--out"), m_releases.path(), QStringLiteral("--notes"),
            QStringLiteral("Faster start"), QStringLiteral("--signer"), QStringLiteral(TW_RELEASE_SIGNER) });
    QVERIFY(tool.waitForFinished(30000));
    // On a nonzero exit the script's stderr becomes the failure message.
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
}

FeedUpdateHost::Settings UpdatesTest::settings() const
{
    // Current version 0.1.0 and target linux-x86_64 are what the published releases are compared
    // against; nothingNewer overrides both.
    return { QUrl(m_server->baseUrl() + QStringLiteral("/updates/latest.json")), m_publicKey,
        QStringLiteral("0.1.0"), QStringLiteral("linux-x86_64"), m_root };
}

void UpdatesTest::versionOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    // Numeric parts compare as numbers, so 10 beats 9 even though "1.10.0" sorts before "1.9.9" as
    // text.
    QTest::newRow("numbers as numbers") << "1.10.0"
                                        << "1.9.9" << 1;
    QTest::newRow("patch") << "0.1.1"
                           << "0.1.0" << 1;
    QTest::newRow("equal") << "2.0.0"
                           << "2.0.0" << 0;
    QTest::newRow("leading v") << "v2.0.0"
                               << "2.0.0" << 0;
    QTest::newRow("build metadata ignored") << "2.0.0+abc"
                                            << "2.0.0+xyz" << 0;
    QTest::newRow("pre-release before release") << "2.0.0-rc.1"
                                                << "2.0.0" << -1;
    QTest::newRow("pre-release after older release") << "2.0.0-alpha"
                                                     << "1.9.9" << 1;
    QTest::newRow("pre-release numbers") << "1.0.0-beta.11"
                                         << "1.0.0-beta.2" << 1;
    QTest::newRow("numbers before words") << "1.0.0-1"
                                          << "1.0.0-alpha" << -1;
    QTest::newRow("longer pre-release after prefix") << "1.0.0-alpha.1"
                                                     << "1.0.0-alpha" << 1;
    QTest::newRow("words in order") << "1.0.0-beta"
                                    << "1.0.0-alpha" << 1;
}

// Each row is also checked reversed, so the ordering must be antisymmetric, and isNewerVersion
// must agree with it only for a strictly greater a.
void UpdatesTest::versionOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const auto va = ReleaseVersion::parse(a);
    const auto vb = ReleaseVersion::parse(b);
    QVERIFY(va && vb);
    QCOMPARE(compareVersions(*va, *vb), order);
    QCOMPARE(compareVersions(*vb, *va), -order);
    QCOMPARE(isNewerVersion(a, b), order > 0);
    // Text that is no version is never newer, nor is anything newer than it.
    for (const char *garbage :
        { "", "latest", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "-1.0.0", "1.0.0-", "1.0.0-b..1" }) {
        QVERIFY2(!ReleaseVersion::parse(QLatin1String(garbage)), garbage);
        QVERIFY(!isNewerVersion(QLatin1String(garbage), b));
        QVERIFY(!isNewerVersion(a, QLatin1String(garbage)));
    }
}

void UpdatesTest::signatures_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("error");
    // Every change is tried against both signature forms, with the form as the row name prefix.
    for (const bool legacy : { false, true }) {
        const QByteArray form = legacy ? "legacy Ed: " : "pre-hashed ED: ";
        QTest::newRow(form + "good") << legacy << ""
                                     << "";
        QTest::newRow(form + "data changed") << legacy << "data"
                                             << "the signature does not match the download";
        QTest::newRow(form + "data cut short") << legacy << "truncate"
                                               << "the signature does not match the download";
        QTest::newRow(form + "another key") << legacy << "key"
                                            << "the signature is not from the update key";
        // Keeps the key id but swaps the key bytes, so the id check passes and only the signature
        // check can refuse it.
        QTest::newRow(form + "another key, same id") << legacy << "key-same-id"
                                                     << "the signature does not match the download";
        QTest::newRow(form + "trusted comment changed") << legacy << "comment"
                                                        << "the signature's trusted comment was altered";
    }
}

void UpdatesTest::signatures()
{
    QFETCH(bool, legacy);
    QFETCH(QString, change);
    QFETCH(QString, error);
    const MinisignSecretKey key = MinisignSecretKey::generate();
    // The byte pattern char(i * 31) varies along the buffer, e.g. i = 9 gives 279, which wraps to
    // 23, so a flipped byte anywhere changes the hash.
    QByteArray data(200 * 1024, 'x'); // more than one read of the pre-hashed form
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 31);
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    auto text = signMinisign(key, buffer, "timestamp:1\tfile:x", legacy);
    QVERIFY(text);
    const auto parsed = MinisignSignature::parse(text.value());
    QVERIFY2(parsed, qPrintable(parsed.error()));
    MinisignSignature signature = parsed.value();
    // The pre-hashed form is produced exactly when legacy is false.
    QCOMPARE(signature.prehashed, !legacy);

    MinisignPublicKey publicKey = key.publicKey();
    // The signature was made over `data`; all changes apply to this copy or to the key and
    // signature, never to the signed bytes.
    QByteArray checked = data;
    if (change == QLatin1String("data"))
        checked[1000] = char(checked[1000] ^ 1);
    else if (change == QLatin1String("truncate"))
        checked.chop(1);
    else if (change == QLatin1String("key"))
        publicKey = MinisignSecretKey::generate().publicKey();
    else if (change == QLatin1String("key-same-id"))
        publicKey.key = MinisignSecretKey::generate().publicKey().key;
    else if (change == QLatin1String("comment"))
        signature.trustedComment += "\tversion:9.9.9";
    QBuffer readBack(&checked);
    QVERIFY(readBack.open(QIODevice::ReadOnly));
    // The same error text is expected from both forms for each change.
    const host::Status verified = verifyMinisign(publicKey, signature, readBack);
    QCOMPARE(verified.ok(), error.isEmpty());
    QCOMPARE(verified.error(), error);
}

void UpdatesTest::publicKeyForms()
{
    // The key line, the whole ".pub" file and that file as Base64 (the build setting) all read
    // as the same key; anything else is refused with a sentence.
    const MinisignPublicKey key = MinisignSecretKey::generate().publicKey();
    const QByteArray file = key.toFile();
    // Line [1] of the key file is the Base64 key line on its own.
    for (const QByteArray &form : { file.split('\n')[1], file, file.toBase64() }) {
        const auto parsed = MinisignPublicKey::parse(form);
        QVERIFY2(parsed, qPrintable(parsed.error()));
        QCOMPARE(parsed.value().keyId, key.keyId);
        QCOMPARE(parsed.value().key, key.key);
    }
    QVERIFY(!MinisignPublicKey::parse(""));
    QVERIFY(!MinisignPublicKey::parse("not a key"));
    // A signature whose Base64 lines decode to too few bytes is refused.
    QVERIFY(!MinisignSignature::parse("untrusted comment: x\nAAAA\ntrusted comment: y\nAAAA\n"));
}

void UpdatesTest::encryptedSecretKey()
{
    // A key file as `minisign -G` writes it with a password: scrypt-encrypted, with a check sum
    // that tells a wrong password.
    const MinisignSecretKey key = MinisignSecretKey::generate();
    // The Base64 line of an unencrypted key file, decoded so its bytes can be rewritten into the
    // encrypted form.
    QByteArray raw = QByteArray::fromBase64(key.toFile().split('\n')[1]);
    const QByteArray salt(32, 's');
    // Passed to libsodium's scrypt as its operations and memory limits; they are also written
    // little-endian into the key bytes below so that parsing derives the same stream.
    const quint64 ops = 32768;
    const quint64 mem = 16777216;
    raw.replace(2, 2, "Sc");
    raw.replace(6, 32, salt);
    for (int i = 0; i < 8; ++i) {
        raw[38 + i] = char((ops >> (8 * i)) & 0xff);
        raw[46 + i] = char((mem >> (8 * i)) & 0xff);
    }
    // A 104-byte keystream from the password and salt, XORed over the secret part of the key; the
    // parser must derive the same stream to undo it.
    QByteArray stream(104, '\0');
    QVERIFY(crypto_pwhash_scryptsalsa208sha256(reinterpret_cast<unsigned char *>(stream.data()), 104,
                "hunter2", 7, reinterpret_cast<const unsigned char *>(salt.constData()), ops, mem)
        == 0);
    for (int i = 0; i < 104; ++i)
        raw[54 + i] = char(raw[54 + i] ^ stream[i]);
    const QByteArray file = "untrusted comment: minisign encrypted secret key\n" + raw.toBase64() + "\n";
    const auto opened = MinisignSecretKey::parse(file, "hunter2");
    QVERIFY2(opened, qPrintable(opened.error()));
    QCOMPARE(opened.value().key, key.key);
    const auto wrong = MinisignSecretKey::parse(file, "hunter3");
    QVERIFY(!wrong);
    QCOMPARE(wrong.error(), QStringLiteral("wrong password for the secret key"));
}

void UpdatesTest::hostileArchives_data()
{
    QTest::addColumn<QList<TarEntry>>("entries");
    QTest::addColumn<QString>("error");
    // A valid program entry reused by several rows, so rejections happen even after a good entry
    // was unpacked.
    const TarEntry program { "bin/tarnwick", '0', "#!/bin/sh\n", 0755 };
    QTest::newRow("plain files and folders") << QList<TarEntry> { { "bin/", '5', {}, 0755 }, program } << "";
    QTest::newRow("dot steps are fine") << QList<TarEntry> { { "./bin/tarnwick", '0', "x", 0755 } } << "";
    // Resolved under dir/into, "bin/../../escape" lands on dir/escape, which hostileArchives
    // checks was never created.
    QTest::newRow("parent step") << QList<TarEntry> { program, { "bin/../../escape", '0', "x" } }
                                 << "the update archive holds an unsafe path: bin/../../escape";
    QTest::newRow("absolute path") << QList<TarEntry> { { "/tmp/escape", '0', "x" } }
                                   << "the update archive holds an unsafe path: /tmp/escape";
    QTest::newRow("link") << QList<TarEntry> { program, { "bin/passwd", '2', {} } }
                          << "the update archive holds a link or special file: bin/passwd";
    // The second copy must be refused rather than silently overwrite the first.
    QTest::newRow("same file twice") << QList<TarEntry> { program, program }
                                     << "the update archive holds bin/tarnwick twice";
    QTest::newRow("empty") << QList<TarEntry> {} << "the update archive is empty";
}

void UpdatesTest::hostileArchives()
{
    QFETCH(QList<TarEntry>, entries);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("a.tar.gz"));
    QVERIFY(writeTarGz(archive, entries));
    const QString into = dir.filePath(QStringLiteral("into"));
    QVERIFY(QDir().mkpath(into));
    const host::Status unpacked = unpackReleaseArchive(archive, into);
    QCOMPARE(unpacked.error(), error);
    // Checked for every row, so even a refused archive must not have written outside `into` before
    // the refusal.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("escape"))));
    if (error.isEmpty())
        QVERIFY(QFileInfo(into + QStringLiteral("/bin/tarnwick")).isExecutable());

    // A truncated archive is refused too.
    if (error.isEmpty()) {
        QByteArray bytes = readFile(archive);
        QVERIFY(writeFile(archive, bytes.left(bytes.size() / 2)));
        QDir(into).removeRecursively();
        QVERIFY(QDir().mkpath(into));
        QVERIFY(!unpackReleaseArchive(archive, into));
    }
}

// Three installs into one root must leave only the current and the previous version; 1.0.0 is gone
// after the third.
void UpdatesTest::installKeepsOneRollBack()
{
    QTemporaryDir dir;
    UpdateInstaller installer(dir.path());
    for (const char *version : { "1.0.0", "1.1.0", "1.2.0" }) {
        const QString archive = dir.filePath(QStringLiteral("r.tar.gz"));
        QVERIFY(
            writeTarGz(archive, { { "bin/tarnwick", '0', QByteArray("#!/bin/sh\necho ") + version, 0755 } }));
        QVERIFY(installer.install(archive, QLatin1String(version)));
    }
    QCOMPARE(installer.currentVersion(), QStringLiteral("1.2.0"));
    QCOMPARE(installer.previousVersion(), QStringLiteral("1.1.0"));
    // Hidden folders are listed too, so leftover working folders of an install would break this
    // comparison.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("versions")))
                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList({ "1.1.0", "1.2.0" }));
    // rootOf walks from an installed program back to the installation root.
    QCOMPARE(
        UpdateInstaller::rootOf(dir.filePath(QStringLiteral("versions/1.2.0/bin/tarnwick"))), dir.path());
    // Rolling back swaps current and previous rather than discarding the newer one.
    QVERIFY(installer.rollBack());
    QCOMPARE(installer.currentVersion(), QStringLiteral("1.1.0"));
    QCOMPARE(installer.previousVersion(), QStringLiteral("1.2.0"));
    // An archive without the program leaves the installation as it was, and no half version.
    const QString bad = dir.filePath(QStringLiteral("bad.tar.gz"));
    QVERIFY(writeTarGz(bad, { { "README", '0', "x" } }));
    QCOMPARE(installer.install(bad, QStringLiteral("2.0.0")).error(),
        QStringLiteral("the update archive holds no bin/tarnwick"));
    QCOMPARE(installer.currentVersion(), QStringLiteral("1.1.0"));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("versions")))
                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList({ "1.1.0", "1.2.0" }));
    // A version string that is a path step is refused before anything is written.
    QVERIFY(!installer.install(bad, QStringLiteral("../evil")));
}

void UpdatesTest::phases_data()
{
    QTest::addColumn<std::optional<qint64>>("size");
    QTest::addColumn<QList<qint64>>("chunks");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QList<int>>("percents");
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<QString>("banner");
    // Percent is bytes received over the announced size: 40, 80, 100.
    QTest::newRow("40, 40 and 20 of 100") << std::optional<qint64>(100) << QList<qint64> { 40, 40, 20 } << ""
                                          << QList<int> { 40, 80, 100 } << Phase::Ready << "";
    // Rounded to the nearest whole: 1/3 gives 33, 2/3 gives 67 (66.7 rounded up), 3/3 gives 100.
    QTest::newRow("rounded") << std::optional<qint64>(3) << QList<qint64> { 1, 1, 1 } << ""
                             << QList<int> { 33, 67, 100 } << Phase::Ready << "";
    QTest::newRow("no size: 0 % throughout") << std::optional<qint64>() << QList<qint64> { 40, 40, 20 } << ""
                                             << QList<int> { 0, 0, 0 } << Phase::Ready << "";
    // Only one chunk arrives before the failure, so one percentage is recorded, and the banner
    // prefixes the host's message with "Update failed: ".
    QTest::newRow("failure with a message")
        << std::optional<qint64>(100) << QList<qint64> { 40 } << "the signature does not match the download"
        << QList<int> { 40 } << Phase::Error << "Update failed: the signature does not match the download";
}

void UpdatesTest::phases()
{
    QFETCH(std::optional<qint64>, size);
    QFETCH(QList<qint64>, chunks);
    QFETCH(QString, failure);
    QFETCH(QList<int>, percents);
    QFETCH(Phase, phase);
    QFETCH(QString, banner);
    ScriptedHost host;
    UpdateState state(host);
    host.state = &state;
    // Two offers are scripted: checkNow takes one and install asks the host again and takes the
    // other.
    host.checks = { std::optional(info("0.2.0")), std::optional(info("0.2.0")) };
    host.contentLength = size;
    host.chunks = chunks;
    if (!failure.isEmpty())
        host.outcome = host::Status::failure(failure);
    state.checkNow();
    QTRY_COMPARE(state.phase(), Phase::Available);
    QCOMPARE(state.bannerText(), QStringLiteral("Version 0.2.0 is available"));
    QCOMPARE(state.notes(), QStringLiteral("Notes"));
    state.install();
    QTRY_COMPARE(state.phase(), phase);
    QCOMPARE(host.percents, percents);
    QCOMPARE(state.bannerText(), banner);
    // Only a successful install reaches restart.
    QCOMPARE(host.restarts, failure.isEmpty() ? 1 : 0);
}

void UpdatesTest::laterAndDismiss()
{
    ScriptedHost host;
    UpdateState state(host);
    host.state = &state;
    // A failed automatic check shows nothing.
    host.checks = { host::Result<std::optional<UpdateInfo>>::failure(QStringLiteral("offline")) };
    state.checkNow();
    // A failed check changes nothing, so there is nothing for QTRY to wait for; a short fixed wait
    // lets the ready future be handled first.
    QTest::qWait(10);
    QCOMPARE(state.phase(), Phase::Idle);
    QVERIFY(!state.bannerVisible());
    // Later hides the offer; a failing install without a message says "Update failed".
    host.checks = { std::optional(info("0.2.0")) };
    state.checkNow();
    QTRY_COMPARE(state.phase(), Phase::Available);
    state.dismiss();
    // dismiss acts synchronously; no wait is needed.
    QCOMPARE(state.phase(), Phase::Idle);
    // The second result answers the check made by install; its empty message is replaced by
    // "Update failed", giving the doubled banner text.
    host.checks
        = { std::optional(info("0.2.0")), host::Result<std::optional<UpdateInfo>>::failure(QString()) };
    state.checkNow();
    QTRY_COMPARE(state.phase(), Phase::Available);
    state.install();
    QTRY_COMPARE(state.phase(), Phase::Error);
    QCOMPARE(state.bannerText(), QStringLiteral("Update failed: Update failed"));
    state.dismiss();
    QCOMPARE(state.phase(), Phase::Idle);
}

void UpdatesTest::updateThroughTheFeed()
{
    // An installation of 0.1.0 finds 0.2.0 on the feed, downloads it with growing percentages,
    // verifies it, switches to it and restarts into it; 0.1.0 stays for a roll-back.
    m_root = m_work.filePath(QStringLiteral("install-ok"));
    QVERIFY(QDir().mkpath(m_root));
    // A hand-made 0.1.0 installation is the starting point, so the feed has something older to
    // upgrade.
    const QString seed = m_work.filePath(QStringLiteral("seed.tar.gz"));
    QVERIFY(writeTarGz(seed, { { "bin/tarnwick", '0', "#!/bin/sh\necho 0.1.0\n", 0755 } }));
    QVERIFY(UpdateInstaller(m_root).install(seed, QStringLiteral("0.1.0")));
    publish(QStringLiteral("0.2.0"), m_key);

    ProbedHost host(settings());
    UpdateState state(host);
    QList<int> percents;
    // Records each distinct percent during downloading, so the sequence can be checked as rising
    // and ending at 100.
    connect(&state, &UpdateState::changed, &state, [&] {
        if (state.phase() == Phase::Downloading && (percents.isEmpty() || percents.last() != state.percent()))
            percents << state.percent();
    });
    state.checkNow();
    QTRY_COMPARE(state.phase(), Phase::Available);
    QCOMPARE(state.version(), QStringLiteral("0.2.0"));
    QCOMPARE(state.notes(), QStringLiteral("Faster start"));
    state.install();
    // Waits for either the restart output or an error, up to 20 seconds, so a failure ends the
    // wait early and the message check below reports it.
    QTRY_VERIFY_WITH_TIMEOUT(!host.restartedInto.isEmpty() || state.phase() == Phase::Error, 20000);
    // Checked before the phase so that on failure the assertion shows the error text.
    QCOMPARE(state.message(), QString());
    QCOMPARE(state.phase(), Phase::Ready);
    QCOMPARE(host.restartedInto, QStringLiteral("0.2.0"));
    QVERIFY(!percents.isEmpty());
    QCOMPARE(percents.last(), 100);
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    UpdateInstaller installer(m_root);
    QCOMPARE(installer.currentVersion(), QStringLiteral("0.2.0"));
    QCOMPARE(installer.previousVersion(), QStringLiteral("0.1.0"));
    QVERIFY(QFileInfo(installer.currentExecutable()).isExecutable());
    QVERIFY(QFileInfo::exists(
        m_root + QStringLiteral("/versions/0.2.0/share/applications/com.tarnwick.app.desktop")));
}

void UpdatesTest::refusedUpdates_data()
{
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QString>("message");
    QTest::newRow("tampered archive") << "tamper"
                                      << "Update failed: the signature does not match the download";
    QTest::newRow("signed by another key") << "other-key"
                                           << "Update failed: the signature is not from the update key";
    QTest::newRow("truncated download") << "truncate"
                                        << "Update failed: the signature does not match the download";
    QTest::newRow("older release offered as newer")
        << "replay"
        << "Update failed: the signature is for version 0.3.0, not 0.4.0";
}

void UpdatesTest::refusedUpdates()
{
    QFETCH(QString, spoil);
    QFETCH(QString, message);
    // Each row gets its own installation root, so a refused update in one row cannot affect
    // another.
    m_root = m_work.filePath(QStringLiteral("install-") + spoil);
    QVERIFY(QDir().mkpath(m_root));
    const QString seed = m_work.filePath(QStringLiteral("seed.tar.gz"));
    QVERIFY(writeTarGz(seed, { { "bin/tarnwick", '0', "#!/bin/sh\necho 0.1.0\n", 0755 } }));
    QVERIFY(UpdateInstaller(m_root).install(seed, QStringLiteral("0.1.0")));
    // Only the other-key row signs with the stranger's key; the others spoil the correctly signed
    // release afterwards.
    publish(QStringLiteral("0.3.0"), spoil == QLatin1String("other-key") ? m_otherKey : m_key);
    QByteArray archive = readFile(archivePath(QStringLiteral("0.3.0")));
    if (spoil == QLatin1String("tamper"))
        archive[archive.size() / 2] = char(archive[archive.size() / 2] ^ 0x40);
    else if (spoil == QLatin1String("truncate"))
        archive.chop(archive.size() / 3);
    // Written back in every row; other-key and replay write it unchanged.
    QVERIFY(writeFile(archivePath(QStringLiteral("0.3.0")), archive));
    if (spoil == QLatin1String("replay")) {
        const QString manifest = m_releases.filePath(QStringLiteral("latest.json"));
        QByteArray text = readFile(manifest);
        QVERIFY(text.contains("\"0.3.0\""));
        // The feed now offers 0.4.0 while the signed trusted comment still names 0.3.0, which the
        // client must refuse.
        text.replace("\"0.3.0\"", "\"0.4.0\"");
        QVERIFY(writeFile(manifest, text));
    }

    ProbedHost host(settings());
    UpdateState state(host);
    state.checkNow();
    QTRY_COMPARE(state.phase(), Phase::Available);
    state.install();
    QTRY_COMPARE_WITH_TIMEOUT(state.phase(), Phase::Error, 20000);
    QCOMPARE(state.bannerText(), message);
    QVERIFY(host.restartedInto.isEmpty());
    // The running version is untouched and nothing of the refused one is left behind.
    UpdateInstaller installer(m_root);
    QCOMPARE(installer.currentVersion(), QStringLiteral("0.1.0"));
    QCOMPARE(QDir(m_root + QStringLiteral("/versions"))
                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { "0.1.0" });
    // The download folder must be emptied of the refused archive as well.
    QCOMPARE(QDir(installer.downloadFolder()).entryList(QDir::Files), QStringList());
}

void UpdatesTest::nothingNewer()
{
    // The feed answers 204 to a client that already runs the published version, or runs on a
    // platform the release does not cover: no banner.
    publish(QStringLiteral("0.4.0"), m_key);
    // No installation is needed; these cases stop at the check.
    m_root.clear();
    // Cases: the client already runs the published 0.4.0, runs a newer 0.5.0, or runs on a target
    // the release lacks.
    for (const auto &[version, target] :
        { std::pair { QStringLiteral("0.4.0"), QStringLiteral("linux-x86_64") },
            std::pair { QStringLiteral("0.5.0"), QStringLiteral("linux-x86_64") },
            std::pair { QStringLiteral("0.1.0"), QStringLiteral("darwin-aarch64") } }) {
        auto s = settings();
        s.currentVersion = version;
        s.target = target;
        FeedUpdateHost host(s);
        // The check itself must succeed with an empty value, not fail, so the state below stays
        // quietly Idle.
        const auto found = await(host.check());
        QVERIFY2(found, qPrintable(found.error()));
        QVERIFY2(!found.value(), qPrintable(version + QLatin1Char(' ') + target));
        UpdateState state(host);
        state.checkNow();
        QTest::qWait(50);
        QCOMPARE(state.phase(), Phase::Idle);
    }
}

void UpdatesTest::withdrawnAfterTheBanner()
{
    publish(QStringLiteral("0.6.0"), m_key);
    m_root = m_work.filePath(QStringLiteral("install-withdrawn"));
    FeedUpdateHost host(settings());
    UpdateState state(host);
    state.checkNow();
    QTRY_COMPARE(state.phase(), Phase::Available);
    // Removing the manifest withdraws the release after the banner appeared; install checks again
    // and finds nothing.
    QVERIFY(m_releases.remove(QStringLiteral("latest.json")));
    state.install();
    QTest::qWait(300);
    // The offer stays as it was, with no error shown and no download started.
    QCOMPARE(state.phase(), Phase::Available);
    QCOMPARE(state.bannerText(), QStringLiteral("Version 0.6.0 is available"));
}

void UpdatesTest::resumesABrokenDownload()
{
    // Half of the archive is already on disk from a download that broke off: the rest comes with a
    // range request, and the joined file verifies and installs.
    m_root = m_work.filePath(QStringLiteral("install-resume"));
    QVERIFY(QDir().mkpath(m_root));
    const QString seed = m_work.filePath(QStringLiteral("seed.tar.gz"));
    QVERIFY(writeTarGz(seed, { { "bin/tarnwick", '0', "#!/bin/sh\necho 0.1.0\n", 0755 } }));
    QVERIFY(UpdateInstaller(m_root).install(seed, QStringLiteral("0.1.0")));
    publish(QStringLiteral("0.7.0"), m_key);
    const QByteArray archive = readFile(archivePath(QStringLiteral("0.7.0")));
    const UpdateInstaller installer(m_root);
    QVERIFY(QDir().mkpath(installer.downloadFolder()));
    // The partial file's name is the archive's file name followed by "-<version>.part", which the
    // client recognises as an unfinished download of that version.
    const QString part = QDir(installer.downloadFolder())
                             .filePath(QFileInfo(archivePath(QStringLiteral("0.7.0"))).fileName()
                                 + QStringLiteral("-0.7.0.part"));
    QVERIFY(writeFile(part, archive.left(archive.size() / 2)));

    FeedUpdateHost host(settings());
    QVERIFY(await(host.check()).value());
    qint64 announced = -1;
    qint64 received = 0;
    // The three callbacks are the length announcement, each chunk and completion, in that order.
    const host::Status done = await(
        host.downloadAndInstall({ [&](std::optional<qint64> length) { announced = length.value_or(-1); },
            [&](qint64 chunk) { received += chunk; }, [] {} }));
    QVERIFY2(done, qPrintable(done.error()));
    // Only the missing bytes are announced: for a 1001-byte archive, 500 are on disk and 501 are
    // announced.
    QCOMPARE(announced, archive.size() - archive.size() / 2);
    QCOMPARE(received, announced);
    QCOMPARE(installer.currentVersion(), QStringLiteral("0.7.0"));
}

void UpdatesTest::bannerScreenshots()
{
    host::Preferences preferences;
    host::SystemAppearance appearance;
    ui::Theme theme(&preferences, &appearance);
    QQmlEngine engine;
    ui::installUi(engine, &theme);
    ScriptedHost host;
    UpdateState state(host);
    host.state = &state;
    QQmlComponent component(&engine);
    // Inline QML for a window holding one banner; the required property forces the state to be
    // passed at creation.
    component.setData(R"(
import QtQuick
import QtQuick.Window
import Tarnwick.Ui
import Tarnwick.Updates
Window {
    id: window
    required property UpdateState updates
    width: 900; height: 140; visible: true
    color: Theme.background
    Column {
        width: parent.width
        UpdateBanner { width: parent.width; updates: window.updates }
    }
}
)",
        QUrl(QStringLiteral("qrc:/tests/BannerWindow.qml")));
    // The unique_ptr owns the created window and deletes it at the end of the test.
    std::unique_ptr<QObject> window(component.createWithInitialProperties(
        { { QStringLiteral("updates"), QVariant::fromValue(&state) } }));
    QVERIFY2(window, qPrintable(component.errorString()));
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(QTest::qWaitForWindowExposed(quick));
    QDir().mkpath(QStringLiteral(TW_SCREENSHOT_DIR));
    // The short wait lets the banner repaint after a phase or theme change before the grab.
    const auto shoot = [&](const QString &name) {
        QTest::qWait(50);
        QVERIFY(quick->grabWindow().save(QStringLiteral(TW_SCREENSHOT_DIR "/banner-%1.png").arg(name)));
    };
    for (const char *mode : { "light", "dark" }) {
        theme.setPreference(QLatin1String(mode));
        // Re-scripted on each pass because the previous pass consumed both offers; the failing
        // outcome produces the error banner.
        host.checks = { std::optional(info("0.2.0")), std::optional(info("0.2.0")) };
        host.contentLength = 100;
        host.chunks = { 40 };
        host.outcome = host::Status::failure(QStringLiteral("the signature does not match the download"));
        // Resets the Error phase left by the previous pass, so checkNow can show the offer again.
        state.dismiss();
        state.checkNow();
        QTRY_COMPARE(state.phase(), Phase::Available);
        shoot(QStringLiteral("available-%1").arg(QLatin1String(mode)));
        state.install();
        QTRY_COMPARE(state.phase(), Phase::Error);
        shoot(QStringLiteral("error-%1").arg(QLatin1String(mode)));
    }
}

// The moc include is needed because the Q_OBJECT test class is declared in this source file.
QTEST_MAIN(UpdatesTest)
#include "tst_updates.moc"
