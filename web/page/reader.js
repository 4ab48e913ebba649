// The page around the reader's WebAssembly build: it puts the chosen files into
// the module's file system, feeds keys, runs one reader frame per animation
// frame, copies presented frames into the canvas, lays the screen's text over
// it, offers saved articles as downloads and plays the module through Web Audio.
// This is the page's entry; its parts are modules beside it: reader_page.js
// (what they share), reader_input.js, reader_text.js, reader_files.js,
// reader_audio.js, reader_history.js and shelf.js.

import "./reader_audio.js";
import { startFromUrl } from "./reader_files.js";
import "./reader_input.js";
import { page, setKeyMap, setStatus, showMessage } from "./reader_page.js";
import { showText } from "./reader_text.js";
import { zpShelf } from "./shelf.js";

const context2d = page.canvas.getContext("2d", { alpha: false });
const image = context2d.createImageData(640, 480);

window.Module = {
  zpShowMessage: showMessage,
  zpSetCaption(title) {
    document.title = title ? title + " \u2013 Zephyrine reader" : "Zephyrine reader";
  },
  zpOfferDownload(name, bytes) {
    const type = name.toLowerCase().endsWith(".png") ? "image/png" : "text/plain";
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    page.downloads.push(name);
  },
  onRuntimeInitialized() {
    setKeyMap(JSON.parse(Module.ccall("zp_keys", "string", [], [])));
    page.ready = true;
    startFromUrl();
  },
};

export function blit() {
  const pointer = Module._zp_pixels();
  if (!pointer) return;
  image.data.set(Module.HEAPU8.subarray(pointer, pointer + 640 * 480 * 4));
  context2d.putImageData(image, 0, 0);
  if (page.framesDrawn++ === 0) page.firstFrameAt = performance.now();
  showText();
}

// The loop runs while there is something to draw and stops on a standing
// screen; a key starts it again.
export function kick() {
  if (page.looping || !page.running) return;
  page.looping = true;
  requestAnimationFrame(animate);
}

function animate() {
  page.looping = false;
  if (!page.running) return;
  const result = Module._zp_frame();
  if (result === 1) {
    blit();
    zpShelf.record();
  }
  page.idle = result === 0;
  if (result === 2) {
    if (zpShelf.active()) {
      closeIssue("");
      zpShelf.show();
      return;
    }
    closeIssue("Closed. Open another issue, or press Enter to read this one again.");
    return;
  }
  if (!page.idle) kick();
}

export function closeIssue(text) {
  page.running = false;
  Module._zp_close();
  setStatus(text);
  if (page.itemInHistory) {
    page.itemInHistory = false;
    page.poppingOurStep = true;
    history.back();
  }
  showText();
}

// Keys from ?keys=, after the first frame: each key down and up, one reader
// pass per event, all run here before the page shows the result, so that the
// screen never depends on how often (or how late) the browser gives frames.
// Returns the last frame's result.
export function applyKeys(codes) {
  let result = Module._zp_frame();
  for (const code of codes) {
    Module._zp_key(code, 1);
    Module._zp_key(code, 0);
  }
  // Two events a key and a pass to draw; the bound only guards against a loop.
  for (let passes = 0; result === 1 && passes < 2 * codes.length + 4; passes++) {
    result = Module._zp_frame();
  }
  return result;
}

window.zpPage = page;
