// A yjs client of the block editor's shared schema (src/docs/editor/SCHEMA.md), for the editor's tests.
// Usage:
//   node editor-peer.mjs write                 prints a base64 update holding sample blocks
//   node editor-peer.mjs read <base64 update>  prints the fragment's blocks as JSON
import * as Y from 'yjs'

const b64 = u => Buffer.from(u).toString('base64')
const unb64 = s => new Uint8Array(Buffer.from(s, 'base64'))

const block = (frag, index, attrs, delta) => {
  const el = new Y.XmlElement('block')
  frag.insert(index, [el])
  for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, v)
  const text = new Y.XmlText()
  el.insert(0, [text])
  text.applyDelta(delta)
  return el
}

const mode = process.argv[2]
const doc = new Y.Doc()
const frag = doc.getXmlFragment('document-store')
if (mode === 'write') {
  doc.transact(() => {
    block(frag, 0, { id: 'a1', type: 'heading', level: 2 }, [{ insert: 'From node' }])
    block(frag, 1, { id: 'a2', type: 'bullet' }, [{ insert: 'plain ' }, { insert: 'bold', attributes: { bold: true } }])
    block(frag, 2, { id: 'a3', type: 'bullet', depth: 1 }, [{ insert: 'see ' },
      { insert: 'Roadmap', attributes: { wikilink: '/vault/roadmap.md' } }])
    block(frag, 3, { id: 'a4', type: 'check', checked: true }, [{ insert: 'done' }])
    const unknown = new Y.XmlElement('callout')
    frag.insert(4, [unknown])
    unknown.setAttribute('tone', 'warm')
    const inner = new Y.XmlText()
    unknown.insert(0, [inner])
    inner.insert(0, 'kept aside')
    block(frag, 5, { id: 'a6', type: 'code', language: 'js' }, [{ insert: 'let a = 1\nlet b = 2' }])
  })
  console.log(b64(Y.encodeStateAsUpdate(doc)))
} else if (mode === 'read') {
  Y.applyUpdate(doc, unb64(process.argv[3]))
  const out = frag.toArray().map(node => {
    if (!(node instanceof Y.XmlElement)) return { text: node.toString() }
    const texts = node.toArray().filter(c => c instanceof Y.XmlText)
    return { name: node.nodeName, attrs: node.getAttributes(), delta: texts.length ? texts[0].toDelta() : [] }
  })
  console.log(JSON.stringify(out))
} else {
  console.error('usage: editor-peer.mjs write | read <update>')
  process.exit(2)
}
