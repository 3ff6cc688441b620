// Interoperability of ycrdt with the reference implementation (yjs, y-protocols).
// Usage: node ycrdt-interop.mjs <path to ycrdt_peer_cli>
import * as Y from 'yjs'
import * as syncProtocol from 'y-protocols/sync'
import * as awarenessProtocol from 'y-protocols/awareness'
import * as encoding from 'lib0/encoding'
import * as decoding from 'lib0/decoding'
import { CppPeer, b64, unb64, runOp, resolve, rootOf, docSnapshot, canonical, deltaSnapshot, valueSnapshot } from './ycrdt-peer.mjs'

const cpp = new CppPeer(process.argv[2])
let passed = 0
let failed = 0
const check = (cond, what) => {
  if (cond) { passed++ } else { failed++; console.log('FAIL:', what) }
}
const same = (a, b, what) => {
  const x = JSON.stringify(a)
  const y = JSON.stringify(b)
  check(x === y, `${what}\n   yjs:   ${x}\n   ycrdt: ${y}`)
}

const ROOTS = [
  { name: 't', kind: 'text' }, { name: 'a', kind: 'array' }, { name: 'm', kind: 'map' },
  { name: 'x', kind: 'xmlFragment' }
]
const T = (op, extra) => ({ root: 'text', path: ['t'], op, ...extra })
const A = (op, extra) => ({ root: 'array', path: ['a'], op, ...extra })
const M = (op, extra) => ({ root: 'map', path: ['m'], op, ...extra })
const X = (op, path, extra) => ({ root: 'xmlFragment', path: ['x', ...path], op, ...extra })

// Operation sequences per shared type; every one is run on both sides with the same client id.
const scenarios = {
  'text plain': [T('text.insert', { index: 0, text: 'hello' }), T('text.insert', { index: 5, text: ' world' }),
    T('text.delete', { index: 2, len: 3 }), T('text.insert', { index: 1, text: 'ÄÖ😀x' }), T('text.delete', { index: 0, len: 1 })],
  'text formatting': [T('text.insert', { index: 0, text: 'Some rich text here' }),
    T('text.format', { index: 0, len: 4, attrs: { bold: true } }), T('text.format', { index: 2, len: 8, attrs: { italic: true, bold: null } }),
    T('text.insert', { index: 3, text: 'XY' }), T('text.insert', { index: 6, text: 'link', attrs: { link: { href: 'https://x.example' } } }),
    T('text.format', { index: 0, len: 25, attrs: { color: '#ff0000' } }), T('text.delete', { index: 1, len: 5 })],
  'text embeds': [T('text.insert', { index: 0, text: 'ab' }), T('text.insertEmbed', { index: 1, embed: { image: 'cat.png', w: 1.5 } }),
    T('text.insertEmbed', { index: 3, embed: { formula: 'e=mc^2' }, attrs: { inline: true } }), T('text.delete', { index: 0, len: 1 })],
  'text transaction': [{ op: 'transact', ops: [T('text.insert', { index: 0, text: 'abc' }), T('text.insert', { index: 1, text: 'zz' }), T('text.delete', { index: 0, len: 2 })] }],
  'text surrogate split': [T('text.insert', { index: 0, text: '😀😀' }), T('text.insert', { index: 1, text: 'a' }), T('text.delete', { index: 3, len: 1 })],
  array: [A('array.insert', { index: 0, values: [1, 'two', { three: 3 }, [4], null, true, 2.5, -7, 1e21] }),
    A('array.delete', { index: 1, len: 2 }), A('array.push', { values: ['end'] }), A('array.insert', { index: 2, values: [false] }),
    A('array.insertType', { index: 0, kind: 'map' }), { root: 'array', path: ['a', 0], op: 'map.set', key: 'k', value: 'v' },
    A('array.insertType', { index: 1, kind: 'text' }), { root: 'array', path: ['a', 1], op: 'text.insert', index: 0, text: 'nested' }],
  map: [M('map.set', { key: 'a', value: 1 }), M('map.set', { key: 'b', value: { deep: [1, 2, { x: 'y' }] } }), M('map.set', { key: 'a', value: 'again' }),
    M('map.delete', { key: 'b' }), M('map.setType', { key: 'list', kind: 'array' }), { root: 'map', path: ['m', 'list'], op: 'array.insert', index: 0, values: [1, 2, 3] },
    M('map.setType', { key: 'inner', kind: 'map' }), { root: 'map', path: ['m', 'inner'], op: 'map.set', key: 'z', value: null }],
  xml: [X('xml.insertElement', [], { index: 0, name: 'paragraph' }), X('xml.insertElement', [], { index: 1, name: 'heading' }),
    X('xml.setAttribute', [1], { name: 'level', value: '2' }), X('xml.insertText', [0], { index: 0 }),
    { root: 'xmlFragment', path: ['x', 0, 0], op: 'text.insert', index: 0, text: 'para text' },
    { root: 'xmlFragment', path: ['x', 0, 0], op: 'text.format', index: 0, len: 4, attrs: { bold: {} } },
    X('xml.insertElement', [1], { index: 0, name: 'span' }), X('xml.removeAttribute', [1], { name: 'level' }), X('xml.setAttribute', [1], { name: 'id', value: 'h1' }),
    X('xml.delete', [], { index: 0, len: 1 })],
  // Format values are compared as yjs compares them: flat, with nested objects only equal to themselves.
  'text equal link objects around a deletion': [T('text.insert', { index: 0, text: 'abc' }),
    T('text.format', { index: 0, len: 1, attrs: { link: { href: 'x' } } }), T('text.format', { index: 2, len: 1, attrs: { link: { href: 'x' } } }),
    T('text.delete', { index: 1, len: 1 })],
  'text empty-object marks around a deletion': [T('text.insert', { index: 0, text: 'abc' }),
    T('text.format', { index: 0, len: 1, attrs: { bold: {} } }), T('text.format', { index: 2, len: 1, attrs: { bold: {} } }),
    T('text.delete', { index: 1, len: 1 })],
  'text re-format with an equal nested attribute': [T('text.insert', { index: 0, text: 'abcd' }),
    T('text.format', { index: 0, len: 3, attrs: { comment: { by: { id: 1 } } } }),
    T('text.format', { index: 0, len: 3, attrs: { comment: { by: { id: 1 } } } }),
    T('text.format', { index: 1, len: 3, attrs: { link: { href: 'y' } } }), T('text.format', { index: 1, len: 3, attrs: { link: { href: 'y' } } })],
  'text typing inside a nested-attribute run': [T('text.insert', { index: 0, text: 'abcd' }),
    T('text.format', { index: 0, len: 4, attrs: { comment: { by: { id: 1 } } } }), T('text.insert', { index: 2, text: 'q' }),
    T('text.insert', { index: 1, text: 'r', attrs: { comment: { by: { id: 1 } } } }),
    T('text.insert', { index: 1, text: 's', attrs: { link: { href: 'y' } } }), T('text.insert', { index: 1, text: 't', attrs: { link: { href: 'y' } } })]
}

