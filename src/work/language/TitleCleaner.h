#pragma once

#include <QString>

namespace tw::language {

// The task title inside a spoken or typed request: starts at the first task verb ("draft", "set
// up", …), without the trailing "for the X project" and "using the Y skill" parts or a dangling
// "the", "and", "to" …, first letter upper-cased. A request without a verb keeps its whole text.
QString cleanTaskTitle(const QString &text);

} // namespace tw::language
