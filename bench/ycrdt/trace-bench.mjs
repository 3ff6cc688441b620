// Replays an editing trace with a reference implementation: one transaction per edit, then encodes the
// document and decodes it into a fresh one. Prints one JSON line of figures.
// Usage: node trace-bench.mjs yjs|ywasm <trace.json.gz> [update output file]
import { readFileSync, writeFileSync } from 'node:fs'
import { gunzipSync } from 'node:zlib'
import { createRequire } from 'node:module'
import { dirname, join } from 'node:path'
import { pathToFileURL } from 'node:url'
import { performance } from 'node:perf_hooks'

// The reference peers live in tests/peers. yjs is loaded as the ES module that browsers and bundlers use:
// require() would pick its CommonJS bundle, which replays this trace several times slower.
const require = createRequire(new URL('../../tests/peers/package.json', import.meta.url))
async function importEsModule (name) {
  const manifest = require.resolve(`${name}/package.json`)
  const entry = JSON.parse(readFileSync(manifest, 'utf8')).exports['.'].import
  return import(pathToFileURL(join(dirname(manifest), entry)).href)
}
const [lib, tracePath, outPath] = process.argv.slice(2)
const trace = JSON.parse(gunzipSync(readFileSync(tracePath)).toString('utf8'))
const patches = []
for (const txn of trace.txns) for (const p of txn.patches) patches.push(p)

const rssBefore = process.memoryUsage().rss
let replayMs, encodeMs, decodeMs, size, ok
if (lib === 'yjs') {
  const Y = await importEsModule('yjs')
  const doc = new Y.Doc()
  doc.clientID = 1 // the same client id everywhere, so encodings can be compared byte for byte
  const text = doc.getText('text')
  let t0 = performance.now()
  for (const [pos, del, ins] of patches) {
    doc.transact(() => {
      if (del > 0) text.delete(pos, del)
      if (ins.length > 0) text.insert(pos, ins)
    })
  }
  replayMs = performance.now() - t0
  // Encode and decode: best of five runs, as for ycrdt.
  encodeMs = decodeMs = Infinity
  ok = true
  let update
  for (let run = 0; run < 5; run++) {
    t0 = performance.now()
    update = Y.encodeStateAsUpdate(doc)
    encodeMs = Math.min(encodeMs, performance.now() - t0)
    const doc2 = new Y.Doc()
    t0 = performance.now()
    Y.applyUpdate(doc2, update)
    decodeMs = Math.min(decodeMs, performance.now() - t0)
    ok = ok && doc2.getText('text').toString() === trace.endContent
  }
  size = update.length
  if (outPath) writeFileSync(outPath, update)
} else {
  const Y = require('ywasm')
  const doc = new Y.YDoc({ clientID: 1 })
  const text = doc.getText('text')
  let t0 = performance.now()
  for (const [pos, del, ins] of patches) {
    const txn = doc.beginTransaction()
    if (del > 0) text.delete(pos, del, txn)
    if (ins.length > 0) text.insert(pos, ins, undefined, txn)
    txn.commit()
    txn.free()
  }
  replayMs = performance.now() - t0
  encodeMs = decodeMs = Infinity
  ok = true
  let update
  for (let run = 0; run < 5; run++) {
    t0 = performance.now()
    update = Y.encodeStateAsUpdate(doc)
    encodeMs = Math.min(encodeMs, performance.now() - t0)
    const doc2 = new Y.YDoc({})
    t0 = performance.now()
    Y.applyUpdate(doc2, update, null)
    decodeMs = Math.min(decodeMs, performance.now() - t0)
    ok = ok && doc2.getText('text').toString() === trace.endContent
    doc2.free()
  }
  size = update.length
  if (outPath) writeFileSync(outPath, update)
}
const peakMb = (process.resourceUsage().maxRSS * 1024 - rssBefore) / 1048576
console.log(JSON.stringify({ lib, edits: patches.length, replayMs, encodeMs, decodeMs, size, peakMb, ok }))
