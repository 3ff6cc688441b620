// The npm y-partykit provider (node, with `ws` as its WebSocket) in one room of our server, for the
// collaboration interop tests. Driven by JSON lines on stdin; answers and events as JSON lines on
// stdout. Edits go to the Y.Text "t"; presence is the awareness field `user`.
// Usage: node room-peer.mjs <host:port> <room> <token>
import YPartyKitProvider from 'y-partykit/provider'
import WebSocket from 'ws'
import * as Y from 'yjs'
import readline from 'node:readline'

const [host, room, token] = process.argv.slice(2)
const doc = new Y.Doc()
const text = doc.getText('t')
const provider = new YPartyKitProvider(host, room, doc, {
  params: { token },
  prefix: `/party/${room}`,
  WebSocketPolyfill: WebSocket
})
const out = message => process.stdout.write(JSON.stringify(message) + '\n')

provider.on('status', ({ status }) => out({ event: 'status', status }))
provider.on('synced', synced => out({ event: 'synced', synced }))

const others = () => [...provider.awareness.getStates().entries()]
  .filter(([id]) => id !== doc.clientID)
  .map(([clientId, state]) => ({ clientId, name: state.user?.name ?? null, color: state.user?.color ?? null }))

const commands = {
  append: ({ value }) => { text.insert(text.length, value) },
  appendRepeated: ({ char, count }) => { text.insert(text.length, char.repeat(count)) },
  presence: ({ name, color }) => { provider.awareness.setLocalStateField('user', { name, color }) },
  // Whole text when short; length and ends when long.
  text: () => {
    const s = text.toString()
    return s.length > 10000 ? { length: s.length, head: s.slice(0, 20), tail: s.slice(-20) } : { length: s.length, text: s }
  },
  others: () => ({ others: others() }),
  state: () => ({ synced: provider.synced, connected: provider.wsconnected, clientId: doc.clientID }),
  quit: () => { provider.destroy(); setTimeout(() => process.exit(0), 50) }
}

readline.createInterface({ input: process.stdin }).on('line', line => {
  const command = JSON.parse(line)
  const answer = commands[command.cmd](command)
  out({ event: 'answer', id: command.id, ...(answer ?? {}) })
})
process.stdin.on('end', () => { provider.destroy(); process.exit(0) })
