// The page's words, one table per language, looked up by key; and the
// language shown, which this script alone owns. Loaded first.
'use strict';

const Words = (() => {
  const MEBIBYTE = 1024 * 1024;
  // The largest file the page reads. 64 images, the most the tool examines,
  // of the largest common floppy format (2HD, about 1.3 MB) make about 80 MB;
  // a quarter of a gigabyte leaves room to spare, while the tab holds the
  // file only once and a run stays near a second.
  const SIZE_LIMIT = 256 * MEBIBYTE;
  const MOST_IMAGES = 64;
  const STORAGE_KEY = 'd88cut-language';
  // Between a number and its unit or counter, so that a line never breaks there.
  const NBSP = '\u00a0';

  const count = (n) => n.toLocaleString('en');
  const mebibytes = (size) => `${count(size / MEBIBYTE)}${NBSP}MiB`;
  const enBytes = (n) => `${count(n)}${NBSP}bytes`;
  const jaBytes = (n) => `${count(n)}${NBSP}バイト`;
  // Counters of doc/ja-style.md: files 個, images and disks 枚.
  const files = (n) => `${count(n)}${NBSP}個`;
  const sheets = (n) => `${count(n)}${NBSP}枚`;
  const range = (from, to, dash) => `${count(from)}${dash}${count(to - 1)}`;
  const enLink = (name, image, format, disk, d88) =>
    `${name}, image ${image}, ${format} ${disk}${d88 === null ? '' : `, from ${d88}`}`;

  const en = {
    title: 'd88cut: cut the data files out of a D88 file',
    languages: 'Language',
    intro: 'Cuts the data files DRIVER and MUS00 to MUS07 out of the known disks in a D88 file ' +
      '(disk A and disk B, each in its Original and its Backup format).',
    pick: 'Choose D88 files',
    pickMore: 'Add D88 files',
    startAgain: 'Start again',
    dropHere: 'or drop them anywhere on this page. Files added later are cut after those before, ' +
      'as one set; “Start again” clears it.',
    private: 'Nothing is uploaded: the files are read in this page only, and the page makes no request to any server.',
    aboutHeading: 'About this page',
    about: 'The page runs the d88cut tool itself: it examines the disk images in each file (the first ' +
      `${MOST_IMAGES}), recognises the four known disks and cuts their files byte for byte, as the command-line ` +
      'tool does.',
    knownDisks: 'The known disks are the two disks of one set, disk A and disk B, each in two formats: the ' +
      'Original format, with one sector of 8,192 bytes on each track that holds the files, and the Backup format, ' +
      'with six smaller sectors there. Any other disk image is passed over.',
    limit: () => `Files of up to ${mebibytes(SIZE_LIMIT)} can be read.`,
    resultFor: (name) => `Result for ${name}`,
    resultForSet: (n) => `Result for ${n} files`,
    pageProblem: 'The page cannot read files',
    busy: (name) => `Reading ${name}…`,

    // The summary before the downloads, one sentence for each thing that holds.
    allWhole: 'Every file was read whole.',
    withZeros: (n) => (n === 1 ? '1 file has zeros where its sectors could not be read.' :
      `${n} files have zeros where their sectors could not be read.`),
    notWrittenCount: (n) => (n === 1 ? '1 file was not written.' : `${n} files were not written.`),
    cutShort: 'The file is shorter than its own headers say: perhaps its download did not finish. ' +
      'What it holds was read.',
    notExamined: `The file holds more than ${MOST_IMAGES} images; only the first ${MOST_IMAGES} were examined.`,
    inputFailed: 'The file could not be read to its end, so the run stopped there.',
    cannotOpen: 'The file could not be read, so nothing was cut.',
    notD88: 'This is not a D88 file: nothing in it looks like a disk image, so nothing was cut.',
    zipFile: 'This is a zip file, not a D88 file. Unpack it first, then choose the D88 file inside.',
    noKnownDisk: 'This D88 file holds no known disk, so nothing was cut.',
    nothingCut: 'Nothing was cut.',
    unsupportedAt: (image, why, unexamined) => `Image${NBSP}${image} of this D88 file has no usable format track (track 2)` +
      `${why === null ? '' : `: ${en.trackFault[why]}`}, so the run stopped there: ` +
      (unexamined === null ? 'the images after it were not examined.' :
        `${unexamined === 1 ? '1 image' : `${unexamined} images`} after it ${unexamined === 1 ? 'was' : 'were'} not examined.`),
    trackFault: {
      entryZero: 'its track table has no entry for it',
      beyondDiskSize: 'its entry points past the image’s own size',
      beyondFileEnd: 'it would lie past the end of the file',
    },
    markedCount: (n) => (n === 1 ? '1 file was cut from sectors the image marks (as not read right, deleted or stored twice).' :
      `${n} files were cut from sectors the image marks (as not read right, deleted or stored twice).`),
    shortNoZeros: 'A sector the tool reads is shorter than its size says, but no file’s bytes lay in the part it lacks.',
    unexpected: (status) => `The run ended in a way this page does not expect (exit status ${status}).`,
    disks: (n, kinds) => (n === 1 ? `This file holds 1 known disk: ${kinds}.` :
      `This file holds ${n} known disks: ${kinds}.`),
    diskKind: (format, disk) => `${format} disk${NBSP}${disk}`,
    diskKindTimes: (format, disk, n) => `${format} disk${NBSP}${disk} (${n})`,

    // A set of files, before their own parts.
    setCut: (n) => `${n} files, cut in the order given, as the command line cuts them one after another in one folder.`,
    setLook: (names) => `Look at the part of ${names} below.`,

    // The downloads.
    zipLink: 'All files as one zip',
    zipWhat: (name, size, several) => `${name}, ${enBytes(size)}: the files as the command line leaves them ` +
      `in an empty folder${several ? ' (the copy that stands at each name)' : ''}.`,
    noFiles: 'No file was cut.',
    diskHeading: (image, format, disk) => `Image${NBSP}${image}: ${format} disk${NBSP}${disk}`,
    linkLabel: enLink,
    sha256: (hex) => `SHA-256: ${hex}`,
    whole: (size) => `${enBytes(size)}, whole`,
    zeros: (size, zeroBytes, parts) => `${enBytes(size)}, of which ${count(zeroBytes)} are zeros (${parts})`,
    // Where the core names the sectors, they say why.
    zeroPart: (from, to, why, sectors) => `bytes ${range(from, to, '–')}${sectors === null ? `: ${why}` : ` (${sectors})`}`,
    sectorEnd: (track, r, end) => `track${NBSP}${track}, sector${NBSP}${r}: ${en.pieceEnd[end] || end}`,
    pieceEnd: { absent: 'absent', short: 'short', fileFailed: 'the file failed' },
    markedFrom: (sectors) => `cut from sectors the image marks: ${sectors}`,
    sectorMarks: (track, r, marks) => `track${NBSP}${track}, sector${NBSP}${r} (${marks})`,
    marks: {
      deletedData: 'deleted data',
      idCrcError: 'CRC error in its ID',
      dataCrcError: 'CRC error in its data',
      noData: 'no data',
      noAddressMark: 'no address mark',
      noDataMark: 'no data mark',
      other: (byte) => `status 0x${byte.toString(16).padStart(2, '0').toUpperCase()}`,
      deleted: 'marked as deleted',
      copiesDiffer: (n) => `its ID stored ${n} times, with differing bytes`,
    },
    sectorMissing: 'a sector is missing',
    sectorShort: 'a sector is short',
    laterStands: (image, d88) => `a later copy, from image${NBSP}${image}${d88 === null ? '' : ` of ${d88}`}, ` +
      'is the one in the zip',
    earlierStands: (image) => `an earlier copy with no zeros, from image${NBSP}${image}, is the one in the zip, as this one has zeros`,
    notWritten: 'not written: nothing of it could be read',
    list: (items) => new Intl.ListFormat('en', { type: 'conjunction' }).format(items),

    // The picture of each disk.
    pictureCaption: (image, format, disk) => `Image${NBSP}${image}, ${format} disk${NBSP}${disk}: its tracks and ` +
      'sectors, in stored order, each marked with the file its bytes went into',
    pictureHint: 'Point at, focus or tap a sector to see what it holds.',
    trackRow: (track) => `Track${NBSP}${track}`,
    kind: { absent: 'absent', short: 'short', marked: 'marked by the image', twice: 'ID stored more than once' },
    sectorId: (cell) => `track${NBSP}${cell.track}, sector C${NBSP}${cell.c} H${NBSP}${cell.h} R${NBSP}${cell.r} N${NBSP}${cell.n}`,
    sectorSize: (cell) => (cell.absent ? 'absent' : cell.dataSize < 128 << cell.n ?
      `short: holds ${enBytes(cell.dataSize)} of ${count(128 << cell.n)}` : cell.ended ?
        `${enBytes(cell.dataSize)}, cut off by the end of the D88 file` : enBytes(cell.dataSize)),
    fed: (name, from, to, held) => `${name} bytes ${range(from, to, '–')}` +
      (held === to - from ? '' : held === 0 ? ' (zeros)' : ` (${count(to - from - held)} of them zeros)`),
    unused: 'no file used it',
    twice: (n, differ) => `its ID stored ${n} times${differ ? ', with differing bytes' : ', the same bytes'}`,
    sentence: (parts) => { const text = parts.join('; '); return `${text[0].toUpperCase()}${text.slice(1)}.`; },
    imagePassed: (image, why, format) => `Image${NBSP}${image} was passed over: ${en.passWhy[why](format)}.`,
    passWhy: {
      unknownListing: () => 'its format track (track 2) lists sectors of neither known format',
      noBootSector: (format) => `its sectors are of the ${format} format, but it has no boot sector`,
      noSignature: (format) => `its sectors are of the ${format} format, but its boot sector is neither disk A’s nor disk B’s`,
    },
    imageStopped: (image, why, left) => `Image${NBSP}${image} stopped the run: it has no usable format track (track 2)` +
      `${why === null ? '' : `: ${en.trackFault[why]}`}` +
      (left === null ? '.' : left === 0 ? '.' : `; ${left === 1 ? '1 image' : `${left} images`} after it not examined.`),
    listedLabel: (n) => `Its format track lists ${n === 1 ? '1 sector' : `${n} sectors`}`,

    // Problems with the input or the page.
    folder: (name) => `${name} is a folder. Choose or drop a D88 file instead.`,
    unreadable: (name) => `${name} could not be read. It may have been moved, changed or deleted ` +
      'since it was chosen; choose it again.',
    empty: (name) => `${name} is empty: there is nothing in it to cut.`,
    tooLarge: (name, size) => `${name} is ${enBytes(size)}, larger than the ${mebibytes(SIZE_LIMIT)} ` +
      `(${enBytes(SIZE_LIMIT)}) this page reads. The d88cut command-line tool reads files of any size.`,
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
      unsupportedFormat: (e, report) => (report.notD88 ? 'unsupported disk format' :
        `unsupported disk format: image ${e.image + 1} has no usable track 2`),
      runFellShort: 'looks like the wrong disk image: sectors are missing or short',
      cutting: (e) => `cutting the file ${e.name}`,
      // The tool says a read that failed part way in the words for a file it cannot open.
      inputFailed: 'cannot open the file: it could not be read to its end',
    },
  };

  const ja = {
    title: 'd88cut：D88 ファイルからデータファイルを切り出します',
    languages: '言語',
    intro: 'D88 ファイルの中の既知のディスク（ディスク A とディスク B、それぞれ Original 形式と Backup 形式）から、' +
      'データファイル「DRIVER」と「MUS00」〜「MUS07」を切り出します。',
    pick: 'D88 ファイルを選ぶ',
    pickMore: 'D88 ファイルを追加する',
    startAgain: '最初からやり直す',
    dropHere: 'または、このページのどこかにドロップしてください。後から追加したファイルは、前のファイルに続けて' +
      ' 1 つのまとまりとして切り出します。「最初からやり直す」で消せます。',
    private: 'アップロードはしません。ファイルはこのページの中で読むだけで、ページがサーバーと通信することはありません。',
    aboutHeading: 'このページについて',
    about: `このページは d88cut そのものを動かします。ファイルの中のディスクイメージ（先頭から ${sheets(MOST_IMAGES)}まで）を調べ、` +
      `既知の ${sheets(4)}のディスクを認識して、コマンドライン版と同じくファイルを 1 バイトも変えずに切り出します。`,
    knownDisks: '既知のディスクとは、2 枚組のディスク A とディスク B の、それぞれ 2 つの形式のことです。' +
      'Original 形式は、ファイルのあるトラックに 8,192 バイトのセクターが 1 つだけあり、Backup 形式は、' +
      'そこに小さいセクターが 6 つあります。それ以外のディスクイメージは飛ばします。',
    limit: () => `読めるファイルは ${mebibytes(SIZE_LIMIT)} までです。`,
    resultFor: (name) => `「${name}」の結果`,
    resultForSet: (n) => `${files(n)}のファイルの結果`,
    pageProblem: 'このページではファイルを読めません',
    busy: (name) => `「${name}」を読んでいます…`,

    allWhole: 'すべてのファイルを欠けなく読めました。',
    withZeros: (n) => `${files(n)}のファイルに、セクターを読めなかったため 0 で埋めた部分があります。`,
    notWrittenCount: (n) => `${files(n)}のファイルは書き出していません。`,
    cutShort: 'ファイルがヘッダーに書かれた大きさより短くなっています。ダウンロードが途中で終わったのかもしれません。' +
      'ファイルにある部分は読みました。',
    notExamined: `ファイルには ${sheets(MOST_IMAGES)}を超えるイメージがあります。調べたのは先頭の ${sheets(MOST_IMAGES)}だけです。`,
    inputFailed: 'ファイルを最後まで読めなかったので、そこで処理を止めました。',
    cannotOpen: 'ファイルを読めなかったので、何も切り出していません。',
    notD88: 'これは D88 ファイルではありません。ディスクイメージらしいところがないため、何も切り出していません。',
    zipFile: 'これは ZIP ファイルで、D88 ファイルではありません。先に展開してから、中の D88 ファイルを選んでください。',
    noKnownDisk: 'この D88 ファイルには既知のディスクがないため、何も切り出していません。',
    nothingCut: '何も切り出していません。',
    unsupportedAt: (image, why, unexamined) => `この D88 ファイルのイメージ${NBSP}${image} には使えるフォーマットトラック（トラック 2）がないため` +
      `${why === null ? '' : `（${ja.trackFault[why]}）`}、そこで処理を止めました。` +
      (unexamined === null ? 'それより後のイメージは調べていません。' : `それより後の ${sheets(unexamined)}のイメージは調べていません。`),
    trackFault: {
      entryZero: 'トラックテーブルにその項目がありません',
      beyondDiskSize: '項目がイメージの大きさを超えた位置を指しています',
      beyondFileEnd: 'ファイルの終わりより後になります',
    },
    markedCount: (n) => `${files(n)}のファイルは、イメージが印（正しく読めなかった、削除された、同じ ID が複数ある）を付けたセクターから切り出しました。`,
    shortNoZeros: 'ツールが読むセクターの 1 つが本来の大きさより短くなっていますが、足りない部分にファイルのバイトはありませんでした。',
    unexpected: (status) => `予期しない形で処理が終了しました（終了ステータス ${status}）。`,
    disks: (n, kinds) => `このファイルには既知のディスクが ${sheets(n)}入っています：${kinds}。`,
    diskKind: (format, disk) => `${format} 形式のディスク${NBSP}${disk}`,
    diskKindTimes: (format, disk, n) => `${format} 形式のディスク${NBSP}${disk}（${sheets(n)}）`,

    setCut: (n) => `${files(n)}のファイルを、コマンドライン版で 1 つのフォルダーに順に切り出したときと同じように、` +
      '選んだ順に切り出しました。',
    setLook: (names) => `下の ${names} の部分を見てください。`,

    zipLink: 'すべてのファイルをまとめた ZIP',
    zipWhat: (name, size, several) => `「${name}」、${jaBytes(size)}：コマンドライン版が空のフォルダーに残すファイルと同じです` +
      `${several ? '（同じ名前のファイルは、最後にその名前に残るもの）' : ''}。`,
    noFiles: '切り出したファイルはありません。',
    diskHeading: (image, format, disk) => `イメージ${NBSP}${image}：${format} 形式のディスク${NBSP}${disk}`,
    linkLabel: (name, image, format, disk, d88) =>
      `${name}、イメージ ${image}、${format} 形式のディスク ${disk}${d88 === null ? '' : `、「${d88}」から`}`,
    sha256: (hex) => `SHA-256：${hex}`,
    whole: (size) => `${jaBytes(size)}、欠けなし`,
    zeros: (size, zeroBytes, parts) => `${jaBytes(size)}、うち ${jaBytes(zeroBytes)}が 0（${parts}）`,
    zeroPart: (from, to, why, sectors) => `${range(from, to, '〜')}${NBSP}バイト目${sectors === null ? `：${why}` : `（${sectors}）`}`,
    sectorEnd: (track, r, end) => `トラック${NBSP}${track}、セクター${NBSP}${r}：${ja.pieceEnd[end] || end}`,
    pieceEnd: { absent: 'ありません', short: '短すぎます', fileFailed: 'ファイルを読めませんでした' },
    markedFrom: (sectors) => `イメージが印を付けたセクターから切り出しました：${sectors}`,
    sectorMarks: (track, r, marks) => `トラック${NBSP}${track}、セクター${NBSP}${r}（${marks}）`,
    marks: {
      deletedData: '削除データ',
      idCrcError: 'ID の CRC エラー',
      dataCrcError: 'データの CRC エラー',
      noData: 'データなし',
      noAddressMark: 'アドレスマークなし',
      noDataMark: 'データマークなし',
      other: (byte) => `ステータス 0x${byte.toString(16).padStart(2, '0').toUpperCase()}`,
      deleted: '削除マーク付き',
      copiesDiffer: (n) => `同じ ID が ${n}${NBSP}回記録され、内容が異なる`,
    },
    sectorMissing: 'セクターがありません',
    sectorShort: 'セクターが短すぎます',
    laterStands: (image, d88) => `ZIP に入っているのは、後の${d88 === null ? '' : `「${d88}」の`}イメージ${NBSP}${image} のものです`,
    earlierStands: (image) => `このファイルには 0 で埋めた部分があるため、ZIP に入っているのは、前のイメージ${NBSP}${image} の欠けのないものです`,
    notWritten: '書き出していません：何も読めませんでした',
    list: (items) => items.join('、'),

    pictureCaption: (image, format, disk) => `イメージ${NBSP}${image}（${format} 形式のディスク${NBSP}${disk}）のトラックと` +
      'セクター（記録されている順。各セクターに、そのバイトが入ったファイルの印）',
    pictureHint: 'セクターを指すか、フォーカスするか、タップすると、その中身を表示します。',
    trackRow: (track) => `トラック${NBSP}${track}`,
    kind: { absent: 'ありません', short: '短すぎます', marked: 'イメージが印を付けています', twice: '同じ ID が複数あります' },
    sectorId: (cell) => `トラック${NBSP}${cell.track}、セクター C${NBSP}${cell.c} H${NBSP}${cell.h} R${NBSP}${cell.r} N${NBSP}${cell.n}`,
    sectorSize: (cell) => (cell.absent ? 'ありません' : cell.dataSize < 128 << cell.n ?
      `短すぎます：${count(128 << cell.n)}${NBSP}バイトのうち ${jaBytes(cell.dataSize)}だけ` : cell.ended ?
        `${jaBytes(cell.dataSize)}、D88 ファイルの終わりで途切れています` : jaBytes(cell.dataSize)),
    fed: (name, from, to, held) => `${name} の ${range(from, to, '〜')}${NBSP}バイト目` +
      (held === to - from ? '' : held === 0 ? '（0 で埋めました）' : `（うち ${jaBytes(to - from - held)}は 0）`),
    unused: 'どのファイルにも使われていません',
    twice: (n, differ) => `同じ ID が ${n}${NBSP}回記録されています（${differ ? '内容が異なる' : '内容は同じ'}）`,
    sentence: (parts) => `${parts.join('。')}。`,
    imagePassed: (image, why, format) => `イメージ${NBSP}${image} は飛ばしました：${ja.passWhy[why](format)}。`,
    passWhy: {
      unknownListing: () => 'フォーマットトラック（トラック 2）のセクターが、既知のどちらの形式とも違います',
      noBootSector: (format) => `セクターは ${format} 形式ですが、ブートセクターがありません`,
      noSignature: (format) => `セクターは ${format} 形式ですが、ブートセクターがディスク A のものでもディスク B のものでもありません`,
    },
    imageStopped: (image, why, left) => `イメージ${NBSP}${image} で処理を止めました：使えるフォーマットトラック（トラック 2）がありません` +
      `${why === null ? '' : `（${ja.trackFault[why]}）`}。` +
      (left === null || left === 0 ? '' : `それより後の ${sheets(left)}のイメージは調べていません。`),
    listedLabel: (n) => `フォーマットトラックにあるセクター（${files(n)}）`,

    folder: (name) => `「${name}」はフォルダーです。D88 ファイルを選ぶかドロップしてください。`,
    unreadable: (name) => `「${name}」を読めませんでした。選んだ後に移動・変更・削除されたのかもしれません。もう一度選んでください。`,
    empty: (name) => `「${name}」は空なので、切り出すものがありません。`,
    tooLarge: (name, size) => `「${name}」は ${jaBytes(size)}あり、このページで読める ${mebibytes(SIZE_LIMIT)}` +
      `（${jaBytes(SIZE_LIMIT)}）を超えています。コマンドライン版の d88cut なら大きさに制限はありません。`,
    notAFile: 'ドロップされたものはファイルではありません。D88 ファイルをドロップしてください。',
    noModule: 'このページのプログラム（「d88cut.js」）を読み込めなかったので、ファイルを読めません。' +
      'ページのファイルを 1 つのフォルダーにまとめたまま、「index.html」を開き直してください。',
    moduleFailed: 'このブラウザーではページのプログラムを起動できなかったので、ファイルを読んでいません。',

    linesHeading: (n) => `ツールの出力（${count(n)}${NBSP}行）`,
    noLines: 'ツールは何も出力しませんでした。',
    stream: '出力先',
    line: '行',
    streamOut: '標準出力',
    streamErr: '標準エラー出力',
    exitStatus: (status) => `終了ステータスは ${status} でした。`,
    // The tool's Japanese lines need no meaning here; its English ones do.
    meaning: {
      badCommandLine: '使い方',
      cutting: (e) => `「${e.name}」を切り出しました`,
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

  // What a line of the tool means, from the event it was printed for (and
  // what the run came to); null
  // where the line speaks the page's language already.
  function meaning(event, report) {
    const word = TABLES[language].meaning[event.type];
    return typeof word === 'function' ? word(event, report) : word || null;
  }

  // What a piece's sector record says, in words.
  function marksOf(piece) {
    const { marks } = TABLES[language];
    return TABLES[language].list([
      ...(piece.status !== 'normal' ? [piece.status in marks && piece.status !== 'other' ? marks[piece.status] :
        marks.other(piece.statusByte)] : []),
      ...(piece.deleted ? [marks.deleted] : []),
      ...(piece.copiesDiffer ? [marks.copiesDiffer(piece.copies)] : []),
    ]);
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
    marks: marksOf,
    list: (items) => TABLES[language].list(items),
    // A cell of a disk's picture, in words: which sector, its size, the
    // bytes of each file it fed, and what its record says.
    sector: (cell) => {
      const t = TABLES[language];
      const fed = cell.fed.map((f) => t.fed(f.name, f.from, f.to, f.held));
      const marks = cell.marked ? [marksOf({ ...cell, copiesDiffer: false })] : [];
      return t.sentence([`${t.sectorId(cell)}${language === 'ja' ? '：' : ': '}${t.sectorSize(cell)}`,
        fed.length === 0 ? t.unused : t.list(fed), ...marks, ...(cell.twice ? [t.twice(cell.copies, cell.copiesDiffer)] : [])]);
    },
  };
})();
