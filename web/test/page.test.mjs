// The web page in headless Chromium, run by node's test runner. The page is
// opened served from 127.0.0.1 and straight from disk, in a browser that
// prefers Japanese and in one that prefers English, given each fixture file
// and held to the native run: the events the page receives to the core's
// own (events.json), the lines it shows to the native tool's output, the
// zip to the files the native tool left in an empty folder, and each
// damaged file's zeros to the builder's ranges. Around that: what the page
// says, in both languages and after the switch; drops, races and bad input;
// layout at phone width and 400% zoom; the page with parts missing;
// accessibility by axe-core; and any console or page error fails the test
// it happens in.
//
//   D88CUT_PAGE=DIR D88CUT_FIXTURES=DIR D88CUT_NATIVE=DIR [D88CUT_SHOTS=DIR] node --test page.test.mjs
import assert from 'node:assert/strict';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, truncateSync, writeFileSync }
  from 'node:fs';
import { createHash } from 'node:crypto';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import {
  DESKTOP, PHONE, accessibility, addFiles, dragAndDrop, foreignWords, lastEvents, launch, openPage, pick, recordEvents,
  serve, settled, shown, startAgain,
} from './driver.mjs';
import { readZip, unzipTest } from './zip_reader.mjs';

const [pageDir, fixturesDir, nativeDir] = ['D88CUT_PAGE', 'D88CUT_FIXTURES', 'D88CUT_NATIVE'].map((name) => {
  assert.ok(process.env[name], `${name} names no folder`);
  return resolve(process.env[name]);
});
const shotsDir = process.env.D88CUT_SHOTS && resolve(process.env.D88CUT_SHOTS);
// The command line run on a set of cases in turn in one folder: their names, and what it left.
const nativeSetDir = resolve(process.env.D88CUT_NATIVE_SET || '');
const MEGABYTE = 1024 * 1024;
const SIZE_LIMIT = 256 * MEGABYTE;  // the page's own limit
const LARGE_SIZE = 200 * MEGABYTE;  // long enough to lose any race against a small file
const BROWSERS = { ja: 'ja,en', en: 'en-US,en' };

