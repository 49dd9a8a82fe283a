// The page's scripts that need no browser, loaded as the page loads them
// (plain scripts in one global scope) and given events as the module hands
// them over: which file each zero range and each failure is told of, what
// the summary says, the zip's name and the language chosen.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import vm from 'node:vm';

function loadPage(languages = ['en'], remembered = null) {
  const context = vm.createContext({
    navigator: { languages },
    localStorage: { getItem: () => remembered, setItem: () => {} },
    Blob, TextEncoder, DataView, ArrayBuffer, Uint8Array, Uint32Array, Intl,
  });
  for (const script of ['words.js', 'zip.js', 'sha256.js', 'report.js']) {
    vm.runInContext(readFileSync(new URL(`../${script}`, import.meta.url), 'utf8'), context, { filename: script });
  }
  return vm.runInContext('({ Words, Zip, Sha256, Report })', context);
}

const { Report, Zip, Sha256, Words } = loadPage();
const D88 = new Uint8Array(688);

// Events as the module hands them over, cut files with bytes of their size.
const cut = (name, size) => ({ type: 'cutting', name, size, bytes: new Uint8Array(size) });
const examined = (image, format, disk) => ({ type: 'examined', image, format, disk });
const zeros = (name, from, to, why = 'sectorMissing') => ({ type: 'leftAsZeros', name, from, to, why });
const kept = (name) => ({ type: 'kept', name });
const finished = (status) => ({ type: 'finished', status });
// Out of the scripts' own realm, so that deep comparison sees plain values.
const plain = (value) => JSON.parse(JSON.stringify(value));
const zerosOf = (report) => plain(report.disks.map((disk) => disk.files.map((f) => `${f.name}:${f.zeros.map((z) => `${z.from}-${z.to}`)}`)));
const summaryOf = (report) => plain(Report.summary(report).map((s) => s.key));

test('a zero range is told of the file it names, not of the one cut next or before, each as the core sent it', () => {
  const report = Report.of([
    examined(0, 'Backup', 'A'),
    cut('DRIVER', 4096), kept('DRIVER'),
    { type: 'runFellShort', why: 'sectorMissing' },
    cut('MUS00', 1792), kept('MUS00'), cut('MUS01', 1792), kept('MUS01'),
    cut('MUS02', 1536), zeros('MUS02', 1024, 1280), kept('MUS02'),
    cut('MUS03', 2048), zeros('MUS03', 0, 512, 'sectorShort'), zeros('MUS03', 512, 2048), kept('MUS03'),
    finished(2),
  ], D88);
  assert.deepEqual(zerosOf(report), [['DRIVER:', 'MUS00:', 'MUS01:', 'MUS02:1024-1280', 'MUS03:0-512,512-2048']]);
  assert.deepEqual(summaryOf(report), ['withZeros']);
  assert.equal(Report.zeroBytes(report.disks[0].files[3]), 256);
});

test('a whole run is whole, and a run of several disks keeps each disk\'s own files', () => {
  const report = Report.of([
    examined(0, 'Original', 'A'), cut('MUS00', 1792), kept('MUS00'), cut('MUS01', 1792), kept('MUS01'),
    examined(1, null, null),
    examined(2, 'Backup', 'A'), cut('MUS00', 1792), zeros('MUS00', 0, 1024), kept('MUS00'),
    finished(2),
  ], D88);
  assert.deepEqual(zerosOf(report), [['MUS00:', 'MUS01:'], ['MUS00:0-1024']]);
  assert.equal(report.kept.get('MUS00'), report.disks[1].files[0]);
  assert.deepEqual(summaryOf(Report.of([examined(0, 'Original', 'B'), cut('MUS05', 256), kept('MUS05'), finished(0)],
                                       D88)), ['allWhole']);
});

test('files not written are told with their disk, and a later disk\'s copy stands', () => {
  const report = Report.of([
    examined(0, 'Original', 'B'), cut('MUS05', 256), kept('MUS05'),
    examined(1, 'Backup', 'B'), { type: 'notWritten', name: 'MUS05' }, { type: 'notWritten', name: 'MUS06' },
    finished(2),
  ], D88);
  assert.deepEqual(plain(report.disks[1].notWritten.map(({ name, why }) => ({ name, why }))),
                   [{ name: 'MUS05', why: null }, { name: 'MUS06', why: null }]);
  assert.equal(report.kept.get('MUS05'), report.disks[0].files[0]);
  assert.equal(report.kept.has('MUS06'), false);
  assert.deepEqual(summaryOf(report), ['notWrittenCount']);
});

