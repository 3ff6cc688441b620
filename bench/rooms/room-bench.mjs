// Room server figures on loopback, against a real tarnwick-server started here:
//   relay  100 clients in one room, each sending 10 small updates a second for 20 s: relay latency
//          p50/p99 (sender's send to a receiver's arrival, measured at 5 receivers), server CPU and RSS;
//          the clients are bench_rooms_relay from the same build (RelayLoad.cpp)
//   idle   1,000 rooms with 2 idle clients each: server RSS
//   load   a room whose log took 100,000 updates: time from opening a socket to the first full sync
//          (handshake, sign-in check, loading the compacted log, answering), median of 5
// Usage: node room-bench.mjs <tarnwick-server binary> [relay|idle|load ...]   (all three by default)
// SERVER_ARGS="--room-relay-gap-ms 0" passes further flags to the server.
// The shell's descriptor limit must allow the 2,000 sockets of "idle" (run-room-bench.sh sees to it).
import { spawn } from 'node:child_process'
import { createRequire } from 'node:module'
import { mkdtempSync, readFileSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { dirname, join } from 'node:path'
import { performance } from 'node:perf_hooks'

const require = createRequire(new URL('../../tests/peers/package.json', import.meta.url))
const Y = require('yjs')
const encoding = require('lib0/encoding')
const decoding = require('lib0/decoding')
const syncProtocol = require('y-protocols/sync')
const WebSocket = require('ws')

const [serverBinary, ...wanted] = process.argv.slice(2)
const scenarios = wanted.length ? wanted : ['relay', 'idle', 'load']
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms))
const loadavg = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')

// ---- the server
const data = mkdtempSync(join(tmpdir(), 'room-bench-'))
const server = spawn(serverBinary, ['--listen', '127.0.0.1:0', '--rooms-listen', '127.0.0.1:0', '--data-dir', data,
  '--access-token-ttl', '3600', '--room-connections-per-user', '5000',
  ...(process.env.SERVER_ARGS ? process.env.SERVER_ARGS.split(' ') : [])], { stdio: ['ignore', 'pipe', 'inherit'] })
const cleanup = () => { try { server.kill('SIGTERM') } catch {} ; rmSync(data, { recursive: true, force: true }) }
process.on('exit', cleanup)
const ports = await new Promise((resolve, reject) => {
  let out = ''
  server.stdout.on('data', chunk => {
    out += chunk
    const api = out.match(/listening on http:\/\/127\.0\.0\.1:(\d+)/)
    const rooms = out.match(/rooms on ws:\/\/127\.0\.0\.1:(\d+)/)
    if (api && rooms) resolve({ api: api[1], rooms: rooms[1] })
  })
  server.on('exit', code => reject(new Error(`server exited with ${code}`)))
})
const api = `http://127.0.0.1:${ports.api}`
const post = async (path, body, token) => {
  const reply = await fetch(api + path, { method: 'POST', body: JSON.stringify(body),
    headers: { 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) } })
  return reply.json()
}
const { accessToken: token } = await post('/auth/sign-up',
  { email: 'bench@example.com', password: 'benchmark password', firstName: 'Bench' })
const newRoom = async name => `${(await post('/api/workspaces', { name }, token)).id}__${name}`

const serverStat = () => {
  const stat = readFileSync(`/proc/${server.pid}/stat`, 'utf8').split(') ')[1].split(' ')
  const status = readFileSync(`/proc/${server.pid}/status`, 'utf8')
  const kb = key => Number(status.match(new RegExp(`${key}:\\s+(\\d+)`))[1])
  return { cpuTicks: Number(stat[11]) + Number(stat[12]), rssMiB: kb('VmRSS') / 1024, hwmMiB: kb('VmHWM') / 1024 }
}
const ticksPerSecond = 100