async function freshCpp (doc, client) {
  await cpp.call({ cmd: 'new', doc, client })
}

function jsDoc (client) {
  const d = new Y.Doc()
  d.clientID = client
  d.updates = []
  d.on('update', u => d.updates.push(b64(u)))
  return d
}

async function cppSnapshot (doc) {
  return (await cpp.call({ cmd: 'snapshot', doc, roots: ROOTS })).snapshot
}

async function testScenarios () {
  for (const [name, ops] of Object.entries(scenarios)) {
    const js = jsDoc(7)
    await freshCpp('c', 7)
    for (const op of ops) {
      runOp(js, op)
      await cpp.call({ cmd: 'op', doc: 'c', ...op })
    }
    const cppUpdates = (await cpp.call({ cmd: 'updates', doc: 'c' })).updates
    same(js.updates, cppUpdates, `${name}: per-transaction updates are byte-identical`)
    const jsState = b64(Y.encodeStateAsUpdate(js))
    same(jsState, (await cpp.call({ cmd: 'encode', doc: 'c' })).update, `${name}: full state update is byte-identical`)
    same(b64(Y.encodeStateVector(js)), (await cpp.call({ cmd: 'sv', doc: 'c' })).sv, `${name}: state vector is byte-identical`)
    same(docSnapshot(js, ROOTS), await cppSnapshot('c'), `${name}: same contents`)

    // yjs -> ycrdt and ycrdt -> yjs, each into a fresh document.
    await freshCpp('r', 99)
    for (const u of js.updates) await cpp.call({ cmd: 'apply', doc: 'r', update: u })
    same(docSnapshot(js, ROOTS), await cppSnapshot('r'), `${name}: yjs updates applied by ycrdt`)
    const back = new Y.Doc()
    for (const u of cppUpdates) Y.applyUpdate(back, unb64(u))
    same(docSnapshot(js, ROOTS), docSnapshot(back, ROOTS), `${name}: ycrdt updates applied by yjs`)
    // Differences against a state vector.
    const half = new Y.Doc()
    for (const u of js.updates.slice(0, Math.ceil(js.updates.length / 2))) Y.applyUpdate(half, unb64(u))
    const diff = (await cpp.call({ cmd: 'encode', doc: 'c', sv: b64(Y.encodeStateVector(half)) })).update
    same(b64(Y.encodeStateAsUpdate(js, Y.encodeStateVector(half))), diff, `${name}: diff update is byte-identical`)
  }
}

async function testConcurrentAndOrder () {
  // Concurrent edits of two clients, exchanged both ways; then a third party receives all updates reversed.
  const js = jsDoc(1)
  await freshCpp('c', 2)
  const base = [T('text.insert', { index: 0, text: 'shared base' }), A('array.insert', { index: 0, values: [1, 2, 3] }), M('map.set', { key: 'k', value: 0 })]
  for (const op of base) runOp(js, op)
  for (const u of js.updates) await cpp.call({ cmd: 'apply', doc: 'c', update: u })
  js.updates.length = 0
  const jsOps = [T('text.insert', { index: 6, text: 'JS' }), T('text.format', { index: 0, len: 8, attrs: { bold: true } }), A('array.insert', { index: 1, values: ['js'] }), M('map.set', { key: 'k', value: 'js' }), T('text.delete', { index: 0, len: 2 })]
  const cOps = [T('text.insert', { index: 6, text: 'C++' }), T('text.format', { index: 4, len: 5, attrs: { italic: true } }), A('array.insert', { index: 1, values: ['c'] }), M('map.set', { key: 'k', value: 'c' }), A('array.delete', { index: 0, len: 1 })]
  for (const op of jsOps) runOp(js, op)
  for (const op of cOps) await cpp.call({ cmd: 'op', doc: 'c', ...op })
  const fromJs = js.updates.slice()
  const fromC = (await cpp.call({ cmd: 'updates', doc: 'c' })).updates
  for (const u of fromC) Y.applyUpdate(js, unb64(u))
  for (const u of fromJs) await cpp.call({ cmd: 'apply', doc: 'c', update: u })
  same(docSnapshot(js, ROOTS), await cppSnapshot('c'), 'concurrent edits converge')
  same(b64(Y.encodeStateVector(js)), (await cpp.call({ cmd: 'sv', doc: 'c' })).sv, 'concurrent edits: same state vector')

  // Out of order: everything reversed, so most updates wait as pending first.
  const all = [...(await cpp.call({ cmd: 'encode', doc: 'c' })).update ? [] : []]
  const history = []
  const js2 = jsDoc(5)
  js2.on('update', u => history.push(b64(u)))
  for (let i = 0; i < 20; i++) runOp(js2, T('text.insert', { index: i % 3, text: String(i) }))
  runOp(js2, T('text.delete', { index: 2, len: 4 }))
  await freshCpp('o', 6)
  let pendingSeen = false
  for (const u of history.slice().reverse()) {
    const res = await cpp.call({ cmd: 'apply', doc: 'o', update: u })
    pendingSeen ||= res.pending
  }
  check(pendingSeen, 'out-of-order updates are held as pending')
  const done = await cpp.call({ cmd: 'apply', doc: 'o', update: history[0] })
  check(!done.pending, 'pending structs and deletes integrate once their dependencies arrive')
  same(docSnapshot(js2, ROOTS), await cppSnapshot('o'), 'out-of-order updates give the same document')
  void all

  // mergeUpdates and diffUpdate against yjs.
  const merged = (await cpp.call({ cmd: 'merge', updates: history })).update
  const viaMerge = new Y.Doc()
  Y.applyUpdate(viaMerge, unb64(merged))
  same(docSnapshot(js2, ROOTS), docSnapshot(viaMerge, ROOTS), 'ycrdt mergeUpdates result applied by yjs')
  const mergedJs = Y.mergeUpdates(history.map(unb64))
  await freshCpp('mm', 8)
  await cpp.call({ cmd: 'apply', doc: 'mm', update: b64(mergedJs) })
  same(docSnapshot(js2, ROOTS), await cppSnapshot('mm'), 'yjs mergeUpdates result applied by ycrdt')
  const partial = new Y.Doc()
  for (const u of history.slice(0, 10)) Y.applyUpdate(partial, unb64(u))
  const diff = (await cpp.call({ cmd: 'diff', update: merged, sv: b64(Y.encodeStateVector(partial)) })).update
  Y.applyUpdate(partial, unb64(diff))
  same(docSnapshot(js2, ROOTS), docSnapshot(partial, ROOTS), 'ycrdt diffUpdate completes a partial yjs document')
}

