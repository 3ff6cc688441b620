// Reference implementation of the vault-sync blob format for interoperability tests, on node's
// own crypto: PBKDF2-HMAC-SHA-256 (210,000 iterations) and AES-256-GCM with a 12-byte IV in
// front and the 16-byte tag at the end. Reads one JSON request on stdin, writes one JSON answer.
//   {"op":"encrypt","passphrase","saltHex","plain"}  -> {"blob": base64}
//   {"op":"decrypt","passphrase","saltHex","blob"}   -> {"plain": text} or {"error": text}
import { createCipheriv, createDecipheriv, pbkdf2Sync, randomBytes } from 'node:crypto';

const chunks = [];
for await (const chunk of process.stdin) chunks.push(chunk);
const request = JSON.parse(Buffer.concat(chunks).toString('utf8'));
const key = pbkdf2Sync(Buffer.from(request.passphrase.trim(), 'utf8'), Buffer.from(request.saltHex, 'hex'),
  210000, 32, 'sha256');

if (request.op === 'encrypt') {
  const iv = randomBytes(12);
  const cipher = createCipheriv('aes-256-gcm', key, iv);
  const body = Buffer.concat([cipher.update(Buffer.from(request.plain, 'utf8')), cipher.final()]);
  process.stdout.write(JSON.stringify({ blob: Buffer.concat([iv, body, cipher.getAuthTag()]).toString('base64') }));
} else if (request.op === 'decrypt') {
  const blob = Buffer.from(request.blob, 'base64');
  try {
    const decipher = createDecipheriv('aes-256-gcm', key, blob.subarray(0, 12));
    decipher.setAuthTag(blob.subarray(blob.length - 16));
    const plain = Buffer.concat([decipher.update(blob.subarray(12, blob.length - 16)), decipher.final()]);
    process.stdout.write(JSON.stringify({ plain: plain.toString('utf8') }));
  } catch (error) {
    process.stdout.write(JSON.stringify({ error: String(error.message) }));
  }
} else {
  process.stdout.write(JSON.stringify({ error: `unknown op ${request.op}` }));
  process.exitCode = 2;
}