// ---- a bare client speaking the sync protocol
function openClient (room) {
  const doc = new Y.Doc()
  const ws = new WebSocket(`ws://127.0.0.1:${ports.rooms}/party/${room}?_pk=${Math.random().toString(36).slice(2)}&token=${token}`)
  ws.binaryType = 'arraybuffer'
  const client = { doc, ws, synced: false, openedAt: 0, syncedAt: 0 }
  client.ready = new Promise((resolve, reject) => {
    ws.on('open', () => {
      client.openedAt = performance.now()
      const e = encoding.createEncoder()
      encoding.writeVarUint(e, 0)
      syncProtocol.writeSyncStep1(e, doc)
      ws.send(encoding.toUint8Array(e))
    })
    ws.on('error', reject)
    const onMessage = raw => {
      const bytes = new Uint8Array(raw)
      const d = decoding.createDecoder(bytes)
      if (decoding.readVarUint(d) !== 0) return
      const type = decoding.readVarUint(d)
      if (type === 0 || type === 1) {
        const e = encoding.createEncoder()
        encoding.writeVarUint(e, 0)
        const reply = encoding.createEncoder()
        const d2 = decoding.createDecoder(bytes)
        decoding.readVarUint(d2)
        syncProtocol.readSyncMessage(d2, reply, doc, client)
        if (encoding.length(reply) > 0) {
          encoding.writeUint8Array(e, encoding.toUint8Array(reply))
          ws.send(encoding.toUint8Array(e))
        }
        if (type === 1 && !client.synced) {
          client.synced = true
          client.syncedAt = performance.now()
          resolve(client)
        }
      }
    }
    ws.on('message', onMessage)
  })
  return client
}
const sendUpdate = (client, update) => {
  const e = encoding.createEncoder()
  encoding.writeVarUint(e, 0)
  syncProtocol.writeUpdate(e, update)
  client.ws.send(encoding.toUint8Array(e))
}

// ---- relay: the clients are bench_rooms_relay (C++, one thread), so the figure is the server's
async function relay () {
  const room = await newRoom('relay')
  const generator = join(dirname(dirname(serverBinary)), 'bench', 'rooms', 'bench_rooms_relay')
  const before = serverStat()
  const started = performance.now()
  const output = await new Promise((resolve, reject) => {
    const child = spawn(generator, ['127.0.0.1', ports.rooms, room, token, '100', '10', '20', '5'],
      { stdio: ['ignore', 'pipe', 'inherit'] })
    let out = ''
    child.stdout.on('data', chunk => { out += chunk })
    child.on('error', reject)
    child.on('exit', code => code === 0 ? resolve(out) : reject(new Error(`${generator} exited with ${code}`)))
  })
  const after = serverStat()
  const seconds = (performance.now() - started) / 1000
  return {
    scenario: 'relay',
    ...JSON.parse(output),
    serverCpuPercent: +((after.cpuTicks - before.cpuTicks) / ticksPerSecond / seconds * 100).toFixed(1),
    serverRssMiB: +after.rssMiB.toFixed(1),
    serverPeakMiB: +after.hwmMiB.toFixed(1),
    loadavg: loadavg()
  }
}

// ---- idle
async function idle () {
  const baseline = serverStat()
  const clients = []
  for (let r = 0; r < 1000; r++) {
    const room = await newRoom(`idle-${r}`)
    clients.push(openClient(room), openClient(room))
    if (r % 50 === 49) await Promise.all(clients.slice(-100).map(c => c.ready))
  }
  await Promise.all(clients.map(c => c.ready))
  await sleep(3000)
  const held = serverStat()
  for (const c of clients) c.ws.close()
  return {
    scenario: 'idle',
    rooms: 1000,
    connections: clients.length,
    serverRssBeforeMiB: +baseline.rssMiB.toFixed(1),
    serverRssMiB: +held.rssMiB.toFixed(1),
    perConnectionKiB: +((held.rssMiB - baseline.rssMiB) * 1024 / clients.length).toFixed(1),
    loadavg: loadavg()
  }
}

// ---- load
async function load () {
  const room = await newRoom('load')
  const writer = await openClient(room).ready
  const text = writer.doc.getText('t')
  const total = 100000
  let written = 0
  writer.doc.on('update', (update, origin) => { if (origin === 'bench') sendUpdate(writer, update) })
  while (written < total) {
    for (let i = 0; i < 1000; i++, written++) writer.doc.transact(() => text.insert(text.length, 'y'), 'bench')
    // Let the socket drain so the server is not handed everything in one go.
    while (writer.ws.bufferedAmount > 0) await sleep(5)
    await sleep(20)
  }
  // A second client sees all of it: the server has logged and relayed every update.
  const check = await openClient(room).ready
  while (check.doc.getText('t').length < total) await sleep(50)
  writer.ws.close()
  check.ws.close()
  await sleep(1000) // the room unloads and its log is compacted
  const times = []
  for (let i = 0; i < 5; i++) {
    const c = await openClient(room).ready
    if (c.doc.getText('t').length !== total) throw new Error('room incomplete after reload')
    times.push(c.syncedAt - c.openedAt)
    c.ws.close()
    await sleep(500)
  }
  times.sort((a, b) => a - b)
  return { scenario: 'load', updates: total, openToSyncedMs: times.map(t => +t.toFixed(1)), medianMs: +times[2].toFixed(1), loadavg: loadavg() }
}

const runners = { relay, idle, load }
for (const name of scenarios) {
  console.log(JSON.stringify(await runners[name]()))
  await sleep(1000)
}
process.exit(0)
