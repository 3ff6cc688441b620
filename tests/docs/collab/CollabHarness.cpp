// A small window with the block editor bound to a room of a tarnwick-server: two of them, signed in
// as two members of one workspace, edit one document together and show each other's carets. Used
// to look at live collaboration before the document page exists, and to take screenshots.
//
// Usage: collab_harness --api URL --rooms HOST:PORT --email E --password P --room WS__DOC
//                       [--name N --color C] [--seed MARKDOWN] [--type TEXT] [--cursor N]
//                       [--act-after MS] [--screenshot FILE --shot-after MS] [--theme light|dark]
// --type and --cursor happen --act-after ms after the first sync; the screenshot is taken
// --shot-after ms after start, and the program then quits. Without --screenshot it stays open.
#include "docs/collab/RoomPresence.h"
#include "docs/collab/RoomProvider.h"
#include "docs/editor/EditorController.h"
#include "host/Preferences.h"
#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)

using namespace tw::docs;

namespace {

const char *HarnessQml = R"(
import QtQuick
import Tarnwick.Ui
import Tarnwick.Docs.Editor
Rectangle {
    width: 560; height: 300
    color: Theme.background
    Text {
        id: title
        objectName: "title"
        x: 24; y: 12
        font.pixelSize: 13
        color: Theme.mutedForeground
    }
    BlockEditor {
        objectName: "editor"
        x: 24; y: 44; width: parent.width - 48; height: parent.height - 60
        placeholder: "Start writing…"
    }
}
)";

QByteArray signIn(const QString &api, const QString &email, const QString &password)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(api + QStringLiteral("/auth/sign-in")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = network.post(request,
        QJsonDocument(QJsonObject { { "email", email }, { "password", password } })
            .toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return body.value(QStringLiteral("accessToken")).toString().toUtf8();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QStringList names { "api", "rooms", "email", "password", "room", "name", "color", "seed", "type",
        "cursor", "act-after", "screenshot", "shot-after", "theme" };
    for (const QString &name : names)
        parser.addOption(QCommandLineOption(name, name, QStringLiteral("value")));
    parser.process(app);

    const QByteArray token = signIn(parser.value("api"), parser.value("email"), parser.value("password"));
    if (token.isEmpty()) {
        std::fprintf(stderr, "collab_harness: sign-in failed\n");
        return 1;
    }

    tw::host::Preferences preferences;
    tw::host::SystemAppearance appearance;
    tw::ui::Theme theme(&preferences, &appearance);
    if (parser.isSet("theme"))
        theme.setPreference(parser.value("theme"));
    QQmlEngine engine;
    tw::ui::installUi(engine, &theme);
    QQmlComponent component(&engine);
    component.setData(HarnessQml, QUrl(QStringLiteral("qrc:/collab-harness.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    auto *rootItem = qobject_cast<QQuickItem *>(root.get());
    rootItem->setParentItem(window.contentItem());
    window.resize(int(rootItem->width()), int(rootItem->height()));
    window.show();
    QObject *title = rootItem->findChild<QObject *>(QStringLiteral("title"));
    QObject *editor = rootItem->findChild<QObject *>(QStringLiteral("editor"));
    auto *controller = editor->property("controller").value<EditorController *>();
    auto *textItem = editor->property("textItem").value<QQuickItem *>();

    collab::RoomOptions options;
    options.host = parser.value("rooms");
    options.room = parser.value("room");
    options.parameters = { { QStringLiteral("token"), QString::fromUtf8(token) } };
    collab::RoomProvider provider(controller->document()->doc(), options);
    provider.presence()->setLocalUser(parser.value("name"), parser.value("color"));
    editor->setProperty("presence", QVariant::fromValue<QObject *>(provider.presence()));
    const auto showTitle = [&] {
        QStringList others;
        for (const collab::Participant &other : provider.presence()->others())
            others.append(other.name);
        title->setProperty("text",
            QStringLiteral("%1 · %2 · %3%4")
                .arg(parser.value("name"), options.room.section(QStringLiteral("__"), 1), provider.status(),
                    others.isEmpty() ? QString()
                                     : QStringLiteral(" · with ") + others.join(QStringLiteral(", "))));
    };
    QObject::connect(&provider, &collab::RoomProvider::statusChanged, showTitle);
    QObject::connect(provider.presence(), &collab::RoomPresence::changed, showTitle);
    showTitle();

    // The editor waits for the room (or 3 s) before seeding it from the file, as the page does.
    bool started = false;
    const auto start = [&] {
        if (std::exchange(started, true))
            return;
        if (parser.isSet("seed"))
            controller->seed(parser.value("seed").replace(QStringLiteral("\\n"), QStringLiteral("\n")));
        QTimer::singleShot(parser.value("act-after").toInt(), &app, [&] {
            // The caret is the text item's; the controller follows it.
            if (parser.isSet("cursor"))
                textItem->setProperty("cursorPosition", parser.value("cursor").toInt());
            if (parser.isSet("type"))
                controller->type(parser.value("type"));
        });
    };
    QObject::connect(&provider, &collab::RoomProvider::syncChanged, &app, [&](bool synced) {
        if (synced)
            start();
    });
    QTimer::singleShot(3000, &app, start);

    if (parser.isSet("screenshot")) {
        QTimer::singleShot(parser.value("shot-after").toInt(), &app, [&] {
            window.grabWindow().save(parser.value("screenshot"));
            std::fprintf(stdout, "%s\n", qPrintable(controller->markdown()));
            // Stay a moment, so a window taking its picture at the same time still sees this one.
            QTimer::singleShot(1500, &app, [&] {
                provider.destroy();
                QTimer::singleShot(200, &app, &QCoreApplication::quit);
            });
        });
    }
    return app.exec();
}
