// Driving the page in headless Chromium through playwright-core: starting
// the browser and the loopback server, picking and dropping files, and
// reading back everything the result shows. Every wait is on the page's own
// state (the picks it has taken and those still running), never on a clock.
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { delimiter, join } from 'node:path';
import { chromium } from 'playwright-core';

export const DESKTOP = { width: 1280, height: 800 };
export const PHONE = { width: 390, height: 844 };
const TIMEOUT = 20000;  // ms for anything the page is waited for
const WCAG_21_AA = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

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

// `languages` is the browser's list, as Accept-Language gives it.
export function launch(languages) {
  return chromium.launch({
    executablePath: findChromium(),
    // The sandbox cannot run as root; everyone else keeps it.
    chromiumSandbox: process.getuid?.() !== 0,
    // Playwright gives it a new, empty profile; these keep it off the network.
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', `--lang=${languages.split(',')[0]}`,
           `--accept-lang=${languages}`],
  });
}

// Serves `dir` on 127.0.0.1; resolves to the port and a way to stop it.
export function serve(dir) {
  const server = spawn(process.execPath, [new URL('serve.mjs', import.meta.url).pathname, dir], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolvePort, reject) => {
    server.once('error', reject);
    server.stdout.once('data', (data) => resolvePort({
      port: Number(String(data).trim()),
      stop: () => process.kill(server.pid),
    }));
  });
}

// Console errors and page errors, taken by the test that is running.
export async function openPage(browser, url, { viewport = DESKTOP, deviceScaleFactor = 1, javaScript = true } = {}) {
  const context = await browser.newContext({ acceptDownloads: true, viewport, deviceScaleFactor,
                                             javaScriptEnabled: javaScript });
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') {
      page.errors.push(`console error: ${message.text()} (${message.location().url})`);
    }
  });
  page.on('pageerror', (error) => page.errors.push(`page error: ${error}`));
  page.setDefaultTimeout(TIMEOUT);
  await page.goto(url);
  return page;
}

// The events the page receives from the module, recorded as they come,
// before the page adds anything to them.
export async function recordEvents(page) {
  await page.evaluate(() => {
    if (window.recorded !== undefined) {
      return;
    }
    const real = createD88cut;
    window.recorded = [];
    window.createD88cut = (options) => {
      const events = [];
      window.recorded.push(events);
      const onEvent = options.onEvent;
      return real({ ...options, onEvent: (event, bytes) => {
        events.push(JSON.parse(JSON.stringify(event)));
        onEvent(event, bytes);
      } });
    };
  });
}

export const lastEvents = (page) => page.evaluate(() => window.recorded.at(-1));

const picksTaken = (page) => page.evaluate(() => Number(document.getElementById('result').dataset.picks || 0));

// Waits until the page has taken `count` more picks than `before`, and has
// none left running.
export async function settled(page, before, count = 1) {
  await page.waitForFunction(([want]) => {
    const result = document.getElementById('result');
    return Number(result.dataset.picks) >= want && result.dataset.pending === '0' &&
      ['done', 'problem'].includes(result.dataset.view);
  }, [before + count]);
}

// Empties the set, as a user does with "Start again", where there is one.
export async function startAgain(page) {
  if (await page.locator('#again').isVisible()) {
    await page.locator('#again').click();
  }
}

// Picks the files, one after the other, each starting a new set, and waits
// for the page to settle. The busy state is looked at in the same turn as
// the first pick's change.
export async function pick(page, ...paths) {
  const before = await picksTaken(page);
  await page.evaluate(() => {
    document.getElementById('file').addEventListener('change', () => {
      window.busyAtPick = {
        busy: document.getElementById('result').getAttribute('aria-busy'),
        text: document.getElementById('busy').textContent,
      };
    }, { once: true });
  });
  for (const path of paths) {
    await startAgain(page);
    await page.setInputFiles('#file', path);
  }
  await settled(page, before, paths.length);
}

// Several files in one pick, added to the set that stands.
export async function addFiles(page, paths) {
  const before = await picksTaken(page);
  await page.setInputFiles('#file', paths);
  await settled(page, before);
}

// A drag from outside the page, through Chromium's own drag path; a new
// set unless `add`.
export async function dragAndDrop(page, paths, { add = false } = {}) {
  if (!add) {
    await startAgain(page);
  }
  const before = await picksTaken(page);
  const cdp = await page.context().newCDPSession(page);
  const box = await page.locator('#drop').boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await cdp.send('Input.dispatchDragEvent', { type, ...at, data });
  }
  await settled(page, before);
  await cdp.detach();
}

