// The web page in a real browser: headless Chromium, driven by
// playwright-core, opens the page both served from 127.0.0.1 and straight
// from disk, gives it each fixture file (picked, and once dropped), and
// checks the console text, the status shown and the bytes of every file it
// offers for download, one by one and in the zip.
//
//   node run.mjs PAGE_DIR FIXTURES_DIR [SCREENSHOT.png]
//
// Chromium is the one named by $CHROMIUM, else the first chromium on PATH.
import { spawn } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { delimiter, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const [pageDir, fixturesDir, screenshot] = process.argv.slice(2).map((p) => p && resolve(p));
if (!pageDir || !fixturesDir) {
  console.error('Usage: node run.mjs PAGE_DIR FIXTURES_DIR [SCREENSHOT.png]');
  process.exit(2);
}

const shiftJis = new TextDecoder('shift_jis');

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

function readCase(name) {
  const at = join(fixturesDir, name);
  const filesDir = join(at, 'files');
  const files = new Map();
  for (const file of readdirSorted(filesDir)) {
    files.set(file, readFileSync(join(filesDir, file)));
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

function readdirSorted(dir) {
  return existsSync(dir) ? readdirSync(dir).sort() : [];
}

// The entries of a zip of stored files, as the page writes it.
function unzipStored(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const entries = new Map();
  let at = 0;
  while (view.getUint32(at, true) === 0x04034b50) {
    const size = view.getUint32(at + 18, true);
    const nameLength = view.getUint16(at + 26, true);
    const extraLength = view.getUint16(at + 28, true);
    const name = new TextDecoder().decode(bytes.subarray(at + 30, at + 30 + nameLength));
    const start = at + 30 + nameLength + extraLength;
    entries.set(name, Buffer.from(bytes.subarray(start, start + size)));
    at = start + size;
  }
  return entries;
}

// The page's own state after one run, and the bytes behind every link it
// offers: fetched from the link's address, which is what a download saves.
// With `save`, the first file and the zip are also downloaded for real.
async function collect(page, save) {
  const shown = await page.evaluate(async () => {
    const bytesAt = async (a) => [...new Uint8Array(await (await fetch(a.href)).arrayBuffer())];
    const zip = document.querySelector('#all a');
    return {
      status: document.getElementById('status').dataset.status,
      statusText: document.getElementById('status').textContent,
      lines: [...document.querySelectorAll('#console li')].map((li) => ({
        stream: li.dataset.stream,
        text: li.querySelector('.tool').textContent,
        meaning: li.querySelector('.meaning')?.textContent || '',
      })),
      links: await Promise.all([...document.querySelectorAll('#files li')].map(async (li) => ({
        name: li.querySelector('a').download,
        text: li.textContent,
        bytes: await bytesAt(li.querySelector('a')),
      }))),
      zip: zip && zip.download === 'd88cut-files.zip' ? await bytesAt(zip) : null,
    };
  });
  const downloads = new Map(shown.links.map((link) => [link.name, Buffer.from(link.bytes)]));
  const zip = shown.zip ? unzipStored(new Uint8Array(shown.zip)) : new Map();
  const saved = [];
  if (save && shown.links.length > 0) {
    const first = await download(page, page.locator('#files a').first());
    if (!sameBytes(first.bytes, downloads.get(first.name))) {
      saved.push(`the saved ${first.name} differs from its link's bytes`);
    }
    const whole = await download(page, page.locator('#all a'));
    if (whole.name !== 'd88cut-files.zip' || !sameBytes(whole.bytes, Buffer.from(shown.zip))) {
      saved.push(`the saved zip ${whole.name} differs from its link's bytes`);
    }
  }
  return { ...shown, downloads, zip, saved };
}

async function download(page, link) {
  const [file] = await Promise.all([page.waitForEvent('download'), link.click()]);
  return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

function sameBytes(a, b) {
  return a !== undefined && b !== undefined && Buffer.compare(a, b) === 0;
}

function compare(expected, got) {
  const problems = [...got.saved];
  const text = (stream) => got.lines.filter((l) => l.stream === stream).map((l) => `${l.text}\n`).join('');
  if (got.status !== String(expected.status)) {
    problems.push(`status ${got.status}, expected ${expected.status}`);
  }
  if (!got.statusText.includes(`status ${expected.status}.`) || got.statusText.split('. ').length < 2) {
    problems.push(`status shown as "${got.statusText}"`);
  }
  if (text('out') !== expected.out) {
    problems.push(`standard output ${JSON.stringify(text('out'))}, expected ${JSON.stringify(expected.out)}`);
  }
  if (text('err') !== expected.err) {
    problems.push(`standard error ${JSON.stringify(text('err'))}, expected ${JSON.stringify(expected.err)}`);
  }
  for (const line of got.lines) {
    if (/[^\x00-\x7f]/.test(line.text) && line.meaning === '') {
      problems.push(`no English meaning beside "${line.text}"`);
    }
  }
  const names = [...expected.files.keys()].join(' ');
  if ([...got.downloads.keys()].join(' ') !== names) {
    problems.push(`files offered: ${[...got.downloads.keys()].join(' ')}; expected: ${names}`);
  }
  if (got.zip.size > 0 || expected.files.size > 0) {
    if ([...got.zip.keys()].sort().join(' ') !== names) {
      problems.push(`zip holds: ${[...got.zip.keys()].join(' ')}; expected: ${names}`);
    }
  }
  for (const [name, bytes] of expected.files) {
    if (!sameBytes(got.downloads.get(name), bytes)) {
      problems.push(`downloaded ${name} differs`);
    }
    if (!sameBytes(got.zip.get(name), bytes)) {
      problems.push(`${name} in the zip differs`);
    }
    const link = got.links.find((l) => l.name === name);
    if (!link || link.text !== `${name} (${bytes.length.toLocaleString('en')} bytes)`) {
      problems.push(`link for ${name} reads "${link?.text}"`);
    }
  }
  return problems;
}

async function runs(page) {
  return Number(await page.locator('#result').getAttribute('data-done')) || 0;
}

async function pick(page, c) {
  const before = await runs(page);
  await page.setInputFiles('#file', c.input);
  await page.waitForFunction((n) => Number(document.getElementById('result').dataset.done || 0) > n, before);
}

async function drop(page, c) {
  const before = await runs(page);
  const bytes = [...readFileSync(c.input)];
  await page.evaluate((data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], 'dropped.d88'));
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
  }, bytes);
  await page.waitForFunction((n) => Number(document.getElementById('result').dataset.done || 0) > n, before);
}

const cases = readFileSync(join(fixturesDir, 'cases.txt'), 'utf8').split('\n').filter(Boolean).map(readCase);
const server = await startServer();
let passed = 0;
let failed = 0;
const report = (name, problems) => {
  if (problems.length === 0) {
    passed++;
    console.log(`ok    ${name}`);
  } else {
    failed++;
    console.log(`FAIL  ${name}\n      ${problems.join('\n      ')}`);
  }
};

const browser = await chromium.launch({
  executablePath: findChromium(),
  // The sandbox cannot run as root; everyone else keeps it.
  chromiumSandbox: process.getuid?.() !== 0,
  // Playwright gives it a new, empty profile; these keep it off the network.
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
try {
  const modes = [
    ['served', `http://127.0.0.1:${server.port}/index.html`, `http://127.0.0.1:${server.port}/`],
    ['from disk', pathToFileURL(join(pageDir, 'index.html')).href, pathToFileURL(pageDir).href],
  ];
  for (const [mode, url, origin] of modes) {
    const context = await browser.newContext({ acceptDownloads: true });
    const page = await context.newPage();
    const foreign = [];
    page.on('request', (request) => {
      const address = request.url();
      if (!address.startsWith(origin) && !/^(blob|data):/.test(address)) {
        foreign.push(address);
      }
    });
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(url);
    for (const c of cases) {
      await pick(page, c);
      const got = await collect(page, c === cases[0]);
      report(`${mode}: ${c.name}`, [...compare(c, got), ...errors.splice(0)]);
      if (screenshot && mode === 'served' && c.name === 'damaged-disk') {
        await page.screenshot({ path: screenshot, fullPage: true });
      }
    }
    await drop(page, cases[0]);
    report(`${mode}: ${cases[0].name}, dropped`, [...compare(cases[0], await collect(page, false)), ...errors.splice(0)]);
    report(`${mode}: no request beyond the page`, foreign.map((a) => `requested ${a}`));
    await context.close();
  }
} finally {
  await browser.close();
  process.kill(server.pid);
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