const shiftJis = new TextDecoder('shift_jis');
const scratch = mkdtempSync(join(tmpdir(), 'd88cut-web-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

function readCase(name) {
  const at = join(fixturesDir, name);
  const native = join(nativeDir, name);
  const files = new Map(readdirSync(join(native, 'files')).sort()
    .map((file) => [file, readFileSync(join(native, 'files', file))]));
  const zerosPath = join(at, 'zeros.json');
  return {
    name,
    input: join(at, 'input.d88'),
    events: JSON.parse(readFileSync(join(at, 'events.json'), 'utf8')),
    zeros: existsSync(zerosPath) ? JSON.parse(readFileSync(zerosPath, 'utf8')) : null,
    status: Number(readFileSync(join(native, 'status'), 'utf8')),
    out: shiftJis.decode(readFileSync(join(native, 'stdout'))),
    err: shiftJis.decode(readFileSync(join(native, 'stderr'))),
    files,
  };
}
const cases = readFileSync(join(fixturesDir, 'cases.txt'), 'utf8').split('\n').filter(Boolean).map(readCase);
const byName = Object.fromEntries(cases.map((c) => [c.name, c]));

// What the page must say for a case, by language: the summary line, and
// the words beside named files (image index, file name).
const WHOLE = { summary: { en: /^Every file was read whole\.$/, ja: /^すべてのファイルを欠けなく読めました。$/ } };
// Japanese counters stay with their number: a no-break space between.
const NOT_D88 = { notD88: true };
const SAYS = {
  'damaged-backup-a': {
    summary: { en: /^1 file has zeros where its sectors could not be read\.$/, ja: /^1\u00a0個のファイルに、セクターを読めなかった/ },
    files: {
      // With the sector the zeros should have come from, once the core names each piece's.
      'MUS02': (events) => (events.some((e) => e.type === 'piece') ? {
        en: /^1,536\u00a0bytes, of which 256 are zeros \(bytes 1,024–1,279 \(track\u00a078, sector\u00a03: absent\)\)$/,
        ja: /^1,536\u00a0バイト、うち 256\u00a0バイトが 0（1,024〜1,279\u00a0バイト目（トラック\u00a078、セクター\u00a03：ありません））$/,
      } : {
        en: /^1,536\u00a0bytes, of which 256 are zeros \(bytes 1,024–1,279: a sector is missing\)$/,
        ja: /^1,536\u00a0バイト、うち 256\u00a0バイトが 0（1,024〜1,279\u00a0バイト目：セクターがありません）$/,
      }),
      'MUS01': { en: /^1,792\u00a0bytes, whole$/, ja: /^1,792\u00a0バイト、欠けなし$/ },
      'MUS03': { en: /^2,048\u00a0bytes, whole$/, ja: /^2,048\u00a0バイト、欠けなし$/ },
    },
  },
  'damaged-backup-a-driver': {
    summary: { en: /^1 file has zeros/, ja: /^1\u00a0個のファイルに/ },
    files: { DRIVER: { en: /^4,096\u00a0bytes, of which [\d,]+ are zeros/, ja: /^4,096\u00a0バイト、うち [\d,]+\u00a0バイトが 0/ },
             MUS00: { en: /whole$/, ja: /欠けなし$/ } },
  },
  'damaged-disk': {
    summary: { en: /^1 file has zeros .* 2 files were not written\.$/, ja: /^1\u00a0個のファイルに.*2\u00a0個のファイルは書き出していません。$/ },
    notWritten: { MUS05: { en: /nothing of it could be read/, ja: /何も読めませんでした/ } },
  },
  'damaged-then-whole': {
    summary: { en: /^1 file has zeros/, ja: /^1\u00a0個のファイルに/ },
    files: { MUS02: { en: /zeros.*; a later copy, from image\u00a02, is the one in the zip$/, ja: /後のイメージ\u00a02 のものです$/ } },
  },
  'cut-short': { summary: { en: /shorter than its own headers say: perhaps its download did not finish/,
                            ja: /ヘッダーに書かれた大きさより短く.*ダウンロードが途中で終わった/ } },
  // An image whose header claims gigabytes more than the file holds: all it
  // holds is read, and the file is still told to be shorter than it says.
  'size-2gib-further': { summary: { en: /^The file is shorter than its own headers say/, ja: /ヘッダーに書かれた大きさより短く/ } },
  'size-3gib-further': { summary: { en: /^The file is shorter than its own headers say/, ja: /ヘッダーに書かれた大きさより短く/ } },
  'not-d88': { ...NOT_D88, summary: { en: /^This is not a D88 file: nothing in it looks like a disk image/, ja: /^これは D88 ファイルではありません。/ } },
  'random-bytes': { ...NOT_D88, summary: { en: /^This is not a D88 file/, ja: /^これは D88 ファイルではありません。/ } },
  // Not "not a D88 file": which image stopped the run, and why.
  // Why and how many were not examined, once the core says.
  'blank-first-image': { summary: (events) => (events.some((e) => e.type === 'unsupportedFormat' && e.why) ? {
    en: /^Image\u00a01 of this D88 file has no usable format track \(track 2\): its track table has no entry for it, so the run stopped there: 4 images after it were not examined\. Nothing was cut\.$/,
    ja: /^この D88 ファイルのイメージ\u00a01 には使えるフォーマットトラック（トラック 2）がないため（トラックテーブルにその項目がありません）、そこで処理を止めました。それより後の 4\u00a0枚のイメージは調べていません。何も切り出していません。$/,
  } : {
    en: /^Image\u00a01 of this D88 file has no usable format track \(track 2\), so the run stopped there: the images after it were not examined\. Nothing was cut\.$/,
    ja: /^この D88 ファイルのイメージ\u00a01 には使えるフォーマットトラック（トラック 2）がないため、そこで処理を止めました。それより後のイメージは調べていません。何も切り出していません。$/,
  }) },
  'random-bytes': { summary: { en: /^This is not a D88 file/, ja: /^これは D88 ファイルではありません。/ } },
  'zip-file': { ...NOT_D88, summary: { en: /^This is a zip file, not a D88 file\. Unpack it first/, ja: /^これは ZIP ファイルで、.*先に展開して/ } },
  'unknown-image': { summary: { en: /^This D88 file holds no known disk, so nothing was cut\.$/, ja: /^この D88 ファイルには既知のディスクがないため/ } },
  'seventy-images': {
    // A side warning, beside the file's being whole.
    summary: { en: /^The file holds more than 64 images; only the first 64 were examined\. Every file was read whole\.$/,
               ja: /^ファイルには 64\u00a0枚を超えるイメージがあります。調べたのは先頭の 64\u00a0枚だけです。すべてのファイルを欠けなく読めました。$/ },
    disks: { en: /^This file holds 64 known disks: Original disk\u00a0A \(16\), /, ja: /^このファイルには既知のディスクが 64\u00a0枚入っています：Original 形式のディスク\u00a0A（16\u00a0枚）、/ },
  },
  'sixty-four-disks': {
    ...WHOLE,
    disks: { en: /^This file holds 64 known disks: Original disk\u00a0A \(16\), Original disk\u00a0B \(16\), Backup disk\u00a0A \(16\), and Backup disk\u00a0B \(16\)\.$/,
             ja: /^このファイルには既知のディスクが 64\u00a0枚入っています：Original 形式のディスク\u00a0A（16\u00a0枚）、Original 形式のディスク\u00a0B（16\u00a0枚）、/ },
  },
  'original-then-backup': {
    ...WHOLE,
    // Each kind once: told without a count.
    disks: { en: /^This file holds 2 known disks: Original disk\u00a0A and Backup disk\u00a0A\.$/,
             ja: /^このファイルには既知のディスクが 2\u00a0枚入っています：Original 形式のディスク\u00a0A、Backup 形式のディスク\u00a0A。$/ },
    files: { MUS00: { en: /^1,792\u00a0bytes, whole; a later copy, from image\u00a02, is the one in the zip$/, ja: /欠けなし。ZIP に入っているのは、後のイメージ\u00a02 のものです$/ } },
  },
};
// A disk cut whole from sectors the image marks: told so, beside "whole".
for (const mark of ['deleted-data', 'id-crc-error', 'data-crc-error', 'no-data', 'no-address-mark', 'no-data-mark',
                    'other-status', 'deleted', 'id-twice-differing']) {
  SAYS[`mark-${mark}`] = { summary: {
    en: /^1 file was cut from sectors the image marks \(as not read right, deleted or stored twice\)\. Every file was read whole\.$/,
    ja: /^1\u00a0個のファイルは、イメージが印（正しく読めなかった、削除された、同じ ID が複数ある）を付けたセクターから切り出しました。すべてのファイルを欠けなく読めました。$/,
  } };
}
// A sector short of its size where no file's bytes lay: status 2, every file whole.
SAYS['damage-original-a-the-track-10-sector-holds-6-000-bytes'] = { summary: {
  en: /^A sector the tool reads is shorter than its size says, but no file’s bytes lay in the part it lacks\. Every file was read whole\.$/,
  ja: /^ツールが読むセクターの 1 つが本来の大きさより短く.*足りない部分にファイルのバイトはありませんでした。すべてのファイルを欠けなく読めました。$/,
} };
// What must never be said where the file is no D88 file at all, in the
// summary or beside the tool's lines: a stop, or a word of tracks.
const NEVER = { en: /track|offered above/i, ja: /トラック|上にあります/ };
// The cases whose words need an event the core reports only once it tells
// exactly: until it does, their tests are marked to do.
const NEEDS = {
  'damaged-backup-a': 'leftAsZeros', 'damaged-backup-a-driver': 'leftAsZeros', 'damaged-disk': 'leftAsZeros',
  'damaged-then-whole': 'leftAsZeros', 'cut-short': 'imageCutShort', 'seventy-images': 'imagesNotExamined',
};
// A word that depends on what the core tells of the case: given its events.
const wordFor = (word, c) => (typeof word === 'function' ? word(c.events) : word);
const todoFor = (c) => (NEEDS[c.name] && !c.events.some((e) => e.type === NEEDS[c.name]) ?
  `the core does not report ${NEEDS[c.name]} yet` : false);

const sizeWords = (language, size) => (language === 'ja' ? `${size.toLocaleString('en')}\u00a0バイト` :
  `${size.toLocaleString('en')}\u00a0bytes`);
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
// A download's own name for a screen reader: the file, its image and its disk.
const labelFor = (language, name, e, d88 = null) => (language === 'ja' ?
  `${name}、イメージ ${e.image + 1}、${e.format} 形式のディスク ${e.disk}${d88 === null ? '' : `、「${d88}」から`}` :
  `${name}, image ${e.image + 1}, ${e.format} ${e.disk}${d88 === null ? '' : `, from ${d88}`}`);
const zipNameFor = (path) => `${path.split('/').pop().replace(/\.[^.]*$/, '')}.zip`;
const plainEvents = (events) => events.map(({ bytes, ...rest }) => rest);

// The page against the native run, in its language; the problems found.
function compare(c, got, events, language, inputPath = c.input) {
  const problems = [];
  const expect = (ok, what) => ok || problems.push(what);
  if (got.view !== 'done') {
    return [`the page shows "${got.view}": ${got.plainText}`];
  }
  expect(JSON.stringify(plainEvents(events)) === JSON.stringify(c.events),
         `the page received ${JSON.stringify(events)}; the core reports ${JSON.stringify(c.events)}`);
  const printed = (stream) => got.lines.filter((l) => l.stream === stream).map((l) => `${l.text}\n`).join('');
  expect(printed('out') === c.out, `standard output ${JSON.stringify(printed('out'))}, native ${JSON.stringify(c.out)}`);
  expect(printed('err') === c.err, `standard error ${JSON.stringify(printed('err'))}, native ${JSON.stringify(c.err)}`);
  expect(got.exit.includes(` ${c.status}`), `exit status told as "${got.exit}", native ${c.status}`);
  expect(!/standard (output|error)|exit status|標準出力|標準エラー|終了ステータス/i.test(got.plainText),
         `console words outside the tool's lines: ${got.plainText}`);
  if (language === 'en') {
    for (const line of got.lines.filter((l) => /[^\x00-\x7f]/.test(l.text))) {
      expect(line.meaning !== '', `no English meaning beside "${line.text}"`);
    }
  }
  expect(got.focused, 'the result heading does not have focus');
  expect(got.busy === null, `aria-busy="${got.busy}" after the run`);
  expect(got.sideways <= 0, `the page scrolls ${got.sideways} px sideways`);

  // The words.
  const says = SAYS[c.name] || (c.status === 0 && c.files.size > 0 ? WHOLE : {});
  if (says.summary) {
    const summary = wordFor(says.summary, c)[language];
    expect(summary.test(got.summary), `the summary says "${got.summary}", not ${summary}`);
  }
  if (says.disks) {
    expect(got.said.some((s) => says.disks[language].test(s)), `nothing says ${says.disks[language]}: ${got.said}`);
  }
  if (says.notD88) {
    for (const said of [got.plainText, ...got.lines.map((l) => l.meaning)]) {
      expect(!NEVER[language].test(said), `it says ${NEVER[language]}: ${said}`);
    }
  }

  // One part per known disk, in the order examined, each with its own files.
  const known = c.events.filter((e) => e.type === 'examined' && e.format !== null);
  expect(JSON.stringify(got.disks.map((d) => d.image)) === JSON.stringify(known.map((e) => e.image)),
         `parts for images ${got.disks.map((d) => d.image)}; the core examined known disks at ${known.map((e) => e.image)}`);
  const labels = got.disks.flatMap((d) => d.files.map((f) => f.label));
  expect(new Set(labels).size === labels.length, `downloads share a name for a screen reader: ${labels}`);
  for (const disk of got.disks) {
    const examined = known.find((e) => e.image === disk.image);
    for (const file of disk.files) {
      expect(file.link === file.name && file.saveAs === file.name, `the link for ${file.name} reads "${file.link}"`);
      expect(!examined || file.label === labelFor(language, file.name, examined), `${file.name} is named "${file.label}"`);
      expect(file.sha.endsWith(sha256(file.bytes)), `${file.name} of image ${disk.image + 1} has SHA-256 "${file.sha}"`);
      expect(file.what.startsWith(sizeWords(language, file.bytes.length)), `${file.name} is told as "${file.what}"`);
      const whole = language === 'ja' ? /欠けなし/ : /whole/;
      expect(whole.test(file.what) === (file.zeros === ''), `${file.name} of image ${disk.image + 1}: "${file.what}", zeros "${file.zeros}"`);
      const zeroCount = file.zeros.split(' ').filter(Boolean).map((r) => r.split('-').map(Number))
        .reduce((sum, [from, to]) => sum + to - from, 0);
      expect(zeroCount === 0 || file.what.includes(language === 'ja' ? `うち ${sizeWords('ja', zeroCount)}が 0` :
        `of which ${zeroCount.toLocaleString('en')} are zeros`), `${file.name}: "${file.what}" for ${zeroCount} zeros`);
      for (const range of file.zeros.split(' ').filter(Boolean)) {
        const [from, to] = range.split('-').map(Number);
        expect(file.bytes.subarray(from, to).every((b) => b === 0), `${file.name}: bytes ${range} are not zeros`);
      }
      const pattern = wordFor(says.files?.[file.name], c)?.[language];
      if (pattern && disk === got.disks[0]) {
        expect(pattern.test(file.what), `${file.name} is told as "${file.what}", not ${pattern}`);
      }
    }
    for (const missing of disk.notWritten) {
      const pattern = says.notWritten?.[missing.name]?.[language];
      expect(!pattern || pattern.test(missing.what), `${missing.name} not written, told as "${missing.what}"`);
    }
  }
  // The zeros the damage left, from the builder.
  for (const [image, files] of Object.entries(c.zeros || {})) {
    const disk = got.disks.find((d) => d.image === Number(image));
    for (const file of disk?.files || []) {
      const want = (files[file.name] || []).map(([from, to]) => `${from}-${to}`).join(' ');
      expect(file.zeros === want, `${file.name} of image ${Number(image) + 1} marked zeros "${file.zeros}", the builder "${want}"`);
    }
  }

  // The zip: what the command line left in an empty folder, each name's
  // last copy also offered in its disk's part.
  const names = [...c.files.keys()];
  if (names.length === 0) {
    expect(got.zip === null, 'a zip is offered for no files');
    return problems;
  }
  if (got.zip === null) {
    return [...problems, 'no zip offered'];
  }
  expect(got.zip.name === zipNameFor(inputPath), `the zip is named ${got.zip.name}, expected ${zipNameFor(inputPath)}`);
  expect(got.zip.what.includes(sizeWords(language, got.zip.bytes.length)), `the zip is told as "${got.zip.what}"`);
  // Which copy stands is said only where the run had more than one disk.
  const whichStands = language === 'ja' ? '最後にその名前に残るもの' : 'the copy that stands at each name';
  expect(got.zip.what.includes(whichStands) === (got.disks.length > 1),
         `the zip is told as "${got.zip.what}" for ${got.disks.length} disks`);
  expect(got.firstInView, 'the first download is not in view after the run');
  const keptImage = new Map(c.events.filter((e) => e.type === 'kept').map((e) => [e.name, e.image]));
  try {
    const entries = readZip(got.zip.bytes);
    expect([...entries.keys()].join(' ') === names.join(' '), `the zip holds ${[...entries.keys()]}; native ${names}`);
    for (const [name, bytes] of c.files) {
      expect(Buffer.compare(entries.get(name) ?? Buffer.alloc(0), bytes) === 0, `${name} in the zip differs`);
      // The copy the core says stands (by its image, where it names one), else the last.
      const image = keptImage.get(name);
      const last = got.disks.filter((d) => image === undefined || d.image === image).flatMap((d) => d.files)
        .filter((f) => f.name === name).at(-1);
      expect(last && Buffer.compare(last.bytes, bytes) === 0, `the ${name} offered as standing is not the one left`);
    }
  } catch (error) {
    problems.push(error.message);
  }
  return problems;
}

// A set of cases cut in turn, against the command line run on them in turn
// in one folder: each file its own part, held to its own native run's
// lines; one summary first; one zip of what stands in the folder.
const setCases = readFileSync(join(nativeSetDir, 'names'), 'utf8').split('\n').filter(Boolean).map((n) => byName[n]);
const setFolder = new Map(readdirSync(join(nativeSetDir, 'files')).sort()
  .map((file) => [file, readFileSync(join(nativeSetDir, 'files', file))]));
const setInputs = setCases.map((c, i) => join(scratch, `set-${i + 1}-${c.name}.d88`));
setCases.forEach((c, i) => cpSync(c.input, setInputs[i]));
const baseName = (path) => path.split('/').pop();

function compareSet(got, language) {
  const problems = [];
  const expect = (ok, what) => ok || problems.push(what);
  if (got.view !== 'done') {
    return [`the page shows "${got.view}": ${got.plainText}`];
  }
  const names = setInputs.map(baseName);
  expect(JSON.stringify(got.sections.map((section) => section.name)) === JSON.stringify(names),
         `parts for ${got.sections.map((section) => section.name)}, not ${names}`);
  const summary = language === 'ja' ?
    new RegExp(`^2\u00a0個のファイルを、.*選んだ順に切り出しました。下の ${names[1].replace('.', '\\.')} の部分を見てください。$`) :
    new RegExp(`^2 files, cut in the order given, .* in one folder\\. Look at the part of ${names[1].replace('.', '\\.')} below\\.$`);
  expect(summary.test(got.summary), `the set's summary says "${got.summary}", not ${summary}`);
  setCases.forEach((c, run) => {
    const says = SAYS[c.name] || WHOLE;
    expect(wordFor(says.summary, c)[language].test(got.sections[run]?.summary),
           `${names[run]}'s part says "${got.sections[run]?.summary}"`);
    const known = c.events.filter((e) => e.type === 'examined' && e.format !== null);
    const disks = got.disks.filter((d) => d.file === run);
    expect(JSON.stringify(disks.map((d) => d.image)) === JSON.stringify(known.map((e) => e.image)),
           `${names[run]}'s part has images ${disks.map((d) => d.image)}`);
    const lines = got.lines.filter((l) => l.file === run);
    for (const [stream, want] of [['out', c.out], ['err', c.err]]) {
      const printed = lines.filter((l) => l.stream === stream).map((l) => `${l.text}\n`).join('');
      expect(printed === want, `${names[run]}'s ${stream}: ${JSON.stringify(printed)}, native ${JSON.stringify(want)}`);
    }
    for (const disk of disks) {
      const e = known.find((k) => k.image === disk.image);
      for (const file of disk.files) {
        expect(file.label === labelFor(language, file.name, e, names[run]), `${file.name} is named "${file.label}"`);
        expect(file.sha.endsWith(sha256(file.bytes)), `${file.name}: SHA-256 "${file.sha}"`);
      }
    }
  });
  // What the second file put at a name, the first file's last copy of it says.
  const keptLater = new Set(setCases[1].events.filter((e) => e.type === 'kept').map((e) => e.name));
  for (const name of keptLater) {
    const last = got.disks.filter((d) => d.file === 0).flatMap((d) => d.files).filter((f) => f.name === name).at(-1);
    const later = language === 'ja' ? `後の「${names[1]}」のイメージ` : `of ${names[1]}, is the one in the zip`;
    expect(!last || last.what.includes(later), `${names[0]}'s last ${name} is told as "${last?.what}"`);
  }
  if (got.zip === null) {
    return [...problems, 'no zip offered'];
  }
  const entries = readZip(got.zip.bytes);
  expect([...entries.keys()].join(' ') === [...setFolder.keys()].join(' '),
         `the zip holds ${[...entries.keys()]}; the folder ${[...setFolder.keys()]}`);
  for (const [name, bytes] of setFolder) {
    expect(Buffer.compare(entries.get(name) ?? Buffer.alloc(0), bytes) === 0, `${name} in the zip differs from the folder's`);
  }
  return problems;
}

async function cutAndCompare(page, c, language, path = c.input) {
  await recordEvents(page);
  await pick(page, path);
  const got = await shown(page);
  return { got, problems: compare(c, got, await lastEvents(page), language, path) };
}

function noErrors(page) {
  assert.deepEqual(page.errors.splice(0), []);
}

// Inputs made here: names of their own, and bad ones.
const disksFile = join(scratch, 'disks.d88');
cpSync(byName['several-disks'].input, disksFile);
const dotted = join(scratch, 'my.disks.v2.d88');
cpSync(byName.original_a.input, dotted);
const longName = join(scratch, `${'disk-image-of-the-set-'.repeat(4)}${'x'.repeat(8)}.d88`);
cpSync(byName['damaged-backup-a'].input, longName);
const large = join(scratch, 'large.d88');
writeFileSync(large, '');
truncateSync(large, LARGE_SIZE);  // zeros, without writing them
const tooLarge = join(scratch, 'too-large.d88');
writeFileSync(tooLarge, '');
truncateSync(tooLarge, SIZE_LIMIT + 1);
const empty = join(scratch, 'empty.d88');
writeFileSync(empty, '');
const folder = join(scratch, 'a folder.d88');
mkdirSync(folder);
const noModuleDir = join(scratch, 'no-module');
cpSync(pageDir, noModuleDir, { recursive: true });
rmSync(join(noModuleDir, 'd88cut.js'));
const aloneDir = join(scratch, 'alone');
mkdirSync(aloneDir);
cpSync(join(pageDir, 'index.html'), join(aloneDir, 'index.html'));

const server = await serve(pageDir);
after(() => server.stop());
const served = `http://127.0.0.1:${server.port}/index.html`;
const fromDisk = pathToFileURL(join(pageDir, 'index.html')).href;

for (const language of ['en', 'ja']) {
  describe(`a browser preferring ${language}`, () => {
    let browser;
    before(async () => {
      browser = await launch(BROWSERS[language]);
    });
    after(() => browser.close());

    // Every case on a desktop, served and from disk, and on a phone.
    for (const [mode, url, viewport] of [['served', served, DESKTOP], ['from disk', fromDisk, DESKTOP],
                                         ['on a phone', served, PHONE]]) {
      describe(mode, () => {
        let page;
        const foreign = [];
        before(async () => {
          page = await openPage(browser, url, { viewport });
          const origin = url === served ? `http://127.0.0.1:${server.port}/` : pathToFileURL(pageDir).href;
          page.on('request', (request) => {
            if (!request.url().startsWith(origin) && !/^(blob|data):/.test(request.url())) {
              foreign.push(request.url());
            }
          });
        });
        after(() => page.context().close());

        test(`opens in ${language}, with no accessibility violation`, async () => {
          assert.equal(await page.evaluate(() => document.documentElement.lang), language);
          assert.deepEqual(await foreignWords(page, language), []);
          assert.deepEqual(await accessibility(page), []);
          noErrors(page);
        });

        for (const c of cases) {
          test(c.name, { todo: todoFor(c) }, async () => {
            const { problems } = await cutAndCompare(page, c, language);
            assert.deepEqual(problems, []);
            noErrors(page);
          });
        }

        test('after a run, no accessibility violation, the tool lines shut and open', async () => {
          await pick(page, byName['damaged-disk'].input);
          assert.deepEqual(await foreignWords(page, language), []);
          assert.deepEqual(await accessibility(page), []);
          await page.locator('.tool-lines summary').click();
          assert.deepEqual(await accessibility(page), []);
          noErrors(page);
        });

        test('a zip named from a name with several dots', async () => {
          const { got } = await cutAndCompare(page, byName.original_a, language, dotted);
          assert.equal(got.zip.name, 'my.disks.v2.zip');
        });

        test('drops: a file, a folder, two files', async () => {
          let { problems } = { problems: [] };
          await recordEvents(page);
          await dragAndDrop(page, [byName.original_a.input]);
          problems = compare(byName.original_a, await shown(page), await lastEvents(page), language);
          assert.deepEqual(problems, []);

          await dragAndDrop(page, [folder]);
          let got = await shown(page);
          assert.equal(got.view, 'problem');
          assert.match(got.plainText, language === 'ja' ? /「a folder\.d88」はフォルダーです/ : /a folder\.d88 is a folder/);

          // Several dropped at once are all taken, as one set.
          await dragAndDrop(page, [disksFile, byName.original_b.input]);
          got = await shown(page);
          assert.deepEqual(got.sections.map((section) => section.name), ['disks.d88', 'input.d88']);
          noErrors(page);
        });

        test('a set of two, picked together, dropped together or added later: one result, one zip as the command ' +
             'line leaves in one folder', async () => {
          for (const [how, take] of [
            ['picked together', async () => {
              await startAgain(page);
              await addFiles(page, setInputs);
            }],
            ['dropped together', () => dragAndDrop(page, setInputs)],
            ['added later', async () => {
              await startAgain(page);
              await addFiles(page, setInputs.slice(0, 1));
              await addFiles(page, setInputs.slice(1));
            }]]) {
            await take();
            assert.deepEqual(compareSet(await shown(page), language), [], how);
          }
          noErrors(page);
        });

        test('the same file twice, busy in words at once; bad input; still cuts after', async () => {
          const c = byName.backup_b;
          await pick(page, c.input);
          await pick(page, c.input);
          const got = await shown(page);
          assert.deepEqual(compare(c, got, await lastEvents(page), language), []);
          assert.equal(got.busyAtPick?.busy, 'true');
          assert.notEqual(got.busyAtPick.text, '');
          for (const [path, says] of [[empty, { en: /empty\.d88 is empty/, ja: /「empty\.d88」は空なので/ }],
                                      [tooLarge, { en: /too-large\.d88 is 268,435,457\u00a0bytes, larger than the 256\u00a0MiB/,
                                                   ja: /「too-large\.d88」は 268,435,457\u00a0バイトあり、このページで読める 256\u00a0MiB/ }]]) {
            await pick(page, path);
            const bad = await shown(page);
            assert.equal(bad.view, 'problem');
            assert.match(bad.plainText, says[language]);
            assert.ok(bad.focused);
          }
          await pick(page, byName.original_b.input);
          assert.deepEqual(compare(byName.original_b, await shown(page), await lastEvents(page), language), []);
          noErrors(page);
        });

        test('a file changed after it was chosen gets a message', async () => {
          const changing = join(scratch, `changing-${language}-${mode.replace(/\W/g, '-')}.d88`);
          cpSync(byName.original_a.input, changing);
          const before = Number(await page.evaluate(() => document.getElementById('result').dataset.picks));
          // The page's read is held until the file has changed under it, which the browser then refuses.
          await page.evaluate(() => {
            const real = File.prototype.arrayBuffer;
            File.prototype.arrayBuffer = function held() {
              File.prototype.arrayBuffer = real;
              return new Promise((resolveRead) => {
                window.releaseRead = () => resolveRead(real.call(this));
              });
            };
          });
          await startAgain(page);
          await page.setInputFiles('#file', changing);
          await page.waitForFunction(() => typeof window.releaseRead === 'function');
          writeFileSync(changing, 'changed');
          await page.evaluate(() => window.releaseRead());
          await settled(page, before);
          const got = await shown(page);
          assert.equal(got.view, 'problem');
          assert.match(got.plainText, language === 'ja' ? /を読めませんでした。選んだ後に移動・変更・削除/ :
            /could not be read\. It may have been moved, changed or deleted/);
          assert.deepEqual(page.errors.splice(0).filter((e) => !/ERR_UPLOAD_FILE_CHANGED|NotReadable/.test(e)), []);
        });

        test('a large file then a small one at once: the small one\'s result stays', async () => {
          const small = byName.original_b;
          await pick(page, large, small.input);
          const got = await shown(page);
          assert.deepEqual(compare(small, got, await lastEvents(page), language), []);
          noErrors(page);
        });

        test('an earlier pick that fails after a later one is shown changes nothing', async () => {
          const small = byName.original_b;
          const before = Number(await page.evaluate(() => document.getElementById('result').dataset.picks));
          // The first run's module is held back until the test lets it fail.
          await page.evaluate(() => {
            const real = window.createD88cut;
            window.createD88cut = (options) => {
              window.createD88cut = real;
              return new Promise((_, reject) => {
                window.failHeldRun = () => reject(new Error('held run fails'));
              });
            };
          });
          await startAgain(page);
          await page.setInputFiles('#file', byName.original_a.input);
          await page.waitForFunction(() => typeof window.failHeldRun === 'function');
          await startAgain(page);
          await page.setInputFiles('#file', small.input);
          await page.waitForFunction((want) => document.getElementById('result').dataset.view === 'done' &&
            Number(document.getElementById('result').dataset.picks) >= want, before + 2);
          await page.evaluate(() => window.failHeldRun());
          await settled(page, before, 2);
          const got = await shown(page);
          assert.equal(got.view, 'done');
          assert.deepEqual(compare(small, got, await lastEvents(page), language), []);
          noErrors(page);
        });

        if (mode === 'served') {
          test('disks.d88 saved as disks.zip and its first file, the zip read back strictly', async () => {
            await pick(page, disksFile);
            const c = byName['several-disks'];
            const [firstName, firstBytes] = [...c.files][0];
            const saved = [];
            for (const [link, name] of [[page.locator('ul.zip a'), 'disks.zip'],
                                        [page.locator(`section.disk li[data-name="${firstName}"] a`).last(), firstName]]) {
              const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
              assert.equal(download.suggestedFilename(), name);
              const path = join(scratch, `saved-${name}`);
              await download.saveAs(path);
              saved.push(path);
            }
            assert.deepEqual(unzipTest(saved[0]), []);
            assert.deepEqual(readZip(readFileSync(saved[0])).get(firstName), firstBytes);
            assert.deepEqual(readFileSync(saved[1]), firstBytes);
            noErrors(page);
          });
        }

        test('no request beyond the page', () => {
          assert.deepEqual(foreign, []);
        });
      });
    }

    test('the switch of language rebuilds every word, and is remembered', async () => {
      const other = language === 'ja' ? 'en' : 'ja';
      const page = await openPage(browser, served);
      await pick(page, byName['damaged-backup-a'].input);
      await page.locator(`[data-language="${other}"]`).click();
      assert.deepEqual(await foreignWords(page, other), []);
      const got = await shown(page);
      for (const file of got.disks[0].files) {
        assert.ok(file.what.startsWith(sizeWords(other, file.bytes.length)), `${file.name}: "${file.what}"`);
      }
      assert.ok(got.lines.every((l) => l.label === (other === 'ja' ? (l.stream === 'out' ? '標準出力' : '標準エラー出力') :
        (l.stream === 'out' ? 'standard output' : 'standard error'))));
      await page.reload();
      assert.equal(await page.evaluate(() => document.documentElement.lang), other);
      assert.equal(await page.locator(`[data-language="${other}"]`).getAttribute('aria-pressed'), 'true');
      noErrors(page);
      await page.context().close();
    });

    // A word made once at load and not again would stay in the first language.
    test('after a switch, the page says every word as a page opened in that language does', async () => {
      const other = language === 'ja' ? 'en' : 'ja';
      const words = (page) => page.evaluate(() => ({
        lang: document.documentElement.lang,
        title: document.title,
        text: document.body.innerText,
        labels: [...document.querySelectorAll('*')].flatMap((node) => ['aria-label', 'title', 'alt', 'placeholder']
          .map((name) => node.getAttribute(name)).filter((value) => value !== null)),
      }));
      const page = await openPage(browser, served);
      await page.locator(`[data-language="${other}"]`).click();
      const switched = await words(page);
      await page.reload();
      assert.deepEqual(await words(page), switched);
      noErrors(page);
      await page.context().close();
    });

    // The drop area is a hint: a file let go anywhere on the page is the
    // page's, never opened by the browser in its place.
    test('a drag and a drop outside the drop area are the page\'s', async () => {
      const page = await openPage(browser, served);
      const prevented = await page.evaluate(() => ['dragenter', 'dragover', 'drop'].map((type) => {
        const event = new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: new DataTransfer() });
        document.querySelector('h1').dispatchEvent(event);
        return event.defaultPrevented;
      }));
      assert.deepEqual(prevented, [true, true, true]);
      await page.context().close();
    });

    test('without its module the page says so', async () => {
      const page = await openPage(browser, pathToFileURL(join(noModuleDir, 'index.html')).href);
      assert.match(await page.locator('#result').textContent(),
                   language === 'ja' ? /「d88cut\.js」）を読み込めなかった/ : /program \(d88cut\.js\) could not be loaded/);
      assert.ok(await page.locator('#file').isDisabled());
      // The missing script's own load error is the one error expected here.
      assert.deepEqual(page.errors.filter((e) => !/ERR_FILE_NOT_FOUND.*d88cut\.js/.test(e)), []);
      await page.context().close();
    });

    test('no sideways scroll with a 100-character name, at 390 px and at 400% zoom', async () => {
      for (const options of [{ viewport: PHONE }, { viewport: { width: 320, height: 200 }, deviceScaleFactor: 4 }]) {
        const page = await openPage(browser, served, options);
        await pick(page, longName);
        const got = await shown(page);
        assert.equal(got.view, 'done');
        assert.ok(got.sideways <= 0, `scrolls ${got.sideways} px sideways at ${options.viewport.width} px`);
        await page.locator('.tool-lines summary').click();
        assert.ok((await shown(page)).sideways <= 0, 'scrolls sideways with the tool lines open');
        noErrors(page);
        await page.context().close();
      }
    });

    test('screenshots', { skip: shotsDir ? false : 'no D88CUT_SHOTS' }, async () => {
      const shots = [['original_a', 'whole'], ['damaged-backup-a', 'missing-piece'], ['cut-short', 'cut-short'],
                     ['not-d88', 'text'], ['zip-file', 'zip'], ['random-bytes', 'random'],
                     ['seventy-images', 'seventy'], ['blank-first-image', 'blank-first-image'],
                     ['original-then-backup', 'original-then-backup'], [null, 'set-of-two']];
      for (const [size, viewport] of [['desktop', DESKTOP], ['phone', PHONE]]) {
        for (const [name, shot] of shots) {
          const page = await openPage(browser, served, { viewport });
          if (name === null) {
            await addFiles(page, setInputs);
          } else {
            await pick(page, byName[name].input);
          }
          if (shot === 'missing-piece') {
            await page.locator('.tool-lines summary').click();  // the lines beside their streams
          }
          await page.screenshot({ path: join(shotsDir, `${language}-${size}-${shot}.png`), fullPage: shot !== 'seventy' });
          await page.context().close();
        }
        const page = await openPage(browser, pathToFileURL(join(aloneDir, 'index.html')).href, { viewport });
        await page.screenshot({ path: join(shotsDir, `${language}-${size}-alone.png`) });
        await page.context().close();
      }
    });
  });
}