async function testEvents () {
  // Observer deltas of local and remote transactions, compared with yjs's events.
  const js = jsDoc(3)
  const jsEvents = []
  const record = text => e => {
    const ev = { local: e.transaction.local, keys: {} }
    if (e.changes.delta.length > 0 || e.childListChanged) ev.delta = deltaSnapshot(text ? e.delta : e.changes.delta.map(d => d.insert ? { insert: d.insert.map(valueSnapshot) } : d))
    e.changes.keys.forEach((c, k) => { ev.keys[k] = { action: c.action, oldValue: valueSnapshot(c.oldValue) } })
    jsEvents.push(canonical(ev))
  }
  await freshCpp('c', 3)
  await freshCpp('remote', 4)
  const jsRemote = jsDoc(4)
  js.getText('t').observe(record(true))
  js.getArray('a').observe(record(false))
  js.getMap('m').observe(record(false))
  for (const kind of [['text', 't'], ['array', 'a'], ['map', 'm']]) {
    await cpp.call({ cmd: 'observe', doc: 'c', root: kind[0], path: [kind[1]] })
  }
  const ops = [T('text.insert', { index: 0, text: 'hello world' }), T('text.format', { index: 0, len: 5, attrs: { bold: true } }),
    T('text.delete', { index: 3, len: 4 }), T('text.insertEmbed', { index: 2, embed: { img: 1 } }),
    A('array.insert', { index: 0, values: [1, 2, 3] }), A('array.delete', { index: 1, len: 1 }),
    M('map.set', { key: 'a', value: 1 }), M('map.set', { key: 'a', value: 2 }), M('map.delete', { key: 'a' })]
  for (const op of ops) {
    runOp(js, op)
    await cpp.call({ cmd: 'op', doc: 'c', ...op })
  }
  // Remote: a third document's changes applied to both.
  const remoteOps = [T('text.insert', { index: 0, text: 'remote ' }), T('text.format', { index: 0, len: 3, attrs: { italic: true } }), A('array.push', { values: ['r'] }), M('map.set', { key: 'r', value: { x: 1 } })]
  for (const u of js.updates) Y.applyUpdate(jsRemote, unb64(u))
  jsRemote.updates.length = 0
  for (const op of remoteOps) runOp(jsRemote, op)
  for (const u of jsRemote.updates) {
    Y.applyUpdate(js, unb64(u))
    await cpp.call({ cmd: 'apply', doc: 'c', update: u })
  }
  const cppEvents = (await cpp.call({ cmd: 'events', doc: 'c' })).events
  same(jsEvents, cppEvents, 'observer events for local and remote transactions')
}

// ---- agreement with yjs where updates arrive out of order, are relayed, or clean up formatting

// A relay pair: the same deliveries to a yjs document and a ycrdt document, compared afterwards.
async function relayPair (name, client, { gc = true } = {}) {
  const js = jsDoc(client)
  js.gc = gc
  await cpp.call({ cmd: 'new', doc: name, client, gc })
  const pair = {
    js,
    async deliver (...updates) {
      for (const u of updates) {
        Y.applyUpdate(js, u)
        await cpp.call({ cmd: 'apply', doc: name, update: b64(u) })
      }
    },
    async compare (what) {
      same(docSnapshot(js, ROOTS), await cppSnapshot(name), `${what}: same contents`)
      same(b64(Y.encodeStateVector(js)), (await cpp.call({ cmd: 'sv', doc: name })).sv, `${what}: same state vector`)
      same(b64(Y.encodeStateAsUpdate(js)), (await cpp.call({ cmd: 'encode', doc: name })).update, `${what}: encodeStateAsUpdate is byte-identical`)
      same(js.updates, (await cpp.call({ cmd: 'updates', doc: name })).updates, `${what}: the updates it emitted are byte-identical`)
      js.updates.length = 0
    },
    async state () { return unb64((await cpp.call({ cmd: 'encode', doc: name })).update) }
  }
  return pair
}

// A yjs peer that records the updates of its own edits.
function peer (client, ...received) {
  const d = jsDoc(client)
  for (const u of received.flat()) Y.applyUpdate(d, u)
  d.updates.length = 0
  d.edit = (...ops) => {
    d.updates.length = 0
    for (const op of ops) runOp(d, op)
    return d.updates.map(unb64)
  }
  return d
}

// Three edits of one text: insert 'hello', insert ' world', delete the first character.
function helloWorld () {
  const d = jsDoc(41)
  runOp(d, T('text.insert', { index: 0, text: 'hello' }))
  runOp(d, T('text.insert', { index: 5, text: ' world' }))
  runOp(d, T('text.delete', { index: 0, len: 1 }))
  return d.updates.map(unb64)
}

// A text inside an array entry, written by client 30 (c1), the entry deleted by a collaborator with gc on, who
// forwards its state as if the receiver had the entry already: the receiver gets c1 before the GC copy of it.
function textInDeletedEntry () {
  const a = peer(10)
  const entry = a.edit(A('array.insertType', { index: 0, kind: 'text' }))
  const c = peer(30, entry)
  const c1 = c.edit({ root: 'array', path: ['a', 0], op: 'text.insert', index: 0, text: 'abc' })
  const b = peer(20, entry, c1)
  b.edit(A('array.delete', { index: 0, len: 1 }))
  const forward = Y.encodeStateAsUpdate(b, Y.encodeStateVector(a))
  const c2 = c.edit(M('map.set', { key: 'k', value: 'after' }))
  return { entry, c1, forward, c2 }
}

