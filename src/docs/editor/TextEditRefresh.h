#pragma once

class QQuickTextDocument;

namespace tw::docs {

// Qt 6.4's TextEdit answers every change of its document twice: its contentsChange handler marks
// the scene-graph nodes of the changed text dirty, and its textChanged handler then marks every
// node of the whole document dirty, recomputes the size and re-reads the text. On a long document
// the second pass rebuilds and re-registers thousands of text nodes per keystroke (seconds with
// the software scene graph). This drops that pass for the TextEdit owning `document` and keeps its
// one needed part: the implicit size follows the content after every change.
//
// What is given up: the item's `text` property (a whole-document rich-text export nobody in the
// editor reads) and its textChanged signal stop following edits; the document, the selection and
// the caret are unaffected. Returns false, changing nothing, when the TextEdit is not built as
// expected (another Qt version): the editor is then correct, only slower on long documents.
bool keepTextEditRefreshLocal(QQuickTextDocument *document);

} // namespace tw::docs