describe('the page with parts missing', () => {
  let browser;
  before(async () => {
    browser = await launch(BROWSERS.en);
  });
  after(() => browser.close());

  for (const [what, url, javaScript] of [
    ['index.html alone in a folder', pathToFileURL(join(aloneDir, 'index.html')).href, true],
    ['JavaScript off', served, false]]) {
    test(`${what}: says in both languages to open it from its unpacked folder`, async () => {
      const page = await openPage(browser, url, { javaScript });
      const text = await page.locator('body').innerText();
      assert.match(text, /ZIP ファイルを展開したフォルダーの中の「index\.html」/);
      assert.match(text, /Open index\.html from the folder the zip was unpacked into/);
      assert.ok(!(await page.locator('#drop').isVisible()), 'the picker shows, though nothing would take its file');
      if (javaScript) {
        assert.deepEqual(await accessibility(page), []);
      }
      await page.context().close();
    });
  }

  test('the language is the first of the browser\'s list that the page has', async () => {
    const page = await openPage(browser, 'about:blank');
    const cdp = await page.context().newCDPSession(page);
    const userAgent = await page.evaluate(() => navigator.userAgent);
    for (const [languages, want] of [['en-US,ja', 'en'], ['fr,ja,en', 'ja'], ['de', 'en'], ['ja-JP,en', 'ja']]) {
      await cdp.send('Emulation.setUserAgentOverride', { userAgent, acceptLanguage: languages });
      await page.goto(served);
      assert.deepEqual(await page.evaluate(() => navigator.languages.join(',')), languages);
      assert.equal(await page.evaluate(() => document.documentElement.lang), want, languages);
    }
    await page.context().close();
  });
});
