// The page around the tool: runs d88cut on the picked or dropped file in a
// fresh instance of the module, then says in plain words what came of it
// (the disks recognised, the files to download, what went wrong), in
// Japanese or English, with the tool's own lines kept below as printed.
'use strict';

// The largest file the page reads. 64 images, the most the tool examines, of
// the largest common floppy format (2HD, about 1.3 MB) make about 80 MB; a
// quarter of a gigabyte leaves room to spare, while the tab still holds the
// file only once (about its size in memory) and a run stays near a second.
const SIZE_LIMIT = 256 * 1024 * 1024;
const MEGABYTE = 1024 * 1024;

// The files each known disk gives, in the order its recipe writes them, and
// those it puts together from pieces of several sectors. A recipe reads
// every piece before it writes the first of those, so a shortfall met there
// cannot be told to one of them. The browser test holds this table to the
// tool's recipes.
const FILES_OF_DISK = {
  'Original A': { files: ['DRIVER', 'MUS00', 'MUS01', 'MUS02', 'MUS03', 'MUS04'], assembled: ['MUS02'] },
  'Original B': { files: ['MUS05', 'MUS06', 'MUS07'], assembled: ['MUS07'] },
  'Backup A': {
    files: ['DRIVER', 'MUS00', 'MUS01', 'MUS02', 'MUS03', 'MUS04'],
    assembled: ['MUS00', 'MUS01', 'MUS02', 'MUS03', 'MUS04'],
  },
  'Backup B': { files: ['MUS05', 'MUS06', 'MUS07'], assembled: ['MUS07'] },
};

// The tool's lines, told apart by kind; the words of the page give each
// kind its meaning.
const TOOL_LINES = [
  ['recognised', /^\[(Original|Backup)\] Disk ([AB]) を認識しました\.$/],
  ['cutting', /^cutting \.\.\. (.+)$/],
  ['shortfall', /^ディスクイメージが違うっぽいです\.$/],
  ['cannotOpen', /^ファイルをオープンできません\.$/],
  ['unsupported', /^未対応のディスク形式です\.$/],
  ['cannotWrite', /^(.+) に書き込めません\.$/],
];

const megabytes = (size) => (size / MEGABYTE).toLocaleString('en', { maximumFractionDigits: 1 });
const bytesCount = (size) => size.toLocaleString('en');

// --- The page's words, one table per language, looked up by key ------------