test('the summary for files that are no D88 file, and for D88 files that stop', () => {
  const zip = Uint8Array.from([0x50, 0x4b, 0x03, 0x04, 0, 0]);
  const unsupported = (image, more = {}) => ({ type: 'unsupportedFormat', image, ...more });
  const cutShort = (image) => ({ type: 'imageCutShort', image });
  const wholeDisk = [examined(0, 'Original', 'A'), cut('DRIVER', 4096), kept('DRIVER')];
  for (const [what, events, input, want] of [
    ['text, whose sizes run past its end', [cutShort(0), unsupported(0), finished(1)], D88, ['notD88']],
    ['under a header', [finished(0)], new Uint8Array(10), ['notD88']],
    ['a zip', [unsupported(0), finished(1)], zip, ['zipFile']],
    ['a text that starts as a zip does', [cutShort(0), unsupported(0), finished(1)],
     new TextEncoder().encode('PK is not enough'), ['notD88']],
    // A blank first image fits in the file: a D88 file, stopped at image 1.
    ['a blank first image', [unsupported(0), finished(1)], D88, ['unsupportedAt', 'nothingCut']],
    ['another disk', [examined(0, null, null), finished(0)], D88, ['noKnownDisk']],
    ['cut short after a disk', [...wholeDisk, cutShort(1), finished(0)], D88, ['cutShort', 'allWhole']],
    ['more than 64', [...wholeDisk, { type: 'imagesNotExamined' }, finished(0)], D88, ['notExamined', 'allWhole']],
    ['stopped at image 2', [...wholeDisk, unsupported(1), finished(1)], D88, ['unsupportedAt', 'allWhole']],
    ['unreadable', [{ type: 'cannotOpen' }, finished(1)], D88, ['cannotOpen']],
    ['a status nothing explains', [...wholeDisk, finished(3)], D88, ['allWhole', 'unexpected']],
  ]) {
    assert.deepEqual(summaryOf(Report.of(events, input)), want, what);
  }
  // Which image stopped the run, and how many after it the core counts.
  const stopped = Report.summary(Report.of([unsupported(0, { why: 'entryZero', notExamined: 4 }), finished(1)], D88))[0];
  assert.equal(Words.say(stopped.key, ...stopped.args), 'Image\u00a01 of this D88 file has no usable format track ' +
    '(track 2): its track table has no entry for it, so the run stopped there: 4 images after it were not examined.');
});

test('a set cut in turn: at each name the copy of the last run that kept one, a run that kept none leaves it be', () => {
  const first = Report.of([examined(0, 'Original', 'A'), cut('DRIVER', 4096), kept('DRIVER'),
                           cut('MUS00', 1792), kept('MUS00'), finished(0)], D88);
  const second = Report.of([examined(0, 'Backup', 'A'), cut('MUS00', 1792), kept('MUS00'),
                            { type: 'notWritten', name: 'DRIVER' }, finished(2)], D88);
  const standing = Report.standing([first, undefined, second]);
  assert.deepEqual([...standing.keys()].sort(), ['DRIVER', 'MUS00']);
  assert.equal(standing.get('DRIVER').file, first.disks[0].files[0]);
  assert.equal(standing.get('MUS00').file, second.disks[0].files[0]);
  assert.equal(standing.get('MUS00').run, 2);
});

// A piece as the core tells it: bytes [from, to) of the file, the first
// `held` from the sector, and what the sector's record says.
const piece = (name, from, to, held, r, more = {}) => ({
  type: 'piece', name, from, to, held, track: 78, c: 39, h: 0, r, n: 3, sectorFrom: 0,
  end: held === to - from ? 'whole' : held === 0 ? 'absent' : 'short', status: 'normal', statusByte: 0,
  deleted: false, dataSize: 1024, sizeDiffers: false, copies: 1, copiesDiffer: false, ...more,
});

