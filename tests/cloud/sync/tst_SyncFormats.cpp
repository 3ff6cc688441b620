// The sync formats and their cryptography: file ids, what the scan takes, the manifest's JSON,
// key derivation and AES-GCM blobs, and the comparison of local, remote and last-synced manifests.
#include "cloud/sync/SyncCrypto.h"
#include "cloud/sync/SyncManifest.h"
#include "cloud/sync/SyncPlan.h"
#include "cloud/sync/VaultScan.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tw::cloud::sync;

namespace {

// QVERIFY inside this void helper only returns from the helper and marks the test failed; the
// caller goes on. The parent folders are made first so nested paths such as "Projects/p/notes.md"
// can be written.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A manifest from "path=hash@time" items; the hash is a single letter repeated.
SyncManifest manifestOf(const QStringList &items)
{
    SyncManifest manifest;
    for (const QString &item : items) {
        const QString path = item.section(u'=', 0, 0);
        // Takes only the first character after "=" and repeats it 64 times, so "a.md=b@2" gives
        // path "a.md", hash "bbb…b" (64 long) and time "2026-01-01T00:00:02.000Z". The second is
        // left-padded with '0' to two digits. Entries are keyed by the path's file id and always
        // have size 1.
        const QString hash = QString(64, item.section(u'=', 1).section(u'@', 0, 0).at(0));
        const QString time = QStringLiteral("2026-01-01T00:00:%1.000Z").arg(item.section(u'@', 1), 2, u'0');
        manifest.files.insert(SyncCrypto::fileId(path), ManifestEntry { path, hash, time, 1 });
    }
    return manifest;
}

// Plan lists hold ids, so each id is turned back into a path from whichever manifest has it, with
// the first one preferred. An uploaded conflict copy that exists only locally is still found.
QStringList pathsOf(const QList<QString> &ids, const SyncManifest &a, const SyncManifest &b)
{
    QStringList paths;
    for (const QString &id : ids)
        paths.append(a.files.contains(id) ? a.files.value(id).path : b.files.value(id).path);
    return paths;
}

// JSON written with single quotes, for test texts that would otherwise be all escapes.
QByteArray json(QByteArray text)
{
    // Every single quote becomes a double quote. So a test text written this way cannot hold a
    // literal single quote.
    return text.replace('\'', '"');
}

// A key from 32 copies of one byte. A different fill gives a different key, which the "wrong key"
// case uses.
SyncKeyPtr testKey(char fill = 'k')
{
    return SyncCrypto::keyFromBytes(QByteArray(32, fill));
}

} // namespace

