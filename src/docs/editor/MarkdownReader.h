#pragma once

#include "docs/editor/BlockModel.h"

namespace tw::docs {

// Markdown (CommonMark with GitHub's tables, strikethrough and task lists) into blocks. Nested
// containers become a flat list with depths; tables are kept as their source lines; inline HTML
// that the writer produces for underline and highlights (<u>, <mark data-color>) turns back into
// marks, other HTML stays text. [[Title]] is not converted here (see WikiLinks).
QList<Block> readMarkdown(const QString &markdown);

} // namespace tw::docs
