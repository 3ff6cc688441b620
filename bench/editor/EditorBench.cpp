// Block editor figures: a generated markdown document of about 1 MB and 10,000 blocks (and one of
// 100 blocks) is opened in the real QML BlockEditor offscreen, then typed into by key events.
// Usage: QT_QPA_PLATFORM=offscreen bench_editor [keystrokes]
#include "docs/editor/EditorController.h"
#include "docs/editor/MarkdownReader.h"
#include "host/Preferences.h"
#include "host/SystemAppearance.h"
#include "ui/Theme.h"
#include "ui/UiSetup.h"

#include <QAbstractListModel>
#include <QAbstractTextDocumentLayout>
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
#include <ctime>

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

// CPU time of this thread: on a machine shared with other builds, the wall time is mostly waiting
// for a core, the CPU time is the work.
double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Wall and CPU time of each call of `step`.
struct Timings {
    std::vector<double> wall;
    std::vector<double> cpu;
    template <typename Step> void measure(Step &&step)
    {
        QElapsedTimer t;
        const double cpu0 = threadCpuMs();
        t.start();
        step();
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMs() - cpu0);
    }
    void print(const char *what) const
    {
        const Stats w = stats(wall);
        const Stats c = stats(cpu);
        std::printf(
            "%s (n=%zu): wall median %.2f ms, p99 %.2f ms, max %.2f ms; CPU median %.2f ms, p99 %.2f ms\n",
            what, wall.size(), w.median, w.p99, w.max, c.median, c.p99);
    }
};

// A text layout that lays nothing out: what the binding and the editing rules cost when no
// QTextDocumentLayout walks the whole document after each change, as with a surface that is only
// the editor's model while something else draws the blocks on screen.
class NoLayout : public QAbstractTextDocumentLayout {
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    void draw(QPainter *, const PaintContext &) override { }
    int hitTest(const QPointF &, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame *) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock &) const override { return {}; }

protected:
    void documentChanged(int, int, int) override { }
};

// The rows of the virtualised-list prototype: one row per block, its text and heading level.
class BlockRows : public QAbstractListModel {
public:
    explicit BlockRows(const QList<Block> &blocks)
        : m_blocks(blocks)
    {
    }
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_blocks.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Block &b = m_blocks.at(index.row());
        return role == Qt::UserRole ? QVariant(b.level) : QVariant(b.text());
    }
    QHash<int, QByteArray> roleNames() const override
    {
        return { { Qt::DisplayRole, "blockText" }, { Qt::UserRole, "level" } };
    }

private:
    QList<Block> m_blocks;
};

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
    // Disconnected once seen: the flag lives on this function's stack.
    const auto connection
        = QObject::connect(e.window.get(), &QQuickWindow::frameSwapped, [&] { swapped = true; });
    e.window->show();
    while (!swapped)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(connection);
    if (firstFrameMs)
        *firstFrameMs = double(timer.nsecsElapsed()) / 1e6;
    e.editor = item->findChild<QQuickItem *>(QStringLiteral("editor"));
    e.text = item->findChild<QQuickItem *>(QStringLiteral("editorText"));
    e.controller = e.editor->property("controller").value<EditorController *>();
    e.text->forceActiveFocus();
    return e;
}

// Each keystroke: the key event through the TextEdit and the editor's rules, the shared-document
// transaction, the surface update, the markdown export and the outline, then the frame that shows
// it (scene-graph update and software rendering). The wall time includes waiting for the window's
// next update tick (up to a frame interval); the CPU time is the work.
Timings typeKeys(QQuickWindow *window, QQuickItem *text, int count, int position)
{
    text->setProperty("cursorPosition", position);
    int frames = 0;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { ++frames; });
    Timings times;
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz ");
    for (int i = 0; i < count; ++i) {
        times.measure([&] {
            const int before = frames;
            QTest::keyClick(window, letters.at(i % letters.size()).toLatin1());
            while (frames == before)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        });
    }
    QObject::disconnect(connection);
    return times;
}

// The prototype of the other design: a ListView over one row per block, each delegate a small
// TextEdit of one block, so that only the blocks on screen are laid out and drawn.
const char *ListQml = R"(
import QtQuick
ListView {
    id: list
    width: 800; height: 600
    cacheBuffer: 0
    delegate: TextEdit {
        required property string blockText
        required property int level
        objectName: "row"
        width: list.width
        text: blockText
        wrapMode: TextEdit.Wrap
        font.pixelSize: level > 0 ? 22 : 14
        topPadding: level > 0 ? 12 : 3
        bottomPadding: 3
    }
}
)";

