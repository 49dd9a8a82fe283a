// The picture of each disk, in headless Chromium, against the native run's
// events: for every case of damage, mark and passed-over image, in both
// languages, on a desktop and a phone. Each cell the events say a file came
// from is there, with its file's label, the symbol of each way it differs
// from a whole disk's sector, and words naming it; each passed-over image is
// told small, with its reason; each download names the sectors its zeros
// should have come from, the marked ones it was cut from, and why another
// copy stands; nothing scrolls sideways. Screenshots of a
// whole, a damaged and a passed-over disk land in D88CUT_PICTURE_SHOTS
// (or the picture folder of D88CUT_SHOTS).
//
//   D88CUT_PAGE=DIR D88CUT_FIXTURES=DIR [D88CUT_PICTURE_SHOTS=DIR] node --test picture.test.mjs
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { DESKTOP, PHONE, launch, openPage, pick, serve } from './driver.mjs';

const pageDir = resolve(process.env.D88CUT_PAGE);
const fixturesDir = resolve(process.env.D88CUT_FIXTURES);
const shotsDir = process.env.D88CUT_PICTURE_SHOTS ? resolve(process.env.D88CUT_PICTURE_SHOTS) :
  process.env.D88CUT_SHOTS && join(resolve(process.env.D88CUT_SHOTS), 'picture');
const BROWSERS = { ja: 'ja,en', en: 'en-US,en' };

const names = readFileSync(join(fixturesDir, 'cases.txt'), 'utf8').split('\n').filter(Boolean);
// The cases of damage, of marks, and of images passed over; and one whole disk of each format.
const CASES = names.filter((name) => /^(damage|copies|mark|passed|stopped)-/.test(name) ||
  ['original_a', 'backup_b', 'unknown-image', 'blank-first-image'].includes(name));
const eventsOf = (name) => JSON.parse(readFileSync(join(fixturesDir, name, 'events.json'), 'utf8'));

// What the events say each disk's picture must show: per image, per
// track and R of a sector some file came from, the files it fed and how it
// differs from a whole disk's sector.
function expected(events) {
  const disks = new Map();
  let image = null;
  const passed = [];
  for (const e of events) {
    if (e.type === 'examined') {
      image = e.format === null ? null : e.image;
      if (image !== null) {
        disks.set(image, new Map());
      }
    } else if (e.type === 'passedOver') {
      passed.push({ image: e.image, why: e.why });
    } else if (e.type === 'unsupportedFormat' &&
               !(e.image === 0 && events.some((x) => x.type === 'imageCutShort' && x.image === 0))) {
      // (A first image that both runs past the file's end and has no format
      // track is told as no D88 file at all, and drawn as nothing.)
      passed.push({ image: e.image, why: e.why });
    } else if (e.type === 'piece' && image !== null) {
      const key = `${e.track} ${e.c} ${e.h} ${e.r} ${e.n}`;
      const cell = disks.get(image).get(key) || { files: new Set(), kinds: new Set() };
      cell.files.add(e.name);
      if (e.end === 'absent') {
        cell.kinds.add('absent');
      }
      if (e.end === 'short') {
        cell.kinds.add('short');
      }
      if (e.end !== 'absent' && (e.status !== 'normal' || e.deleted)) {
        cell.kinds.add('marked');
      }
      if (e.copies > 1) {
        cell.kinds.add('twice');
      }
      disks.get(image).set(key, cell);
    }
  }
  return { disks, passed };
}

// Words a passed-over image's reason must hold, by language.
const REASONS = {
  en: { unknownListing: /lists sectors of neither known format/, noBootSector: /has no boot sector/,
        noSignature: /neither disk A’s nor disk B’s/, entryZero: /track table has no entry/,
        beyondDiskSize: /past the image’s own size/, beyondFileEnd: /past the end of the file/ },
  ja: { unknownListing: /既知のどちらの形式とも違います/, noBootSector: /ブートセクターがありません/,
        noSignature: /ディスク A のものでもディスク B のものでもありません/, entryZero: /トラックテーブルにその項目がありません/,
        beyondDiskSize: /イメージの大きさを超えた/, beyondFileEnd: /ファイルの終わりより後/ },
};
const SECTOR_WORDS = { en: (t, r) => new RegExp(`^Track\u00a0${t}, sector C\u00a0\\d+ H\u00a0\\d+ R\u00a0${r} N`),
                       ja: (t, r) => new RegExp(`^トラック\u00a0${t}、セクター C\u00a0\\d+ H\u00a0\\d+ R\u00a0${r} N`) };
const KIND_WORDS = {
  en: { absent: /: absent/, short: /short: holds|cut off by the end/, twice: /its ID stored \d times/ },
  ja: { absent: /：ありません/, short: /短すぎます|途切れています/, twice: /同じ ID が \d\u00a0回/ },
};

