// The page's scripts that need no browser, loaded as the page loads them
// (plain scripts in one global scope) and given events as the module hands
// them over: which file each zero range and each failure is told of, what
// the summary says, the zip's name and the language chosen.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import vm from 'node:vm';

function loadPage(languages = ['en'], remembered = null) {
  const context = vm.createContext({
    navigator: { languages },
    localStorage: { getItem: () => remembered, setItem: () => {} },
    Blob, TextEncoder, DataView, ArrayBuffer, Uint8Array, Uint32Array, Intl,
  });
  for (const script of ['words.js', 'zip.js', 'report.js']) {
    vm.runInContext(readFileSync(new URL(`../${script}`, import.meta.url), 'utf8'), context, { filename: script });
  }
  return vm.runInContext('({ Words, Zip, Report })', context);
}

const { Report, Zip, Words } = loadPage();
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

test('a zero range is told of the file it names, not of the one cut next or before, and ranges that meet as one unless their reasons differ', () => {
  const report = Report.of([
    examined(0, 'Backup', 'A'),
    cut('DRIVER', 4096), kept('DRIVER'),
    { type: 'runFellShort', why: 'sectorMissing' },
    cut('MUS00', 1792), kept('MUS00'), cut('MUS01', 1792), kept('MUS01'),
    cut('MUS02', 1536), zeros('MUS02', 1024, 1152), zeros('MUS02', 1152, 1280), kept('MUS02'),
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
    examined(1, 'Backup', 'B'), { type: 'notWritten', name: 'MUS05' },
    cut('MUS06', 3584), { type: 'cannotWrite', name: 'MUS06', why: 'diskFull', code: 28 },
    finished(2),
  ], D88);
  assert.deepEqual(plain(report.disks[1].notWritten), [{ name: 'MUS05', why: null }, { name: 'MUS06', why: 'diskFull' }]);
  assert.equal(report.kept.get('MUS05'), report.disks[0].files[0]);
  assert.equal(report.kept.has('MUS06'), false);
  assert.deepEqual(summaryOf(report), ['notWrittenCount']);
});

test('the summary for files that are no D88 file, and for D88 files that stop', () => {
  const zip = Uint8Array.from([0x50, 0x4b, 0x03, 0x04, 0, 0]);
  for (const [what, events, input, want] of [
    ['text', [{ type: 'unsupportedFormat', image: 0 }, finished(1)], D88, ['notD88']],
    ['random bytes, whose sizes look cut short', [{ type: 'imageCutShort', image: 0 },
                                                  { type: 'unsupportedFormat', image: 0 }, finished(1)], D88, ['notD88']],
    ['under a header', [finished(0)], new Uint8Array(10), ['notD88']],
    ['a zip', [{ type: 'unsupportedFormat', image: 0 }, finished(1)], zip, ['zipFile']],
    ['a text that starts as a zip does', [{ type: 'unsupportedFormat', image: 0 }, finished(1)],
     new TextEncoder().encode('PK is not enough'), ['notD88']],
    ['another disk', [examined(0, null, null), finished(0)], D88, ['noKnownDisk']],
    ['cut short after a disk', [examined(0, 'Original', 'A'), cut('DRIVER', 4096), kept('DRIVER'),
                                { type: 'imageCutShort', image: 1 }, finished(0)], D88, ['cutShort']],
    ['more than 64', [examined(0, 'Original', 'A'), { type: 'imagesNotExamined' }, finished(0)], D88, ['notExamined']],
    ['stopped at image 2', [examined(0, 'Original', 'A'), { type: 'unsupportedFormat', image: 1 }, finished(1)], D88,
     ['unsupportedAt']],
    ['unreadable', [{ type: 'cannotOpen' }, finished(1)], D88, ['cannotOpen']],
    ['a status nothing explains', [examined(0, 'Original', 'A'), finished(3)], D88, ['allWhole', 'unexpected']],
  ]) {
    assert.deepEqual(summaryOf(Report.of(events, input)), want, what);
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
  assert.deepEqual(summaryOf(report), ['withZeros', 'marked']);
});
