// Shared helpers for tests and benchmarks that pit ycrdt (through its line-based driver) against yjs.
import * as Y from 'yjs'
import { spawn } from 'node:child_process'
import { createInterface } from 'node:readline'

// A ycrdt process driven by JSON lines; call() resolves with the answer (or rejects with its error).
export class CppPeer {
  constructor (binary) {
    this.proc = spawn(binary, [], { stdio: ['pipe', 'pipe', 'inherit'] })
    this.waiting = []
    createInterface({ input: this.proc.stdout }).on('line', line => {
      const w = this.waiting.shift()
      if (w) w(JSON.parse(line))
    })
  }

  async call (cmd) {
    const answer = await this.raw(cmd)
    if (!answer.ok) throw new Error(`ycrdt: ${answer.error} (for ${cmd.cmd} ${cmd.op || ''})`)
    return answer
  }

  raw (cmd) {
    return new Promise(resolve => {
      this.waiting.push(resolve)
      this.proc.stdin.write(JSON.stringify(cmd) + '\n')
    })
  }

  close () { this.proc.stdin.end() }
}

export const b64 = u => Buffer.from(u).toString('base64')
export const unb64 = s => new Uint8Array(Buffer.from(s, 'base64'))

const ctors = {
  text: Y.Text, array: Y.Array, map: Y.Map, xmlFragment: Y.XmlFragment, xmlElement: Y.XmlElement, xmlText: Y.XmlText
}

export const rootOf = (doc, kind, name) => doc.get(name, ctors[kind])

export function resolve (doc, op) {
  let t = rootOf(doc, op.root, op.path[0])
  for (const p of op.path.slice(1)) t = t.get(p)
  return t
}

// Runs one operation (the same vocabulary the ycrdt driver understands) on a yjs document.
export function runOp (doc, op) {
  if (op.op === 'transact') {
    doc.transact(() => op.ops.forEach(o => runOp(doc, o)))
    return
  }
  const t = resolve(doc, op)
  switch (op.op) {
    case 'text.insert': return t.insert(op.index, op.text, op.attrs)
    case 'text.insertEmbed': return t.insertEmbed(op.index, op.embed, op.attrs)
    case 'text.delete': return t.delete(op.index, op.len)
    case 'text.format': return t.format(op.index, op.len, op.attrs || {})
    case 'array.insert': return t.insert(op.index, op.values)
    case 'array.push': return t.push(op.values)
    case 'array.delete': return t.delete(op.index, op.len)
    case 'array.insertType': return t.insert(op.index, [new ctors[op.kind]()])
    case 'map.set': return t.set(op.key, op.value)
    case 'map.delete': return t.delete(op.key)
    case 'map.setType': return t.set(op.key, new ctors[op.kind]())
    case 'xml.insertElement': return t.insert(op.index, [new Y.XmlElement(op.name)])
    case 'xml.insertText': return t.insert(op.index, [new Y.XmlText()])
    case 'xml.delete': return t.delete(op.index, op.len)
    case 'xml.setAttribute': return t.setAttribute(op.name, op.value)
    case 'xml.removeAttribute': return t.removeAttribute(op.name)
    default: throw new Error('unknown op ' + op.op)
  }
}

export function canonical (v) {
  if (Array.isArray(v)) return v.map(canonical)
  if (v && typeof v === 'object' && !(v instanceof Uint8Array)) {
    const o = {}
    for (const k of Object.keys(v).sort()) if (v[k] !== undefined) o[k] = canonical(v[k])
    return o
  }
  return v
}

export const valueSnapshot = v => v instanceof Y.AbstractType ? snapshot(v) : v

export const deltaSnapshot = delta => delta.map(op => {
  const o = {}
  if (op.insert !== undefined) o.insert = typeof op.insert === 'string' ? op.insert : valueSnapshot(op.insert)
  if (op.retain !== undefined) o.retain = op.retain
  if (op.delete !== undefined) o.delete = op.delete
  if (op.attributes !== undefined && Object.keys(op.attributes).length > 0) o.attributes = op.attributes
  return o
})

// The same structural picture of a type that the ycrdt driver's "snapshot" command gives.
export function snapshot (t) {
  if (t instanceof Y.XmlText) return { xmlText: deltaSnapshot(t.toDelta()) }
  if (t instanceof Y.Text) return deltaSnapshot(t.toDelta())
  if (t instanceof Y.Array) return t.toArray().map(valueSnapshot)
  if (t instanceof Y.Map) {
    const o = {}
    t.forEach((v, k) => { o[k] = valueSnapshot(v) })
    return o
  }
  if (t instanceof Y.XmlElement) {
    return { nodeName: t.nodeName, attributes: t.getAttributes(), children: t.toArray().map(valueSnapshot) }
  }
  if (t instanceof Y.XmlFragment) return { fragment: t.toArray().map(valueSnapshot) }
  throw new Error('unknown type')
}

export function docSnapshot (doc, roots) {
  const o = {}
  for (const r of roots) o[r.name] = snapshot(rootOf(doc, r.kind, r.name))
  return canonical(o)
}