// Everything the result region shows, and the bytes behind every link,
// fetched from the link's address, which is what a download saves.
export async function shown(page) {
  const got = await page.evaluate(async () => {
    const result = document.getElementById('result');
    const summary = document.getElementById('summary');
    const bytesAt = async (a) => [...new Uint8Array(await (await fetch(a.href)).arrayBuffer())];
    const text = (node) => node?.textContent || '';
    const firstLink = summary.querySelector('ul.downloads a');
    const box = firstLink && firstLink.getBoundingClientRect();
    const plain = summary.cloneNode(true);
    plain.querySelector('details')?.remove();
    const zip = summary.querySelector('ul.zip a');
    return {
      view: result.dataset.view,
      busy: result.getAttribute('aria-busy'),
      heading: document.getElementById('result-heading').textContent,
      focused: document.activeElement === document.getElementById('result-heading'),
      firstInView: box ? box.top >= 0 && box.bottom <= innerHeight && box.left >= 0 && box.right <= innerWidth : null,
      sideways: document.scrollingElement.scrollWidth - document.scrollingElement.clientWidth,
      plainText: plain.textContent,
      summary: text(summary.querySelector('.summary')),
      said: [...summary.querySelectorAll(':scope > p, section.file > p')].map(text),
      // Each file of the set: its name (where several), its own summary.
      sections: [...summary.querySelectorAll('section.file')].map((section) => ({
        name: text(section.querySelector('h3')),
        summary: text(section.querySelector('.summary')),
        problem: text(section.querySelector(':scope > p.problem')),
      })),
      zip: zip && { name: zip.download, text: text(zip), what: text(zip.parentNode.querySelector('.what')),
                    bytes: await bytesAt(zip) },
      disks: await Promise.all([...summary.querySelectorAll('section.disk')].map(async (section) => ({
        image: Number(section.dataset.image),
        file: Number(section.closest('section.file').dataset.file),
        heading: text(section.querySelector('h3, h4')),
        files: await Promise.all([...section.querySelectorAll('li:not(.not-written)')].map(async (li) => ({
          name: li.dataset.name,
          zeros: li.dataset.zeros,
          link: text(li.querySelector('a')),
          label: li.querySelector('a').getAttribute('aria-label'),
          sha: text(li.querySelector('.sha')),
          saveAs: li.querySelector('a').download,
          what: text(li.querySelector('.what')),
          bytes: await bytesAt(li.querySelector('a')),
        }))),
        notWritten: [...section.querySelectorAll('li.not-written')].map((li) => ({
          name: li.dataset.name, what: text(li.querySelector('.what')),
        })),
      }))),
      lines: [...summary.querySelectorAll('.lines tbody tr')].map((tr) => ({
        file: Number(tr.closest('section.file').dataset.file),
        stream: tr.dataset.stream,
        label: text(tr.querySelector('.stream')),
        text: text(tr.querySelector('.tool')),
        meaning: text(tr.querySelector('.meaning')),
      })),
      exit: text(summary.querySelector('.exit')),
      exits: [...summary.querySelectorAll('.exit')].map(text),
      busyAtPick: window.busyAtPick || null,
    };
  });
  if (got.zip) {
    got.zip.bytes = Buffer.from(got.zip.bytes);
  }
  for (const disk of got.disks) {
    for (const file of disk.files) {
      file.bytes = Buffer.from(file.bytes);
    }
  }
  return got;
}

export async function accessibility(page) {
  await page.evaluate(axeSource);
  const violations = await page.evaluate(
    (tags) => axe.run(document, { runOnly: { type: 'tag', values: tags }, preload: false }).then((r) => r.violations.map(
      (v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)),
    WCAG_21_AA);
  return violations.map((v) => `axe: ${v}`);
}

// Words of the other language in what the page itself says (the tool's
// lines, names and the other language's switch aside).
const LATIN_IN_JAPANESE = /^(d88cut|D88|DRIVER|MUS0\d|ZIP|zip|English|Original|Backup|input|disks|d88|js|index|html|MiB|SHA|JavaScript|[A-Za-z]+\.d88)$/;
export async function foreignWords(page, language) {
  const text = await page.evaluate(() => {
    const body = document.body.cloneNode(true);
    // A checksum's hex digits are no words.
    for (const node of body.querySelectorAll('.lines, .sha, [data-language], #fallback, script')) {
      node.remove();
    }
    // Text node by text node, so that a heading and the list after it stay apart.
    const walker = document.createTreeWalker(body, NodeFilter.SHOW_TEXT);
    const texts = [];
    while (walker.nextNode()) {
      texts.push(walker.currentNode.textContent);
    }
    return `${document.title} ${texts.join(' ')}`;
  });
  if (language === 'ja') {
    return [...new Set((text.match(/[A-Za-z][A-Za-z0-9]+/g) || []).filter((word) => !LATIN_IN_JAPANESE.test(word)))];
  }
  return [...new Set(text.match(/[\u3040-\u30ff\u4e00-\u9fff]+/g) || [])];
}