const WORDS = {
  en: {
    title: 'd88cut: cut the data files out of a D88 file',
    languages: 'Language',
    intro: 'Cuts the data files DRIVER and MUS00 to MUS07 out of the known disks in a D88 file ' +
      '(disk A and disk B, each in its Original and its Backup format).',
    pick: 'Choose a D88 file',
    dropHere: 'or drop it anywhere on this page.',
    aboutHeading: 'About this page',
    about: 'The page runs the d88cut tool itself: it examines every disk image in the file, ' +
      'recognises the four known disks and cuts their files byte for byte, as the command-line tool does.',
    private: 'The file is read here, in this page, and goes nowhere: nothing is uploaded, ' +
      'and the page makes no request to any server.',
    limit: () => `Files of up to ${megabytes(SIZE_LIMIT)} MB can be read. When several files are dropped at once, ` +
      'only the first is read.',
    resultFor: (name) => `Result for ${name}`,
    pageProblem: 'The page cannot read files',
    busy: (name) => `Reading ${name}…`,
    disksHeading: 'Disks recognised',
    disk: (format, letter) => `${format} disk ${letter}`,
    times: (count) => `${count} times`,
    noDisk: 'No known disk was found in this file, so nothing was cut.',
    filesHeading: 'Files to download',
    zip: 'All files as one zip',
    bytes: (size) => `${bytesCount(size)} bytes`,
    noFiles: 'No file was cut.',
    problemsHeading: 'What happened',
    allWhole: 'Every file was read whole.',
    short: (names) => `Not read whole: ${names}. Some sectors they are cut from are missing or short ` +
      'in the image, and their missing parts are zeros.',
    mayBeShort: (names) => (names.length === 1 ?
      `Perhaps not read whole: ${names[0]}. It is put together, with other files, from pieces of several ` +
        'sectors, some of which are missing or short in the image, and the tool does not say which file they ' +
        'belong to. Where a piece is missing, the file holds zeros.' :
      `Perhaps not read whole: ${listOf(names)}. These files are put together from pieces of several sectors, ` +
        'some of which are missing or short in the image, and the tool does not say which file they belong to. ' +
        'One or more of them hold zeros where a piece is missing.'),
    missing: (names) => `Nothing could be read for ${names}, so the tool did not write them.`,
    missingFromOther: (names) => `The ${names} offered came from another disk in the file.`,
    unwritable: (names) => `The tool could not write ${names}.`,
    unsupported: 'The tool stopped at an image with an unsupported disk format (it has no usable track 2). ' +
      'The images after it were not examined; any file cut before it is offered above.',
    cannotOpen: 'The tool could not read this file and stopped; any file cut before that is offered above.',
    replaced: (count) => `This file holds ${count} known disks, one after the other. Where two of them give ` +
      'files of the same name, the later disk’s file replaced the earlier one’s: the files offered are the last ' +
      'ones cut.',
    dropped: (count, name) => `${count} files were dropped at once; only the first, ${name}, was read. ` +
      'Drop or choose the others one at a time.',
    unexpected: 'The tool ended in a way this page does not know; its own lines below say what happened.',
    folder: (name) => `${name} is a folder. Choose or drop a D88 file instead.`,
    unreadable: (name) => `${name} could not be read. It may have been moved, changed or deleted ` +
      'since it was chosen; choose it again.',
    empty: (name) => `${name} is empty: there is nothing in it to cut.`,
    tooLarge: (name, size) => `${name} is ${megabytes(size)} MB, larger than the ${megabytes(SIZE_LIMIT)} MB ` +
      'this page reads. The d88cut command-line tool reads files of any size.',
    notAFile: 'What was dropped is not a file. Drop a D88 file.',
    noModule: 'The page’s program (d88cut.js) could not be loaded, so no file can be read. Keep the page’s ' +
      'files together in one folder and open index.html again.',
    moduleFailed: 'The page’s program could not start in this browser, so the file was not read.',
    linesHeading: (count) => `The tool’s own lines (${count})`,
    noLines: 'The tool printed nothing.',
    streamOut: 'standard output',
    streamErr: 'standard error',
    exitStatus: (status) => `The tool ended with exit status ${status}.`,
    meaning: {
      recognised: (format, letter) => `${format} disk ${letter} recognised`,
      cutting: (name) => `writing the file ${name}`,
      shortfall: 'looks like the wrong disk image: sectors a file is cut from are missing or short',
      cannotOpen: 'cannot open the file',
      unsupported: 'unsupported disk format: an image has no usable track 2',
      cannotWrite: (name) => `cannot write ${name}`,
    },
  },
  ja: {
    title: 'd88cut: D88 ファイルからデータファイルを切り出します',
    languages: '言語',
    intro: 'D88 ファイルの中の既知のディスク（ディスク A とディスク B、それぞれオリジナル版とバックアップ版）から、' +
      'データファイル DRIVER と MUS00〜MUS07 を切り出します。',
    pick: 'D88 ファイルを選ぶ',
    dropHere: 'または、このページのどこかにドロップしてください。',
    aboutHeading: 'このページについて',
    about: 'このページは d88cut そのものを動かします。ファイルの中のディスクイメージをすべて調べ、既知の 4 つのディスクを認識して、' +
      'コマンドライン版と同じくファイルを 1 バイトも違えずに切り出します。',
    private: 'ファイルはこのページの中で読むだけで、どこにも送りません。アップロードはせず、どのサーバーにも通信しません。',
    limit: () => `読めるファイルは ${megabytes(SIZE_LIMIT)} MB までです。複数のファイルを一度にドロップしたときは、` +
      '最初の 1 つだけを読みます。',
    resultFor: (name) => `${name} の結果`,
    pageProblem: 'このページではファイルを読めません',
    busy: (name) => `${name} を読んでいます…`,
    disksHeading: '認識したディスク',
    disk: (format, letter) => `ディスク ${letter}（${format === 'Original' ? 'オリジナル版' : 'バックアップ版'}）`,
    times: (count) => `${count} 回`,
    noDisk: 'このファイルには既知のディスクがなかったので、何も切り出していません。',
    filesHeading: 'ダウンロード',
    zip: 'すべてのファイルをまとめた zip',
    bytes: (size) => `${bytesCount(size)} バイト`,
    noFiles: '切り出したファイルはありません。',
    problemsHeading: 'どうなったか',
    allWhole: 'すべてのファイルを欠けなく読めました。',
    short: (names) => `欠けなく読めなかったファイル: ${names}。切り出し元のセクタがイメージに無いか短いため、` +
      '読めなかった部分は 0 で埋めてあります。',
    mayBeShort: (names) => (names.length === 1 ?
      `欠けているかもしれないファイル: ${names[0]}。ほかのファイルと一緒に、複数のセクタの断片を集めて組み立てたものです。` +
        'その元のセクタの一部がイメージに無いか短いのですが、どのファイルの断片かはツールの出力からは分かりません。' +
        '無かった断片のところは 0 で埋めてあります。' :
      `欠けているかもしれないファイル: ${listOf(names)}。これらは複数のセクタの断片を集めて組み立てたものです。` +
        'その元のセクタの一部がイメージに無いか短いのですが、どのファイルの断片かはツールの出力からは分かりません。' +
        'このうち 1 つ以上のファイルで、無かった断片のところが 0 で埋めてあります。'),
    missing: (names) => `${names} は何も読めなかったので、書き出していません。`,
    missingFromOther: (names) => `ダウンロードできる ${names} は、ファイル内の別のディスクから切り出したものです。`,
    unwritable: (names) => `${names} を書き出せませんでした。`,
    unsupported: '未対応のディスク形式のイメージ（使えるトラック 2 が無い）があったので、そこで止まりました。' +
      'それより後のイメージは調べていません。それまでに切り出したファイルは上にあります。',
    cannotOpen: 'このファイルを読めなかったので、そこで止まりました。それまでに切り出したファイルは上にあります。',
    replaced: (count) => `このファイルには既知のディスクが ${count} 枚続けて入っています。同じ名前のファイルは` +
      '後のディスクのものが前のディスクのものを置き換えたので、ダウンロードできるのは最後に切り出したものです。',
    dropped: (count, name) => `${count} 個のファイルが一度にドロップされたので、最初の ${name} だけを読みました。` +
      'ほかのファイルは 1 つずつドロップするか選んでください。',
    unexpected: 'このページの知らない終わり方をしました。何が起きたかは下のツールの出力にあります。',
    folder: (name) => `${name} はフォルダーです。D88 ファイルを選ぶかドロップしてください。`,
    unreadable: (name) => `${name} を読めませんでした。選んだ後に移動・変更・削除されたのかもしれません。もう一度選んでください。`,
    empty: (name) => `${name} は空なので、切り出すものがありません。`,
    tooLarge: (name, size) => `${name} は ${megabytes(size)} MB あり、このページで読める ${megabytes(SIZE_LIMIT)} MB ` +
      'を超えています。コマンドライン版の d88cut なら大きさに制限はありません。',
    notAFile: 'ドロップされたものはファイルではありません。D88 ファイルをドロップしてください。',
    noModule: 'このページのプログラム（d88cut.js）を読み込めなかったので、ファイルを読めません。' +
      'ページのファイルを 1 つのフォルダーにまとめたまま、index.html を開き直してください。',
    moduleFailed: 'このブラウザーではページのプログラムを起動できなかったので、ファイルを読んでいません。',
    linesHeading: (count) => `ツールの出力（${count} 行）`,
    noLines: 'ツールは何も出力しませんでした。',
    streamOut: '標準出力',
    streamErr: '標準エラー出力',
    exitStatus: (status) => `終了ステータスは ${status} でした。`,
    // The tool's Japanese lines need no meaning here; its English one does.
    meaning: {
      recognised: null,
      cutting: (name) => `${name} を書き出しています`,
      shortfall: null,
      cannotOpen: null,
      unsupported: null,
      cannotWrite: null,
    },
  },
};

