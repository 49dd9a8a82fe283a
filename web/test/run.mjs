// The web page in a real browser: headless Chromium, driven by
// playwright-core, started once preferring Japanese and once English. The
// page is opened served from 127.0.0.1 and straight from disk, given each
// fixture file, and held to what the native tool does with it: the tool's
// lines, and the bytes of every file offered, one by one and in the zip
// (read back strictly). Around that: what the page says in words, in both
// languages and after the switch; the result in view and focused at desktop
// and phone sizes; real drags through Chromium's own drag path (a file, a
// folder, several files); a race, the same file twice and bad input; a
// missing module; accessibility by axe-core; and any console or page error
// fails the test it happens in.
//
//   node run.mjs PAGE_DIR FIXTURES_DIR [SCREENSHOT_DIR]
//
// Chromium is the one named by $CHROMIUM, else the first chromium on PATH.
import { spawn, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, truncateSync, writeFileSync }
  from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { isDeepStrictEqual } from 'node:util';
import { crc32 } from 'node:zlib';
import { chromium } from 'playwright-core';

const [pageDir, fixturesDir, screenshotDir] = process.argv.slice(2).map((p) => p && resolve(p));
if (!pageDir || !fixturesDir) {
  console.error('Usage: node run.mjs PAGE_DIR FIXTURES_DIR [SCREENSHOT_DIR]');
  process.exit(2);
}

const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 390, height: 844 };
const MEGABYTE = 1024 * 1024;
const TIMEOUT = 10000;  // ms for anything the page is waited for
const SIZE_LIMIT = 256 * MEGABYTE;  // the page's own limit
const RACE_SIZE = 200 * MEGABYTE;   // large enough to lose any race against a small file
// A file the browser cannot read: Linux says it holds 4,096 bytes, and
// fewer arrive.
const UNREADABLE = '/sys/kernel/mm/transparent_hugepage/enabled';
const WCAG_21_AA = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];
const LANGUAGES = {
  ja: ['--lang=ja', '--accept-lang=ja,en'],
  en: ['--lang=en-US', '--accept-lang=en-US,en'],
};

const shiftJis = new TextDecoder('shift_jis');
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const scratch = mkdtempSync(join(tmpdir(), 'd88cut-web-'));

// What the page must say in words for a case, beyond its files, by language.
const SAYS = {
  'several-disks': { en: [/later disk’s file replaced the earlier one’s/], ja: [/後のディスクのものが前のディスクのものを置き換えた/] },
  'sixty-four-disks': {
    en: [/Original disk A — 16 times/, /holds 64 known disks/], ja: [/ディスク A（オリジナル版） — 16 回/, /64 枚/],
  },
  'damaged-disk': {
    en: [/Not read whole: MUS07\. .*missing parts are zeros/, /Nothing could be read for MUS05 and MUS06/],
    ja: [/欠けなく読めなかったファイル: MUS07。.*0 で埋めてあります/, /MUS05、MUS06 は何も読めなかった/],
  },
  // Backup A reads every piece of MUS00 to MUS04 before it writes the first, so the missing track-78
  // sector (a piece of MUS02) cannot be told to one of them; DRIVER is cut straight from its sectors.
  'damaged-backup-a': {
    en: [/^Perhaps not read whole: MUS00, MUS01, MUS02, MUS03, and MUS04\. .*One or more of them hold zeros/],
    ja: [/^欠けているかもしれないファイル: MUS00、MUS01、MUS02、MUS03、MUS04。.*1 つ以上のファイルで.*0 で埋めて/],
  },
  'damaged-backup-a-driver': {
    en: [/^Not read whole: DRIVER\. .*missing parts are zeros/], ja: [/^欠けなく読めなかったファイル: DRIVER。/],
  },
  'damaged-then-whole': {
    en: [/Every file was read whole/, /later disk’s file replaced/], ja: [/すべてのファイルを欠けなく読めました/, /置き換えた/],
  },
  'unknown-image': { en: [/No known disk was found/], ja: [/既知のディスクがなかった/] },
  'not-d88': { en: [/unsupported disk format/], ja: [/未対応のディスク形式/] },
  whole: { en: [/Every file was read whole/], ja: [/すべてのファイルを欠けなく読めました/] },
};
// What the page must not say for a case: a shortfall told to the wrong files.
const NEVER_SAYS = {
  'damaged-disk': { en: [/Perhaps not read whole/], ja: [/欠けているかもしれない/] },
  'damaged-backup-a': { en: [/Not read whole/], ja: [/欠けなく読めなかった/] },
  'damaged-backup-a-driver': { en: [/Perhaps not read whole/], ja: [/欠けているかもしれない/] },
  'damaged-then-whole': { en: [/not read whole|does not know/i], ja: [/欠けなく読めなかった|欠けているかもしれない|知らない/] },
};
// Words the Japanese page may show in Latin letters: names, and the other switch.
const LATIN_IN_JAPANESE = /^(d88cut|D88|DRIVER|MUS0\d|zip|English|input|disks|d88|js|index|html|MB|JavaScript)$/;