// What each download must say of where its bytes came from, by language:
// each sector its zeros should have come from, each marked sector it was
// cut from, and why another copy stands.
const FILE_WORDS = {
  en: { sector: (t, r, end) => `track\u00a0${t}, sector\u00a0${r}: ${end}`, absent: 'absent', short: 'short',
        marked: (t, r) => `track\u00a0${t}, sector\u00a0${r} (`, markedFrom: 'cut from sectors the image marks: ',
        later: (image) => `a later copy, from image\u00a0${image}`,
        earlier: (image) => `an earlier copy with no zeros, from image\u00a0${image}, is the one in the zip, as this one has zeros`,
        whole: /, whole/ },
  ja: { sector: (t, r, end) => `トラック\u00a0${t}、セクター\u00a0${r}：${end}`, absent: 'ありません', short: '短すぎます',
        marked: (t, r) => `トラック\u00a0${t}、セクター\u00a0${r}（`, markedFrom: 'イメージが印を付けたセクターから切り出しました：',
        later: (image) => `後のイメージ\u00a0${image} のものです`,
        earlier: (image) => `このファイルには 0 で埋めた部分があるため、ZIP に入っているのは、前のイメージ\u00a0${image} の欠けのないものです`,
        whole: /、欠けなし/ },
};

// Per image and name of a file cut, its pieces; and per name, the image whose copy stands.
function filesOf(events) {
  const cut = new Map();
  let current = null;
  for (const e of events) {
    if (e.type === 'examined') {
      current = { image: e.image };
    } else if (e.type === 'cutting') {
      current = { image: current.image, name: e.name, pieces: [] };
      cut.set(`${current.image} ${e.name}`, current);
    } else if (e.type === 'notWritten') {
      current = { image: current.image, name: null, pieces: [] };
    } else if (e.type === 'piece' && current?.name === e.name) {
      current.pieces.push(e);
    }
  }
  const kept = new Map(events.filter((e) => e.type === 'kept').map((e) => [e.name, e.image]));
  return { cut, kept };
}

function checkWords(words, got, events, where) {
  const { cut, kept } = filesOf(events);
  for (const file of got) {
    const want = cut.get(`${file.image} ${file.name}`);
    const at = `${where}: ${file.name} of image ${file.image + 1}, "${file.what}"`;
    assert.ok(want, at);
    const short = want.pieces.filter((p) => p.held < p.to - p.from);
    assert.equal(words.whole.test(file.what), short.length === 0, at);
    for (const p of short) {
      assert.ok(file.what.includes(words.sector(p.track, p.r, words[p.end === 'absent' ? 'absent' : 'short'])), at);
    }
    const marked = want.pieces.filter((p) => p.held > 0 && (p.status !== 'normal' || p.deleted || p.copiesDiffer));
    assert.equal(file.what.includes(words.markedFrom), marked.length > 0, at);
    for (const p of marked) {
      assert.ok(file.what.includes(words.marked(p.track, p.r)), at);
    }
    const stands = kept.get(file.name);
    if (stands !== file.image) {
      assert.ok(file.what.includes((stands > file.image ? words.later : words.earlier)(stands + 1)), at);
    }
  }
}

const server = await serve(pageDir);
after(() => server.stop());
const served = `http://127.0.0.1:${server.port}/index.html`;

const pictureOf = (page) => page.evaluate(() => ({
  sideways: document.scrollingElement.scrollWidth - document.scrollingElement.clientWidth,
  disks: [...document.querySelectorAll('figure.picture')].map((figure) => ({
    image: Number(figure.dataset.image),
    caption: figure.querySelector('caption').textContent,
    rows: [...figure.querySelectorAll('tr')].map((tr) => tr.querySelector('th').textContent),
    cells: [...figure.querySelectorAll('.cell')].map((cell) => ({
      track: cell.closest('tr').querySelector('th').textContent.replace(/\D/g, ''),
      id: cell.dataset.id, files: cell.dataset.files, kinds: cell.dataset.kinds, label: cell.getAttribute('aria-label'),
      text: cell.textContent, marks: cell.querySelector('.marks').textContent, right: cell.getBoundingClientRect().right,
    })),
  })),
  files: [...document.querySelectorAll('section.disk li:not(.not-written)')].map((li) => ({
    image: Number(li.closest('section.disk').dataset.image), name: li.dataset.name,
    what: li.querySelector('.what').textContent,
  })),
  passed: [...document.querySelectorAll('section.passed')].map((s) => ({ image: Number(s.dataset.image),
                                                                          text: s.textContent })),
}));

