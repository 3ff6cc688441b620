// tw-release-sign: minisign keys and signatures for Tarnwick releases.
//
//   tw-release-sign keygen <secret.key> <public.pub>
//   tw-release-sign sign <secret.key> <file> <trusted comment>   writes <file>.minisig
//   tw-release-sign verify <public.pub> <file>                    checks <file>.minisig
//
// Keys made by `minisign -G` work too; an encrypted one takes its password from the environment
// variable TW_RELEASE_KEY_PASSWORD. The signature is the pre-hashed form ("ED").
#include "frame/updates/Minisign.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

using namespace tw::frame;

namespace {

// This prints to stderr with the tool's name in front and returns exit code 1, so callers can
// write `return fail(...)`.
int fail(const QString &message)
{
    std::fprintf(stderr, "tw-release-sign: %s\n", qPrintable(message));
    return 1;
}

bool writeFile(const QString &path, const QByteArray &text, bool secret)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no half-written file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (secret)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(text);
    return file.commit();
}

// An empty result is ambiguous, because an empty file also gives one; callers must check *ok to
// tell a read failure apart.
QByteArray readFile(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program name, so args[0] is the command.
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    // ok is reused by each readFile call below and must be read right after the call that set it.
    bool ok = false;
    if (command == QLatin1String("keygen") && args.size() == 3) {
        // An existing secret key file is never replaced.
        if (QFile::exists(args[1]))
            return fail(QStringLiteral("%1 exists; not overwriting a key").arg(args[1]));
        const MinisignSecretKey key = MinisignSecretKey::generate();
        // The secret file is written first, and if that fails the public key is not written.
        if (!writeFile(args[1], key.toFile(), true) || !writeFile(args[2], key.publicKey().toFile(), false))
            return fail(QStringLiteral("cannot write the key files"));
        return 0;
    }
    if (command == QLatin1String("sign") && args.size() == 4) {
        const QByteArray keyText = readFile(args[1], &ok);
        if (!ok)
            return fail(QStringLiteral("cannot read %1").arg(args[1]));
        // An unset variable gives an empty password.
        const auto key = MinisignSecretKey::parse(keyText, qgetenv("TW_RELEASE_KEY_PASSWORD"));
        if (!key)
            return fail(key.error());
        QFile data(args[2]);
        if (!data.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(args[2]));
        // The file is passed as an open device, and the trusted comment is passed as UTF-8.
        const auto signature = signMinisign(key.value(), data, args[3].toUtf8());
        if (!signature)
            return fail(signature.error());
        // The signature is written next to the signed file under the same name plus ".minisig".
        if (!writeFile(args[2] + QStringLiteral(".minisig"), signature.value(), false))
            return fail(QStringLiteral("cannot write the signature"));
        return 0;
    }
    if (command == QLatin1String("verify") && args.size() == 3) {
        const auto key = MinisignPublicKey::parse(readFile(args[1], &ok));
        // ok is checked before key, so a read failure reports the unreadable path rather than a
        // parse error of empty text.
        if (!ok || !key)
            return fail(ok ? key.error() : QStringLiteral("cannot read %1").arg(args[1]));
        // The signature path is derived from the file name, as the sign command writes it.
        const auto signature = MinisignSignature::parse(readFile(args[2] + QStringLiteral(".minisig"), &ok));
        if (!ok || !signature)
            return fail(ok ? signature.error() : QStringLiteral("cannot read the signature"));
        QFile data(args[2]);
        if (!data.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(args[2]));
        const auto verified = verifyMinisign(key.value(), signature.value(), data);
        if (!verified)
            return fail(verified.error());
        std::puts("Signature and comment signature verified");
        return 0;
    }
    // An unknown command or a wrong number of arguments ends here.
    std::fputs("usage: tw-release-sign keygen <secret.key> <public.pub>\n"
               "       tw-release-sign sign <secret.key> <file> <trusted comment>\n"
               "       tw-release-sign verify <public.pub> <file>\n",
        stderr);
    // Exit code 2 marks a usage error, separate from 1 for a failed operation.
    return 2;
}
