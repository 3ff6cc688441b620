#include "docs/editor/TextEditRefresh.h"

#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextDocument>

namespace tw::docs {

bool keepTextEditRefreshLocal(QQuickTextDocument *document)
{
    auto *edit = qobject_cast<QQuickItem *>(document ? document->parent() : nullptr);
    if (!edit || !document->textDocument())
        return false;
    // The TextEdit's private text control re-emits every content change as textChanged, which the
    // TextEdit handles with its whole-document pass; cut that one connection.
    QObject *control = nullptr;
    for (QObject *child : edit->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickTextControl") == 0)
            control = child;
    }
    if (!control || edit->metaObject()->indexOfSlot("updateSize()") < 0)
        return false;
    if (!QObject::disconnect(control, SIGNAL(textChanged()), edit, SLOT(q_textChanged())))
        return false;
    // contentsChanged comes after the document's layout has taken the change in, so the size read
    // here is the new one.
    QObject::connect(document->textDocument(), &QTextDocument::contentsChanged, edit,
        [edit] { QMetaObject::invokeMethod(edit, "updateSize"); });
    return true;
}

} // namespace tw::docs
