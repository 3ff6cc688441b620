// The stand-in AI provider as a program of its own, for running the application by hand against
// a local tarnwick-server without a real provider account:
//   build/tests/support/tw_fake_provider --key KEY... [--delay-ms N] [--reply MARKER FILE]...
// prints its base URL (pass it to the server as --anthropic-base-url) and answers until killed,
// each answer after N ms (0 by default). A request whose body contains MARKER is answered with the
// text of FILE (once per --reply); every other request gets "Result {n}". Only the keys given
// with --key are accepted; others get the provider's 401.
#include "FakeProvider.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FakeProvider provider;
    QList<QByteArray> keys;
    int delayMs = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--delay-ms") && i + 1 < args.size()) {
            delayMs = args.at(++i).toInt();
            provider.setDefaultDelay(delayMs);
        } else if (args.at(i) == QLatin1String("--key") && i + 1 < args.size()) {
            keys << args.at(++i).toUtf8();
        } else if (args.at(i) == QLatin1String("--reply") && i + 2 < args.size()) {
            const QByteArray marker = args.at(++i).toUtf8();
            QFile file(args.at(++i));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
                return 2;
            }
            provider.scriptFor(marker, FakeProvider::reply(file.readAll(), delayMs));
        } else {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(args.at(i)));
            return 2;
        }
    }
    if (keys.isEmpty()) {
        std::fputs("give at least one --key\n", stderr);
        return 2;
    }
    provider.acceptKeys(keys);
    if (!provider.listen()) {
        std::fputs("cannot listen on loopback\n", stderr);
        return 1;
    }
    std::printf("%s\n", qPrintable(provider.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