const agreementCases = [
  ['relay holding only the second of three updates', async () => {
    const [u1, u2] = helloWorld()
    const relay = await relayPair('relay', 50)
    await relay.deliver(u2)
    await relay.compare('second update only')
    // Sync step 2 to an empty peer carries the pending structs too.
    const step1 = encoding.createEncoder()
    syncProtocol.writeSyncStep1(step1, new Y.Doc())
    const jsReply = encoding.createEncoder()
    syncProtocol.readSyncMessage(decoding.createDecoder(encoding.toUint8Array(step1)), jsReply, relay.js, null)
    same(b64(encoding.toUint8Array(jsReply)), (await cpp.call({ cmd: 'sync.handle', doc: 'relay', message: b64(encoding.toUint8Array(step1)) })).reply,
      'sync step 2 of a relay with pending structs is byte-identical')
    const newcomer = new Y.Doc()
    Y.applyUpdate(newcomer, await relay.state())
    Y.applyUpdate(newcomer, u1)
    same(newcomer.getText('t').toString(), 'hello world', 'a new peer gets the first update after the relay state')
  }],
  ['relay holding only the deletion', async () => {
    const [u1, , u3] = helloWorld()
    const relay = await relayPair('relay', 51)
    await relay.deliver(u3)
    await relay.compare('deletion only')
    const newcomer = new Y.Doc()
    Y.applyUpdate(newcomer, await relay.state())
    Y.applyUpdate(newcomer, u1)
    same(newcomer.getText('t').toString(), 'ello', 'a new peer applies the pending deletion')
  }],
  ['pending item and its GC copy (gc on)', async () => {
    const s = textInDeletedEntry()
    const r = await relayPair('gcr', 60)
    await r.deliver(...s.c1)
    await r.compare('pending text insert')
    await r.deliver(s.forward)
    await r.compare('GC copy after the pending insert')
    await r.deliver(...s.c2)
    await r.compare('the client\'s next change is applied')
    await r.deliver(...s.entry)
    await r.compare('the entry arrives last')
  }],
  ['pending item and its GC copy (gc off)', async () => {
    const s = textInDeletedEntry()
    const r = await relayPair('nogc', 61, { gc: false })
    await r.deliver(...s.c1, s.forward, ...s.c2, ...s.entry)
    await r.compare('gc off: the GC copy wins over the pending item')
  }],
  ...[[2, 1], [1, 2]].map(([ca, cb]) => [`formatting clean-up in deletion order (A=${ca}, B=${cb})`, async () => {
    // A types "xy"; B italicises "x"; A bolds "y"; concurrently B deletes "y" and removes the italic.
    const a = peer(ca)
    const base = a.edit(T('text.insert', { index: 0, text: 'xy' }))
    const b = peer(cb, base)
    const italic = b.edit(T('text.format', { index: 0, len: 1, attrs: { italic: true } }))
    const bold = a.edit(T('text.format', { index: 1, len: 1, attrs: { bold: true } }))
    const undo = b.edit({ op: 'transact', ops: [T('text.delete', { index: 1, len: 1 }), T('text.format', { index: 0, len: 1, attrs: { italic: null } })] })
    const typed = peer(3, base, italic).edit(T('text.insert', { index: 1, text: 'z', attrs: { bold: true } }))
    const relay = await relayPair('fmt', 70)
    for (const [what, u] of [['base', base], ['italic', italic], ['bold', bold], ['delete and un-italicise', undo], ['the third peer\'s bold "z"', typed]]) {
      await relay.deliver(...u)
      await relay.compare(`relay after ${what}`)
    }
  }])
]

async function testYjsAgreement () {
  for (const [name, run] of agreementCases) {
    const before = failed
    await run()
    if (failed > before) console.log(`   (in case: ${name})`)
  }
  // Random edits of three peers reach a relay in random order, so that much of it waits as pending first;
  // after every delivery the relay's state, its encoded state and the updates it emitted must match yjs's.
  for (let seed = 1; seed <= 16; seed++) {
    const rand = prng(seed)
    const peers = [7, 14, 21].map(client => peer(client))
    const sent = []
    for (let round = 0; round < 12; round++) {
      const p = peers[Math.floor(rand() * peers.length)]
      sent.push(...p.edit(randomOp(rand, docSnapshot(p, ROOTS))))
      if (rand() < 0.5) for (const u of sent) Y.applyUpdate(peers[Math.floor(rand() * peers.length)], u)
    }
    const gc = rand() < 0.5
    const relay = await relayPair('shuffled', 99, { gc })
    const before = failed
    for (const u of sent.sort(() => rand() - 0.5)) {
      await relay.deliver(u)
      await relay.compare(`updates in random order (seed ${seed}, gc ${gc ? 'on' : 'off'})`)
      if (failed > before) break // the rest would only repeat the first difference
    }
  }
}

// ---- relative positions and awareness cursors

// Where positions are made: [name, op path (for resolve), index, assoc].
const positionCases = [
  ['text start', T(), 0, 0], ['text start, left', T(), 0, -1], ['text middle', T(), 4, 0], ['text middle, left', T(), 4, -1],
  ['text inside a later deletion', T(), 7, 0], ['text end', T(), 11, 0], ['text end, left', T(), 11, -1],
  ['array item', A(), 1, 0], ['array end', A(), 3, 0],
  ['nested text middle', { root: 'array', path: ['a', 0] }, 2, 0], ['nested text end', { root: 'array', path: ['a', 0] }, 3, 0],
  ['nested text end, left', { root: 'array', path: ['a', 0] }, 3, -1],
  ['xml children end', X(undefined, []), 1, 0]
]

// The type a path leads to, or null once it leads elsewhere (the nested text is deleted in the end).
function resolveType (doc, where) {
  const t = resolve(doc, where)
  return t instanceof Y.AbstractType ? t : null
}