const LANGUAGE_KEY = 'd88cut-language';
let language = chooseLanguage();

function chooseLanguage() {
  try {
    const stored = localStorage.getItem(LANGUAGE_KEY);
    if (stored in WORDS) {
      return stored;
    }
  } catch {
    // Storage may be refused (a private window, a file:// page in some browsers).
  }
  const preferred = (navigator.languages || [navigator.language]).map((tag) => String(tag).toLowerCase().split('-')[0]);
  return preferred.find((tag) => tag === 'ja' || tag === 'en') === 'ja' ? 'ja' : 'en';
}

function say(key, ...args) {
  const word = WORDS[language][key];
  return typeof word === 'function' ? word(...args) : word;
}

function meaningOf(kind, args) {
  const word = WORDS[language].meaning[kind];
  return typeof word === 'function' ? word(...args) : word;
}

function listOf(names) {
  return new Intl.ListFormat(language, { type: 'conjunction' }).format(names);
}

// --- Running the tool -------------------------------------------------------

const INPUT_PATH = '/input/disk.d88';
const WORK_DIR = '/work';

const shiftJis = new TextDecoder('shift_jis');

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
    return lines.map((line) => ({ stream: line.stream, text: shiftJis.decode(line.bytes) }));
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
  // The file system takes the bytes as they are, so a large file is held once.
  module.FS.writeFile(INPUT_PATH, bytes, { canOwn: true });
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

