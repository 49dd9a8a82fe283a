// What the page shows, and the picks and drops that change it. Loaded last:
// it takes over from the fallback text in index.html once every part of the
// page is here. It owns the result shown, the links made for it and which
// pick is the latest.
'use strict';

(() => {
  const parts = [typeof Words, typeof Run, typeof Report, typeof Zip];
  if (parts.some((part) => part === 'undefined')) {
    return;  // a script is missing: the fallback text says what to do
  }
  const { say } = Words;

  // What the result region shows, kept so that a change of language can show
  // it again in the other: nothing yet, a run in progress, a problem with the
  // input or the page, or a finished run.
  let view = { kind: 'none' };
  let urls = [];
  // Every pick or drop gets a number; only the latest one may show its result.
  let latest = 0;
  let pending = 0;

  const byId = (id) => document.getElementById(id);

  function element(tag, attributes, ...children) {
    const made = document.createElement(tag);
    for (const [key, value] of Object.entries(attributes)) {
      if (key.startsWith('data-') || key === 'lang') {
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

  function setView(next) {
    for (const url of urls) {
      URL.revokeObjectURL(url);
    }
    urls = [];
    view = next;
    if (next.kind === 'done') {
      // The links are made once per run; words are made at every render.
      const { report } = next;
      for (const file of report.disks.flatMap((disk) => disk.files)) {
        file.url = linkTo(new Blob([file.bytes], { type: 'application/octet-stream' }));
      }
      const kept = [...report.kept.entries()].filter(([, file]) => file !== undefined)
        .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))
        .map(([name, file]) => ({ name, bytes: file.bytes }));
      next.zip = kept.length === 0 ? null : (() => {
        const blob = Zip.stored(kept);
        return { url: linkTo(blob), name: Zip.nameFor(next.name), size: blob.size };
      })();
    }
    renderResult();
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
    section.hidden = view.kind === 'none';
    if (view.kind === 'busy') {
      section.setAttribute('aria-busy', 'true');
    } else {
      section.removeAttribute('aria-busy');
    }
    byId('result-heading').textContent = view.name === undefined ? say('pageProblem') : say('resultFor', view.name);
    byId('busy').textContent = view.kind === 'busy' ? say('busy', view.name) : '';
    const summary = byId('summary');
    if (view.kind === 'problem') {
      summary.replaceChildren(element('p', { className: 'problem' }, say(view.problem, ...view.args)));
    } else if (view.kind === 'done') {
      summary.replaceChildren(...doneParts(view));
    } else {
      summary.replaceChildren();
    }
    section.dataset.view = view.kind;
    section.dataset.picks = String(latest);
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

  function whatFileIs(file, report) {
    const size = file.bytes.length;
    let what = file.zeros.length === 0 ? say('whole', size) :
      say('zeros', size, Report.zeroBytes(file),
          Words.list(file.zeros.map((part) => say('zeroPart', part.from, part.to, say(part.why)))));
    const standing = report.kept.get(file.name);
    if (standing !== undefined && standing !== file && standing.disk !== null) {
      const later = file.disk === null || standing.disk.image > file.disk.image;
      what += Words.language === 'ja' ? `。${say('replacedBy', standing.disk.image + 1, later)}` :
        `; ${say('replacedBy', standing.disk.image + 1, later)}`;
    }
    return what;
  }

  function diskPart(disk, report) {
    const items = disk.files.filter((file) => file.unwritten === null).map((file) => element('li', {
      'data-name': file.name,
      'data-zeros': file.zeros.map((part) => `${part.from}-${part.to}`).join(' '),
    }, element('a', { href: file.url, download: file.name }, file.name), ' ',
    element('span', { className: file.zeros.length > 0 ? 'what problem' : 'what' }, whatFileIs(file, report))));
    for (const missing of disk.notWritten) {
      items.push(element('li', { className: 'not-written', 'data-name': missing.name },
                         element('span', { className: 'name' }, missing.name), ' ',
                         element('span', { className: 'what problem' },
                                 missing.why === null ? say('notWritten') :
                                   say('cannotWrite', Words.writeWhy(missing.why)))));
    }
    const heading = say('diskHeading', disk.image + 1, disk.format, disk.disk);
    return element('section', { className: 'disk', 'data-image': String(disk.image) },
                   element('h3', {}, heading),
                   items.length > 0 ? element('ul', { className: 'downloads' }, ...items) :
                     element('p', {}, say('noFiles')));
  }

  function doneParts({ report, zip, droppedCount, name, lines, status }) {
    const said = Report.summary(report);
    const parts = [element('p', { className: said.some((s) => s.problem) ? 'summary problem' : 'summary ok' },
                           said.map((s) => say(s.key, ...s.args)).join(Words.language === 'ja' ? '' : ' '))];
    if (droppedCount > 1) {
      parts.push(element('p', { className: 'note' }, say('dropped', droppedCount, name)));
    }
    if (report.disks.length > 0) {
      parts.push(element('p', { className: 'disks' }, say('disks', report.disks.length, diskKinds(report.disks))));
    }
    if (zip !== null) {
      parts.push(element('ul', { className: 'downloads zip' }, element('li', {},
        element('a', { href: zip.url, download: zip.name }, say('zipLink')), ' ',
        element('span', { className: 'what' }, say('zipWhat', zip.name, zip.size, report.disks.length > 1)))));
    }
    parts.push(...report.disks.map((disk) => diskPart(disk, report)));
    parts.push(toolLines(lines, status));
    return parts;
  }

  // The tool's lines as it printed them, each beside its stream and, where
  // the language needs one, what it means (from the event it was printed for).
  function toolLines(lines, status) {
    const rows = lines.map((line) => {
      const meaning = line.event === null ? null : Words.meaning(line.event);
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

  function show(run, next) {
    if (run === latest) {
      setView(next);
      bringResultIntoView();
    }
  }

  async function take(file, droppedCount = 1) {
    const run = ++latest;
    const problem = (key, ...args) => show(run, { kind: 'problem', name: file.name, problem: key, args });
    if (file.size === 0) {
      problem('empty', file.name);
      return;
    }
    if (file.size > Words.SIZE_LIMIT) {
      problem('tooLarge', file.name, file.size);
      return;
    }
    pending++;
    setView({ kind: 'busy', name: file.name });
    try {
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
        result = await Run.run(bytes);
      } catch {
        problem('moduleFailed');
        return;
      }
      show(run, { kind: 'done', name: file.name, droppedCount, ...result, report: Report.of(result.events, bytes) });
    } finally {
      pending--;
      byId('result').dataset.pending = String(pending);
    }
  }

  function problemAlone(key, name) {
    show(++latest, { kind: 'problem', name, problem: key, args: name === undefined ? [] : [name] });
  }

  const input = byId('file');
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
      problemAlone('notAFile');
      return;
    }
    const entry = typeof items[0].webkitGetAsEntry === 'function' ? items[0].webkitGetAsEntry() : null;
    if (entry && entry.isDirectory) {
      problemAlone('folder', file.name);
      return;
    }
    take(file, items.length);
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
    view = { kind: 'problem', problem: 'noModule', args: [] };
  }
  renderPage();
})();