async function testRelativePositions () {
  const js = jsDoc(5)
  for (const op of [T('text.insert', { index: 0, text: 'hello world' }), T('text.format', { index: 0, len: 5, attrs: { bold: true } }),
    A('array.insertType', { index: 0, kind: 'text' }), { root: 'array', path: ['a', 0], op: 'text.insert', index: 0, text: 'abc' },
    A('array.insert', { index: 1, values: [1, 2] }), X('xml.insertElement', [], { index: 0, name: 'p' })]) runOp(js, op)
  await freshCpp('rp', 6)
  for (const u of js.updates) await cpp.call({ cmd: 'apply', doc: 'rp', update: u })
  const made = []
  for (const [name, where, index, assoc] of positionCases) {
    const type = resolve(js, where)
    const rel = Y.createRelativePositionFromTypeIndex(type, index, assoc)
    const mine = await cpp.call({ cmd: 'relpos.create', doc: 'rp', ...where, index, assoc })
    same(b64(Y.encodeRelativePosition(rel)), mine.encoded, `relative position "${name}": same bytes`)
    same(JSON.parse(JSON.stringify(rel)), mine.json, `relative position "${name}": same JSON as yjs's RelativePosition`)
    made.push([name, where, b64(Y.encodeRelativePosition(rel)), rel])
  }
  // Remote edits move the positions: text before them, a deletion around one, the nested text removed last.
  const remote = jsDoc(7)
  for (const u of js.updates) Y.applyUpdate(remote, unb64(u))
  remote.updates.length = 0
  const resolveAll = async (what, follow = true) => {
    for (const [name, where, encoded, rel] of made) {
      const abs = Y.createAbsolutePositionFromRelativePosition(Y.decodeRelativePosition(unb64(encoded)), js, follow)
      const expected = abs === null ? null : { index: abs.index, inType: abs.type === resolveType(js, where) }
      const mine = await cpp.call({ cmd: 'relpos.resolve', doc: 'rp', ...where, encoded, follow })
      same(expected, mine.position, `relative position "${name}" ${what}: same absolute position`)
      same(mine.reencoded, encoded, `relative position "${name}": decodes and encodes again to the same bytes`)
      const fromJson = await cpp.call({ cmd: 'relpos.resolve', doc: 'rp', ...where, json: JSON.parse(JSON.stringify(rel)) })
      same(expected, fromJson.position, `relative position "${name}" ${what}: the same from yjs's JSON form`)
    }
  }
  await resolveAll('before remote edits')
  for (const ops of [[T('text.insert', { index: 0, text: 'XY' }), A('array.insert', { index: 1, values: ['second'] })],
    [T('text.delete', { index: 7, len: 4 }), { root: 'array', path: ['a', 0], op: 'text.delete', index: 1, len: 2 }],
    [A('array.delete', { index: 0, len: 1 })]]) {
    for (const op of ops) runOp(remote, op)
    for (const u of remote.updates) {
      Y.applyUpdate(js, unb64(u))
      await cpp.call({ cmd: 'apply', doc: 'rp', update: u })
    }
    remote.updates.length = 0
    await resolveAll(`after "${ops.map(o => o.op).join(', ')}"`)
  }
}

async function testAwarenessCursors () {
  // Both sides share a text; each publishes its selection as editors built on yjs do.
  const js = jsDoc(21)
  runOp(js, T('text.insert', { index: 0, text: 'shared text' }))
  await freshCpp('cur', 22)
  for (const u of js.updates) await cpp.call({ cmd: 'apply', doc: 'cur', update: u })
  const jsAw = new awarenessProtocol.Awareness(js)
  jsAw.setLocalState({ user: { name: 'Bob' } })
  const t = js.getText('t')
  jsAw.setLocalStateField('cursor', { anchor: Y.createRelativePositionFromTypeIndex(t, 2), head: Y.createRelativePositionFromTypeIndex(t, 6) })
  await cpp.call({ cmd: 'awareness.new', doc: 'cur' })
  await cpp.call({ cmd: 'awareness.setLocal', doc: 'cur', state: { user: { name: 'Ada' } } })
  await cpp.call({ cmd: 'awareness.setCursor', doc: 'cur', ...T(), anchor: 1, head: 4 })

  // The same state made by y-protocols for client 22 encodes to the same bytes.
  const twin = new Y.Doc()
  twin.clientID = 22
  Y.applyUpdate(twin, Y.encodeStateAsUpdate(js))
  const twinAw = new awarenessProtocol.Awareness(twin)
  twinAw.setLocalState({ user: { name: 'Ada' } })
  const tt = twin.getText('t')
  twinAw.setLocalStateField('cursor', { anchor: Y.createRelativePositionFromTypeIndex(tt, 1), head: Y.createRelativePositionFromTypeIndex(tt, 4) })
  const fromC = (await cpp.call({ cmd: 'awareness.encode', doc: 'cur', clients: [22] })).update
  same(b64(awarenessProtocol.encodeAwarenessUpdate(twinAw, [22])), fromC, 'awareness cursor: the update bytes match y-protocols')

  // Each reads the other's cursor, also after an edit before it.
  awarenessProtocol.applyAwarenessUpdate(jsAw, unb64(fromC), 'remote')
  await cpp.call({ cmd: 'awareness.apply', doc: 'cur', update: b64(awarenessProtocol.encodeAwarenessUpdate(jsAw, [21])) })
  const jsReads = () => {
    const c = jsAw.getStates().get(22).cursor
    const at = p => Y.createAbsolutePositionFromRelativePosition(Y.createRelativePositionFromJSON(p), js).index
    return { anchor: at(c.anchor), head: at(c.head) }
  }
  const cppReads = async () => {
    const c = (await cpp.call({ cmd: 'awareness.cursor', doc: 'cur', ...T(), client: 21 })).cursor
    return { anchor: c.anchor.index, head: c.head.index }
  }
  same(jsReads(), { anchor: 1, head: 4 }, 'yjs shows the ycrdt cursor')
  same(await cppReads(), { anchor: 2, head: 6 }, 'ycrdt shows the yjs cursor')
  js.updates.length = 0
  runOp(js, T('text.insert', { index: 0, text: '>>' }))
  await cpp.call({ cmd: 'apply', doc: 'cur', update: js.updates[0] })
  same(jsReads(), { anchor: 3, head: 6 }, 'the ycrdt cursor moves with an edit before it')
  same(await cppReads(), { anchor: 4, head: 8 }, 'the yjs cursor moves with an edit before it')
  // No selection: the field is null on both sides.
  await cpp.call({ cmd: 'awareness.setCursor', doc: 'cur', ...T(), anchor: null })
  twinAw.setLocalStateField('cursor', null)
  same(b64(awarenessProtocol.encodeAwarenessUpdate(twinAw, [22])), (await cpp.call({ cmd: 'awareness.encode', doc: 'cur', clients: [22] })).update,
    'awareness cursor cleared: the update bytes match y-protocols')
  jsAw.destroy()
  twinAw.destroy()
}

// ---- undo manager against yjs's UndoManager

