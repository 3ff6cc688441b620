// Replays an editing trace into a ycrdt text with one transaction per edit, encodes the document and decodes
// it into a fresh one. Prints one JSON line of figures (the same shape as trace-bench.mjs).
// Usage: ycrdt_trace_bench <trace.json.gz> [update output file]
#include "ycrdt/Any.h"
#include "ycrdt/Doc.h"
#include "ycrdt/Text.h"
#include "ycrdt/Unicode.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <vector>

using namespace ycrdt;

// Live and peak heap bytes, counted by replacing the global allocation functions: the peak during the three
// steps is the library's memory, free of what the parsed trace and the allocator keep around.
static std::atomic<size_t> g_live { 0 };
static std::atomic<size_t> g_peak { 0 };

void *operator new(size_t n)
{
    void *p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    size_t live = g_live += malloc_usable_size(p);
    size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) { }
    return p;
}
void operator delete(void *p) noexcept
{
    if (p) {
        g_live -= malloc_usable_size(p);
        std::free(p);
    }
}
void operator delete(void *p, size_t) noexcept
{
    operator delete(p);
}

namespace {

struct Patch {
    uint64_t pos;
    uint64_t del;
    std::string ins;
};

std::string readGzip(const std::string &path)
{
    // The trace is read with the system gzip so the benchmark needs no compression library.
    std::string cmd = "gzip -dc '" + path + "'";
    FILE *f = popen(cmd.c_str(), "r");
    if (!f)
        return {};
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    pclose(f);
    return out;
}

long statusKb(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    }
    return 0;
}

double ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Trace positions count Unicode code points; Yjs counts UTF-16 units.
uint64_t toUtf16Index(const std::u16string &text, uint64_t cp)
{
    uint64_t i = 0;
    for (uint64_t k = 0; k < cp && i < text.size(); ++k)
        i += (text[i] >= 0xD800 && text[i] <= 0xDBFF) ? 2 : 1;
    return i;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: ycrdt_trace_bench <trace.json.gz>\n";
        return 2;
    }
    std::vector<Patch> patches;
    std::string endContent;
    bool ascii = true;
    {
        Any trace = Any::fromJson(readGzip(argv[1]));
        endContent = trace["endContent"].toString();
        for (const auto &txn : trace["txns"].toArray()) {
            for (const auto &p : txn["patches"].toArray()) {
                const auto &a = p.toArray();
                patches.push_back({ uint64_t(a[0].toNumber()), uint64_t(a[1].toNumber()), a[2].toString() });
                for (unsigned char c : patches.back().ins)
                    ascii = ascii && c < 0x80;
            }
        }
    }
    // Start the peak-memory measurement here: the parsed trace is not the library's.
    size_t liveBefore = g_live.load();
    g_peak = liveBefore;

    auto t0 = std::chrono::steady_clock::now();
    Doc doc(1);
    Text text = doc.getText("text");
    std::u16string shadow; // only kept when positions need converting
    for (const auto &p : patches) {
        uint64_t pos = p.pos, del = p.del;
        if (!ascii) {
            uint64_t a = toUtf16Index(shadow, pos);
            del = toUtf16Index(shadow, pos + del) - a;
            pos = a;
        }
        doc.transact([&](Transaction &) {
            if (del > 0)
                text.remove(pos, del);
            if (!p.ins.empty())
                text.insert(pos, p.ins);
        });
        if (!ascii) {
            shadow.erase(pos, del);
            shadow.insert(pos, utf8ToUtf16(p.ins));
        }
    }
    auto t1 = std::chrono::steady_clock::now();
    double replayMs = ms(t0, t1);
    // Encode and decode are short: take the best of five runs to keep other processes' noise out.
    Bytes update;
    double encodeMs = 1e9, decodeMs = 1e9;
    bool ok = text.toString() == endContent;
    for (int run = 0; run < 5; ++run) {
        auto a = std::chrono::steady_clock::now();
        update = doc.encodeStateAsUpdate();
        auto b = std::chrono::steady_clock::now();
        Doc doc2(2);
        doc2.applyUpdate(update);
        auto c = std::chrono::steady_clock::now();
        encodeMs = std::min(encodeMs, ms(a, b));
        decodeMs = std::min(decodeMs, ms(b, c));
        ok = ok && doc2.getText("text").toString() == endContent;
    }
    double peakMb = double(g_peak.load() - liveBefore) / 1048576.0;
    if (argc > 2)
        std::ofstream(argv[2], std::ios::binary)
            .write(reinterpret_cast<const char *>(update.data()), std::streamsize(update.size()));
    std::printf(
        "{\"lib\":\"ycrdt\",\"edits\":%zu,\"replayMs\":%.3f,\"encodeMs\":%.3f,\"decodeMs\":%.3f,\"size\":%zu,"
        "\"peakMb\":%.2f,\"maxRssMb\":%.1f,\"ok\":%s}\n",
        patches.size(), replayMs, encodeMs, decodeMs, update.size(), peakMb,
        double(statusKb("VmHWM:")) / 1024.0, ok ? "true" : "false");
    return ok ? 0 : 1;
}
