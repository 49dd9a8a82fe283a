// The page around the tool: runs d88cut on the picked file in a fresh
// instance of the module, then shows its console lines, its exit status
// and the files it cut.
'use strict';

// The tool's lines that are not plain ASCII, with their English meaning.
// NAME stands for a file name.
const MEANINGS = [
  [/^\[(Original|Backup)\] Disk ([AB]) を認識しました\.$/, (m) => `${m[1]} disk ${m[2]} recognised`],
  [/^ファイルをオープンできません\.$/, () => 'cannot open the file'],
  [/^未対応のディスク形式です\.$/, () => 'unsupported disk format: an image has no usable track 2; later images are not examined'],
  [/^ディスクイメージが違うっぽいです\.$/, () => 'looks like the wrong disk image: sectors a file is cut from are missing or short'],
  [/^(.*) に書き込めません\.$/, (m) => `cannot write ${m[1]}`],
  [/^cutting \.\.\. (.*)$/, (m) => `writing the file ${m[1]}`],
];

const STATUS = {
  0: ['ok', 'Done: every file was cut whole.'],
  1: ['stopped', 'Stopped: the file is no D88 file this tool can read, or holds an unsupported disk format. ' +
      'Files cut before that point are listed below.'],
  2: ['failed', 'Done, but some files could not be read whole: their missing parts are zeros, ' +
      'and a file of which nothing could be read is not there.'],
};
const NOTHING_FOUND = 'Done: no known disk was found in this file, so nothing was cut.';

const INPUT_PATH = '/input/disk.d88';
const WORK_DIR = '/work';

const shiftJis = new TextDecoder('shift_jis');

function meaningOf(text) {
  for (const [pattern, say] of MEANINGS) {
    const m = pattern.exec(text);
    if (m) {
      return say(m);
    }
  }
  return null;
}

// Collects the bytes of both streams into lines, in the order printed.
function lineCollector() {
  const lines = [];
  const pending = { out: [], err: [] };
  const take = (stream) => (byte) => {
    if (byte === null) {
      return;
    }
    const b = byte & 0xff;  // the module hands over signed bytes
    if (b === 0x0a) {
      lines.push({ stream, bytes: Uint8Array.from(pending[stream]) });
      pending[stream] = [];
    } else {
      pending[stream].push(b);
    }
  };
  const finish = () => {
    for (const stream of ['out', 'err']) {
      if (pending[stream].length > 0) {
        lines.push({ stream, bytes: Uint8Array.from(pending[stream]) });
        pending[stream] = [];
      }
    }
    return lines;
  };
  return { out: take('out'), err: take('err'), finish };
}

async function cut(bytes) {
  const collect = lineCollector();
  const module = await createD88cut({
    thisProgram: 'd88cut',
    noInitialRun: true,
    stdin: () => null,
    stdout: collect.out,
    stderr: collect.err,
  });
  module.FS.mkdir('/input');
  module.FS.writeFile(INPUT_PATH, bytes);
  module.FS.mkdir(WORK_DIR);
  module.FS.chdir(WORK_DIR);
  const status = module.callMain([INPUT_PATH]);
  const files = module.FS.readdir(WORK_DIR)
    .filter((name) => name !== '.' && name !== '..')
    .filter((name) => module.FS.isFile(module.FS.stat(`${WORK_DIR}/${name}`).mode))
    .sort()
    .map((name) => ({ name, bytes: module.FS.readFile(`${WORK_DIR}/${name}`) }));
  return { status, lines: collect.finish(), files };
}

// --- A zip of stored (uncompressed) entries ---------------------------------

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

