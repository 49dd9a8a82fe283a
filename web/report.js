// What a run came to, from its events alone: each known disk with the files
// it gave (their bytes, and which parts are zeros) and those it did not
// write; which file stands at each name at the end; and why the run stopped,
// if it did. The view makes its words from this. The evidence events (the
// pieces of each file, the image's marks, why an image was passed over) are
// gathered here too, for the view to draw from.
'use strict';

const Report = (() => {
  const ZIP_SIGNATURE = [0x50, 0x4b, 0x03, 0x04];

  const startsWithZip = (input) => ZIP_SIGNATURE.every((byte, i) => input[i] === byte);

  function of(events, input) {
    const report = {
      // {image, format, disk, files: [{name, bytes, zeros, pieces, unwritten, disk}], notWritten: [{name, why}]}
      disks: [],
      passedOver: [],  // {image, why, format, ids}: the images that are no known disk, and why
      examined: 0,
      unsupportedImage: null,
      cutShort: false,
      notExamined: false,
      stopped: null,  // 'cannotOpen', 'inputFailed' or 'badCommandLine'
      shortfalls: 0,
      status: null,
      kept: new Map(),  // name -> the file that stands at it
      isZip: startsWithZip(input),
    };
    let disk = null;
    let current = null;  // the file whose pieces come next
    const lastCut = new Map();  // name -> the file cut last under it
    const standing = new Map();  // name -> the copy that stands: a damaged one never replaces a whole one
    const listed = new Map();  // image -> the IDs its track 2 listed
    for (const event of events) {
      switch (event.type) {
        case 'examined':
          report.examined++;
          disk = event.format === null ? null :
            { image: event.image, format: event.format, disk: event.disk, files: [], notWritten: [] };
          if (disk !== null) {
            report.disks.push(disk);
          }
          break;
        case 'cutting': {
          const file = { name: event.name, bytes: event.bytes, zeros: [], pieces: [], unwritten: null, disk };
          disk?.files.push(file);
          lastCut.set(event.name, file);
          current = file;
          break;
        }
        case 'piece':
          current?.pieces.push(event);
          break;
        case 'copyChosen':
          if (event.standing === event.image) {
            standing.set(event.name, lastCut.get(event.name));
          }
          break;
        case 'trackListed':
          listed.set(event.image, event.ids);
          break;
        case 'passedOver':
          report.passedOver.push({ image: event.image, why: event.why, format: event.format,
            ids: listed.get(event.image) ?? [] });
          break;
        case 'leftAsZeros': {
          // Ranges that meet, for the same reason, are told as one.
          const zeros = lastCut.get(event.name)?.zeros;
          const before = zeros?.at(-1);
          if (before !== undefined && before.to === event.from && before.why === event.why) {
            before.to = event.to;
          } else {
            zeros?.push({ from: event.from, to: event.to, why: event.why });
          }
          break;
        }
        case 'notWritten':
          disk?.notWritten.push({ name: event.name, why: null });
          current = null;
          break;
        case 'cannotWrite': {
          const file = lastCut.get(event.name);
          if (file !== undefined) {
            file.unwritten = event.why;
          }
          disk?.notWritten.push({ name: event.name, why: event.why });
          break;
        }
        case 'kept':
          report.kept.set(event.name, standing.get(event.name) ?? lastCut.get(event.name));
          break;
        case 'runFellShort':
          report.shortfalls++;
          break;
        case 'imageCutShort':
          report.cutShort = true;
          break;
        case 'imagesNotExamined':
          report.notExamined = true;
          break;
        case 'unsupportedFormat':
          report.unsupportedImage = event.image;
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
    return report;
  }

  // Whether a piece came from a sector whose record says what a whole disk
  // of its format does not ('normal' already folds in what the format carries).
  const markedPiece = (piece) => piece.status !== 'normal' || piece.deleted || piece.copiesDiffer ||
    (piece.sizeDiffers && piece.end === 'whole');

  const zeroBytes = (file) => file.zeros.reduce((sum, part) => sum + (part.to - part.from), 0);
  const allFiles = (report) => report.disks.flatMap((disk) => disk.files);

  // The one line said before the downloads: its sentences, and whether any
  // of them is a problem.
  function summary(report) {
    const said = [];
    const problem = (key, ...args) => said.push({ key, args, problem: true });
    if (report.stopped === 'cannotOpen' || report.stopped === 'badCommandLine') {
      problem('cannotOpen');
      return said;
    }
    // No image with a format track to tell by: whatever the headers seem to
    // say (random bytes make any sizes), this is no disk image.
    if (report.disks.length === 0 && (report.isZip || report.examined === 0)) {
      problem(report.isZip ? 'zipFile' : 'notD88');
      return said;
    }
    if (report.cutShort) {
      problem('cutShort');
    }
    if (report.stopped === 'inputFailed') {
      problem('inputFailed');
    }
    if (report.unsupportedImage !== null) {
      problem('unsupportedAt', report.unsupportedImage + 1);
    }
    if (report.notExamined) {
      problem('notExamined');
    }
    if (report.disks.length === 0) {
      problem('noKnownDisk');
      return said;
    }
    const withZeros = allFiles(report).filter((file) => file.zeros.length > 0).length;
    const notWritten = report.disks.reduce((sum, disk) => sum + disk.notWritten.length, 0);
    if (withZeros > 0) {
      problem('withZeros', withZeros);
    }
    if (notWritten > 0) {
      problem('notWrittenCount', notWritten);
    }
    const marked = [...report.kept.values()].filter((file) => file?.pieces.some(markedPiece)).length;
    if (!said.some((s) => s.problem)) {
      said.unshift({ key: 'allWhole', args: [], problem: false });
    }
    if (marked > 0) {
      said.push({ key: 'marked', args: [marked], problem: false });
    }
    const explained = said.some((s) => s.problem) || report.status === 0;
    if (report.status !== null && (![0, 1, 2].includes(report.status) || !explained)) {
      problem('unexpected', report.status);
    }
    return said;
  }

  return { of, summary, zeroBytes };
})();
