// Running the tool: a fresh instance of the module (d88cut.js) for every
// file, given the file's bytes as they are; what comes back is the run's
// events, in order, and the lines the tool printed, each with the event it
// was printed for. The page never reads the lines to learn what happened.
'use strict';

const Run = (() => {
  // The name the tool is given its file by; it reads the page's file whatever the name.
  const INPUT_NAME = 'input.d88';
  const shiftJis = new TextDecoder('shift_jis');

  const moduleLoaded = () => typeof createD88cut === 'function';

  async function run(bytes) {
    const events = [];
    const lines = [];
    let lineWaiting = null;  // the line printed for the event that comes next
    const module = await createD88cut({
      thisProgram: 'd88cut',
      input: bytes,
      onLine: (stream, printed) => {
        lineWaiting = { stream, text: shiftJis.decode(printed).replace(/\n$/, ''), event: null };
        lines.push(lineWaiting);
      },
      onEvent: (event, cut) => {
        if (event.type === 'cutting') {
          event.bytes = cut;
        }
        if (lineWaiting !== null) {
          lineWaiting.event = event;
          lineWaiting = null;
        }
        events.push(event);
      },
    });
    const status = module.callMain([INPUT_NAME]);
    return { status, events, lines };
  }

  return { moduleLoaded, run };
})();