test('the sectors a file\'s zeros should have come from, the marked ones it was cut from, and the copy the core keeps', () => {
  const report = Report.of([
    examined(0, 'Backup', 'A'),
    cut('MUS02', 1536), piece('MUS02', 0, 1024, 1024, 2), piece('MUS02', 1024, 1280, 0, 3),
    piece('MUS02', 1280, 1536, 256, 4, { status: 'dataCrcError', statusByte: 0xb0 }), zeros('MUS02', 1024, 1280),
    { type: 'copyChosen', name: 'MUS02', image: 0, standing: 0, why: 'first' },
    examined(1, 'Backup', 'A'), cut('MUS03', 1024), piece('MUS03', 0, 1024, 1024, 5), kept('MUS03'),
    { type: 'notWritten', name: 'MUS03' }, piece('MUS03', 0, 1024, 0, 5), zeros('MUS03', 0, 1024),
    cut('MUS02', 1536), piece('MUS02', 0, 1536, 600, 2, { dataSize: 600, sizeDiffers: true }), zeros('MUS02', 600, 1536),
    { type: 'copyChosen', name: 'MUS02', image: 1, standing: 0, why: 'wholeOverZeros' },
    { type: 'kept', name: 'MUS02', image: 0, zeros: true },
    finished(2),
  ], D88);
  const [first, second] = [report.disks[0].files[0], report.disks[1].files[1]];
  assert.deepEqual(plain(Report.shortPieces(first, 1024, 1280).map((p) => p.r)), [3]);
  assert.deepEqual(plain(Report.shortPieces(second, 600, 1536).map((p) => [p.r, p.end])), [[2, 'short']]);
  assert.deepEqual(plain(Report.markedPieces(first).map((p) => p.r)), [4]);
  assert.equal(Words.marks(Report.markedPieces(first)[0]), 'CRC error in its data');
  // The pieces and zeros of a name not written are its own, not an earlier copy's.
  assert.deepEqual(plain(report.disks[1].notWritten[0].pieces.map((p) => p.held)), [0]);
  assert.deepEqual(plain(report.disks[1].files[0].zeros), []);
  assert.equal(report.kept.get('MUS02'), first, 'the image the core names stands, not the last cut');
  assert.deepEqual(summaryOf(report), ['withZeros', 'notWrittenCount', 'markedCount']);
});

test('SHA-256 as sha256sum gives it, across the padding\'s edges', () => {
  for (const size of [0, 1, 55, 56, 63, 64, 65, 119, 120, 8192]) {
    const bytes = Uint8Array.from({ length: size }, (_, i) => (i * 131 + size) & 0xff);
    assert.equal(Sha256.hex(bytes), createHash('sha256').update(bytes).digest('hex'), `${size} bytes`);
  }
});

test('the zip is named after the picked file, less its last extension only', () => {
  for (const [name, want] of [['disks.d88', 'disks.zip'], ['my.disks.v2.d88', 'my.disks.v2.zip'],
                              ['disks', 'disks.zip'], ['.d88', 'd88cut.zip']]) {
    assert.equal(Zip.nameFor(name), want);
  }
});

test('the language is the first of the browser\'s list that the page has', () => {
  for (const [languages, want] of [[['en-US', 'ja'], 'en'], [['fr', 'ja-JP', 'en'], 'ja'], [['de'], 'en'], [[], 'en']]) {
    assert.equal(Words.preferred(languages), want, languages.join(','));
  }
  assert.equal(loadPage(['en-GB', 'ja']).Words.language, 'en');
  assert.equal(loadPage(['ko', 'ja', 'en']).Words.language, 'ja');
  // A remembered choice wins, unless the page has no such language.
  assert.equal(loadPage(['en'], 'ja').Words.language, 'ja');
  assert.equal(loadPage(['ja'], 'fr').Words.language, 'ja');
});

