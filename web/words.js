// The page's words, one table per language, looked up by key; and the
// language shown, which this script alone owns. Loaded first.
'use strict';

const Words = (() => {
  const MEGABYTE = 1024 * 1024;
  // The largest file the page reads. 64 images, the most the tool examines,
  // of the largest common floppy format (2HD, about 1.3 MB) make about 80 MB;
  // a quarter of a gigabyte leaves room to spare, while the tab holds the
  // file only once and a run stays near a second.
  const SIZE_LIMIT = 256 * MEGABYTE;
  const MOST_IMAGES = 64;
  const STORAGE_KEY = 'd88cut-language';

  const megabytes = (size) => (size / MEGABYTE).toLocaleString('en', { maximumFractionDigits: 1 });
  const count = (n) => n.toLocaleString('en');
  const range = (from, to) => `${count(from)}–${count(to - 1)}`;

  const en = {
    title: 'd88cut: cut the data files out of a D88 file',
    languages: 'Language',
    intro: 'Cuts the data files DRIVER and MUS00 to MUS07 out of the known disks in a D88 file ' +
      '(disk A and disk B, each in its Original and its Backup format).',
    pick: 'Choose a D88 file',
    dropHere: 'or drop it anywhere on this page.',
    aboutHeading: 'About this page',
    about: 'The page runs the d88cut tool itself: it examines the disk images in the file (the first ' +
      `${MOST_IMAGES}), recognises the four known disks and cuts their files byte for byte, as the command-line ` +
      'tool does.',
    private: 'The file is read here, in this page, and goes nowhere: nothing is uploaded, ' +
      'and the page makes no request to any server.',
    limit: () => `Files of up to ${megabytes(SIZE_LIMIT)} MB can be read. When several files are dropped at once, ` +
      'only the first is read.',
    resultFor: (name) => `Result for ${name}`,
    pageProblem: 'The page cannot read files',
    busy: (name) => `Reading ${name}…`,

    // The summary before the downloads, one sentence for each thing that holds.
    allWhole: 'Every file was read whole.',
    withZeros: (n) => (n === 1 ? '1 file has zeros where its sectors could not be read.' :
      `${n} files have zeros where their sectors could not be read.`),
    notWrittenCount: (n) => (n === 1 ? '1 file was not written.' : `${n} files were not written.`),
    marked: (n) => (n === 1 ? '1 file holds sectors the disk image itself marks (a CRC error, a deleted mark); ' +
      'its bytes are as the image holds them.' :
      `${n} files hold sectors the disk image itself marks (a CRC error, a deleted mark); ` +
      'their bytes are as the image holds them.'),
    cutShort: 'The file is shorter than its own headers say: perhaps its download did not finish. ' +
      'What it holds was read.',
    notExamined: `The file holds more than ${MOST_IMAGES} images; only the first ${MOST_IMAGES} were examined.`,
    inputFailed: 'The file could not be read to its end, so the run stopped there.',
    cannotOpen: 'The file could not be read, so nothing was cut.',
    notD88: 'This is not a D88 file: nothing in it looks like a disk image, so nothing was cut.',
    zipFile: 'This is a zip file, not a D88 file. Unpack it first, then choose the D88 file inside.',
    noKnownDisk: 'This D88 file holds no disk that this page knows, so nothing was cut.',
    unsupportedAt: (image) => `Image ${image} has no usable format track (track 2), so the run stopped there; ` +
      'the images after it were not examined.',
    unexpected: (status) => `The run ended in a way this page does not expect (code ${status}).`,
    disks: (n, kinds) => (n === 1 ? `This file holds 1 known disk: ${kinds}.` :
      `This file holds ${n} known disks: ${kinds}.`),
    diskKind: (format, disk) => `${format} disk ${disk}`,
    diskKindTimes: (format, disk, n) => `${format} disk ${disk} (${n})`,

    // The downloads.
    zipLink: 'All files as one zip',
    zipWhat: (name, size, several) => `${name}, ${count(size)} bytes: the files as the command line leaves them ` +
      `in an empty folder${several ? ' (the last copy of each name)' : ''}.`,
    noFiles: 'No file was cut.',
    diskHeading: (image, format, disk) => `Image ${image}: ${format} disk ${disk}`,
    whole: (size) => `${count(size)} bytes, whole`,
    zeros: (size, zeroBytes, parts) => `${count(size)} bytes, of which ${count(zeroBytes)} are zeros (${parts})`,
    zeroPart: (from, to, why) => `bytes ${range(from, to)}: ${why}`,
    sectorMissing: 'a sector is missing',
    sectorShort: 'a sector is short',
    replacedBy: (image, later) => (later ? `a later copy, from image ${image}, is the one in the zip` :
      `an earlier copy with no zeros, from image ${image}, is the one in the zip`),
    notWritten: 'not written: nothing of it could be read',
    cannotWrite: (why) => `could not be written: ${why}`,
    writeWhy: {
      diskFull: 'the disk is full',
      notPermitted: 'not permitted',
      notAFile: 'something other than a file stands at its name',
      inUse: 'another program holds it open',
      readOnlyFileSystem: 'the file system takes no writes',
      nameTooLong: 'the name is too long',
      sameAsInput: 'it is the file being read',
      other: 'an error of the system',
    },
    list: (items) => new Intl.ListFormat('en', { type: 'conjunction' }).format(items),

    // Problems with the input or the page.
    dropped: (n, name) => `${n} files were dropped at once; only the first, ${name}, was read. ` +
      'Drop or choose the others one at a time.',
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

    // The tool's own lines.
    linesHeading: (n) => `The tool’s own lines (${n})`,
    noLines: 'The tool printed nothing.',
    stream: 'Stream',
    line: 'Line',
    streamOut: 'standard output',
    streamErr: 'standard error',
    exitStatus: (status) => `The tool ended with exit status ${status}.`,
    meaning: {
      badCommandLine: 'how to run the tool',
      cannotOpen: 'cannot open the file',
      examined: (e) => `${e.format} disk ${e.disk} recognised`,
      unsupportedFormat: 'unsupported disk format: an image has no usable track 2',
      runFellShort: 'looks like the wrong disk image: sectors are missing or short',
      cutting: (e) => `cutting the file ${e.name}`,
      cannotWrite: (e) => `cannot write ${e.name}`,
      inputFailed: 'cannot open the file',
    },
  };

  const ja = {
    title: 'd88cut：D88 ファイルからデータファイルを切り出します',
    languages: '言語',
    intro: 'D88 ファイルの中の既知のディスク（ディスク A とディスク B、それぞれ Original 形式と Backup 形式）から、' +
      'データファイル「DRIVER」と「MUS00」〜「MUS07」を切り出します。',
    pick: 'D88 ファイルを選ぶ',
    dropHere: 'または、このページのどこかにドロップしてください。',
    aboutHeading: 'このページについて',
    about: `このページは d88cut そのものを動かします。ファイルの中のディスクイメージ（先頭から ${MOST_IMAGES} 個まで）を調べ、` +
      '既知の 4 つのディスクを認識して、コマンドライン版と同じくファイルを 1 バイトも変えずに切り出します。',
    private: 'ファイルはこのページの中で読むだけで、どこにも送りません。アップロードはせず、どのサーバーとも通信しません。',
    limit: () => `読めるファイルは ${megabytes(SIZE_LIMIT)} MB までです。複数のファイルを一度にドロップしたときは、` +
      '最初の 1 つだけを読みます。',
    resultFor: (name) => `「${name}」の結果`,
    pageProblem: 'このページではファイルを読めません',
    busy: (name) => `「${name}」を読んでいます…`,

    allWhole: 'すべてのファイルを欠けなく読めました。',
    withZeros: (n) => `${n} つのファイルに、セクターを読めなかったため 0 で埋めた部分があります。`,
    notWrittenCount: (n) => `${n} つのファイルは書き出していません。`,
    marked: (n) => `${n} つのファイルに、ディスクイメージ自身が印（CRC エラーや削除の印）を付けたセクターがあります。` +
      '中身はイメージにあるとおりです。',
    cutShort: 'ファイルがヘッダーに書かれた大きさより短くなっています。ダウンロードが途中で終わったのかもしれません。' +
      'ファイルにある部分は読みました。',
    notExamined: `ファイルには ${MOST_IMAGES} 個を超えるイメージがあります。調べたのは先頭の ${MOST_IMAGES} 個だけです。`,
    inputFailed: 'ファイルを最後まで読めなかったので、そこで処理を止めました。',
    cannotOpen: 'ファイルを読めなかったので、何も切り出していません。',
    notD88: 'これは D88 ファイルではありません。ディスクイメージらしいところがないので、何も切り出していません。',
    zipFile: 'これは ZIP ファイルで、D88 ファイルではありません。先に展開してから、中の D88 ファイルを選んでください。',
    noKnownDisk: 'この D88 ファイルには、このページが知っているディスクがないので、何も切り出していません。',
    unsupportedAt: (image) => `イメージ ${image} には使えるフォーマットトラック（トラック 2）がないので、そこで処理を止めました。` +
      'それより後のイメージは調べていません。',
    unexpected: (status) => `予期しない形で処理が終了しました（コード ${status}）。`,
    disks: (n, kinds) => `このファイルには既知のディスクが ${n} 枚入っています：${kinds}。`,
    diskKind: (format, disk) => `${format} 形式のディスク ${disk}`,
    diskKindTimes: (format, disk, n) => `${format} 形式のディスク ${disk}（${n} 枚）`,

    zipLink: 'すべてのファイルをまとめた ZIP',
    zipWhat: (name, size, several) => `「${name}」、${count(size)} バイト：コマンドライン版が空のフォルダーに残すファイルと同じです` +
      `${several ? '（同じ名前のファイルは最後に切り出したもの）' : ''}。`,
    noFiles: '切り出したファイルはありません。',
    diskHeading: (image, format, disk) => `イメージ ${image}：${format} 形式のディスク ${disk}`,
    whole: (size) => `${count(size)} バイト、欠けなし`,
    zeros: (size, zeroBytes, parts) => `${count(size)} バイト、うち ${count(zeroBytes)} バイトが 0（${parts}）`,
    zeroPart: (from, to, why) => `${range(from, to)} バイト目：${why}`,
    sectorMissing: 'セクターがありません',
    sectorShort: 'セクターが短すぎます',
    replacedBy: (image, later) => (later ? `ZIP に入っているのは、後のイメージ ${image} のものです` :
      `ZIP に入っているのは、0 で埋めた部分のない前のイメージ ${image} のものです`),
    notWritten: '書き出していません：何も読めませんでした',
    cannotWrite: (why) => `書き出せませんでした：${why}`,
    writeWhy: {
      diskFull: 'ディスクがいっぱいです',
      notPermitted: '許可されていません',
      notAFile: 'その名前にファイル以外のものがあります',
      inUse: 'ほかのプログラムが開いています',
      readOnlyFileSystem: 'ファイルシステムが書き込みを受け付けません',
      nameTooLong: '名前が長すぎます',
      sameAsInput: '読んでいるファイルそのものです',
      other: 'システムのエラーです',
    },
    list: (items) => items.join('、'),

    dropped: (n, name) => `${n} つのファイルが一度にドロップされたので、最初の「${name}」だけを読みました。` +
      'ほかのファイルは 1 つずつドロップするか選んでください。',
    folder: (name) => `「${name}」はフォルダーです。D88 ファイルを選ぶかドロップしてください。`,
    unreadable: (name) => `「${name}」を読めませんでした。選んだ後に移動・変更・削除されたのかもしれません。もう一度選んでください。`,
    empty: (name) => `「${name}」は空なので、切り出すものがありません。`,
    tooLarge: (name, size) => `「${name}」は ${megabytes(size)} MB あり、このページで読める ${megabytes(SIZE_LIMIT)} MB ` +
      'を超えています。コマンドライン版の d88cut なら大きさに制限はありません。',
    notAFile: 'ドロップされたものはファイルではありません。D88 ファイルをドロップしてください。',
    noModule: 'このページのプログラム（「d88cut.js」）を読み込めなかったので、ファイルを読めません。' +
      'ページのファイルを 1 つのフォルダーにまとめたまま、「index.html」を開き直してください。',
    moduleFailed: 'このブラウザーではページのプログラムを起動できなかったので、ファイルを読んでいません。',

    linesHeading: (n) => `ツールの出力（${n} 行）`,
    noLines: 'ツールは何も出力しませんでした。',
    stream: '出力先',
    line: '行',
    streamOut: '標準出力',
    streamErr: '標準エラー出力',
    exitStatus: (status) => `終了ステータスは ${status} でした。`,
    // The tool's Japanese lines need no meaning here; its English ones do.
    meaning: {
      badCommandLine: '使い方',
      cutting: (e) => `「${e.name}」を切り出しています`,
    },
  };

  const TABLES = { en, ja };

  // The first language of the browser's list that the page has.
  function preferred(tags) {
    for (const tag of tags) {
      const primary = String(tag).toLowerCase().split('-')[0];
      if (primary in TABLES) {
        return primary;
      }
    }
    return 'en';
  }

  function stored() {
    try {
      const value = localStorage.getItem(STORAGE_KEY);
      return value in TABLES ? value : null;
    } catch {
      return null;  // storage may be refused (a private window, a file:// page in some browsers)
    }
  }

  let language = stored() || preferred(navigator.languages || [navigator.language]);

  function setLanguage(next) {
    language = next;
    try {
      localStorage.setItem(STORAGE_KEY, next);
    } catch {
      // Not remembered where storage is refused; the choice still holds for this visit.
    }
  }

  function say(key, ...args) {
    const word = TABLES[language][key];
    return typeof word === 'function' ? word(...args) : word;
  }

  // What a line of the tool means, from the event it was printed for; null
  // where the line speaks the page's language already.
  function meaning(event) {
    const word = TABLES[language].meaning[event.type];
    return typeof word === 'function' ? word(event) : word || null;
  }

  return {
    SIZE_LIMIT,
    get language() {
      return language;
    },
    setLanguage,
    preferred,
    say,
    meaning,
    writeWhy: (why) => TABLES[language].writeWhy[why] || TABLES[language].writeWhy.other,
    list: (items) => TABLES[language].list(items),
  };
})();