function findChromium() {
  if (process.env.CHROMIUM) {
    return process.env.CHROMIUM;
  }
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && existsSync(join(dir, name))) {
        return join(dir, name);
      }
    }
  }
  throw new Error('no chromium on PATH; name one in $CHROMIUM');
}

function startServer() {
  const server = spawn(process.execPath, [new URL('serve.mjs', import.meta.url).pathname, pageDir], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolvePort, reject) => {
    server.once('error', reject);
    server.stdout.once('data', (data) => resolvePort({ pid: server.pid, port: Number(String(data).trim()) }));
  });
}

function readdirSorted(dir) {
  return existsSync(dir) ? readdirSync(dir).sort() : [];
}

function readCase(name) {
  const at = join(fixturesDir, name);
  const files = new Map();
  for (const file of readdirSorted(join(at, 'files'))) {
    files.set(file, readFileSync(join(at, 'files', file)));
  }
  return {
    name,
    input: join(at, 'input.d88'),
    status: Number(readFileSync(join(at, 'status'), 'utf8')),
    out: shiftJis.decode(readFileSync(join(at, 'stdout'))),
    err: shiftJis.decode(readFileSync(join(at, 'stderr'))),
    files,
  };
}

function sameBytes(a, b) {
  return a !== undefined && b !== undefined && Buffer.compare(a, b) === 0;
}

// --- A strict zip reader ------------------------------------------------------

// The entries of a zip, found through its central directory as careful
// readers do, each checked against its local header and its CRC; throws on
// anything out of place.
function readZip(zip) {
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
function unzipTest(path) {
  const run = spawnSync('unzip', ['-tq', path], { encoding: 'utf8' });
  if (run.error) {
    return [`unzip: ${run.error.message}`];
  }
  return run.status === 0 ? [] : [`unzip -t: ${run.stdout.trim()} ${run.stderr.trim()}`];
}

// --- Driving the page ----------------------------------------------------------

// Console errors and page errors, taken by the test that is running.
function watch(page) {
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') {
      errors.push(`console error: ${message.text()} (${message.location().url})`);
    }
  });
  page.on('pageerror', (error) => errors.push(`page error: ${error}`));
  page.errors = errors;
  return page;
}

// Marks what the result shows now, so that a new result can be told from it.
async function markShown(page) {
  await page.evaluate(() => {
    for (const child of document.getElementById('summary').children) {
      child.dataset.old = '';
    }
  });
}

async function settled(page) {
  await page.waitForFunction(() => {
    const result = document.getElementById('result');
    return ['done', 'problem'].includes(result.dataset.view) &&
      document.querySelector('#summary [data-old]') === null && document.querySelector('#summary > *') !== null;
  });
}

// Picks the files, one after the other, and waits for the page to settle. The
// busy state is looked at in the same turn as the first pick's change event.
async function pick(page, ...paths) {
  await markShown(page);
  await page.evaluate(() => {
    document.getElementById('file').addEventListener('change', () => {
      window.busyAtPick = {
        busy: document.getElementById('result').getAttribute('aria-busy'),
        text: document.getElementById('busy').textContent,
      };
    }, { once: true });
  });
  for (const path of paths) {
    await page.setInputFiles('#file', path);
  }
  await settled(page);
}