function zipStored(files) {
  const encoder = new TextEncoder();
  const parts = [];
  const central = [];
  let offset = 0;
  const DOS_DATE_1980_01_01 = 0x0021;
  for (const file of files) {
    const name = encoder.encode(file.name);
    const crc = crc32(file.bytes);
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);  // local file header
    local.setUint16(4, 20, true);          // version needed: 2.0
    local.setUint16(8, 0, true);           // stored
    local.setUint16(12, DOS_DATE_1980_01_01, true);
    local.setUint32(14, crc, true);
    local.setUint32(18, file.bytes.length, true);
    local.setUint32(22, file.bytes.length, true);
    local.setUint16(26, name.length, true);
    parts.push(new Uint8Array(local.buffer), name, file.bytes);
    const entry = new DataView(new ArrayBuffer(46));
    entry.setUint32(0, 0x02014b50, true);  // central directory header
    entry.setUint16(4, 20, true);
    entry.setUint16(6, 20, true);
    entry.setUint16(14, DOS_DATE_1980_01_01, true);
    entry.setUint32(16, crc, true);
    entry.setUint32(20, file.bytes.length, true);
    entry.setUint32(24, file.bytes.length, true);
    entry.setUint16(28, name.length, true);
    entry.setUint32(42, offset, true);
    central.push(new Uint8Array(entry.buffer), name);
    offset += 30 + name.length + file.bytes.length;
  }
  const centralSize = central.reduce((sum, part) => sum + part.length, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);  // end of central directory
  end.setUint16(8, files.length, true);
  end.setUint16(10, files.length, true);
  end.setUint32(12, centralSize, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...central, new Uint8Array(end.buffer)], { type: 'application/zip' });
}

// --- Showing the result -----------------------------------------------------

const urls = [];

function downloadLink(blob, name, text) {
  const url = URL.createObjectURL(blob);
  urls.push(url);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.textContent = text;
  return a;
}

function show(fileName, result) {
  for (const url of urls.splice(0)) {
    URL.revokeObjectURL(url);
  }
  document.getElementById('name').textContent = fileName;

  const [kind, text] = STATUS[result.status] || ['failed', `Ended with status ${result.status}.`];
  const status = document.getElementById('status');
  status.className = kind;
  status.dataset.status = String(result.status);
  status.textContent = `Exit status ${result.status}. ` +
    (result.status === 0 && result.files.length === 0 && result.lines.length === 0 ? NOTHING_FOUND : text);

  const list = document.getElementById('console');
  list.replaceChildren();
  for (const line of result.lines) {
    const li = document.createElement('li');
    li.className = line.stream;
    li.dataset.stream = line.stream;
    const stream = document.createElement('span');
    stream.className = 'stream';
    stream.textContent = line.stream === 'out' ? 'stdout' : 'stderr';
    const tool = document.createElement('span');
    tool.className = 'tool';
    tool.lang = 'ja';
    tool.textContent = shiftJis.decode(line.bytes);
    li.append(stream, tool);
    const meaning = meaningOf(tool.textContent);
    if (meaning) {
      const span = document.createElement('span');
      span.className = 'meaning';
      span.textContent = `(${meaning})`;
      li.append(span);
    }
    list.append(li);
  }
  document.getElementById('no-messages').hidden = result.lines.length > 0;

  const files = document.getElementById('files');
  files.replaceChildren();
  for (const file of result.files) {
    const li = document.createElement('li');
    const blob = new Blob([file.bytes], { type: 'application/octet-stream' });
    li.append(downloadLink(blob, file.name, file.name), ` (${file.bytes.length.toLocaleString('en')} bytes)`);
    files.append(li);
  }
  document.getElementById('no-files').hidden = result.files.length > 0;
  const all = document.getElementById('all');
  all.replaceChildren();
  if (result.files.length > 0) {
    const zip = zipStored(result.files);
    all.append(downloadLink(zip, 'd88cut-files.zip', 'All files as one zip'),
               ` (${zip.size.toLocaleString('en')} bytes)`);
  }
  const section = document.getElementById('result');
  section.hidden = false;
  section.dataset.done = String(Number(section.dataset.done || 0) + 1);
}

async function open(file) {
  const result = await cut(new Uint8Array(await file.arrayBuffer()));
  show(file.name, result);
}

const input = document.getElementById('file');
input.addEventListener('change', () => {
  if (input.files.length > 0) {
    open(input.files[0]);
  }
});

const drop = document.getElementById('drop');
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  drop.classList.add('over');
});
document.addEventListener('dragleave', () => drop.classList.remove('over'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  drop.classList.remove('over');
  if (event.dataTransfer.files.length > 0) {
    open(event.dataTransfer.files[0]);
  }
});