function classify(text) {
  for (const [kind, pattern] of TOOL_LINES) {
    const m = pattern.exec(text);
    if (m) {
      return { kind, args: m.slice(1) };
    }
  }
  return { kind: null, args: [] };
}

// What the run came to, from the tool's lines in the order printed. A
// shortfall message comes just before the line of the file it concerns; a
// file of which nothing could be read gets the message and no line at all.
// The files a disk puts together from pieces are the exception: all their
// shortfalls come before the first of them, and when they are several the
// page can only say that one or more of them are not whole.
function understand(result) {
  const facts = {
    disks: [], cuts: new Map(), short: new Set(), mayBeShort: new Set(), missing: [], unwritable: [], stop: null,
    unexpected: false,
  };
  let assembled = [];  // the files the current disk puts together from pieces
  let expected = [];   // the files the current disk has still to give
  let shortfalls = 0;
  let piecesShort = false;  // whether a piece of the current disk's assembled files fell short
  let anyShortfall = false;  // known even when a later disk's whole files replaced all it concerned
  const passOver = (name) => {
    while (expected.length > 0 && expected[0] !== name) {
      facts.missing.push(expected.shift());
      shortfalls = Math.max(0, shortfalls - 1);
    }
    expected.shift();
  };
  for (const line of result.lines) {
    const { kind, args } = classify(line.text);
    if (kind === 'recognised') {
      passOver(null);
      facts.disks.push({ format: args[0], letter: args[1] });
      const disk = FILES_OF_DISK[`${args[0]} ${args[1]}`];
      expected = [...disk.files];
      assembled = disk.assembled;
      shortfalls = 0;
      piecesShort = false;
    } else if (kind === 'cutting') {
      const [name] = args;
      passOver(name);
      facts.cuts.set(name, (facts.cuts.get(name) || 0) + 1);
      const isAssembled = assembled.includes(name);
      if (isAssembled && shortfalls > 0) {
        piecesShort = true;  // the shortfalls of every piece, met before the first assembled file
      }
      // A later disk's file replaces an earlier one's, and with it what was said of that.
      facts.short.delete(name);
      facts.mayBeShort.delete(name);
      if (isAssembled && piecesShort && assembled.length > 1) {
        facts.mayBeShort.add(name);
      } else if (isAssembled ? piecesShort : shortfalls > 0) {
        facts.short.add(name);
      }
      shortfalls = 0;
    } else if (kind === 'shortfall') {
      shortfalls++;
      anyShortfall = true;
    } else if (kind === 'cannotWrite') {
      facts.unwritable.push(args[0]);
    } else if (kind === 'cannotOpen' || kind === 'unsupported') {
      facts.stop = kind;
    } else {
      facts.unexpected = true;
    }
  }
  if (facts.stop !== 'cannotOpen') {
    passOver(null);  // a disk's last files, when nothing of them could be read
  }
  const known = facts.stop !== null || anyShortfall || facts.missing.length > 0 || facts.unwritable.length > 0;
  facts.unexpected = facts.unexpected || ![0, 1, 2].includes(result.status) || (result.status !== 0 && !known);
  return facts;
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

// disks.d88 gives disks.zip.
function zipNameFor(fileName) {
  return `${fileName.replace(/\.[^.]*$/, '') || 'd88cut'}.zip`;
}

// --- What the page shows ----------------------------------------------------

// What the result region shows, kept so that a change of language can show
// it again in the other: nothing yet, a run in progress, a problem with the
// input or the page, or a finished run.
let view = { kind: 'none' };
const urls = [];

function element(tag, attributes, ...children) {
  const made = document.createElement(tag);
  Object.assign(made, attributes);
  made.append(...children.filter((child) => child !== null));
  return made;
}

function forgetLinks() {
  for (const url of urls.splice(0)) {
    URL.revokeObjectURL(url);
  }
}

function setView(next) {
  forgetLinks();
  view = next;
  renderResult();
}

function linkTo(blob, name) {
  const url = URL.createObjectURL(blob);
  urls.push(url);
  return { url, name, size: blob.size };
}

function finished(name, result, droppedCount) {
  forgetLinks();
  const downloads = result.files.map((file) => linkTo(new Blob([file.bytes], { type: 'application/octet-stream' }),
                                                      file.name));
  if (result.files.length > 0) {
    downloads.unshift({ ...linkTo(zipStored(result.files), zipNameFor(name)), zip: true });
  }
  view = { kind: 'done', name, result, facts: understand(result), downloads, droppedCount };
  renderResult();
}

function renderPage() {
  document.documentElement.lang = language;
  document.title = say('title');
  for (const node of document.querySelectorAll('[data-word]')) {
    node.textContent = say(node.dataset.word);
  }
  for (const node of document.querySelectorAll('[data-word-label]')) {
    node.setAttribute('aria-label', say(node.dataset.wordLabel));
  }
  for (const button of document.querySelectorAll('[data-language]')) {
    button.setAttribute('aria-pressed', String(button.dataset.language === language));
  }
  renderResult();
}

function renderResult() {
  const section = document.getElementById('result');
  const heading = document.getElementById('result-heading');
  const busy = document.getElementById('busy');
  const summary = document.getElementById('summary');
  section.hidden = view.kind === 'none';
  if (view.kind === 'busy') {
    section.setAttribute('aria-busy', 'true');
  } else {
    section.removeAttribute('aria-busy');
  }
  heading.textContent = view.name === undefined ? say('pageProblem') : say('resultFor', view.name);
  busy.textContent = view.kind === 'busy' ? say('busy', view.name) : '';
  if (view.kind === 'problem') {
    summary.replaceChildren(element('p', { className: 'problem' }, say(view.problem, ...view.args)));
  } else if (view.kind === 'done') {
    summary.replaceChildren(...doneParts(view));
  } else {
    summary.replaceChildren();
  }
  section.dataset.view = view.kind;
}

// Disks of one kind are told once, with how often they came.
function diskLines(disks) {
  const counts = new Map();
  for (const disk of disks) {
    const key = `${disk.format} ${disk.letter}`;
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  return [...counts].map(([key, count]) => {
    const [format, letter] = key.split(' ');
    return element('li', {}, say('disk', format, letter), count > 1 ? ` — ${say('times', count)}` : null);
  });
}

function doneParts({ result, facts, downloads, droppedCount, name }) {
  const parts = [];
  if (facts.disks.length > 0) {
    parts.push(element('h3', {}, say('disksHeading')), element('ul', { className: 'disks' }, ...diskLines(facts.disks)));
  } else {
    parts.push(element('p', {}, say('noDisk')));
  }

  if (downloads.length > 0) {
    parts.push(element('h3', {}, say('filesHeading')), element('ul', { className: 'downloads' }, ...downloads.map(
      (link) => element('li', {},
                        element('a', { href: link.url, download: link.name }, link.zip ? say('zip') : link.name),
                        ' ', element('span', { className: 'size' },
                                     link.zip ? `${link.name}, ${say('bytes', link.size)}` : say('bytes', link.size))))));
  } else if (facts.disks.length > 0) {
    parts.push(element('p', {}, say('noFiles')));
  }

  const said = [];
  if (droppedCount > 1) {
    said.push(['note', say('dropped', droppedCount, name)]);
  }
  if (facts.stop !== null) {
    said.push(['problem', say(facts.stop)]);
  }
  if (facts.short.size > 0) {
    said.push(['problem', say('short', listOf([...facts.short]))]);
  }
  if (facts.mayBeShort.size > 0) {
    said.push(['problem', say('mayBeShort', [...facts.mayBeShort])]);
  }
  if (facts.missing.length > 0) {
    const missing = [...new Set(facts.missing)];
    said.push(['problem', say('missing', listOf(missing))]);
    const offered = missing.filter((file) => result.files.some((f) => f.name === file));
    if (offered.length > 0) {
      said.push(['note', say('missingFromOther', listOf(offered))]);
    }
  }
  if (facts.unwritable.length > 0) {
    said.push(['problem', say('unwritable', listOf(facts.unwritable))]);
  }
  if (facts.unexpected) {
    said.push(['problem', say('unexpected')]);
  }
  if (facts.disks.length > 1 && [...facts.cuts.values()].some((count) => count > 1)) {
    said.push(['note', say('replaced', facts.disks.length)]);
  }
  if (facts.disks.length > 0 && !said.some(([kind]) => kind === 'problem')) {
    said.unshift(['ok', say('allWhole')]);
  }
  if (said.length > 0) {
    parts.push(element('h3', {}, say('problemsHeading')),
               ...said.map(([kind, text]) => element('p', { className: kind }, text)));
  }

  parts.push(toolLines(result));
  return parts;
}

// The tool's lines as it printed them, each with its stream and, where the
// language needs one, its meaning.
function toolLines(result) {
  const list = element('ol', { className: 'lines' }, ...result.lines.map((line) => {
    const { kind, args } = classify(line.text);
    const meaning = kind === null ? null : meaningOf(kind, args);
    const item = element('li', { className: line.stream },
                         element('span', { className: 'stream' }, say(line.stream === 'out' ? 'streamOut' : 'streamErr')),
                         element('span', { className: 'tool', lang: 'ja' }, line.text),
                         meaning === null ? null : element('span', { className: 'meaning' }, `(${meaning})`));
    item.dataset.stream = line.stream;
    return item;
  }));
  return element('details', { className: 'tool-lines' },
                 element('summary', {}, say('linesHeading', result.lines.length)),
                 result.lines.length > 0 ? list : element('p', {}, say('noLines')),
                 element('p', { className: 'exit' }, say('exitStatus', result.status)));
}

// After a run the result is brought into view and takes focus, so that
// keyboard and screen-reader users land on it.
function bringResultIntoView() {
  const heading = document.getElementById('result-heading');
  heading.focus({ preventScroll: true });
  const section = document.getElementById('result');
  const box = section.getBoundingClientRect();
  if (box.top < 0 || box.bottom > innerHeight) {
    section.scrollIntoView({ block: box.height <= innerHeight ? 'nearest' : 'start' });
  }
}

// --- Picks and drops ----------------------------------------------------------

// Every pick or drop gets a number; only the latest one may show its result.
let latest = 0;
const moduleLoaded = typeof createD88cut === 'function';

async function take(file, droppedCount = 1) {
  const run = ++latest;
  const problem = (key, ...args) => {
    if (run === latest) {
      setView({ kind: 'problem', name: file.name, problem: key, args });
      bringResultIntoView();
    }
  };
  if (file.size === 0) {
    problem('empty', file.name);
    return;
  }
  if (file.size > SIZE_LIMIT) {
    problem('tooLarge', file.name, file.size);
    return;
  }
  setView({ kind: 'busy', name: file.name });
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    problem('unreadable', file.name);
    return;
  }
  if (run !== latest) {
    return;  // a later pick or drop took over
  }
  let result;
  try {
    result = await cut(bytes);
  } catch {
    problem('moduleFailed');
    return;
  }
  if (run === latest) {
    finished(file.name, result, droppedCount);
    bringResultIntoView();
  }
}

const input = document.getElementById('file');
input.addEventListener('change', () => {
  const [file] = input.files;
  // Emptied at once, so that picking the same file again is a change too.
  input.value = '';
  if (file) {
    take(file);
  }
});

// A folder dropped arrives as a file that cannot be read; its entry tells.
function takeDropped(transfer) {
  const items = [...transfer.items].filter((item) => item.kind === 'file');
  const file = items.length > 0 ? items[0].getAsFile() : null;
  if (file === null) {
    ++latest;
    setView({ kind: 'problem', problem: 'notAFile', args: [] });
    bringResultIntoView();
    return;
  }
  const entry = typeof items[0].webkitGetAsEntry === 'function' ? items[0].webkitGetAsEntry() : null;
  if (entry && entry.isDirectory) {
    ++latest;
    setView({ kind: 'problem', name: file.name, problem: 'folder', args: [file.name] });
    bringResultIntoView();
    return;
  }
  take(file, items.length);
}

const drop = document.getElementById('drop');
for (const type of ['dragenter', 'dragover']) {
  document.addEventListener(type, (event) => {
    event.preventDefault();  // without it the browser would open the file itself
    event.dataTransfer.dropEffect = 'copy';
    drop.classList.add('over');
  });
}
document.addEventListener('dragleave', (event) => {
  if (event.relatedTarget === null) {
    drop.classList.remove('over');
  }
});
document.addEventListener('drop', (event) => {
  event.preventDefault();
  drop.classList.remove('over');
  takeDropped(event.dataTransfer);
});

for (const button of document.querySelectorAll('[data-language]')) {
  button.addEventListener('click', () => {
    language = button.dataset.language;
    try {
      localStorage.setItem(LANGUAGE_KEY, language);
    } catch {
      // Not remembered where storage is refused; the choice still holds for this visit.
    }
    renderPage();
  });
}

if (!moduleLoaded) {
  input.disabled = true;
  view = { kind: 'problem', problem: 'noModule', args: [] };
}
renderPage();