for (const language of ['en', 'ja']) {
  describe(`the picture, in ${language}`, () => {
    let browser;
    before(async () => {
      browser = await launch(BROWSERS[language]);
    });
    after(() => browser.close());

    for (const [size, viewport] of [['desktop', DESKTOP], ['phone', PHONE]]) {
      test(`every case on a ${size}`, async () => {
        const page = await openPage(browser, served, { viewport });
        for (const name of CASES) {
          await page.locator('#again').isVisible() && await page.locator('#again').click();
          await pick(page, join(fixturesDir, name, 'input.d88'));
          const got = await pictureOf(page);
          const want = expected(eventsOf(name));
          const where = `${name}, ${language}, ${size}`;
          assert.ok(got.sideways <= 0, `${where}: scrolls ${got.sideways} px sideways`);
          assert.deepEqual(got.disks.map((d) => d.image), [...want.disks.keys()], `${where}: the pictures drawn`);
          for (const disk of got.disks) {
            for (const [key, cell] of want.disks.get(disk.image)) {
              const [track, ...id] = key.split(' ');
              const r = id[2];
              const shown = disk.cells.find((c) => c.track === track && c.id === id.join(' '));
              assert.ok(shown, `${where}: no cell for track ${track}, R ${r}`);
              assert.deepEqual(shown.files.split(' ').sort(), [...cell.files].sort(), `${where}: ${shown.label}`);
              assert.deepEqual(shown.kinds.split(' ').filter(Boolean).sort(), [...cell.kinds].sort(),
                               `${where}: ${shown.label}`);
              assert.match(shown.label, SECTOR_WORDS[language](track, r), where);
              for (const file of cell.files) {
                assert.ok(shown.label.includes(file), `${where}: ${shown.label} does not name ${file}`);
              }
              for (const kind of cell.kinds) {
                assert.match(shown.label, KIND_WORDS[language][kind] || /./, `${where}: ${shown.label}`);
              }
              assert.ok(shown.right <= viewport.width, `${where}: a cell ends at ${shown.right} px`);
            }
            // Every cell tells its file without colour, and its damage by a symbol.
            for (const cell of disk.cells) {
              assert.ok(cell.text.length > 0, `${where}: an empty cell`);
              assert.equal(cell.marks.length, cell.kinds.split(' ').filter(Boolean).length, `${where}: ${cell.text}`);
            }
          }
          checkWords(FILE_WORDS[language], got.files, eventsOf(name), where);
          assert.deepEqual(got.passed.map((p) => p.image), want.passed.map((p) => p.image), `${where}: passed over`);
          want.passed.forEach((p, i) => assert.match(got.passed[i].text, REASONS[language][p.why], where));
        }
        await page.context().close();
      });
    }

    test('hover, focus and tap show the sector in words', async () => {
      const page = await openPage(browser, served, { viewport: PHONE });
      await pick(page, join(fixturesDir, 'damage-backup-a-track-9-lacks-sector-3', 'input.d88'));
      const cell = page.locator('.cell.absent').first();
      const detail = page.locator('figure.picture .detail').first();
      await cell.click();  // what a tap fires
      assert.equal(await detail.textContent(), await cell.getAttribute('aria-label'));
      await page.locator('.cell').first().focus();
      assert.equal(await detail.textContent(), await page.locator('.cell').first().getAttribute('aria-label'));
      await page.context().close();
    });

    test('screenshots of a whole, a damaged and a passed-over disk', { skip: shotsDir ? false : 'no D88CUT_PICTURE_SHOTS' },
         async () => {
           mkdirSync(shotsDir, { recursive: true });
           const shots = [['backup_b', 'whole'], ['damage-backup-a-track-9-lacks-sectors-3-to-5', 'damaged'],
                          ['mark-id-twice-differing', 'marked'], ['passed-no-boot-sector', 'passed-over']];
           for (const [size, viewport] of [['desktop', DESKTOP], ['phone', PHONE]]) {
             for (const [name, shot] of shots) {
               const page = await openPage(browser, served, { viewport });
               await pick(page, join(fixturesDir, name, 'input.d88'));
               if (shot === 'passed-over') {
                 await page.locator('section.passed').first().evaluate((node) => node.scrollIntoView({ block: 'start' }));
               } else {
                 // A damaged cell where there is one, so that its words show.
                 const damaged = page.locator('.cell:not([data-kinds=""])');
                 await ((await damaged.count()) > 0 ? damaged : page.locator('.cell:not(.unused)')).first().hover();
                 await page.locator('figure.picture').first().evaluate((node) => node.scrollIntoView({ block: 'start' }));
               }
               await page.screenshot({ path: join(shotsDir, `${language}-${size}-${shot}.png`) });
               await page.context().close();
             }
           }
         });
  });
}
