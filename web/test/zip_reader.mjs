// A strict reader of the zips the page makes, and a second opinion from
// unzip on one saved to disk.
import { spawnSync } from 'node:child_process';
import { crc32 } from 'node:zlib';

// The entries of a zip, found through its central directory as careful
// readers do, each checked against its local header and its CRC; throws on
// anything out of place.
export function readZip(zip) {
  const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
  const fail = (what) => {
    throw new Error(`zip: ${what}`);
  };
  const END_SIZE = 22;
  const end = zip.length - END_SIZE;
  if (end < 0 || view.getUint32(end, true) !== 0x06054b50) {
    fail('no end of central directory where a zip without a comment has it');
  }
  const count = view.getUint16(end + 10, true);
  const centralSize = view.getUint32(end + 12, true);
  const centralAt = view.getUint32(end + 16, true);
  if (view.getUint16(end + 4, true) !== 0 || view.getUint16(end + 6, true) !== 0 ||
      view.getUint16(end + 8, true) !== count || view.getUint16(end + 20, true) !== 0) {
    fail('end record of a split zip, or with a comment');
  }
  if (centralAt + centralSize !== end) {
    fail(`central directory at ${centralAt}, ${centralSize} bytes, does not end where the end record starts (${end})`);
  }
  const entries = new Map();
  let at = centralAt;
  let dataEnd = 0;
  for (let i = 0; i < count; i++) {
    if (at + 46 > end || view.getUint32(at, true) !== 0x02014b50) {
      fail(`central entry ${i} missing`);
    }
    const method = view.getUint16(at + 10, true);
    const flags = view.getUint16(at + 8, true);
    const crc = view.getUint32(at + 16, true);
    const packed = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const localAt = view.getUint32(at + 42, true);
    const name = Buffer.from(zip.subarray(at + 46, at + 46 + nameLength)).toString('utf8');
    if (method !== 0 || packed !== size || (flags & 0x08) !== 0) {
      fail(`${name}: not stored plainly (method ${method}, flags ${flags})`);
    }
    if (localAt !== dataEnd || view.getUint32(localAt, true) !== 0x04034b50) {
      fail(`${name}: no local header at ${localAt}`);
    }
    const localName = Buffer.from(zip.subarray(localAt + 30, localAt + 30 + view.getUint16(localAt + 26, true)));
    if (localName.toString('utf8') !== name || view.getUint32(localAt + 14, true) !== crc ||
        view.getUint32(localAt + 18, true) !== packed || view.getUint32(localAt + 22, true) !== size) {
      fail(`${name}: the local header disagrees with the central directory`);
    }
    const start = localAt + 30 + localName.length + view.getUint16(localAt + 28, true);
    const bytes = Buffer.from(zip.subarray(start, start + size));
    if (bytes.length !== size || start + size > centralAt) {
      fail(`${name}: data runs into the central directory`);
    }
    if (crc32(bytes) !== crc) {
      fail(`${name}: CRC ${crc.toString(16)}, its bytes give ${crc32(bytes).toString(16)}`);
    }
    if (entries.has(name)) {
      fail(`${name} twice`);
    }
    entries.set(name, bytes);
    dataEnd = start + size;
    at += 46 + nameLength + extraLength + commentLength;
  }
  if (at !== end || dataEnd !== centralAt) {
    fail('bytes between the entries, the central directory and its end');
  }
  return entries;
}

// A second opinion on a zip saved to disk: unzip's own test of every entry.
export function unzipTest(path) {
  const run = spawnSync('unzip', ['-tq', path], { encoding: 'utf8' });
  if (run.error) {
    return [`unzip: ${run.error.message}`];
  }
  return run.status === 0 ? [] : [`unzip -t: ${run.stdout.trim()} ${run.stderr.trim()}`];
}
