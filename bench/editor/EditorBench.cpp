// Block editor figures: a generated markdown document of about 1 MB and 10,000 blocks (and one of
// 100 blocks) is opened in the real QML BlockEditor offscreen, then typed into by key events.
// Usage: QT_QPA_PLATFORM=offscreen bench_editor [keystrokes]
#include "docs/editor/EditorController.h"
#include "docs/editor/MarkdownReader.h"
#include "host/Preferences.h"
#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <ycrdt/Doc.h>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarnwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarnwick_Docs_EditorPlugin)

using namespace tw::docs;

namespace {

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// A document like a long working note: headings every 25 blocks, paragraphs with marks and wiki
// links, bullet and check lists, a code block now and then.
QString makeDocument(int blocks)
{
    QString out;
    for (int i = 0; i < blocks; ++i) {
        switch (i % 25) {
        case 0:
            out += QStringLiteral("## Section %1\n\n").arg(i / 25);
            break;
        case 5:
        case 6:
        case 7:
            out += QStringLiteral("- item %1 with **bold** words and a [[Note %2]] link\n")
                       .arg(i)
                       .arg(i % 50);
            if (i % 25 == 7)
                out += QLatin1Char('\n');
            break;
        case 12:
            out += QStringLiteral("- [ ] task %1 to follow up on\n\n").arg(i);
            break;
        case 18:
            out += QStringLiteral("```js\nconst value%1 = compute(%1)\nconsole.log(value%1)\n```\n\n").arg(i);
            break;
        default:
            out += QStringLiteral(
                "Paragraph %1 of the document holds ordinary prose, *some emphasis*, `code` and "
                "enough words to wrap once on a normal window width.\n\n")
                       .arg(i);
        }
    }
    return out;
}

struct Stats {
    double median;
    double p99;
    double max;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return { v[v.size() / 2], v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))], v.back() };
}

struct Editor {
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QObject> root;
    QQuickItem *editor = nullptr;
    QQuickItem *text = nullptr;
    EditorController *controller = nullptr;
};

Editor openEditor(QQmlEngine &engine, const QString &markdown, double *firstFrameMs)
{
    Editor e;
    QElapsedTimer timer;
    timer.start();
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Tarnwick.Docs.Editor
Flickable {
    id: flick
    width: 800; height: 600
    property alias initial: editor.initialContent
    contentHeight: editor.height
    BlockEditor { id: editor; objectName: "editor"; width: flick.width; height: implicitHeight }
}
)",
        QUrl(QStringLiteral("qrc:/bench.qml")));
    e.root.reset(component.beginCreate(engine.rootContext()));
    e.root->setProperty("initial", markdown);
    component.completeCreate();
    if (!e.root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    e.window = std::make_unique<QQuickWindow>();
    auto *item = qobject_cast<QQuickItem *>(e.root.get());
    item->setParentItem(e.window->contentItem());
    e.window->resize(800, 600);
    bool swapped = false;
    QObject::connect(e.window.get(), &QQuickWindow::frameSwapped, [&] { swapped = true; });
    e.window->show();
    while (!swapped)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (firstFrameMs)
        *firstFrameMs = double(timer.nsecsElapsed()) / 1e6;
    e.editor = item->findChild<QQuickItem *>(QStringLiteral("editor"));
    e.text = item->findChild<QQuickItem *>(QStringLiteral("editorText"));
    e.controller = e.editor->property("controller").value<EditorController *>();
    e.text->forceActiveFocus();
    return e;
}

