#pragma once

#include <QFuture>
#include <QTest>

// Runs the event loop until `future` is finished and hands back its result. The generous
// limit only stops a broken test from hanging; it is not a speed check.
template <typename T> T await(QFuture<T> future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 20000))
        qFatal("future did not finish");
    if (future.isCanceled())
        qFatal("future was cancelled");
    return future.result();
}