// Each slot builds its own files, manifests and keys, so no state is shared between tests.
class tst_SyncFormats : public QObject {
    Q_OBJECT

private slots:
    // The id is the SHA-256 of the path relative to the scope's root, not of the full path.
    void fileIdIsHashOfRelativePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("id");
        // The expected ids are fixed digests of the relative path alone. The second row puts
        // non-ASCII letters in both the folder and the file name.
        QTest::newRow("nested") << "Projects/a.md"
                                << "efdfe4aa699765b44ff37388b3123403554f351d8448baa05d6f386398b21a66";
        QTest::newRow("utf-8") << QStringLiteral("Übersicht/ä.md")
                               << "19f8faa757ce77846c130602eb0cfcf47e3c72e0740180fe15bec36f80204b18";
    }
    void fileIdIsHashOfRelativePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, id);
        QCOMPARE(SyncCrypto::fileId(path), id);
        // Whatever fileId produces must also pass the id format check that manifests use for their
        // keys.
        QVERIFY(SyncCrypto::isFileId(id));
    }

    // Hidden names, anything in a "keelhouse" folder at any depth and non-markdown files are
    // never synchronised; the relative path uses "/" and starts below the root.
    void scanTakesOnlyMarkdownOutsideDataFolders()
    {
        QTemporaryDir vault;
        const QString root = vault.path() + QStringLiteral("/Acme");
        // Of these ten files, only three should survive the scan. ".hidden.md" and
        // ".git/config.md" are hidden. Both "keelhouse" paths are data folders at different
        // depths. "b.txt" and "d.md.bak" are not markdown, and "c.MD" shows the extension check is
        // case-sensitive.
        for (const char *name : { "a.md", "Projects/p/notes.md", "Docs/deep/er/x.md", ".hidden.md",
                 ".git/config.md", "keelhouse/index.md", "Docs/keelhouse/y.md", "b.txt", "c.MD", "d.md.bak" })
            writeFile(root + u'/' + QLatin1String(name), "text of " + QByteArray(name));
        // This file lies above the scope root, so it must not appear even though it is markdown.
        writeFile(vault.path() + QStringLiteral("/outside.md"), "not in the scope");

        // The extra slashes in "//Acme/" still resolve to the Acme folder, since the expected
        // paths carry no "Acme/" prefix. The scan time "now" is copied into updatedAt as given.
        const SyncManifest manifest = VaultScan::scan(
            VaultScan::rootPath(vault.path(), QStringLiteral("//Acme/")), {}, QStringLiteral("now"));
        QStringList paths;
        for (const ManifestEntry &entry : manifest.files)
            paths.append(entry.path);
        paths.sort();
        QCOMPARE(paths, QStringList({ "Docs/deep/er/x.md", "Projects/p/notes.md", "a.md" }));
        const ManifestEntry a = manifest.files.value(SyncCrypto::fileId(QStringLiteral("a.md")));
        QCOMPARE(a.contentHash, SyncCrypto::sha256Hex("text of a.md"));
        // 12 is the length of "text of a.md": 8 bytes of "text of " plus 4 of "a.md".
        QCOMPARE(a.size, qint64(12));
        QCOMPARE(manifest.updatedAt, QStringLiteral("now"));
    }

    // A copy unchanged since the last agreed manifest keeps that manifest's time; a changed one
    // takes its modification time, never the time of the scan.
    void scanStampsCopiesWithTheirLastChange()
    {
        QTemporaryDir vault;
        writeFile(vault.path() + QStringLiteral("/same.md"), "same");
        writeFile(vault.path() + QStringLiteral("/edited.md"), "edited");
        // same.md's remembered hash matches its content, but edited.md's is the hash of "old". So
        // only edited.md counts as changed.
        const SyncManifest synced = [] {
            SyncManifest m;
            m.files.insert(SyncCrypto::fileId(QStringLiteral("same.md")),
                ManifestEntry { "same.md", SyncCrypto::sha256Hex("same"), "2020-01-01T00:00:00.000Z", 4 });
            m.files.insert(SyncCrypto::fileId(QStringLiteral("edited.md")),
                ManifestEntry { "edited.md", SyncCrypto::sha256Hex("old"), "2020-01-01T00:00:00.000Z", 3 });
            return m;
        }();
        // The scan time lies in 2099, so a changed file stamped with it would be caught at once.
        const SyncManifest scanned
            = VaultScan::scan(vault.path(), synced, QStringLiteral("2099-01-01T00:00:00.000Z"));
        QCOMPARE(scanned.files.value(SyncCrypto::fileId(QStringLiteral("same.md"))).updatedAt,
            QStringLiteral("2020-01-01T00:00:00.000Z"));
        const QString edited = scanned.files.value(SyncCrypto::fileId(QStringLiteral("edited.md"))).updatedAt;
        // The changed copy's time is its file modification time, in UTC ISO form with
        // milliseconds.
        QCOMPARE(edited,
            QFileInfo(vault.path() + QStringLiteral("/edited.md"))
                .lastModified()
                .toUTC()
                .toString(Qt::ISODateWithMs));
    }

    // A later scan with the memory of an earlier one takes the remembered hash of a file whose
    // size and times are as remembered and were settled then; any difference, or a file written
    // just before the earlier scan (a second write within the same clock tick would leave the
    // same stamp), is read again. A planted hash shows which happened.
    void scanMemoryReusesOnlySettledUnchangedFiles_data()
    {
        QTest::addColumn<qint64>("sizeChange");
        QTest::addColumn<qint64>("modifiedChange");
        QTest::addColumn<qint64>("changedChange");
        // 60000 ms (a minute) counts as settled; 500 ms counts as too close to the write to trust
        // the stamp.
        QTest::addColumn<qint64>("scannedAfterWrite"); // ms from the file's last write to the earlier scan
        QTest::addColumn<bool>("reused");
        QTest::newRow("unchanged, settled") << 0LL << 0LL << 0LL << 60000LL << true;
        QTest::newRow("other size") << 1LL << 0LL << 0LL << 60000LL << false;
        QTest::newRow("other modification time") << 0LL << -1LL << 0LL << 60000LL << false;
        QTest::newRow("other change time (mtime put back)") << 0LL << 0LL << -1LL << 60000LL << false;
        QTest::newRow("written just before the scan") << 0LL << 0LL << 0LL << 500LL << false;
    }
    void scanMemoryReusesOnlySettledUnchangedFiles()
    {
        QFETCH(qint64, sizeChange);
        QFETCH(qint64, modifiedChange);
        QFETCH(qint64, changedChange);
        QFETCH(qint64, scannedAfterWrite);
        QFETCH(bool, reused);
        QTemporaryDir vault;
        const QString path = vault.path() + QStringLiteral("/Docs/a.md");
        writeFile(path, "current text");
        FileStamp stamp = FileStamp::of(QFileInfo(path));
        const QString planted(64, u'f');
        ScanMemory memory;
        // The remembered scan time is built from the real stamp before it is altered. For example,
        // mtime 1000 ms, change time 1200 ms and an offset of 500 give 1700.
        memory.scannedAtMs = std::max(stamp.modifiedMs, stamp.changedMs) + scannedAfterWrite;
        // The stamp stored in memory is shifted by one unit in a single field per row. This makes
        // it differ from the file by just that field.
        stamp.size += sizeChange;
        stamp.modifiedMs += modifiedChange;
        stamp.changedMs += changedChange;
        // The memory is keyed by relative path. It holds a planted hash of 64 'f' characters that
        // differs from the file's real hash, so the result shows whether the scan read the file.
        memory.files.insert(QStringLiteral("Docs/a.md"),
            ScanMemory::Known { stamp, SyncCrypto::fileId(QStringLiteral("Docs/a.md")), planted });

        // The memory goes in by pointer: the scan both consults it and overwrites it with what it
        // learns.
        const SyncManifest scanned = VaultScan::scan(vault.path(), {}, QStringLiteral("now"), &memory);
        const QString hash = scanned.files.value(SyncCrypto::fileId(QStringLiteral("Docs/a.md"))).contentHash;
        QCOMPARE(hash, reused ? planted : SyncCrypto::sha256Hex("current text"));
        // What this scan learnt replaces the memory: the file, with its stamp as it is now.
        QCOMPARE(memory.files.size(), 1);
        // The stored stamp is the file's real current one, not the altered one planted above.
        QCOMPARE(memory.files.value(QStringLiteral("Docs/a.md")).stamp, FileStamp::of(QFileInfo(path)));
        QCOMPARE(memory.files.value(QStringLiteral("Docs/a.md")).hash, hash);
    }

    // Each row is a relative path as it might appear in a remote manifest. Any climb out of the
    // root, dot segment, leading slash, backslash, empty segment, data folder, hidden name or
    // non-markdown name is refused.
    void syncablePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("syncable");
        QTest::newRow("plain") << "a.md" << true;
        QTest::newRow("nested") << "Projects/x/tasks/t.md" << true;
        QTest::newRow("climbs out") << "../outside.md" << false;
        QTest::newRow("climbs out inside") << "Docs/../../x.md" << false;
        QTest::newRow("dot segment") << "./a.md" << false;
        QTest::newRow("absolute") << "/etc/a.md" << false;
        // Backslashes are refused outright rather than read as separators, so "..\\" cannot climb
        // out on any platform.
        QTest::newRow("backslash") << "Docs\\..\\a.md" << false;
        QTest::newRow("data folder") << "keelhouse/index.md" << false;
        QTest::newRow("hidden") << "Docs/.secret.md" << false;
        QTest::newRow("not markdown") << "a.txt" << false;
        QTest::newRow("empty segment") << "Docs//a.md" << false;
    }
    void syncablePaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, syncable);
        // The check works on the text alone; no file has to exist.
        QCOMPARE(VaultScan::isSyncablePath(path), syncable);
    }

    void manifestRoundTripsAndRejectsOthers_data()
    {
        // Each row must be refused as a whole document. The last row shows that one bad entry
        // rejects the whole manifest rather than being skipped.
        QTest::addColumn<QByteArray>("json");
        const QByteArray id = SyncCrypto::fileId(QStringLiteral("a.md")).toLatin1();
        const QByteArray hash(64, 'b');
        const QByteArray other = SyncCrypto::fileId(QStringLiteral("b.md")).toLatin1();
        QTest::newRow("not json") << QByteArray("{");
        QTest::newRow("trailing text") << json("{'version':1,'files':{}} x");
        QTest::newRow("an array") << json("[{'version':1,'files':{}}]");
        // Only version 1 is accepted. The text "1" is refused, while 1.0 is accepted further down,
        // so the version is compared as a number.
        QTest::newRow("other version") << json("{'version':2,'updatedAt':'t','files':{}}");
        QTest::newRow("version as text") << json("{'version':'1','files':{}}");
        QTest::newRow("no version") << json("{'updatedAt':'t','files':{}}");
        QTest::newRow("no files") << json("{'version':1,'updatedAt':'t'}");
        QTest::newRow("files a list") << json("{'version':1,'files':[]}");
        QTest::newRow("entry a list") << json("{'version':1,'files':{'" + id + "':[]}}");
        // Keys under "files" must be file ids; a plain path as key is refused even when the entry
        // is otherwise well formed.
        QTest::newRow("key not an id") << json("{'version':1,'files':{'a.md':{'path':'a.md','contentHash':'"
            + hash + "','updatedAt':'t','size':1}}}");
        QTest::newRow("entry without size") << json("{'version':1,'files':{'" + id
            + "':{'path':'a.md','contentHash':'" + hash + "','updatedAt':'t'}}}");
        QTest::newRow("size as text") << json("{'version':1,'files':{'" + id
            + "':{'path':'a.md','contentHash':'" + hash + "','updatedAt':'t','size':'1'}}}");
        QTest::newRow("size a fraction") << json("{'version':1,'files':{'" + id
            + "':{'path':'a.md','contentHash':'" + hash + "','updatedAt':'t','size':1.5}}}");
        QTest::newRow("path not text") << json("{'version':1,'files':{'" + id
            + "':{'path':null,'contentHash':'" + hash + "','updatedAt':'t','size':1}}}");
        QTest::newRow("hash not hex") << json("{'version':1,'files':{'" + id
            + "':{'path':'a.md','contentHash':'zz','updatedAt':'t','size':1}}}");
        QTest::newRow("one entry of two without path") << json("{'version':1,'files':{'" + id
            + "':{'path':'a.md','contentHash':'" + hash + "','updatedAt':'t','size':1},'" + other
            + "':{'contentHash':'" + hash + "','updatedAt':'t','size':1}}}");
    }
    void manifestRoundTripsAndRejectsOthers()
    {
        QFETCH(QByteArray, json);
        // fromJson signals refusal by an empty result. The round trip below runs again for every
        // row and does not depend on it.
        QVERIFY(!SyncManifest::fromJson(json));

        const SyncManifest manifest = manifestOf({ "a.md=a@1", "Docs/b.md=b@2" });
        const auto again = SyncManifest::fromJson(manifest.toJson());
        QVERIFY(again);
        QCOMPARE(again->files, manifest.files);
        // Fields other writers add are read past, whatever their shape, and the fields may come
        // in any order.
        QByteArray extra = manifest.toJson();
        // "::json" names the helper, because the fetched local "json" hides it here. replace()
        // acts on every entry's "size":1, which relies on toJson writing compact text with version
        // first, as the next test pins.
        extra.replace(::json("'size':1"), ::json("'size':1,'device':'laptop','seen':[{'by':[1,{}]},null]"));
        extra.replace(::json("{'version':1,"), ::json("{'writer':{'name':'x','v':[2]},'version':1,"));
        QCOMPARE(SyncManifest::fromJson(extra)->files, manifest.files);
        // This text has its fields in reverse order and the version as 1.0. The entry is still
        // read by field name into the same values.
        const QByteArray reordered
            = ::json("{'files':{'" + SyncCrypto::fileId(QStringLiteral("a.md")).toLatin1()
                + "':{'size':7,'updatedAt':'t','contentHash':'" + QByteArray(64, 'c')
                + "','path':'a.md'}},'updatedAt':'u','version':1.0}");
        const auto read = SyncManifest::fromJson(reordered);
        QVERIFY(read);
        QCOMPARE(read->updatedAt, QStringLiteral("u"));
        QCOMPARE(read->files.value(SyncCrypto::fileId(QStringLiteral("a.md"))),
            (ManifestEntry { "a.md", QString(64, u'c'), "t", 7 }));
    }

    // The hand-written manifest text is what the JSON library writes for the same entries, for
    // paths that need escaping too, and reads back to the same entries.
    void manifestTextMatchesTheLibrary()
    {
        // These paths need a quote and backslash escape, a tab and a control character escape, and
        // non-ASCII text. The rocket is outside the Basic Multilingual Plane, so QString holds it
        // as a surrogate pair.
        SyncManifest manifest;
        manifest.updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z");
        const QStringList paths { QStringLiteral("Docs/plain.md"),
            QStringLiteral("Docs/\"quoted\" \\ back.md"), QStringLiteral("Docs/tab\there\x01.md"),
            QStringLiteral("Docs/caf\u00e9 \u65e5\u672c \U0001F680.md") };
        for (const QString &path : paths)
            manifest.files.insert(
                SyncCrypto::fileId(path), ManifestEntry { path, QString(64, u'a'), manifest.updatedAt, 42 });
        // ordered_json keeps insertion order, so the expected text fixes the field order: version,
        // updatedAt, files. Entries follow the manifest's own iteration order. dump() with no
        // indent writes compact text with non-ASCII left as raw UTF-8.
        nlohmann::ordered_json expected;
        expected["version"] = 1;
        expected["updatedAt"] = manifest.updatedAt.toStdString();
        expected["files"] = nlohmann::ordered_json::object();
        for (auto it = manifest.files.cbegin(); it != manifest.files.cend(); ++it) {
            nlohmann::ordered_json entry;
            entry["path"] = it->path.toStdString();
            entry["contentHash"] = it->contentHash.toStdString();
            entry["updatedAt"] = it->updatedAt.toStdString();
            entry["size"] = it->size;
            expected["files"][it.key().toStdString()] = entry;
        }
        // The text must match byte for byte, so toJson's escaping has to agree with the library's
        // for each path above.
        QCOMPARE(manifest.toJson(), QByteArray::fromStdString(expected.dump()));
        const auto again = SyncManifest::fromJson(manifest.toJson());
        QVERIFY(again);
        QCOMPARE(again->files, manifest.files);
    }

    // PBKDF2-HMAC-SHA-256, 210,000 iterations, over the trimmed passphrase: the same key as a
    // reference derivation (checked by decrypting with it), and a salt that is not hex refused.
    void keyDerivation()
    {
        // The passphrase has spaces on both sides, and the reference was derived from the trimmed
        // text. The salt is 32 hex digits, i.e. 16 bytes.
        const SyncKeyPtr derived = SyncCrypto::deriveKey(
            QStringLiteral("  correct horse  "), QStringLiteral("00112233445566778899aabbccddeeff"));
        QVERIFY(derived);
        // python3: hashlib.pbkdf2_hmac('sha256', b'correct horse', bytes.fromhex('0011...eeff'), 210000)
        const SyncKeyPtr reference = SyncCrypto::keyFromBytes(
            QByteArray::fromHex("88824af2ca717d874e014f2ddb72712bdd5323e927adf60c0bbb88d081ed4f48"));
        // The keys are compared indirectly: AES-GCM decryption with the reference key
        // authenticates only if both keys are the same.
        const QByteArray blob = SyncCrypto::encrypt(*derived, "note");
        QCOMPARE(SyncCrypto::decrypt(*reference, blob), std::optional<QByteArray>("note"));
        // "abc" has an odd number of digits and "zz" is not hex; both make derivation fail rather
        // than use a partial salt.
        QVERIFY(!SyncCrypto::deriveKey(QStringLiteral("x"), QStringLiteral("abc")));
        QVERIFY(!SyncCrypto::deriveKey(QStringLiteral("x"), QStringLiteral("zz")));
    }

    // Two encryptions of one text differ (a fresh IV each) and both decrypt to it; the blob is
    // IV (12) + ciphertext + tag (16).
    void freshIvs()
    {
        const SyncKeyPtr key = testKey();
        const QByteArray text = "# Note\n\nSame text twice.\n";
        const QByteArray one = SyncCrypto::encrypt(*key, text);
        const QByteArray two = SyncCrypto::encrypt(*key, text);
        QVERIFY(one != two);
        QVERIFY(one.left(12) != two.left(12));
        // For this 25-byte text the blob is 25 + 12 + 16 = 53 bytes, so the ciphertext is exactly
        // as long as the text.
        QCOMPARE(one.size(), text.size() + 12 + 16);
        QCOMPARE(SyncCrypto::decrypt(*key, one), std::optional<QByteArray>(text));
        QCOMPARE(SyncCrypto::decrypt(*key, two), std::optional<QByteArray>(text));
        // Empty text must round-trip to an empty array. An empty result is not the same as failure
        // here, because the comparison is against an optional that holds a value.
        QCOMPARE(SyncCrypto::decrypt(*key, SyncCrypto::encrypt(*key, {})),
            std::optional<QByteArray>(QByteArray()));
    }

    void tamperedBlobsFailAuthentication_data()
    {
        QTest::addColumn<QString>("tamper");
        QTest::newRow("bit in ciphertext") << "flip-body";
        QTest::newRow("bit in iv") << "flip-iv";
        QTest::newRow("bit in tag") << "flip-tag";
        QTest::newRow("truncated") << "truncate";
        QTest::newRow("shorter than iv and tag") << "tiny";
        QTest::newRow("wrong key") << "key";
        QTest::newRow("another file's blob") << "swap";
    }
    void tamperedBlobsFailAuthentication()
    {
        QFETCH(QString, tamper);
        const SyncKeyPtr key = testKey();
        const QByteArray text = "# Plan\n\nQuarterly numbers.\n";
        QByteArray blob = SyncCrypto::encrypt(*key, text);
        SyncKeyPtr reader = key;
        // The text is 27 bytes, so the blob is 55. Byte 14 is inside the ciphertext, byte 0 is in
        // the IV and the last byte is in the tag.
        if (tamper == "flip-body")
            blob[14] = char(blob[14] ^ 0x01);
        else if (tamper == "flip-iv")
            blob[0] = char(blob[0] ^ 0x80);
        else if (tamper == "flip-tag")
            blob[blob.size() - 1] = char(blob[blob.size() - 1] ^ 0x01);
        else if (tamper == "truncate")
            blob.chop(1);
        else if (tamper == "tiny")
            blob = blob.left(27);
        else if (tamper == "key")
            reader = testKey('w');
        const auto plain = SyncCrypto::decrypt(*reader, blob);
        // Nothing is altered in this case, so decryption succeeds. The only defence is comparing
        // the plaintext's hash with the manifest's, shown here against another text's hash.
        if (tamper == "swap") {
            // A blob swapped for another file's authenticates (same key) but its content hash is
            // not the manifest's: the run compares hashes before writing anything.
            QVERIFY(plain);
            QVERIFY(SyncCrypto::sha256Hex(*plain) != SyncCrypto::sha256Hex("# Other\n"));
            return;
        }
        QVERIFY(!plain);
    }

    // The comparison of local (L), remote (R) and last-synced (B) manifests. Items are
    // "path=hash@second"; expected lists are paths.
    void compare_data()
    {
        // Lists are compared with QCOMPARE, so the order of the plan's entries must match too, not
        // just their contents.
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("remote");
        QTest::addColumn<QStringList>("base");
        QTest::addColumn<QStringList>("uploads");
        QTest::addColumn<QStringList>("downloads");
        QTest::addColumn<QStringList>("conflictCopies");
        const QStringList none;
        QTest::newRow("first sync uploads all") << QStringList { "a.md=a@1", "b.md=b@1" } << none << none
                                                << QStringList { "a.md", "b.md" } << none << none;
        // Equal hashes mean nothing to do, whatever the times say.
        QTest::newRow("same content: nothing")
            << QStringList { "a.md=a@1" } << QStringList { "a.md=a@9" } << none << none << none << none;
        // Missing locally but recorded in the last sync still means download: local removals are
        // never sent to the server.
        QTest::newRow("remote only, or removed here: download")
            << none << QStringList { "a.md=a@1" } << QStringList { "a.md=a@1" } << none
            << QStringList { "a.md" } << none;
        // Only the side that differs from the last-synced hash counts as changed, so the older
        // local time does not matter.
        QTest::newRow("only local changed: upload even when older")
            << QStringList { "a.md=n@1" } << QStringList { "a.md=a@5" } << QStringList { "a.md=a@5" }
            << QStringList { "a.md" } << none << none;
        QTest::newRow("only remote changed: download even when older")
            << QStringList { "a.md=a@5" } << QStringList { "a.md=r@1" } << QStringList { "a.md=a@5" } << none
            << QStringList { "a.md" } << none;
        // When both sides differ from the last sync, the later time keeps the name. The other copy
        // gets "<stem> (conflict <label>).md" in the same folder.
        QTest::newRow("both changed, local later: upload, keep remote as copy")
            << QStringList { "a.md=l@7" } << QStringList { "a.md=r@6" } << QStringList { "a.md=a@1" }
            << QStringList { "a.md" } << none << QStringList { "a (conflict laptop 2026-12-16).md" };
        QTest::newRow("both changed, remote later: download, keep local as copy")
            << QStringList { "Docs/a.md=l@6" } << QStringList { "Docs/a.md=r@7" }
            << QStringList { "Docs/a.md=a@1" } << none << QStringList { "Docs/a.md" }
            << QStringList { "Docs/a (conflict laptop 2026-12-16).md" };
        // With no last-synced entry, differing hashes are a conflict, and equal times go to the
        // local copy.
        QTest::newRow("no record of a last sync: both kept, tie to local")
            << QStringList { "a.md=l@5" } << QStringList { "a.md=r@5" } << none << QStringList { "a.md" }
            << none << QStringList { "a (conflict laptop 2026-12-16).md" };
        // The existing copy name is itself a local-only file, so it is uploaded. The new copy
        // takes the next free name with " 2" before the extension.
        QTest::newRow("copy name already taken")
            << QStringList { "a.md=l@5", "a (conflict laptop 2026-12-16).md=c@1" }
            << QStringList { "a.md=r@5" } << none
            << QStringList { "a (conflict laptop 2026-12-16).md", "a.md" } << none
            << QStringList { "a (conflict laptop 2026-12-16) 2.md" };
    }
    void compare()
    {
        QFETCH(QStringList, local);
        QFETCH(QStringList, remote);
        QFETCH(QStringList, base);
        QFETCH(QStringList, uploads);
        QFETCH(QStringList, downloads);
        QFETCH(QStringList, conflictCopies);
        const SyncManifest l = manifestOf(local), r = manifestOf(remote);
        // The label is put into conflict names as given, which is why the expected names carry
        // "laptop 2026-12-16".
        const SyncPlan plan = SyncPlan::compare(l, r, manifestOf(base), QStringLiteral("laptop 2026-12-16"));
        // Uploads are looked up in the local manifest first and downloads in the remote one, since
        // that is where each exists.
        QCOMPARE(pathsOf(plan.uploads, l, r), uploads);
        QCOMPARE(pathsOf(plan.downloads, r, l), downloads);
        QStringList copies;
        for (const SyncConflict &conflict : plan.conflicts)
            copies.append(conflict.conflictPath);
        QCOMPARE(copies, conflictCopies);
    }

    // A remote manifest naming paths outside the root, or an entry under another path's id, is
    // refused before the run acts on it.
    void remoteManifestChecks()
    {
        // remoteProblem gives an empty result for a clean manifest and a value when it finds a
        // problem.
        QVERIFY(!SyncPlan::remoteProblem(manifestOf({ "a.md=a@1", "Docs/b.md=b@1" })));
        QVERIFY(SyncPlan::remoteProblem(manifestOf({ "../escape.md=a@1" })));
        SyncManifest moved = manifestOf({ "a.md=a@1" });
        // a.md's entry is copied under b.md's id, so its path no longer hashes to its key, and
        // that alone must be refused.
        moved.files.insert(SyncCrypto::fileId(QStringLiteral("b.md")), moved.files.first());
        QVERIFY(SyncPlan::remoteProblem(moved));
    }
};

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(tst_SyncFormats)
#include "tst_SyncFormats.moc"