// The list prototype over the document's blocks, alone in its process so that its memory is not
// hidden by what the one-surface editor freed.
void measureListPrototype(QQmlEngine &engine, const QString &markdown, int keystrokes)
{
    const auto show = [&](QAbstractItemModel *model, QQuickWindow &window) {
        QQmlComponent component(&engine);
        component.setData(ListQml, QUrl(QStringLiteral("qrc:/bench-list.qml")));
        auto *list = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            { { QStringLiteral("model"), QVariant::fromValue(model) } }));
        list->setParentItem(window.contentItem());
        window.resize(800, 600);
        bool swapped = false;
        const auto connection
            = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
        window.show();
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QObject::disconnect(connection);
        return list;
    };
    BlockRows none({});
    QQuickWindow emptyWindow;
    std::unique_ptr<QQuickItem> emptyList(show(&none, emptyWindow));
    QCoreApplication::processEvents();
    const double rssBefore = residentMiB();

    QElapsedTimer frame;
    frame.start();
    BlockRows rows(readMarkdown(markdown));
    QQuickWindow window;
    std::unique_ptr<QQuickItem> list(show(&rows, window));
    const double firstFrame = double(frame.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();
    std::printf(
        "list prototype: markdown → rows → first frame %.1f ms; memory %.1f MiB above an empty list\n",
        firstFrame, residentMiB() - rssBefore);

    const int middle = rows.rowCount({}) / 2;
    QMetaObject::invokeMethod(list.get(), "positionViewAtIndex", Q_ARG(int, middle), Q_ARG(int, 1));
    QCoreApplication::processEvents();
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list.get(), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, middle));
    if (!row) {
        std::printf("list prototype: row %d not made\n", middle);
        return;
    }
    row->forceActiveFocus();
    const int before = row->property("length").toInt();
    typeKeys(&window, row, keystrokes, 20).print("list prototype: keystroke in one row and its frame");
    std::printf("list prototype: the row grew by %d characters\n", row->property("length").toInt() - before);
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
    if (qEnvironmentVariableIsSet("BENCH_EDITOR_LIST")) {
        measureListPrototype(engine, big, keystrokes);
        return 0;
    }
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
        "import + first frame, large document: %.1f ms (empty editor: %.1f ms)\n", firstFrame, emptyFrame);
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

    {
        // The same binding over a surface that is not laid out (the model of a list of blocks).
        QTextDocument surface;
        surface.setDocumentLayout(new NoLayout(&surface));
        EditorController c;
        c.attach(&surface);
        Timings load;
        load.measure([&] { c.load(big); });
        load.print("import into the binding without a layout (parse, shared document, rows, surface)");
        c.setCursorPosition(surface.characterCount() / 2);
        Timings typing;
        for (int i = 0; i < keystrokes; ++i)
            typing.measure([&] { c.type(QStringLiteral("x")); });
        typing.print("keystroke through the controller, surface without a layout");

        QTextDocument peerSurface;
        peerSurface.setDocumentLayout(new NoLayout(&peerSurface));
        ycrdt::Doc peerDoc(535353);
        EditorDocument peer(&peerSurface, &peerDoc);
        peer.applyRemoteUpdate(c.document()->encodeState());
        std::vector<QByteArray> updates;
        QObject::connect(
            &peer, &EditorDocument::localUpdate, [&](const QByteArray &u) { updates.push_back(u); });
        const int peerStart = peerSurface.findBlockByNumber(peerSurface.blockCount() / 3).position();
        for (int i = 0; i < keystrokes; ++i) {
            QTextCursor pc(&peerSurface);
            pc.setPosition(peerStart + i);
            pc.insertText(QStringLiteral("r"));
        }
        Timings remote;
        for (const QByteArray &u : updates)
            remote.measure([&] { c.document()->applyRemoteUpdate(u); });
        remote.print("remote one-keystroke update, surface without a layout");
    }

    if (qEnvironmentVariableIsSet("BENCH_EDITOR_BINDING_ONLY"))
        return 0;
    const int middle = e.controller->document()->surface()->characterCount() / 2;
    typeKeys(e.window.get(), e.text, keystrokes, middle).print("keystroke and its frame, large document");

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
    Timings remote;
    for (const QByteArray &u : updates)
        remote.measure([&] { local->applyRemoteUpdate(u); });
    remote.print("remote one-keystroke update, large document");
    std::printf("replicas agree: %s\n", local->markdown() == peer.markdown() ? "yes" : "NO");
    // The large editor's window would otherwise render beside the next ones.
    e = {};
    QCoreApplication::processEvents();

    double smallFrame = 0;
    Editor small = openEditor(engine, makeDocument(100), &smallFrame);
    std::printf("first frame, 100 blocks: %.1f ms\n", smallFrame);
    typeKeys(small.window.get(), small.text, keystrokes,
        small.controller->document()->surface()->characterCount() / 2)
        .print("keystroke and its frame, 100 blocks");
    small = {};
    QCoreApplication::processEvents();

    return 0;
}