// Each keystroke: the key event through the TextEdit and the editor's rules, the shared-document
// transaction, the surface update, the markdown export and the outline (all synchronous in the
// key handler), timed from sending the key to its return.
Stats typeKeys(Editor &e, int count, int position)
{
    e.text->setProperty("cursorPosition", position);
    std::vector<double> times;
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz ");
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(e.window.get(), letters.at(i % letters.size()).toLatin1());
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        if (i % 20 == 0)
            QCoreApplication::processEvents(); // let frames render now and then, as they would
    }
    return stats(times);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int keystrokes = argc > 1 ? std::atoi(argv[1]) : 500;
    const int blockCount = argc > 2 ? std::atoi(argv[2]) : 10000;
    tw::host::Preferences preferences;
    tw::host::SystemAppearance appearance;
    tw::ui::Theme theme(&preferences, &appearance);
    QQmlEngine engine;
    tw::ui::installUi(engine, &theme);

    const QString big = makeDocument(blockCount);
    std::printf("document: %.2f MB, %lld blocks read\n", double(big.toUtf8().size()) / 1e6,
        static_cast<long long>(readMarkdown(big).size()));

    QElapsedTimer t;
    t.start();
    const auto blocks = readMarkdown(big);
    std::printf("markdown import alone (cmark-gfm → blocks): %.1f ms\n", double(t.nsecsElapsed()) / 1e6);

    if (qEnvironmentVariableIsSet("BENCH_EDITOR_BINDING_ONLY")) {
        QTextDocument surface;
        EditorController c;
        c.attach(&surface);
        c.load(big);
        c.setCursorPosition(surface.characterCount() / 2);
        std::vector<double> times;
        for (int i = 0; i < keystrokes; ++i) {
            QElapsedTimer k;
            k.start();
            c.type(QStringLiteral("x"));
            times.push_back(double(k.nsecsElapsed()) / 1e6);
        }
        const Stats s = stats(times);
        std::printf("binding only: median %.2f ms, p99 %.2f ms\n", s.median, s.p99);
        return 0;
    }
    // Memory: an empty editor first, then the large one beside it.
    double emptyFrame = 0;
    Editor empty = openEditor(engine, QString(), &emptyFrame);
    QCoreApplication::processEvents();
    const double rssEmpty = residentMiB();
    double firstFrame = 0;
    Editor e = openEditor(engine, big, &firstFrame);
    QCoreApplication::processEvents();
    const double rssLoaded = residentMiB();
    std::printf(
        "import + first frame, 10,000 blocks: %.1f ms (empty editor: %.1f ms)\n", firstFrame, emptyFrame);
    std::printf("memory: %.1f MiB above an empty editor (RSS %.1f → %.1f MiB)\n", rssLoaded - rssEmpty,
        rssEmpty, rssLoaded);

    t.start();
    const QString exported = e.controller->document()->markdown();
    std::printf("full markdown export (cold cache): %.1f ms, %lld bytes\n", double(t.nsecsElapsed()) / 1e6,
        static_cast<long long>(exported.size()));

    {
        // The binding alone (no text item): a plain QTextDocument with its own layout.
        QTextDocument surface;
        EditorController c;
        c.attach(&surface);
        c.load(big);
        const int at = surface.characterCount() / 2;
        c.setCursorPosition(at);
        std::vector<double> times;
        for (int i = 0; i < keystrokes; ++i) {
            QElapsedTimer k;
            k.start();
            c.type(QStringLiteral("x"));
            times.push_back(double(k.nsecsElapsed()) / 1e6);
        }
        const Stats s = stats(times);
        std::printf("keystroke through the controller alone (no text item): median %.2f ms, p99 %.2f ms\n",
            s.median, s.p99);
    }

    if (qEnvironmentVariableIsSet("BENCH_EDITOR_BINDING_ONLY"))
        return 0;
    const int middle = e.controller->document()->surface()->characterCount() / 2;
    const Stats typing = typeKeys(e, keystrokes, middle);
    std::printf("keystroke end to end, 10,000 blocks (n=%d): median %.2f ms, p99 %.2f ms, max %.2f ms\n",
        keystrokes, typing.median, typing.p99, typing.max);

    // Remote updates: a peer replica types one character at a time; each update is applied to the
    // editor (shared-document integration, the surface edit, export and outline).
    QTextDocument peerSurface;
    ycrdt::Doc peerDoc(424242);
    EditorDocument peer(&peerSurface, &peerDoc);
    EditorDocument *local = e.controller->document();
    peer.applyRemoteUpdate(local->encodeState());
    std::vector<QByteArray> updates;
    QObject::connect(&peer, &EditorDocument::localUpdate, [&](const QByteArray &u) { updates.push_back(u); });
    const int peerStart = peerSurface.findBlockByNumber(peerSurface.blockCount() / 3).position();
    for (int i = 0; i < keystrokes; ++i) {
        QTextCursor c(&peerSurface);
        c.setPosition(peerStart + i);
        c.insertText(QStringLiteral("r"));
    }
    std::vector<double> remote;
    for (const QByteArray &u : updates) {
        QElapsedTimer r;
        r.start();
        local->applyRemoteUpdate(u);
        remote.push_back(double(r.nsecsElapsed()) / 1e6);
    }
    const Stats remoteStats = stats(remote);
    std::printf(
        "remote one-keystroke update, 10,000 blocks (n=%zu): median %.2f ms, p99 %.2f ms, max %.2f ms\n",
        remote.size(), remoteStats.median, remoteStats.p99, remoteStats.max);
    std::printf("replicas agree: %s\n", local->markdown() == peer.markdown() ? "yes" : "NO");

    double smallFrame = 0;
    Editor small = openEditor(engine, makeDocument(100), &smallFrame);
    const Stats smallTyping
        = typeKeys(small, keystrokes, small.controller->document()->surface()->characterCount() / 2);
    std::printf("keystroke end to end, 100 blocks (n=%d): median %.2f ms, p99 %.2f ms, max %.2f ms; first "
                "frame %.1f ms\n",
        keystrokes, smallTyping.median, smallTyping.p99, smallTyping.max, smallFrame);
    return 0;
}
