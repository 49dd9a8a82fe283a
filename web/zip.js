// A zip of stored (uncompressed) entries, as the page offers the files of a
// run in one download.
'use strict';

const Zip = (() => {
  const CRC_TABLE = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) {
        c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      }
      table[n] = c >>> 0;
    }
    return table;
  })();

  function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) {
      c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
    }
    return (c ^ 0xffffffff) >>> 0;
  }

  const ZIP_LOCAL_HEADER = 0x04034b50;
  const ZIP_CENTRAL_HEADER = 0x02014b50;
  const ZIP_END = 0x06054b50;
  const ZIP_LOCAL_SIZE = 30;
  const ZIP_CENTRAL_SIZE = 46;
  const ZIP_END_SIZE = 22;
  const ZIP_VERSION = 20;  // 2.0: stored entries, nothing newer
  const DOS_DATE_1980_01_01 = 0x0021;

  function zipStored(files) {
    const encoder = new TextEncoder();
    const parts = [];
    const central = [];
    let offset = 0;
    for (const file of files) {
      const name = encoder.encode(file.name);
      const crc = crc32(file.bytes);
      const local = new DataView(new ArrayBuffer(ZIP_LOCAL_SIZE));
      local.setUint32(0, ZIP_LOCAL_HEADER, true);
      local.setUint16(4, ZIP_VERSION, true);  // version needed
      local.setUint16(8, 0, true);            // stored
      local.setUint16(12, DOS_DATE_1980_01_01, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, file.bytes.length, true);
      local.setUint32(22, file.bytes.length, true);
      local.setUint16(26, name.length, true);
      parts.push(new Uint8Array(local.buffer), name, file.bytes);
      const entry = new DataView(new ArrayBuffer(ZIP_CENTRAL_SIZE));
      entry.setUint32(0, ZIP_CENTRAL_HEADER, true);
      entry.setUint16(4, ZIP_VERSION, true);  // made by
      entry.setUint16(6, ZIP_VERSION, true);  // needed
      entry.setUint16(14, DOS_DATE_1980_01_01, true);
      entry.setUint32(16, crc, true);
      entry.setUint32(20, file.bytes.length, true);
      entry.setUint32(24, file.bytes.length, true);
      entry.setUint16(28, name.length, true);
      entry.setUint32(42, offset, true);
      central.push(new Uint8Array(entry.buffer), name);
      offset += ZIP_LOCAL_SIZE + name.length + file.bytes.length;
    }
    const centralSize = central.reduce((sum, part) => sum + part.length, 0);
    const end = new DataView(new ArrayBuffer(ZIP_END_SIZE));
    end.setUint32(0, ZIP_END, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, new Uint8Array(end.buffer)], { type: 'application/zip' });
  }

  // disks.d88 gives disks.zip, and disks.v2.d88 disks.v2.zip: only the last
  // extension goes.
  function zipNameFor(fileName) {
    return `${fileName.replace(/\.[^.]*$/, '') || 'd88cut'}.zip`;
  }

  return { stored: zipStored, nameFor: zipNameFor };
})();
