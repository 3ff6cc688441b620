#pragma once

#include <QString>

// Identifiers made by this application. Most embed the creation time in milliseconds, read by
// the caller from its clock; pass the same `ms` to the indexed forms when a whole list is made at
// once ("task-{ms}-{i}").
namespace tw::model::ids {

QString project(qint64 ms); // "proj-{ms}"
QString flowTemplate(qint64 ms); // "tmpl-{ms}"
QString templateTask(qint64 ms); // "ttask-{ms}"
QString templateTask(qint64 ms, int index); // "ttask-{ms}-{i}"
QString run(qint64 ms); // "run-{ms}"
QString task(qint64 ms); // "task-{ms}"
QString task(qint64 ms, int index); // "task-{ms}-{i}"
QString doc(qint64 ms); // "doc-{ms}"
// "area_{workspaceId}_custom_{ms}"
QString customArea(const QString &workspaceId, qint64 ms);

// A random version-4 UUID, lower case and hyphenated (comments, mention notifications).
QString uuid();

// A ULID: 26 characters of Crockford base 32, 10 for the time in ms and 16 random. Within one
// thread, ULIDs made in the same millisecond keep increasing, so they sort in creation order.
QString ulid(qint64 ms);

} // namespace tw::model::ids