test('the copy that stands is the one the events name, a damaged one never over a whole one; marked sectors are told', () => {
  const chosen = (name, image, standing, why) => ({ type: 'copyChosen', name, image, standing, why });
  const piece = (name, status, statusByte) => ({ type: 'piece', name, from: 0, to: 1792, held: 1792, track: 9, c: 9,
    h: 1, r: 1, n: 6, sectorFrom: 1024, end: 'whole', status, statusByte, deleted: false, dataSize: 8192,
    sizeDiffers: false, copies: 1, copiesDiffer: false });
  const report = Report.of([
    examined(0, 'Original', 'A'), cut('MUS00', 1792), piece('MUS00', 'normal', 0xB0), chosen('MUS00', 0, 0, 'first'),
    cut('MUS01', 1792), piece('MUS01', 'idCrcError', 0xA0), chosen('MUS01', 0, 0, 'first'),
    examined(1, 'Backup', 'A'), cut('MUS00', 1792), zeros('MUS00', 0, 1024), chosen('MUS00', 1, 0, 'wholeOverZeros'),
    { type: 'kept', name: 'MUS00', image: 0, zeros: false }, { type: 'kept', name: 'MUS01', image: 0, zeros: false },
    finished(2),
  ], D88);
  assert.equal(report.kept.get('MUS00'), report.disks[0].files[0]);
  assert.deepEqual(summaryOf(report), ['withZeros', 'markedCount']);
});

test('the summary counts the files with zeros, each once however many ranges it has', () => {
  const report = Report.of([
    examined(0, 'Backup', 'A'),
    cut('DRIVER', 4096), zeros('DRIVER', 1024, 2048), zeros('DRIVER', 3072, 4096), kept('DRIVER'),
    cut('MUS00', 1792), kept('MUS00'),
    examined(1, 'Backup', 'B'), cut('MUS07', 2048), zeros('MUS07', 1792, 2048), kept('MUS07'),
    finished(2),
  ], D88);
  assert.deepEqual(plain(Report.summary(report)), [{ key: 'withZeros', args: [2], problem: true }]);
});

test('the zip\'s own records as zipinfo reads them: stored, plain files, dated 1 January 1980', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'd88cut-zip-'));
  try {
    const path = join(folder, 'disks.zip');
    const blob = Zip.stored([{ name: 'DRIVER', bytes: new Uint8Array(4096).fill(7) }, { name: 'MUS00', bytes: new Uint8Array(3) }]);
    writeFileSync(path, new Uint8Array(await blob.arrayBuffer()));
    const run = spawnSync('zipinfo', ['-T', path], { encoding: 'utf8' });
    assert.equal(run.error, undefined);
    assert.equal(run.status, 0, run.stderr);
    assert.deepEqual(run.stdout.split('\n').slice(1), [
      'Zip file size: 4295 bytes, number of entries: 2',
      '-rw----     2.0 fat     4096 b- stor 19800101.000000 DRIVER',
      '-rw----     2.0 fat        3 b- stor 19800101.000000 MUS00',
      '2 files, 4099 bytes uncompressed, 4099 bytes compressed:  0.0%',
      '',
    ]);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('the picture puts each sector where the track stores it, an absent one by its number, and marks each as it differs', () => {
  const record = (r, extra = {}) => ({ c: 4, h: 1, r, n: 3, dataSize: 1024, status: 'normal', statusByte: 0,
    deleted: false, copies: 1, copiesDiffer: false, ...extra });
  const piece = (track, r, end, extra = {}) => ({ ...record(r, extra), track, end, from: 0, to: 1024, held: 1024 });
  const disk = {
    tracks: new Map([[9, [record(1), record(2, { copies: 2 }), record(4, { status: 'dataCrcError' }),
                          record(5, { dataSize: 600 })]]]),
    files: [{ name: 'MUS01', pieces: [piece(9, 2, 'whole'), piece(9, 3, 'absent'), piece(9, 4, 'whole'),
                                      piece(10, 1, 'short')] }],
    notWritten: [],
  };
  const rows = plain(Report.picture(disk).map(({ track, cells }) => ({
    track, cells: cells.map((c) => [c.r, c.absent, c.short, c.marked, c.twice, c.fed.length]) })));
  assert.deepEqual(rows, [
    { track: 9, cells: [[1, false, false, false, false, 0], [2, false, false, false, true, 1],
                        [3, true, false, false, false, 1], [4, false, false, true, false, 1],
                        [5, false, true, false, false, 0]] },
    { track: 10, cells: [[1, false, true, false, false, 1]] },
  ]);
});