// Steps: an operation of the local user, 'stop' (a new undo step starts), 'undo', 'redo', or { remote: [ops] }
// (another peer's edit, applied on both sides with the origin 'remote', which the undo managers do not track).
const nested = (path, op, extra) => ({ root: path[0] === 'a' ? 'array' : 'map', path, op, ...extra })
const undoCases = [
  ['typing in one step, a deletion in the next', [T('text.insert', { index: 0, text: 'hello' }), T('text.insert', { index: 5, text: ' world' }),
    'stop', T('text.delete', { index: 0, len: 2 }), 'undo', 'undo', 'undo', 'redo', 'redo', 'redo', 'undo']],
  ['formatting undone brings the old marks back', [T('text.insert', { index: 0, text: 'rich text here' }), 'stop',
    T('text.format', { index: 0, len: 4, attrs: { bold: true } }), 'stop', T('text.format', { index: 2, len: 6, attrs: { italic: true, bold: null } }),
    'undo', 'undo', 'redo', 'redo']],
  ['deleted formatted text comes back with its formats', [T('text.insert', { index: 0, text: 'abcdef' }), T('text.format', { index: 1, len: 3, attrs: { bold: true } }),
    'stop', T('text.delete', { index: 0, len: 5 }), 'undo', 'redo', 'undo', T('text.insert', { index: 2, text: 'new' }), 'undo', 'redo']],
  ['remote edits in between are kept', [T('text.insert', { index: 0, text: 'local' }), 'stop',
    { remote: [T('text.insert', { index: 2, text: 'REMOTE' })] }, T('text.delete', { index: 1, len: 4 }),
    { remote: [T('text.delete', { index: 0, len: 1 }), T('text.format', { index: 0, len: 3, attrs: { italic: true } })] },
    'undo', 'undo', { remote: [T('text.insert', { index: 0, text: '>' })] }, 'redo', 'redo', 'undo']],
  ['map keys, and a key someone else set since', [M('map.set', { key: 'k', value: 1 }), 'stop', M('map.set', { key: 'k', value: 2 }), 'stop',
    M('map.delete', { key: 'k' }), 'undo', { remote: [M('map.set', { key: 'k', value: 'remote' })] }, 'undo', 'undo', 'redo']],
  ['nested types deleted and restored with their content', [A('array.insertType', { index: 0, kind: 'text' }), nested(['a', 0], 'text.insert', { index: 0, text: 'inner' }),
    M('map.setType', { key: 'list', kind: 'array' }), nested(['m', 'list'], 'array.insert', { index: 0, values: [1, 2, 3] }), 'stop',
    A('array.delete', { index: 0, len: 1 }), M('map.delete', { key: 'list' }), 'stop', 'undo', 'undo', 'redo',
    { remote: [nested(['a', 0], 'text.insert', { index: 5, text: '!' })] }, 'undo', 'redo', 'undo']]
]

// Runs steps on yjs and ycrdt side by side; nextStep(i, js) gives step i, or nothing to end. Returns how
// many undo and redo steps changed the document.
async function runUndoSteps (name, nextStep) {
  let reverted = 0
  const js = jsDoc(40)
  const remote = jsDoc(41)
  await freshCpp('undo', 40)
  const jsUm = new Y.UndoManager(ROOTS.map(r => rootOf(js, r.kind, r.name)), { captureTimeout: 1e9 })
  await cpp.call({ cmd: 'undo.new', doc: 'undo', scope: [T(), A(), M(), X(undefined, [])], captureTimeout: 1e9 })
  const failedBefore = failed
  for (let i = 0, step; (step = nextStep(i, js)) !== undefined; i++) {
    const what = `${name}, step ${i + 1} (${typeof step === 'string' ? step : step.remote ? 'remote' : step.op})`
    if (step === 'undo' || step === 'redo') {
      const jsChanged = (step === 'undo' ? jsUm.undo() : jsUm.redo()) !== null
      if (jsChanged) reverted++
      const mine = await cpp.call({ cmd: `undo.${step}`, doc: 'undo' })
      same({ changed: jsChanged, canUndo: jsUm.canUndo(), canRedo: jsUm.canRedo() }, { changed: mine.changed, canUndo: mine.canUndo, canRedo: mine.canRedo },
        `${what}: same result`)
    } else if (step === 'stop') {
      jsUm.stopCapturing()
      await cpp.call({ cmd: 'undo.stopCapturing', doc: 'undo' })
    } else if (step.remote) {
      Y.applyUpdate(remote, Y.encodeStateAsUpdate(js, Y.encodeStateVector(remote)))
      remote.updates.length = 0
      for (const op of typeof step.remote === 'function' ? step.remote(remote) : step.remote) runOp(remote, op)
      for (const u of remote.updates) {
        Y.applyUpdate(js, unb64(u), 'remote')
        await cpp.call({ cmd: 'apply', doc: 'undo', update: u, origin: 'remote' })
      }
    } else {
      runOp(js, step)
      await cpp.call({ cmd: 'op', doc: 'undo', ...step })
    }
    same(js.updates, (await cpp.call({ cmd: 'updates', doc: 'undo' })).updates, `${what}: byte-identical updates`)
    js.updates.length = 0
    same(docSnapshot(js, ROOTS), await cppSnapshot('undo'), `${what}: same contents`)
    if (failed > failedBefore) break // the rest would only repeat the first difference
  }
  jsUm.destroy()
  return reverted
}

async function testUndoManager () {
  for (const [name, steps] of undoCases) {
    try {
      await runUndoSteps(name, i => steps[i])
    } catch (e) {
      check(false, `${name}: ${e.stack}`)
    }
  }
  // Random sequences: local operations, step boundaries, undo, redo and remote edits interleaved, each
  // operation picked for the document as it is at that point.
  let reverted = 0
  for (const seed of [11, 12, 13, 14, 15, 16, 17, 18]) {
    const rand = prng(seed)
    reverted += await runUndoSteps(`random undo sequence (seed ${seed})`, (i, js) => {
      if (i === 40) return undefined
      const r = rand()
      if (r < 0.45) return randomOp(rand, docSnapshot(js, ROOTS))
      if (r < 0.55) return 'stop'
      if (r < 0.7) return 'undo'
      if (r < 0.8) return 'redo'
      return { remote: remote => [randomOp(rand, docSnapshot(remote, ROOTS))] }
    })
  }
  check(reverted >= 40, `the random sequences undo and redo often enough to mean something (${reverted} times)`)
}

// ---- randomized convergence

function prng (seed) {
  let s = seed >>> 0
  return () => {
    s = (s + 0x6D2B79F5) >>> 0
    let t = s
    t = Math.imul(t ^ (t >>> 15), t | 1)
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61)
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296
  }
}

function textLength (delta) {
  return delta.reduce((n, op) => n + (typeof op.insert === 'string' ? op.insert.length : 1), 0)
}

