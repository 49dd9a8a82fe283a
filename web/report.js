// What a run came to, from its events alone: each known disk with the files
// it gave (their bytes, and which parts are zeros) and those it did not
// write; which file stands at each name at the end; and why the run stopped,
// if it did. And what a set of runs came to, cut in turn into one folder as
// the command line would. The view makes its words from this.
'use strict';

const Report = (() => {
  const ZIP_SIGNATURE = [0x50, 0x4b, 0x03, 0x04];

  const startsWithZip = (input) => ZIP_SIGNATURE.every((byte, i) => input[i] === byte);

  function of(events, input) {
    const report = {
      // {image, format, disk, files: [{name, bytes, zeros, pieces, disk}], notWritten: [{name, why}]}
      disks: [],
      examined: 0,
      unsupportedImage: null,
      // Why that image's format track is unusable, and how many images
      // indexed after it were not examined, where the core says.
      unsupportedWhy: null,
      unexamined: null,
      cutShortAt: [],  // images the file ends inside
      notExamined: false,
      stopped: null,  // 'cannotOpen', 'inputFailed' or 'badCommandLine'
      shortfalls: 0,
      status: null,
      kept: new Map(),  // name -> the file that stands at it
      isZip: startsWithZip(input),
      // Every image looked at, in order: {image, disk} for a known disk, or
      // {image, passed: {why, format} | stopped: {why, notExamined}, listed}.
      images: [],
    };
    const imageAt = (image) => {
      let entry = report.images.find((i) => i.image === image);
      if (entry === undefined) {
        entry = { image, disk: null, passed: null, stopped: null, listed: null };
        report.images.push(entry);
      }
      return entry;
    };
    let disk = null;
    const lastCut = new Map();  // name -> the file cut last under it
    let current = null;  // the file (or name not written) that the pieces that follow are of
    for (const event of events) {
      switch (event.type) {
        case 'examined':
          report.examined++;
          disk = event.format === null ? null :
            { image: event.image, format: event.format, disk: event.disk, files: [], notWritten: [], tracks: new Map() };
          if (disk !== null) {
            report.disks.push(disk);
            imageAt(event.image).disk = disk;
          }
          break;
        case 'trackListed':
          imageAt(event.image).listed = event.ids;
          break;
        case 'passedOver':
          imageAt(event.image).passed = { why: event.why, format: event.format };
          break;
        // Every record of a track a file came from, in stored order.
        case 'trackRead':
          report.disks.find((d) => d.image === event.image)?.tracks.set(event.track, event.sectors);
          break;
        case 'cutting': {
          const file = { name: event.name, bytes: event.bytes, zeros: [], pieces: [], disk };
          disk?.files.push(file);
          lastCut.set(event.name, file);
          current = file;
          break;
        }
        // Where each piece of the file came from, and what its sector's record says.
        case 'piece':
          if (current?.name === event.name) {
            current.pieces.push(event);
          }
          break;
        case 'leftAsZeros':
          // Of the file just cut, or the name just not written; the core has
          // already made ranges that meet for one reason one.
          if (current?.name === event.name) {
            current.zeros.push({ from: event.from, to: event.to, why: event.why });
          }
          break;
        case 'notWritten':
          current = { name: event.name, why: null, pieces: [], zeros: [] };
          disk?.notWritten.push(current);
          break;
        case 'kept': {
          // Where the core names the image whose copy stands, that one;
          // otherwise the last cut.
          const standing = event.image === undefined ? lastCut.get(event.name) :
            report.disks.find((d) => d.image === event.image)?.files.findLast((f) => f.name === event.name);
          report.kept.set(event.name, standing);
          break;
        }
        case 'runFellShort':
          report.shortfalls++;
          break;
        case 'imageCutShort':
          report.cutShortAt.push(event.image);
          break;
        case 'imagesNotExamined':
          report.notExamined = true;
          break;
        case 'unsupportedFormat':
          imageAt(event.image).stopped = { why: event.why ?? null, notExamined: event.notExamined ?? null };
          report.unsupportedImage = event.image;
          report.unsupportedWhy = event.why ?? null;
          report.unexamined = event.notExamined ?? null;
          break;
        case 'cannotOpen':
        case 'inputFailed':
        case 'badCommandLine':
          report.stopped = event.type;
          break;
        case 'finished':
          report.status = event.status;
          break;
        default:
          break;
      }
    }
    // Nothing in the file reads as a disk image: no image was looked at, or
    // the first one both runs past the file's end and has no format track
    // (random bytes make any sizes). A first image that fits in the file and
    // has none is a D88 file's blank or unusable image, and told as one.
    report.notD88 = report.disks.length === 0 && report.examined === 0 && report.stopped === null &&
      (report.isZip || report.unsupportedImage === null || report.cutShortAt.includes(0));
    return report;
  }

  const zeroBytes = (file) => file.zeros.reduce((sum, part) => sum + (part.to - part.from), 0);

  // The pieces whose sectors did not give all their bytes to [from, to) of
  // the file: the sectors those zeros should have come from.
  const shortPieces = (file, from, to) => file.pieces.filter((piece) =>
    piece.held < piece.to - piece.from && piece.from + piece.held < to && piece.to > from);

  // The pieces cut from sectors whose record marks them: a status other than
  // a whole disk of the format carries, a deleted-data mark, or an ID stored
  // more than once with differing bytes.
  const markedPieces = (file) => file.pieces.filter((piece) => piece.held > 0 &&
    ((piece.status !== undefined && piece.status !== 'normal') || piece.deleted || piece.copiesDiffer));
  const allFiles = (report) => report.disks.flatMap((disk) => disk.files);

  // The one line said before the downloads: its sentences, and whether any
  // of them is a problem. A side warning (images past the 64th) is said
  // beside "every file is whole", not in its place.
  function summary(report) {
    const said = [];
    const problem = (key, ...args) => said.push({ key, args, problem: true });
    if (report.stopped === 'cannotOpen' || report.stopped === 'badCommandLine') {
      problem('cannotOpen');
      return said;
    }
    if (report.notD88) {
      problem(report.isZip ? 'zipFile' : 'notD88');
      return said;
    }
    if (report.cutShortAt.length > 0) {
      problem('cutShort');
    }
    if (report.stopped === 'inputFailed') {
      problem('inputFailed');
    }
    if (report.unsupportedImage !== null) {
      problem('unsupportedAt', report.unsupportedImage + 1, report.unsupportedWhy, report.unexamined);
    }
    if (report.notExamined) {
      said.push({ key: 'notExamined', args: [], problem: false });
    }
    if (report.disks.length === 0) {
      // A run stopped before any known disk: the file may hold some after it.
      problem(report.unsupportedImage === null && report.stopped === null ? 'noKnownDisk' : 'nothingCut');
      return said;
    }
    const withZeros = allFiles(report).filter((file) => file.zeros.length > 0).length;
    const marked = allFiles(report).filter((file) => markedPieces(file).length > 0).length;
    const notWritten = report.disks.reduce((sum, disk) => sum + disk.notWritten.length, 0);
    if (withZeros > 0) {
      problem('withZeros', withZeros);
    }
    if (notWritten > 0) {
      problem('notWrittenCount', notWritten);
    }
    if (marked > 0) {
      problem('markedCount', marked);
    }
    // The run fell short, yet no file's bytes lay where it did (a sector
    // shorter than its size, its missing part past every file's end).
    if (report.shortfalls > 0 && withZeros === 0 && notWritten === 0) {
      problem('shortNoZeros');
    }
    if (withZeros === 0 && notWritten === 0 && allFiles(report).length > 0) {
      said.push({ key: 'allWhole', args: [], problem: false });
    }
    const explained = said.some((s) => s.problem) || report.status === 0;
    if (report.status !== null && (![0, 1, 2].includes(report.status) || !explained)) {
      problem('unexpected', report.status);
    }
    return said;
  }

  // A set of runs cut in turn into one folder, as the command line run on
  // each file after the other: at each name stands the copy of the last run
  // that put one there; a run that wrote no file of a name leaves it be.
  function standing(reports) {
    const kept = new Map();  // name -> {file, run}
    reports.forEach((report, run) => {
      for (const [name, file] of report?.kept || []) {
        if (file !== undefined) {
          kept.set(name, { file, run });
        }
      }
    });
    return kept;
  }

  const sizeOf = (n) => 128 << n;
  const sameId = (a, b) => a.c === b.c && a.h === b.h && a.r === b.r && a.n === b.n;

  // A known disk as rows of cells: each track a file came from, its records
  // in stored order, and where a file sought a sector the track does not
  // hold, an absent cell in its place by R. Each cell: its ID and size, the
  // bytes of each file it fed, and how it differs from a whole disk's.
  function picture(disk) {
    const rows = new Map();  // track -> cells
    for (const [track, sectors] of disk.tracks) {
      rows.set(track, sectors.map((sector) => ({ track, ...sector, absent: false, fed: [] })));
    }
    for (const file of disk.files.concat(disk.notWritten)) {
      for (const piece of file.pieces) {
        if (!rows.has(piece.track)) {
          rows.set(piece.track, []);
        }
        const cells = rows.get(piece.track);
        let cell = cells.find((c) => sameId(c, piece));
        if (cell === undefined) {
          cell = { track: piece.track, c: piece.c, h: piece.h, r: piece.r, n: piece.n, dataSize: piece.dataSize,
                   status: piece.status, statusByte: piece.statusByte, deleted: piece.deleted, copies: piece.copies,
                   copiesDiffer: piece.copiesDiffer, absent: piece.end === 'absent', fed: [] };
          const after = cells.findIndex((c) => c.c === cell.c && c.h === cell.h && c.r > cell.r);
          cells.splice(after < 0 ? cells.length : after, 0, cell);
        }
        cell.ended = piece.end === 'short' || cell.ended;
        cell.fed.push({ name: file.name, from: piece.from, to: piece.to, held: piece.held });
      }
    }
    for (const cells of rows.values()) {
      for (const cell of cells) {
        cell.short = !cell.absent && (cell.dataSize < sizeOf(cell.n) || Boolean(cell.ended));
        cell.marked = !cell.absent && (cell.status !== 'normal' || cell.deleted);
        cell.twice = cell.copies > 1;
      }
    }
    return [...rows].sort(([a], [b]) => a - b).map(([track, cells]) => ({ track, cells }));
  }

  return { of, summary, standing, zeroBytes, shortPieces, markedPieces, picture, sizeOf };
})();
