// A Tarnwick-like process with one room open, for the same-machine channel's test: a provider with
// its document, driven by JSON lines on stdin and answering on stdout. The server is expected to
// be down, so whatever it learns comes over the channel.
// Usage: collab_channel_peer <host:port> <room>
#include "docs/collab/RoomPresence.h"
#include "docs/collab/RoomProvider.h"

#include "ycrdt/Doc.h"
#include "ycrdt/Text.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace tw::docs::collab;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: collab_channel_peer <host:port> <room>\n");
        return 2;
    }
    ycrdt::Doc doc;
    RoomOptions options;
    options.host = QString::fromLocal8Bit(argv[1]);
    options.room = QString::fromLocal8Bit(argv[2]);
    auto *provider = new RoomProvider(doc, options, &app);

    const auto reply = [](const QJsonObject &answer) {
        std::fprintf(stdout, "%s\n", QJsonDocument(answer).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    };
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            provider->destroy();
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, got);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QJsonObject command = QJsonDocument::fromJson(pending.left(end)).object();
            pending.remove(0, end + 1);
            const QString cmd = command.value("cmd").toString();
            QJsonObject answer { { "id", command.value("id") } };
            ycrdt::Text text = doc.getText("t");
            if (cmd == "append") {
                text.insert(text.length(), command.value("value").toString().toStdString());
            } else if (cmd == "text") {
                answer.insert("text", QString::fromStdString(text.toString()));
            } else if (cmd == "presence") {
                provider->presence()->setLocalUser(
                    command.value("name").toString(), command.value("color").toString());
            } else if (cmd == "others") {
                QJsonArray names;
                for (const tw::docs::collab::Participant &other : provider->presence()->others())
                    names.append(other.name);
                answer.insert("others", names);
            } else if (cmd == "quit") {
                provider->destroy();
                reply(answer);
                // Let the goodbye reach the channel before the process ends.
                QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
                return;
            }
            reply(answer);
        }
    });
    return app.exec();
}