function randomOp (rand, snap) {
  const pick = arr => arr[Math.floor(rand() * arr.length)]
  const int = n => Math.floor(rand() * n)
  const tlen = textLength(snap.t)
  const alen = snap.a.length
  const xlen = snap.x.fragment.length
  const words = ['a', 'bc', 'def', ' ', '\n', 'é', '😀', 'xyz!']
  const kind = int(10)
  if (kind < 4) {
    const r = rand()
    if (r < 0.5 || tlen === 0) {
      const attrs = rand() < 0.3 ? { bold: rand() < 0.5 ? true : null } : undefined
      return T('text.insert', { index: int(tlen + 1), text: pick(words), ...(attrs ? { attrs } : {}) })
    }
    if (r < 0.75) { const i = int(tlen); return T('text.delete', { index: i, len: 1 + int(Math.min(3, tlen - i)) }) }
    if (r < 0.9) { const i = int(tlen); return T('text.format', { index: i, len: 1 + int(Math.min(4, tlen - i)), attrs: pick([{ bold: true }, { italic: true }, { bold: null }, { link: 'x' }]) }) }
    return T('text.insertEmbed', { index: int(tlen + 1), embed: { n: int(100) } })
  }
  if (kind < 6) {
    if (rand() < 0.65 || alen === 0) return A('array.insert', { index: int(alen + 1), values: [int(1000), pick(['s', null, true, { o: 1 }])].slice(0, 1 + int(2)) })
    const i = int(alen)
    return A('array.delete', { index: i, len: 1 + int(Math.min(2, alen - i)) })
  }
  if (kind < 8) {
    const key = pick(['a', 'b', 'c', 'd'])
    if (rand() < 0.75) return M('map.set', { key, value: pick([int(50), 'v' + int(9), { nested: int(5) }, [1, 2]]) })
    return M('map.delete', { key })
  }
  if (xlen === 0 || rand() < 0.5) return X('xml.insertElement', [], { index: int(xlen + 1), name: pick(['p', 'h1', 'li']) })
  if (rand() < 0.5) return X('xml.setAttribute', [int(xlen)], { name: pick(['class', 'id']), value: 'v' + int(5) })
  return X('xml.delete', [], { index: int(xlen), len: 1 })
}

async function testRandomConvergence (seed, rounds) {
  const rand = prng(seed)
  // Replicas 0,1 are yjs; 2,3 are ycrdt.
  const replicas = []
  for (let i = 0; i < 4; i++) {
    if (i < 2) replicas.push({ js: jsDoc(100 + i), inbox: [] })
    else {
      const name = 'rand' + i
      await freshCpp(name, 100 + i)
      replicas.push({ cpp: name, inbox: [] })
    }
  }
  const snapOf = async r => r.js ? docSnapshot(r.js, ROOTS) : await cppSnapshot(r.cpp)
  const outbox = async r => {
    if (r.js) { const u = r.js.updates.slice(); r.js.updates.length = 0; return u }
    return (await cpp.call({ cmd: 'updates', doc: r.cpp })).updates
  }
  const deliver = async (r, u) => {
    if (r.js) Y.applyUpdate(r.js, unb64(u))
    else await cpp.call({ cmd: 'apply', doc: r.cpp, update: u })
  }
  for (let round = 0; round < rounds; round++) {
    const r = replicas[Math.floor(rand() * replicas.length)]
    const nOps = 1 + Math.floor(rand() * 3)
    for (let k = 0; k < nOps; k++) {
      const op = randomOp(rand, await snapOf(r))
      if (r.js) runOp(r.js, op)
      else await cpp.call({ cmd: 'op', doc: r.cpp, ...op })
    }
    for (const u of await outbox(r)) {
      for (const other of replicas) {
        if (other === r) continue
        other.inbox.push(u)
        if (rand() < 0.2) other.inbox.push(u) // duplicated delivery
      }
    }
    // Deliver a random part of each inbox, in random order.
    for (const other of replicas) {
      other.inbox.sort(() => rand() - 0.5)
      const n = Math.floor(rand() * (other.inbox.length + 1))
      for (const u of other.inbox.splice(0, n)) await deliver(other, u)
      for (const u of await outbox(other)) for (const o of replicas) if (o !== other) o.inbox.push(u)
    }
  }
  // Flush everything.
  for (let pass = 0; pass < 3; pass++) {
    for (const r of replicas) {
      for (const u of r.inbox.splice(0)) await deliver(r, u)
    }
  }
  const snaps = []
  for (const r of replicas) snaps.push(JSON.stringify(await snapOf(r)))
  check(snaps.every(s => s === snaps[0]), `random convergence (seed ${seed}): all replicas identical\n${snaps.join('\n')}`)
}

// ---- sync protocol and awareness

async function testSync () {
  const js = jsDoc(11)
  runOp(js, T('text.insert', { index: 0, text: 'from js' }))
  runOp(js, M('map.set', { key: 'js', value: true }))
  await freshCpp('s', 12)
  await cpp.call({ cmd: 'op', doc: 's', ...T('text.insert', { index: 0, text: 'from c++ ' }) })
  await cpp.call({ cmd: 'op', doc: 's', ...A('array.insert', { index: 0, values: [42] }) })
  // Both sides send step 1; each answers the other's with step 2 through its own protocol handler.
  const enc = encoding.createEncoder()
  syncProtocol.writeSyncStep1(enc, js)
  const jsStep1 = b64(encoding.toUint8Array(enc))
  const cppStep2 = (await cpp.call({ cmd: 'sync.handle', doc: 's', message: jsStep1 })).reply
  check(cppStep2.length > 0, 'ycrdt answers step 1 with step 2')
  const cppStep1 = (await cpp.call({ cmd: 'sync.step1', doc: 's' })).message
  const reply = encoding.createEncoder()
  const type = syncProtocol.readSyncMessage(decoding.createDecoder(unb64(cppStep1)), reply, js, 'remote')
  check(type === syncProtocol.messageYjsSyncStep1, 'y-protocols reads ycrdt step 1')
  const jsStep2 = b64(encoding.toUint8Array(reply))
  syncProtocol.readSyncMessage(decoding.createDecoder(unb64(cppStep2)), encoding.createEncoder(), js, 'remote')
  const none = (await cpp.call({ cmd: 'sync.handle', doc: 's', message: jsStep2 })).reply
  check(none === '', 'step 2 needs no reply')
  same(docSnapshot(js, ROOTS), await cppSnapshot('s'), 'sync step 1/2 exchange leaves both synced')
  same(b64(Y.encodeStateVector(js)), (await cpp.call({ cmd: 'sv', doc: 's' })).sv, 'synced state vectors')
  // Update messages both ways.
  js.updates.length = 0
  runOp(js, T('text.insert', { index: 0, text: '>' }))
  const upd = encoding.createEncoder()
  syncProtocol.writeUpdate(upd, unb64(js.updates[0]))
  await cpp.call({ cmd: 'sync.handle', doc: 's', message: b64(encoding.toUint8Array(upd)) })
  await cpp.call({ cmd: 'updates', doc: 's' })
  await cpp.call({ cmd: 'op', doc: 's', ...T('text.insert', { index: 0, text: '<' }) })
  const cu = (await cpp.call({ cmd: 'updates', doc: 's' })).updates[0]
  const msg = (await cpp.call({ cmd: 'sync.update', doc: 's', update: cu })).message
  syncProtocol.readSyncMessage(decoding.createDecoder(unb64(msg)), encoding.createEncoder(), js, 'remote')
  same(docSnapshot(js, ROOTS), await cppSnapshot('s'), 'update messages in both directions')
}

