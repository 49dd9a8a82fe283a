// Linked into d88cut.js by emscripten (not loaded by the page): the
// functions the tool calls in the page, each handing over to what the page
// gave the module when it made it (see web/run.js).
mergeInto(LibraryManager.library, {
  d88cut_input_size: function () {
    return Module['input'].length;
  },
  d88cut_input_read: function (offset, dest, count) {
    const input = Module['input'];
    const from = Math.min(offset, input.length);
    const piece = input.subarray(from, Math.min(from + count, input.length));
    HEAPU8.set(piece, dest);
    return piece.length;
  },
  // Copied out of the module's memory, which the next event reuses.
  d88cut_event: function (json, length, bytes, size) {
    Module['onEvent'](JSON.parse(UTF8ToString(json, length)), HEAPU8.slice(bytes, bytes + size));
  },
  d88cut_line: function (stream, bytes, length) {
    Module['onLine'](stream === 1 ? 'out' : 'err', HEAPU8.slice(bytes, bytes + length));
  },
});