// A drag from outside the page, through Chromium's own drag path.
async function dragAndDrop(page, paths) {
  await markShown(page);
  const cdp = await page.context().newCDPSession(page);
  const box = await page.locator('#drop').boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await cdp.send('Input.dispatchDragEvent', { type, ...at, data });
  }
  await settled(page);
  await cdp.detach();
}

// Everything the result region shows, and the bytes behind every link,
// fetched from the link's address, which is what a download saves.
async function shown(page) {
  const got = await page.evaluate(async () => {
    const result = document.getElementById('result');
    const summary = document.getElementById('summary');
    const bytesAt = async (a) => [...new Uint8Array(await (await fetch(a.href)).arrayBuffer())];
    const firstLink = summary.querySelector('ul.downloads a');
    const box = firstLink && firstLink.getBoundingClientRect();
    const plain = summary.cloneNode(true);
    plain.querySelector('details')?.remove();
    return {
      view: result.dataset.view,
      busy: result.getAttribute('aria-busy'),
      heading: document.getElementById('result-heading').textContent,
      focused: document.activeElement === document.getElementById('result-heading'),
      firstInView: box ? box.top >= 0 && box.bottom <= innerHeight && box.left >= 0 && box.right <= innerWidth : null,
      plainText: plain.textContent,
      said: [...summary.querySelectorAll(':scope > p, ul.disks li')].map((p) => p.textContent),
      lines: [...summary.querySelectorAll('.lines li')].map((li) => ({
        stream: li.dataset.stream,
        text: li.querySelector('.tool').textContent,
        meaning: li.querySelector('.meaning')?.textContent || '',
      })),
      exit: summary.querySelector('.exit')?.textContent || '',
      links: await Promise.all([...summary.querySelectorAll('ul.downloads li')].map(async (li) => ({
        name: li.querySelector('a').download,
        text: li.querySelector('a').textContent,
        size: li.querySelector('.size').textContent,
        bytes: await bytesAt(li.querySelector('a')),
      }))),
      busyAtPick: window.busyAtPick || null,
    };
  });
  for (const link of got.links) {
    link.bytes = Buffer.from(link.bytes);
  }
  return got;
}

// The page's own words in the language shown: Latin words on the Japanese
// page, Japanese on the English page, beyond names and the tool's lines.
async function foreignWords(page, language) {
  const text = await page.evaluate(() => {
    const body = document.body.cloneNode(true);
    for (const node of body.querySelectorAll('.lines, [data-language], noscript, script')) {
      node.remove();
    }
    return `${document.title} ${body.textContent}`;
  });
  if (language === 'ja') {
    return (text.match(/[A-Za-z][A-Za-z0-9]+/g) || []).filter((word) => !LATIN_IN_JAPANESE.test(word));
  }
  return text.match(/[\u3040-\u30ff\u4e00-\u9fff]+/g) || [];
}

async function languageProblems(page, language) {
  const problems = [];
  const lang = await page.evaluate(() => document.documentElement.lang);
  if (lang !== language) {
    problems.push(`<html lang="${lang}">, expected ${language}`);
  }
  const foreign = await foreignWords(page, language);
  if (foreign.length > 0) {
    problems.push(`words not in ${language}: ${[...new Set(foreign)].join(' ')}`);
  }
  return problems;
}

