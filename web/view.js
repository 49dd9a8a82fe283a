// What the page shows, and the picks and drops that change it. Loaded last:
// it takes over from the fallback text in index.html once every part of the
// page is here. It owns the set of files taken, the result shown, the
// links made for it and which generation of the set is current.
'use strict';

(() => {
  const parts = [typeof Words, typeof Run, typeof Report, typeof Zip, typeof Sha256];
  if (parts.some((part) => part === 'undefined')) {
    return;  // a script is missing: the fallback text says what to do
  }
  const { say } = Words;

  // The set of files taken, in the order given: each is cut in turn, as
  // the command line run on one after the other in one folder, into one
  // result. Kept so that a change of language can show it again in the
  // other. An entry is busy, a problem with its file, or a finished run.
  let set = [];
  let notice = null;      // a drop that held no file, said until the next one
  let pageProblem = null; // the page itself cannot read files
  let zip = null;
  let urls = [];
  // "Start again" makes a new generation; runs of an older one show nothing.
  let generation = 0;
  let picks = 0;
  let pending = 0;

  const byId = (id) => document.getElementById(id);

  function element(tag, attributes, ...children) {
    const made = document.createElement(tag);
    for (const [key, value] of Object.entries(attributes)) {
      if (key.startsWith('data-') || key.startsWith('aria-') || key === 'lang') {
        made.setAttribute(key, value);
      } else {
        made[key] = value;
      }
    }
    made.append(...children.filter((child) => child !== null));
    return made;
  }

  function linkTo(blob) {
    const url = URL.createObjectURL(blob);
    urls.push(url);
    return url;
  }

  const runs = () => set.map((entry) => entry.report);
  const isBusy = (entry) => entry.kind === 'busy';

  // The zip holds what stands in the folder once every file was cut.
  function offerZip() {
    if (zip !== null) {
      URL.revokeObjectURL(zip.url);
    }
    const kept = [...Report.standing(runs())].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))
      .map(([name, { file }]) => ({ name, bytes: file.bytes }));
    zip = kept.length === 0 ? null : (() => {
      const blob = Zip.stored(kept);
      const url = URL.createObjectURL(blob);
      return { url, name: set.length === 1 ? Zip.nameFor(set[0].name) : 'd88cut.zip', size: blob.size };
    })();
  }

  function startAgain() {
    generation++;
    for (const url of [...urls, ...(zip === null ? [] : [zip.url])]) {
      URL.revokeObjectURL(url);
    }
    urls = [];
    set = [];
    zip = null;
    notice = null;
    renderResult();
    byId('file').focus();
  }

  function renderPage() {
    document.documentElement.lang = Words.language;
    document.title = say('title');
    for (const node of document.querySelectorAll('[data-word]')) {
      node.textContent = say(node.dataset.word);
    }
    for (const node of document.querySelectorAll('[data-word-label]')) {
      node.setAttribute('aria-label', say(node.dataset.wordLabel));
    }
    for (const button of document.querySelectorAll('[data-language]')) {
      button.setAttribute('aria-pressed', String(button.dataset.language === Words.language));
    }
    renderResult();
  }

  function renderResult() {
    const section = byId('result');
    section.hidden = set.length === 0 && notice === null && pageProblem === null;
    if (set.some(isBusy)) {
      section.setAttribute('aria-busy', 'true');
    } else {
      section.removeAttribute('aria-busy');
    }
    byId('result-heading').textContent = pageProblem !== null || set.length === 0 ? say('pageProblem') :
      set.length === 1 ? say('resultFor', set[0].name) : say('resultForSet', set.length);
    const busy = set.find((entry) => entry.kind === 'busy');
    byId('busy').textContent = busy === undefined ? '' : say('busy', busy.name);
    byId('pick').textContent = say(set.length === 0 ? 'pick' : 'pickMore');
    byId('again').hidden = set.length === 0;
    const summary = byId('summary');
    const problem = (key, ...args) => element('p', { className: 'problem' }, say(key, ...args));
    summary.replaceChildren(...(pageProblem !== null ? [problem(pageProblem)] : []),
                            ...(notice !== null ? [problem(notice)] : []), ...setParts());
    section.dataset.view = pageProblem !== null ? 'problem' : set.some(isBusy) ? 'busy' :
      set.some((entry) => entry.kind === 'done') ? 'done' : 'problem';
    section.dataset.picks = String(picks);
    section.dataset.pending = String(pending);
  }

  // Disks of one kind are told once, with how many there are.
  function diskKinds(disks) {
    const counts = new Map();
    for (const disk of disks) {
      const key = `${disk.format} ${disk.disk}`;
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    return Words.list([...counts].map(([key, n]) => {
      const [format, letter] = key.split(' ');
      return n > 1 ? say('diskKindTimes', format, letter, n) : say('diskKind', format, letter);
    }));
  }

  const joined = (sentences) => sentences.join(Words.language === 'ja' ? '' : ' ');
  const isWhole = (entry) => entry.kind === 'done' && !Report.summary(entry.report).some((s) => s.problem);
  const d88Name = (run) => (set.length > 1 ? set[run].name : null);

  // Whole or where its zeros are; and, where another copy of its name
  // stands at the end, which one and why.
  function whatFileIs(file, run, standing) {
    const size = file.bytes.length;
    // The sectors each run of zeros should have come from, where the core names them.
    const sectorsOf = (part) => {
      const pieces = Report.shortPieces(file, part.from, part.to);
      return pieces.length === 0 ? null : Words.list(pieces.map((p) => say('sectorEnd', p.track, p.r, p.end)));
    };
    let what = file.zeros.length === 0 ? say('whole', size) :
      say('zeros', size, Report.zeroBytes(file),
          Words.list(file.zeros.map((part) => say('zeroPart', part.from, part.to, say(part.why), sectorsOf(part)))));
    const then = (sentence) => {
      what += Words.language === 'ja' ? `。${sentence}` : `; ${sentence}`;
    };
    const marked = Report.markedPieces(file);
    if (marked.length > 0) {
      then(say('markedFrom', Words.list(marked.map((p) => say('sectorMarks', p.track, p.r, Words.marks(p))))));
    }
    const stands = standing.get(file.name);
    if (stands !== undefined && stands.file !== file && stands.file.disk !== null && file.disk !== null) {
      const image = stands.file.disk.image + 1;
      const later = stands.run > run || (stands.run === run && stands.file.disk.image > file.disk.image);
      then(later ? say('laterStands', image, stands.run === run ? null : d88Name(stands.run)) :
        say('earlierStands', image));
    }
    return what;
  }

  function diskPart(disk, run, standing) {
    const items = disk.files.map((file) => element('li', {
      'data-name': file.name,
      'data-zeros': file.zeros.map((part) => `${part.from}-${part.to}`).join(' '),
    }, element('a', { href: file.url, download: file.name,
                      'aria-label': say('linkLabel', file.name, disk.image + 1, disk.format, disk.disk, d88Name(run)) },
               file.name), ' ',
    element('span', { className: file.zeros.length > 0 || Report.markedPieces(file).length > 0 ? 'what problem' : 'what' },
            whatFileIs(file, run, standing)),
    element('span', { className: 'sha' }, say('sha256', file.sha))));
    for (const missing of disk.notWritten) {
      items.push(element('li', { className: 'not-written', 'data-name': missing.name },
                         element('span', { className: 'name' }, missing.name), ' ',
                         element('span', { className: 'what problem' }, say('notWritten'))));
    }
    const heading = say('diskHeading', disk.image + 1, disk.format, disk.disk);
    return element('section', { className: 'disk', 'data-image': String(disk.image) },
                   element(set.length > 1 ? 'h4' : 'h3', {}, heading),
                   items.length > 0 ? element('ul', { className: 'downloads' }, ...items) :
                     element('p', {}, say('noFiles')), diskPicture(disk));
  }

  // The picture of a known disk: a table, tracks as rows and records as
  // cells in stored order. Each cell is a button named by its whole
  // description, so that a screen reader walks the table and hears each;
  // hover, focus and tap show the same words below it. A file's cells bear
  // its short label as well as its hue, and each damage a symbol.
  const LABELS = { DRIVER: 'D', MUS00: '0', MUS01: '1', MUS02: '2', MUS03: '3', MUS04: '4', MUS05: '5', MUS06: '6',
                   MUS07: '7' };
  const SYMBOLS = { absent: '×', short: '½', marked: '!', twice: '≡' };

  function cellButton(cell, detail) {
    const names = [...new Set(cell.fed.map((f) => f.name))];
    const kinds = ['absent', 'short', 'marked', 'twice'].filter((kind) => cell[kind]);
    const words = Words.sector(cell);
    const show = () => {
      detail.textContent = words;
    };
    const button = element('button', {
      type: 'button', className: `cell${kinds.map((k) => ` ${k}`).join('')}${names.length === 0 ? ' unused' : ''}`,
      'aria-label': words, 'data-files': names.join(' '), 'data-kinds': kinds.join(' '),
      'data-id': `${cell.c} ${cell.h} ${cell.r} ${cell.n}`,
    }, element('span', { className: 'label', 'aria-hidden': 'true' },
               names.length === 0 ? '·' : names.map((n) => LABELS[n]).join('')),
    element('span', { className: 'marks', 'aria-hidden': 'true' }, kinds.map((k) => SYMBOLS[k]).join('')));
    button.style.background = names.length === 0 ? '' : fileHues(names);
    button.title = words;
    for (const type of ['mouseenter', 'focus', 'click']) {
      button.addEventListener(type, show);
    }
    return button;
  }

  // One hue per file; a cell that fed two is split between them.
  const HUES = { D: '#f2c078', 0: '#9ecae1', 1: '#a6d99e', 2: '#f9a86a', 3: '#c2bfe0', 4: '#f6b3cb', 5: '#d4e89a',
                 6: '#ffe08a', 7: '#a8dcd9' };
  function fileHues(names) {
    const hues = names.map((name) => HUES[LABELS[name]]);
    return hues.length === 1 ? hues[0] :
      `linear-gradient(135deg, ${hues.map((hue, i) => `${hue} ${(100 * i) / hues.length}% ${(100 * (i + 1)) / hues.length}%`).join(', ')})`;
  }

  function diskPicture(disk) {
    const rows = Report.picture(disk);
    if (rows.length === 0) {
      return null;
    }
    // For the eye: a screen reader hears each cell's own name instead.
    const detail = element('p', { className: 'detail' }, say('pictureHint'));
    const body = rows.map((row) => element('tr', {},
      element('th', { scope: 'row' }, say('trackRow', row.track)),
      element('td', {}, element('div', { className: 'cells' }, ...row.cells.map((cell) => cellButton(cell, detail))))));
    const used = Object.keys(LABELS).filter((name) => disk.files.concat(disk.notWritten).some((f) => f.name === name));
    const legend = element('p', { className: 'legend' },
      ...used.map((name) => element('span', { className: 'key' },
        element('span', { className: 'swatch', 'aria-hidden': 'true' }, LABELS[name]), ` ${name}`)),
      ...Object.entries(SYMBOLS).filter(([kind]) => rows.some((row) => row.cells.some((cell) => cell[kind])))
        .map(([kind, symbol]) => element('span', { className: 'key' },
        element('span', { className: 'swatch plain', 'aria-hidden': 'true' }, symbol), ` ${say('kind')[kind]}`)));
    for (const swatch of legend.querySelectorAll('.swatch:not(.plain)')) {
      swatch.style.background = HUES[swatch.textContent];
    }
    return element('figure', { className: 'picture', 'data-image': String(disk.image) },
      element('table', {}, element('caption', {}, say('pictureCaption', disk.image + 1, disk.format, disk.disk)),
              element('tbody', {}, ...body)),
      legend, detail);
  }

  // An image that was passed over, or stopped the run: small, its reason
  // in words, and the IDs its format track lists, where it could be listed.
  function passedPart(entry) {
    const words = entry.stopped !== null ? say('imageStopped', entry.image + 1, entry.stopped.why, entry.stopped.notExamined) :
      say('imagePassed', entry.image + 1, entry.passed.why, entry.passed.format);
    const ids = entry.listed === null ? null :
      element('ul', { className: 'listed', 'aria-label': say('listedLabel', entry.listed.length) },
              ...entry.listed.map(([c, h, r, n]) => element('li', {}, `C${c} H${h} R${r} N${n}`)));
    return element('section', { className: 'passed', 'data-image': String(entry.image),
                                'data-why': entry.stopped?.why ?? entry.passed.why },
                   element('p', {}, words), ids);
  }

  function summaryLine(report) {
    const said = Report.summary(report);
    return element('p', { className: said.some((s) => s.problem) ? 'summary problem' : 'summary ok' },
                   joined(said.map((s) => say(s.key, ...s.args))));
  }

  // The summary of the whole set first, then its one zip, then each file's
  // own part; a set of one is told as its file.
  function setParts() {
    if (set.length === 0) {
      return [];
    }
    const parts = [];
    const standing = Report.standing(runs());
    if (set.length === 1) {
      parts.push(...(set[0].kind === 'done' ? [summaryLine(set[0].report)] : []));
    } else {
      const looks = set.filter((entry) => entry.kind !== 'busy' && !isWhole(entry)).map((entry) => entry.name);
      const ok = looks.length === 0 && set.every((entry) => entry.kind === 'done');
      parts.push(element('p', { className: looks.length > 0 ? 'summary problem' : 'summary ok' },
                         joined([say('setCut', set.length), ...(ok ? [say('allWhole')] : []),
                                 ...(looks.length > 0 ? [say('setLook', Words.list(looks))] : [])])));
    }
    if (zip !== null && !set.some(isBusy)) {
      const several = set.length > 1 || set[0].report.disks.length > 1;
      parts.push(element('ul', { className: 'downloads zip' }, element('li', {},
        element('a', { href: zip.url, download: zip.name }, say('zipLink')), ' ',
        element('span', { className: 'what' }, say('zipWhat', zip.name, zip.size, several)))));
    }
    set.forEach((entry, run) => parts.push(filePart(entry, run, standing)));
    return parts;
  }

  function filePart(entry, run, standing) {
    const parts = set.length > 1 ? [element('h3', {}, entry.name)] : [];
    if (entry.kind === 'problem') {
      parts.push(element('p', { className: 'problem' }, say(entry.problem, ...entry.args)));
    } else if (entry.kind === 'done') {
      const { report, lines, status } = entry;
      if (set.length > 1) {
        parts.push(summaryLine(report));
      }
      if (report.disks.length > 0) {
        parts.push(element('p', { className: 'disks' }, say('disks', report.disks.length, diskKinds(report.disks))));
      }
      // Each image in the order it was looked at: a known disk whole, any
      // other small; nothing of images for a file that is no D88 file.
      parts.push(...report.images.filter((i) => i.disk !== null || (!report.notD88 && (i.passed ?? i.stopped) !== null))
        .map((i) => (i.disk !== null ? diskPart(i.disk, run, standing) : passedPart(i))), toolLines(lines, status, report));
    }
    return element('section', { className: 'file', 'data-file': String(run) }, ...parts);
  }

  // The tool's lines as it printed them, each beside its stream and, where
  // the language needs one, what it means (from the event it was printed for).
  function toolLines(lines, status, report) {
    const rows = lines.map((line) => {
      const meaning = line.event === null ? null : Words.meaning(line.event, report);
      return element('tr', { 'data-stream': line.stream },
                     element('th', { scope: 'row', className: 'stream' }, say(line.stream === 'out' ? 'streamOut' :
                       'streamErr')),
                     element('td', {}, element('code', { className: 'tool', lang: 'ja' }, line.text),
                             meaning === null ? null : element('span', { className: 'meaning' }, ` (${meaning})`)));
    });
    const table = element('table', { className: 'lines' },
                          element('thead', {}, element('tr', {}, element('th', { scope: 'col' }, say('stream')),
                                                       element('th', { scope: 'col' }, say('line')))),
                          element('tbody', {}, ...rows));
    return element('details', { className: 'tool-lines' },
                   element('summary', {}, say('linesHeading', lines.length)),
                   lines.length > 0 ? table : element('p', {}, say('noLines')),
                   element('p', { className: 'exit' }, say('exitStatus', status)));
  }

  // After a run the result is brought into view and takes focus, so that
  // keyboard and screen-reader users land on it.
  function bringResultIntoView() {
    byId('result-heading').focus({ preventScroll: true });
    const section = byId('result');
    const box = section.getBoundingClientRect();
    if (box.top < 0 || box.bottom > innerHeight) {
      section.scrollIntoView({ block: box.height <= innerHeight ? 'nearest' : 'start' });
    }
  }

  // One file of a batch, to its end: a problem with the file, or its run.
  async function cut(entry, batch) {
    const { file } = entry;
    entry.file = null;
    const problem = (key, ...args) => Object.assign(entry, { kind: 'problem', problem: key, args });
    if (entry.folder) {
      return problem('folder', file.name);
    }
    if (file.size === 0) {
      return problem('empty', file.name);
    }
    if (file.size > Words.SIZE_LIMIT) {
      return problem('tooLarge', file.name, file.size);
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch {
      return problem('unreadable', file.name);
    }
    if (batch !== generation) {
      return entry;  // started again meanwhile
    }
    let result;
    try {
      result = await Run.run(bytes);
    } catch {
      return problem('moduleFailed');
    }
    if (batch !== generation) {
      return entry;
    }
    const report = Report.of(result.events, bytes);
    // The links and checksums are made once per file; words at every render.
    for (const cutFile of report.disks.flatMap((disk) => disk.files)) {
      cutFile.url = linkTo(new Blob([cutFile.bytes], { type: 'application/octet-stream' }));
      cutFile.sha = Sha256.hex(cutFile.bytes);
    }
    return Object.assign(entry, { kind: 'done', ...result, report });
  }

  // Files picked or dropped together join the set after those before, and
  // are cut one after another.
  async function take(files) {
    const batch = generation;
    picks++;
    pending++;
    notice = null;
    const entries = files.map(({ file, folder }) => ({ kind: 'busy', name: file.name, file, folder }));
    set.push(...entries);
    renderResult();
    try {
      for (const entry of entries) {
        await cut(entry, batch);
        if (batch !== generation) {
          return;  // started again meanwhile: this batch shows nothing
        }
      }
    } finally {
      pending--;
      renderResult();
    }
    if (!set.some(isBusy)) {
      offerZip();
      renderResult();
    }
    bringResultIntoView();
  }

  const input = byId('file');
  input.addEventListener('change', () => {
    const files = [...input.files].map((file) => ({ file, folder: false }));
    // Emptied at once, so that picking the same file again is a change too.
    input.value = '';
    if (files.length > 0) {
      take(files);
    }
  });
  byId('again').addEventListener('click', startAgain);

  // A folder dropped arrives as a file that cannot be read; its entry tells.
  function takeDropped(transfer) {
    const files = [...transfer.items].filter((item) => item.kind === 'file').map((item) => {
      const entry = typeof item.webkitGetAsEntry === 'function' ? item.webkitGetAsEntry() : null;
      return { file: item.getAsFile(), folder: Boolean(entry && entry.isDirectory) };
    }).filter(({ file }) => file !== null);
    if (files.length === 0) {
      picks++;
      notice = 'notAFile';
      renderResult();
      bringResultIntoView();
      return;
    }
    take(files);
  }

  const drop = byId('drop');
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
      Words.setLanguage(button.dataset.language);
      renderPage();
    });
  }

  // Every part is here: the page itself replaces the fallback.
  byId('fallback').remove();
  for (const node of document.querySelectorAll('[data-needs-script]')) {
    node.hidden = false;
  }
  if (!Run.moduleLoaded()) {
    input.disabled = true;
    pageProblem = 'noModule';
  }
  renderPage();
})();