async function testAwareness () {
  const js = new Y.Doc()
  js.clientID = 21
  const jsAw = new awarenessProtocol.Awareness(js)
  await freshCpp('aw', 22)
  await cpp.call({ cmd: 'awareness.new', doc: 'aw' })
  await cpp.call({ cmd: 'awareness.setLocal', doc: 'aw', state: { user: { name: 'Ada', color: '#f00' }, cursor: 3 } })
  jsAw.setLocalState({ user: { name: 'Bob' }, cursor: null })
  // ycrdt -> y-protocols
  const fromC = (await cpp.call({ cmd: 'awareness.encode', doc: 'aw', clients: [22] })).update
  awarenessProtocol.applyAwarenessUpdate(jsAw, unb64(fromC), 'remote')
  same(canonical(jsAw.getStates().get(22)), { cursor: 3, user: { color: '#f00', name: 'Ada' } }, 'y-protocols reads the ycrdt awareness state')
  // y-protocols -> ycrdt
  const fromJs = awarenessProtocol.encodeAwarenessUpdate(jsAw, [21])
  const changes = await cpp.call({ cmd: 'awareness.apply', doc: 'aw', update: b64(fromJs) })
  same(changes.added, [21], 'ycrdt reports the new client')
  const states = (await cpp.call({ cmd: 'awareness.states', doc: 'aw' })).states
  same(states['21'], { cursor: null, user: { name: 'Bob' } }, 'ycrdt reads the y-protocols awareness state')
  same(b64(awarenessProtocol.encodeAwarenessUpdate(jsAw, [21, 22])), b64(awarenessProtocol.encodeAwarenessUpdate(jsAw, [21, 22])), 'awareness encoding is stable')
  // Removal: the JS side leaves.
  awarenessProtocol.removeAwarenessStates(jsAw, [21], 'test')
  const leave = awarenessProtocol.encodeAwarenessUpdate(jsAw, [21])
  const removal = await cpp.call({ cmd: 'awareness.apply', doc: 'aw', update: b64(leave) })
  same(removal.removed, [21], 'ycrdt removes a client that left')
  // An old clock is ignored.
  const stale = await cpp.call({ cmd: 'awareness.apply', doc: 'aw', update: b64(fromJs) })
  same(stale.added.length + stale.updated.length, 0, 'ycrdt ignores an outdated clock')
  // Byte-identical encoding of the same state and clock.
  await cpp.call({ cmd: 'awareness.apply', doc: 'aw', update: fromC })
  const cEnc = (await cpp.call({ cmd: 'awareness.encode', doc: 'aw', clients: [22] })).update
  same(b64(awarenessProtocol.encodeAwarenessUpdate(jsAw, [22])), cEnc, 'awareness update bytes match y-protocols')
  // Outdated timeout: a remote state not renewed within 30 s is dropped.
  jsAw.setLocalState({ back: true })
  await cpp.call({ cmd: 'awareness.setNow', doc: 'aw', now: 1000 })
  await cpp.call({ cmd: 'awareness.apply', doc: 'aw', update: b64(awarenessProtocol.encodeAwarenessUpdate(jsAw, [21])) })
  const early = await cpp.call({ cmd: 'awareness.checkOutdated', doc: 'aw', now: 20000 })
  same(early.removed, [], 'a fresh remote state is kept')
  const late = await cpp.call({ cmd: 'awareness.checkOutdated', doc: 'aw', now: 31000 })
  same(late.removed, [21], 'a remote state older than the timeout is removed')
  jsAw.destroy()
}

async function testHostile () {
  await freshCpp('h', 31)
  await cpp.call({ cmd: 'op', doc: 'h', ...T('text.insert', { index: 0, text: 'keep me' }) })
  const before = JSON.stringify(await cppSnapshot('h'))
  const js = jsDoc(32)
  runOp(js, T('text.insert', { index: 0, text: 'payload' }))
  const good = unb64(js.updates[0])
  const bad = [
    good.slice(0, good.length - 3), // truncated
    Uint8Array.from([1, 0xff, 0xff, 0xff, 0xff, 0x0f, 1, 0]), // absurd struct count
    Uint8Array.from([1, 1, 5, 0, 0x04, 1, 1, 0x74, 0xff, 0xff, 0xff, 0x7f]), // string longer than the data
    Uint8Array.from([1, 1, 5, 0, 0x1f]), // unknown content type
    Uint8Array.from([0, 1, 5, 0xff, 0xff, 0xff, 0xff, 0x0f]) // delete set with an absurd range count
  ]
  for (const [i, u] of bad.entries()) {
    const res = await cpp.raw({ cmd: 'apply', doc: 'h', update: b64(u) })
    check(!res.ok, `malformed update #${i} is rejected`)
  }
  same(before, JSON.stringify(await cppSnapshot('h')), 'the document is unchanged after rejected updates')
}

try {
  await testScenarios()
  await testConcurrentAndOrder()
  await testEvents()
  await testYjsAgreement()
  await testRelativePositions()
  await testAwarenessCursors()
  await testUndoManager()
  for (const seed of [1, 2, 3, 4, 5, 6]) await testRandomConvergence(seed, 40)
  await testSync()
  await testAwareness()
  await testHostile()
} catch (e) {
  failed++
  console.log('FAIL: exception', e)
}
cpp.close()
console.log(`${passed} passed, ${failed} failed`)
process.exit(failed ? 1 : 0)