async function accessibility(page) {
  await page.evaluate(axeSource);
  const violations = await page.evaluate(
    (tags) => axe.run(document, { runOnly: { type: 'tag', values: tags }, preload: false }).then((r) => r.violations.map(
      (v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)),
    WCAG_21_AA);
  return violations.map((v) => `axe: ${v}`);
}

const zipNameFor = (path) => `${path.split('/').pop().replace(/\.[^.]*$/, '')}.zip`;
const sizeText = (language, size) => (language === 'ja' ? `${size.toLocaleString('en')} バイト` :
  `${size.toLocaleString('en')} bytes`);

// The page against the native tool's answer for the case, in its language.
function compare(c, got, language, inputPath = c.input) {
  const problems = [];
  const text = (stream) => got.lines.filter((l) => l.stream === stream).map((l) => `${l.text}\n`).join('');
  if (got.view !== 'done') {
    problems.push(`the page shows "${got.view}": ${got.plainText}`);
    return problems;
  }
  if (text('out') !== c.out) {
    problems.push(`standard output ${JSON.stringify(text('out'))}, expected ${JSON.stringify(c.out)}`);
  }
  if (text('err') !== c.err) {
    problems.push(`standard error ${JSON.stringify(text('err'))}, expected ${JSON.stringify(c.err)}`);
  }
  if (!got.exit.includes(` ${c.status} `) && !got.exit.includes(` ${c.status}.`)) {
    problems.push(`exit status told as "${got.exit}", expected ${c.status}`);
  }
  if (/stdout|stderr|standard (output|error)|exit status|標準出力|標準エラー|終了ステータス/i.test(got.plainText)) {
    problems.push(`console words outside the tool's lines: ${got.plainText}`);
  }
  if (language === 'en') {
    for (const line of got.lines) {
      if (/[^\x00-\x7f]/.test(line.text) && line.meaning === '') {
        problems.push(`no English meaning beside "${line.text}"`);
      }
    }
  }
  const says = SAYS[c.name] || (c.status === 0 && c.files.size > 0 ? SAYS.whole : { en: [], ja: [] });
  for (const pattern of says[language]) {
    if (!got.said.some((said) => pattern.test(said))) {
      problems.push(`nothing says ${pattern}: ${JSON.stringify(got.said)}`);
    }
  }
  for (const pattern of NEVER_SAYS[c.name]?.[language] || []) {
    if (got.said.some((said) => pattern.test(said))) {
      problems.push(`it says ${pattern}: ${JSON.stringify(got.said)}`);
    }
  }
  if (!got.focused) {
    problems.push('the result heading does not have focus');
  }
  if (got.busy !== null) {
    problems.push(`aria-busy="${got.busy}" after the run`);
  }

  const names = [...c.files.keys()];
  const [zip, ...files] = c.files.size > 0 ? got.links : [undefined, ...got.links];
  if (files.map((l) => l.name).join(' ') !== names.join(' ')) {
    problems.push(`files offered: ${files.map((l) => l.name).join(' ')}; expected: ${names.join(' ')}`);
  }
  for (const link of files) {
    if (!sameBytes(link.bytes, c.files.get(link.name))) {
      problems.push(`the download ${link.name} differs`);
    }
    if (link.text !== link.name || link.size !== sizeText(language, link.bytes.length)) {
      problems.push(`the link for ${link.name} reads "${link.text} ${link.size}"`);
    }
  }
  if (c.files.size > 0 && zip === undefined) {
    problems.push('no zip offered');
  } else if (c.files.size > 0) {
    if (zip.name !== zipNameFor(inputPath)) {
      problems.push(`the zip is named ${zip.name}, expected ${zipNameFor(inputPath)}`);
    }
    if (!zip.size.includes(sizeText(language, zip.bytes.length))) {
      problems.push(`the zip's size reads "${zip.size}"`);
    }
    try {
      const entries = readZip(zip.bytes);
      if ([...entries.keys()].join(' ') !== names.join(' ')) {
        problems.push(`the zip holds ${[...entries.keys()].join(' ')}; expected ${names.join(' ')}`);
      }
      for (const [name, bytes] of c.files) {
        if (!sameBytes(entries.get(name), bytes)) {
          problems.push(`${name} in the zip differs`);
        }
      }
    } catch (error) {
      problems.push(error.message);
    }
    if (!got.firstInView) {
      problems.push('the first download is not in view after the run');
    }
  }
  return problems;
}

// Saves the zip and the first file through real downloads.
async function saveDownloads(page, expected) {
  const problems = [];
  for (const [link, name] of [[page.locator('ul.downloads a').first(), expected.zip],
                              [page.locator('ul.downloads a').nth(1), expected.first]]) {
    const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
    const path = join(scratch, `saved-${download.suggestedFilename()}`);
    await download.saveAs(path);
    if (download.suggestedFilename() !== name) {
      problems.push(`saved as ${download.suggestedFilename()}, expected ${name}`);
    }
    if (name.endsWith('.zip')) {
      problems.push(...unzipTest(path));
      try {
        if (!sameBytes(readZip(readFileSync(path)).get(expected.firstName), expected.firstBytes)) {
          problems.push(`${expected.firstName} in the saved zip differs`);
        }
      } catch (error) {
        problems.push(`saved zip: ${error.message}`);
      }
    } else if (!sameBytes(readFileSync(path), expected.firstBytes)) {
      problems.push(`the saved ${name} differs`);
    }
  }
  return problems;
}

// --- The tests ------------------------------------------------------------------

const cases = readFileSync(join(fixturesDir, 'cases.txt'), 'utf8').split('\n').filter(Boolean).map(readCase);
const byName = Object.fromEntries(cases.map((c) => [c.name, c]));
let passed = 0;
let failed = 0;
function report(name, problems, page) {
  const all = [...problems, ...(page ? page.errors.splice(0) : [])];
  if (all.length === 0) {
    passed++;
    console.log(`ok    ${name}`);
  } else {
    failed++;
    console.log(`FAIL  ${name}\n      ${all.join('\n      ')}`);
  }
}

// Inputs made here: a file with a name of its own, and the bad ones.
const disksFile = join(scratch, 'disks.d88');
cpSync(byName['several-disks'].input, disksFile);
const raceFile = join(scratch, 'large.d88');
writeFileSync(raceFile, '');
truncateSync(raceFile, RACE_SIZE);  // zeros, without writing them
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

// A test that throws fails, and the others still run.
async function guarded(name, test) {
  try {
    await test();
  } catch (error) {
    report(name, [String(error).split('\n')[0]]);
  }
}

async function openPage(browser, url, viewport = DESKTOP) {
  const context = await browser.newContext({ acceptDownloads: true, viewport });
  const page = watch(await context.newPage());
  page.setDefaultTimeout(TIMEOUT);
  await page.goto(url);
  return page;
}

// Every fixture, picked, against the native answer.
async function allCases(page, label, language) {
  for (const c of cases) {
    await pick(page, c.input);
    report(`${label}: ${c.name}`, compare(c, await shown(page), language), page);
  }
}

async function pageAsOpened(page, label, language) {
  const problems = await languageProblems(page, language);
  const title = await page.title();
  if (!/d88cut/.test(title)) {
    problems.push(`title "${title}"`);
  }
  report(`${label}: opens in ${language}, no accessibility violation`, [...problems, ...await accessibility(page)], page);
}

// The page's table of the files each disk gives, held to the tool's recipes.
async function disksTable(page, label) {
  const recipes = JSON.parse(readFileSync(join(fixturesDir, 'disks.json'), 'utf8'));
  const table = await page.evaluate(() => FILES_OF_DISK);
  report(`${label}: its table of the files each disk gives is the recipes'`, isDeepStrictEqual(table, recipes) ? [] :
    [`the page has ${JSON.stringify(table)}; the recipes give ${JSON.stringify(recipes)}`], page);
}

async function afterRun(page, label, language) {
  await pick(page, byName['damaged-disk'].input);
  const problems = [...await languageProblems(page, language), ...await accessibility(page)];
  await page.locator('.tool-lines summary').click();
  problems.push(...await accessibility(page));
  report(`${label}: after a run, in ${language}, no accessibility violation (tool lines shut and open)`, problems, page);
}

async function screenshots(browser, url, language) {
  for (const [size, viewport, c, saved] of [['desktop', DESKTOP, 'damaged-disk', 'desktop'],
                                            ['desktop', DESKTOP, 'damaged-backup-a', 'desktop-pieces'],
                                            ['phone', PHONE, 'sixty-four-disks', null],
                                            ['phone', PHONE, 'several-disks', 'phone'],
                                            ['phone', PHONE, 'damaged-disk', null]]) {
    const page = await openPage(browser, url, viewport);
    await pick(page, byName[c].input);
    const problems = compare(byName[c], await shown(page), language);
    if (screenshotDir && saved !== null) {
      await page.screenshot({ path: join(screenshotDir, `page-${language}-${saved}.png`) });
    }
    report(`${language}, ${size} ${viewport.width}×${viewport.height}: ${c}, first download in view`, problems, page);
    await page.context().close();
  }
}

async function drops(page, label, language) {
  const c = byName.original_a;
  await dragAndDrop(page, [c.input]);
  report(`${label}: a file dragged in and dropped`, compare(c, await shown(page), language), page);

  await dragAndDrop(page, [folder]);
  let got = await shown(page);
  const folderSays = language === 'ja' ? /a folder\.d88 はフォルダーです/ : /a folder\.d88 is a folder/;
  report(`${label}: a folder dropped`, got.view === 'problem' && folderSays.test(got.plainText) && got.focused ? [] :
    [`the page shows "${got.view}": ${got.plainText}`], page);

  const second = byName.original_b;
  await dragAndDrop(page, [disksFile, second.input]);
  got = await shown(page);
  const droppedSays = language === 'ja' ? /2 個のファイルが一度にドロップされたので、最初の disks\.d88 だけを読みました/ :
    /2 files were dropped at once; only the first, disks\.d88, was read/;
  const problems = compare(byName['several-disks'], got, language, disksFile);
  if (!got.said.some((said) => droppedSays.test(said))) {
    problems.push(`nothing says that the second file was not read: ${JSON.stringify(got.said)}`);
  }
  report(`${label}: two files dropped, the first cut`, problems, page);
}

async function picks(page, label, language) {
  const c = byName.backup_b;
  await pick(page, c.input);
  await pick(page, c.input);
  let got = await shown(page);
  const problems = compare(c, got, language);
  if (got.busyAtPick?.busy !== 'true' || got.busyAtPick.text === '') {
    problems.push(`not busy in words as the pick came in: ${JSON.stringify(got.busyAtPick)}`);
  }
  report(`${label}: the same file picked twice, busy in words at once`, problems, page);

  // The large file alone first, to know how long it takes.
  const started = Date.now();
  await pick(page, raceFile);
  const largeTook = Date.now() - started;
  const small = byName.original_b;
  await pick(page, raceFile, small.input);
  await page.waitForTimeout(2 * largeTook + 500);
  got = await shown(page);
  report(`${label}: a large file (${largeTook} ms) then a small one at once, the small one's result stays`,
         [...compare(small, got, language), ...(got.focused ? [] : ['focus lost'])], page);

  const bad = [
    [empty, { en: /empty\.d88 is empty/, ja: /empty\.d88 は空なので/ }],
    [tooLarge, { en: /too-large\.d88 is 256 MB, larger than the 256 MB/, ja: /too-large\.d88 は 256 MB あり/ }],
  ];
  if (existsSync(UNREADABLE)) {
    bad.push([UNREADABLE, { en: /enabled could not be read/, ja: /enabled を読めませんでした/ }]);
  }
  for (const [path, says] of bad) {
    await pick(page, path);
    got = await shown(page);
    report(`${label}: ${path.split('/').pop()} gets a message`,
           got.view === 'problem' && says[language].test(got.plainText) && got.focused ? [] :
             [`the page shows "${got.view}": ${got.plainText}`], page);
  }
  // Still usable after all that.
  await pick(page, small.input);
  report(`${label}: still cuts after bad input`, compare(small, await shown(page), language), page);
}

async function languageSwitch(browser, url, label) {
  const page = await openPage(browser, url);
  const problems = await languageProblems(page, 'ja');
  await pick(page, byName['several-disks'].input);
  await page.locator('[data-language="en"]').click();
  problems.push(...await languageProblems(page, 'en'), ...compare(byName['several-disks'], await shown(page), 'en')
    .filter((p) => !/focus/.test(p)));
  await page.reload();
  problems.push(...(await languageProblems(page, 'en')).map((p) => `after a reload: ${p}`));
  await page.locator('[data-language="ja"]').click();
  problems.push(...await languageProblems(page, 'ja'));
  await page.reload();
  problems.push(...(await languageProblems(page, 'ja')).map((p) => `after a reload: ${p}`));
  const pressed = await page.locator('[data-language="ja"]').getAttribute('aria-pressed');
  if (pressed !== 'true') {
    problems.push(`the 日本語 switch has aria-pressed="${pressed}"`);
  }
  report(`${label}: the switch to English and back, remembered across a reload`, problems, page);
  await page.context().close();
}

async function withoutModule(browser, language) {
  const page = await openPage(browser, pathToFileURL(join(noModuleDir, 'index.html')).href);
  const says = language === 'ja' ? /d88cut\.js）を読み込めなかった/ : /program \(d88cut\.js\) could not be loaded/;
  const text = await page.locator('#result').textContent();
  const disabled = await page.locator('#file').isDisabled();
  // The missing script's own load error is the one error expected here.
  const errors = page.errors.splice(0).filter((e) => !/ERR_FILE_NOT_FOUND.*d88cut\.js/.test(e));
  report(`from disk, ${language}: without its module the page says so`,
         [...errors, ...(says.test(text) ? [] : [`it shows "${text}"`]), ...(disabled ? [] : ['the picker is enabled'])],
         page);
  await page.context().close();
}

async function withoutScript(browser, url) {
  const context = await browser.newContext({ javaScriptEnabled: false });
  const page = watch(await context.newPage());
  await page.goto(url);
  const text = await page.locator('body').innerText();
  report('served: without JavaScript the page says it needs it',
         /JavaScript を有効にして/.test(text) && /needs JavaScript/.test(text) ? [] : [`it shows "${text}"`], page);
  await context.close();
}

const server = await startServer();
const served = `http://127.0.0.1:${server.port}/index.html`;
const fromDisk = pathToFileURL(join(pageDir, 'index.html')).href;
try {
  for (const language of ['en', 'ja']) {
    const browser = await chromium.launch({
      executablePath: findChromium(),
      // The sandbox cannot run as root; everyone else keeps it.
      chromiumSandbox: process.getuid?.() !== 0,
      // Playwright gives it a new, empty profile; these keep it off the network.
      args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', ...LANGUAGES[language]],
    });
    try {
      for (const [mode, url, origin] of [['served', served, `http://127.0.0.1:${server.port}/`],
                                         ['from disk', fromDisk, pathToFileURL(pageDir).href]]) {
        const label = `${mode}, ${language}`;
        const page = await openPage(browser, url);
        const foreign = [];
        page.on('request', (request) => {
          const address = request.url();
          if (!address.startsWith(origin) && !/^(blob|data):/.test(address)) {
            foreign.push(address);
          }
        });
        await guarded(`${label}: opens`, () => pageAsOpened(page, label, language));
        await guarded(`${label}: the fixtures`, () => allCases(page, label, language));
        if (mode === 'served') {
          await guarded(`${label}: its table of disks`, () => disksTable(page, label));
          await guarded(`${label}: saved downloads`, async () => {
            await pick(page, disksFile);
            const c = byName['several-disks'];
            const [firstName, firstBytes] = [...c.files][0];
            report(`${label}: disks.d88 saved as disks.zip and ${firstName}, the zip read back strictly`,
                   await saveDownloads(page, { zip: 'disks.zip', first: firstName, firstName, firstBytes }), page);
          });
          await guarded(`${label}: after a run`, () => afterRun(page, label, language));
        }
        await guarded(`${label}: drops`, () => drops(page, label, language));
        await guarded(`${label}: picks`, () => picks(page, label, language));
        report(`${label}: no request beyond the page`, foreign.map((a) => `requested ${a}`), page);
        await page.context().close();
      }
      await guarded(`${language}: screenshots`, () => screenshots(browser, served, language));
      await guarded(`${language}: without module`, () => withoutModule(browser, language));
      if (language === 'ja') {
        await guarded('served, ja: switch', () => languageSwitch(browser, served, 'served, ja'));
        await guarded('from disk, ja: switch', () => languageSwitch(browser, fromDisk, 'from disk, ja'));
      } else {
        await guarded('served: without JavaScript', () => withoutScript(browser, served));
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  process.kill(server.pid);
  rmSync(scratch, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
