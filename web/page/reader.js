// The page around the reader's WebAssembly build: it puts the chosen files into
// the module's file system, feeds keys, runs one reader frame per animation
// frame, copies presented frames into the canvas, lays the screen's text over
// it, offers saved articles as downloads and plays the module through Web Audio.
"use strict";

// The reader's keys, from its action table once the module is ready (zp_keys):
// codes maps KeyboardEvent.key to the virtual-key code the desktop reader
// receives, names the names zptool render --keys takes (for ?keys=), list
// says them as zptool does, help is the key of the key reference and wheel the
// codes of the mouse wheel's notches, buttons the codes the page's buttons press.
let keyMap = { codes: {}, names: {}, list: "", help: "", wheel: {}, buttons: {} };

const page = {
  canvas: document.getElementById("screen"),
  frame: document.getElementById("frame"),
  text: document.getElementById("text"),
  announce: document.getElementById("announce"),
  status: document.getElementById("status"),
  running: false,
  opening: false,
  openCount: 0,
  audio: null,
  muted: false,
  framesDrawn: 0,
  downloads: [],
};
const context2d = page.canvas.getContext("2d", { alpha: false });
const image = context2d.createImageData(640, 480);

function setStatus(text) {
  page.status.textContent = text;
}

function showMessage(caption, text) {
  document.getElementById("message-caption").textContent = caption;
  document.getElementById("message-text").textContent = text;
  document.getElementById("message").hidden = false;
}
document.getElementById("message-close").addEventListener("click", () => {
  document.getElementById("message").hidden = true;
  page.canvas.focus();
});

// The frame fits the stage beside (or under) the page buttons: whole-number
// scales where there is room for 640x480, else the fraction that fits, drawn
// smoothed since nearest-neighbour would drop rows of the glyphs.
function fitCanvas() {
  const stage = document.getElementById("stage");
  const controls = document.getElementById("controls");
  const style = getComputedStyle(stage);
  const gap = parseFloat(style.columnGap) || 0;
  const row = style.flexDirection === "row";
  const width = stage.clientWidth - (row ? controls.offsetWidth + gap : 0);
  const height = stage.clientHeight - (row ? 0 : controls.offsetHeight + gap);
  const fit = Math.max(0.05, Math.min(width / 640, height / 480));
  const scale = fit >= 1 ? Math.floor(fit) : fit;
  page.canvas.style.width = 640 * scale + "px";
  page.canvas.style.height = 480 * scale + "px";
  page.canvas.classList.toggle("smooth", scale < 1);
}
window.addEventListener("resize", fitCanvas);

// The text layer's cells follow the canvas's size, however it was set: 8x16
// frame pixels each, a monospace font spaced out (or in) to that width.
let monospaceAdvance = 0;
function fitText() {
  if (!monospaceAdvance) {
    const measure = document.createElement("canvas").getContext("2d");
    measure.font = "100px monospace";
    monospaceAdvance = measure.measureText("0").width / 100 || 0.6;
  }
  const scale = page.canvas.getBoundingClientRect().width / 640;
  if (!scale) return;
  page.text.style.fontSize = 16 * scale + "px";
  page.text.style.letterSpacing = (8 - 16 * monospaceAdvance) * scale + "px";
}
new ResizeObserver(fitText).observe(page.canvas);

// The layer's lines are masked, and the browser's tint of a selection in them
// with them: the tint is drawn over the frame in boxes of its own, one for
// each piece of the selection within the layer.
const selectionTint = document.createElement("div");
selectionTint.id = "selection-tint";
selectionTint.setAttribute("aria-hidden", "true");
// Under the layer: over it, it would cover the lines for whoever looks for
// what lies behind their text.
page.text.before(selectionTint);
function tintSelection() {
  selectionTint.replaceChildren();
  const selection = document.getSelection();
  if (!selection || selection.isCollapsed) return;
  const frame = page.text.getBoundingClientRect();
  // Text by text, as the browser tints: a range's own rects hold whole boxes.
  const rects = [];
  for (let i = 0; i < selection.rangeCount; i++) {
    const range = selection.getRangeAt(i);
    for (const ink of page.text.querySelectorAll(".ink")) {
      const text = ink.firstChild;
      if (!text || !range.intersectsNode(text)) continue;
      const piece = document.createRange();
      piece.selectNodeContents(text);
      if (range.startContainer === text) piece.setStart(text, range.startOffset);
      if (range.endContainer === text) piece.setEnd(text, range.endOffset);
      rects.push(...piece.getClientRects());
    }
  }
  {
    for (const rect of rects) {
      const left = Math.max(rect.left, frame.left), right = Math.min(rect.right, frame.right);
      const top = Math.max(rect.top, frame.top), bottom = Math.min(rect.bottom, frame.bottom);
      if (right <= left || bottom <= top) continue;
      const box = document.createElement("div");
      box.style.left = left - frame.left + "px";
      box.style.top = top - frame.top + "px";
      box.style.width = right - left + "px";
      box.style.height = bottom - top + "px";
      selectionTint.append(box);
    }
  }
}
document.addEventListener("selectionchange", tintSelection);
new ResizeObserver(tintSelection).observe(page.canvas);

var Module = {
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
    keyMap = JSON.parse(Module.ccall("zp_keys", "string", [], []));
    page.ready = true;
    startFromUrl();
  },
};

function blit() {
  const pointer = Module._zp_pixels();
  if (!pointer) return;
  image.data.set(Module.HEAPU8.subarray(pointer, pointer + 640 * 480 * 4));
  context2d.putImageData(image, 0, 0);
  if (page.framesDrawn++ === 0) page.firstFrameAt = performance.now();
  showText();
}

// The text layer, in step with the screen: the core's own decoding of the
// screen's lines (zp_screen), each laid over its cells on the frame. The
// contents' item lines are buttons that click their line as the pointer does;
// the selected one is the current one. A change of screen or page is said once
// in the live region; the layer itself is not live, so it is not read twice.
function showText() {
  const json = Module.ccall("zp_screen", "string", [], []);
  if (json === page.screenJson) return;
  page.screenJson = json;
  const screen = JSON.parse(json);
  const before = page.screen;
  page.screen = screen;
  // Focus on an item line stays on the line of that place, else goes to the frame.
  const buttons = () => Array.from(page.text.querySelectorAll("button"));
  const focused = page.text.contains(document.activeElement) ? buttons().indexOf(document.activeElement) : -2;
  page.text.replaceChildren();
  if (!screen) {
    page.canvas.setAttribute("aria-label", "The issue's screen");
    return;
  }
  // Each line ends in a line break, so that a copied selection keeps them.
  // The line's colours on the frame: the text colour and the one behind it.
  const place = (element, x, y, fg, bg) => {
    element.classList.add("line");
    element.style.setProperty("--fg", fg);
    element.style.setProperty("--bg", bg);
    element.style.left = (x / 640) * 100 + "%";
    element.style.top = (y / 480) * 100 + "%";
    return element;
  };
  // The text in an inline box of its own carries the colours and the mask: a
  // line's box is taller than its text and would overlap the next line, and a
  // button's focus ring must stay seen.
  const ink = (element, text) => {
    const span = document.createElement("span");
    span.className = "ink";
    span.textContent = text;
    element.append(span);
    return element;
  };
  // A picture's title is the canvas's text alternative; every other screen has it as its heading.
  if (screen.state !== "picture") {
    const heading = document.createElement("h1");
    if (screen.state === "title") {
      heading.textContent = screen.title + "\n";
      heading.className = "unseen";
    } else {
      ink(place(heading, screen.titleX, screen.titleY, screen.titleFg, screen.titleBg), screen.title + "\n");
    }
    page.text.append(heading);
  }
  const where = screen.pages > 1 ? "page " + screen.page + " of " + screen.pages : "";
  if (where) {
    const counter = document.createElement("p");
    counter.className = "unseen";
    counter.textContent = where;
    page.text.append(counter);
  }
  if (screen.state === "contents") {
    const list = document.createElement("ul");
    list.setAttribute("aria-label", "Contents");
    for (const line of screen.lines) {
      const entry = place(document.createElement("li"), line.x, line.y, line.fg, line.bg);
      entry.style.width = (320 / 640) * 100 + "%";
      if (line.item) {
        const button = document.createElement("button");
        button.type = "button";
        ink(button, (line.text || " ") + "\n");
        // Mouse and touch reach the frame's own handler; this is the keyboard's way.
        button.addEventListener("click", (event) => {
          if (event.detail === 0) clickFrame(line.x + 8, line.y + 8);
        });
        if (line.current) button.setAttribute("aria-current", "true");
        entry.append(button);
      } else {
        ink(entry, line.text + "\n");
        if (line.current) entry.setAttribute("aria-current", "true");
      }
      list.append(entry);
    }
    page.text.append(list);
  } else {
    for (const line of screen.lines) {
      const row = place(document.createElement("div"), line.x, line.y, line.fg, line.bg);
      page.text.append(ink(row, line.text + "\n"));
    }
  }
  const label = { title: "The issue's title picture", picture: screen.title }[screen.state];
  page.canvas.setAttribute("aria-label", label || "The issue's screen");
  if (focused !== -2) (buttons()[focused] || page.canvas).focus();

  const said = { title: "", contents: "Contents", article: "", picture: "Picture" }[screen.state];
  const announcement = [said, screen.title, where].filter((part) => part).join(", ");
  if (!before || before.state !== screen.state || before.page !== screen.page || before.title !== screen.title) {
    page.announce.textContent = announcement;
  }
  followHistory(before, screen);
}

// An opened item is a step in the browser's history, so that the back gesture
// (or history.back()) returns to the contents as Escape does; the contents'
// own back leaves the page as on any page. Leaving the item by a key takes the
// step back out of the history.
function followHistory(before, screen) {
  const onItem = (s) => s && (s.state === "article" || s.state === "picture");
  if (onItem(screen) && !page.itemInHistory) {
    history.pushState({ zpItem: true }, "");
    page.itemInHistory = true;
  } else if (!onItem(screen) && page.itemInHistory) {
    page.itemInHistory = false;
    page.poppingOurStep = true;
    history.back();
  }
}
window.addEventListener("popstate", () => {
  if (page.poppingOurStep) {
    page.poppingOurStep = false;
    return;
  }
  if (!page.itemInHistory) return;
  page.itemInHistory = false;
  if (page.running) pressKey(keyMap.buttons.back);
});

// A whole key press (down and up) from a button or a gesture.
function pressKey(code) {
  if (!code || !page.running) return;
  startAudio();
  page.idle = false;
  Module._zp_key(code, 1);
  Module._zp_key(code, 0);
  kick();
}

// A primary click at frame pixel (x, y), as a click or tap there gives.
function clickFrame(x, y) {
  if (!page.running) return;
  startAudio();
  if (!Module._zp_pointer(0, x, y, 640, 480)) return;
  page.idle = false;
  kick();
}

// The loop runs while there is something to draw and stops on a standing
// screen; a key starts it again.
function kick() {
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

function closeIssue(text) {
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
function applyKeys(codes) {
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

// The previous issue's folder goes with it: reopening must not pile up copies.
function removeFolder(folder) {
  if (!folder) return;
  for (const name of Module.FS.readdir(folder)) {
    if (name !== "." && name !== "..") Module.FS.unlink(folder + "/" + name);
  }
  Module.FS.chdir("/");
  Module.FS.rmdir(folder);
}

const ARCHIVE_MESSAGE = "Archives cannot be opened in the browser edition; open the zp*.exe inside it";

// Whether the bytes start as an archive does that the desktop reader opens:
// zip, RAR, 7z, LHA, gzip, bzip2, xz or tar.
function looksLikeArchive(bytes) {
  const startsWith = (at, ...values) => values.every((value, i) => bytes[at + i] === value);
  const text = (at, string) => startsWith(at, ...Array.from(string, (c) => c.charCodeAt(0)));
  return startsWith(0, 0x50, 0x4b, 0x03, 0x04) || startsWith(0, 0x50, 0x4b, 0x05, 0x06) ||
         text(0, "Rar!\x1a\x07") || startsWith(0, 0x37, 0x7a, 0xbc, 0xaf, 0x27, 0x1c) ||
         (text(2, "-l") && bytes[6] === 0x2d) || startsWith(0, 0x1f, 0x8b) || text(0, "BZh") ||
         startsWith(0, 0xfd, 0x37, 0x7a, 0x58, 0x5a, 0x00) || text(257, "ustar");
}

// Writes the files into a fresh folder of the module's file system, makes it
// the current folder (where S saves) and starts the reader on them, at
// `at.item` and `at.page` when given.
function openFiles(issue, module, keys, at) {
  if (page.running) closeIssue("");
  document.getElementById("message").hidden = true;
  removeFolder(page.folder);
  const folder = "/open" + ++page.openCount;
  page.folder = folder;
  Module.FS.mkdir(folder);
  Module.FS.chdir(folder);
  const safe = (name, fallback) => (name || fallback).replace(/[^A-Za-z0-9._-]/g, "_").replace(/^\.+/, "_");
  const issueName = safe(issue.name, "issue.exe");
  Module.FS.writeFile(issueName, issue.bytes);
  let moduleName = "";
  if (module) {
    moduleName = safe(module.name, "music.xm");
    if (moduleName === issueName) moduleName = "_" + moduleName;
    Module.FS.writeFile(moduleName, module.bytes);
  }
  page.lastOpened = { issue, module };
  if (!Module.ccall("zp_open", "number", ["string", "string"], [issueName, moduleName])) {
    // An issue is one whatever else it is (a self-extracting archive is an
    // .exe); only a file that is none is looked at as an archive.
    if (looksLikeArchive(issue.bytes)) {
      showMessage("Archive", ARCHIVE_MESSAGE);
      setStatus(issue.name + ": " + ARCHIVE_MESSAGE);
      return false;
    }
    setStatus("Could not open " + issue.name + ". Open another file.");
    return false;
  }
  if (at) Module._zp_goto(at.item, at.page);
  page.running = true;
  page.framesDrawn = 0;
  page.idle = false;
  setStatus(issue.name + (module ? " with " + module.name : "") + ": keys " + keyMap.list +
            (keyMap.help ? "; " + keyMap.help + " lists them all" : "") +
            (module ? "; music starts with the first key" : ""));
  page.canvas.focus();
  fitCanvas();
  if (keys && keys.length) {
    const result = applyKeys(keys);
    blit();
    if (result === 2) {
      closeIssue("Closed. Open another issue, or press Enter to read this one again.");
      return true;
    }
  }
  kick();
  return true;
}

async function readFile(file) {
  return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
}

// An .xm (or .mod, .s3m, .it) among the files is the module, the other the issue.
async function openFileList(files) {
  const list = Array.from(files);
  const isModule = (f) => /\.(xm|mod|s3m|it)$/i.test(f.name);
  const issue = list.find((f) => !isModule(f));
  const module = list.find(isModule);
  if (!issue) {
    showMessage("No issue", "Choose the issue file (zp*.exe) as well as its module.");
    return;
  }
  openFiles(await readFile(issue), module ? await readFile(module) : null);
}

document.getElementById("open").addEventListener("change", (event) => {
  page.chosenAt = performance.now();
  if (event.target.files.length) openFileList(event.target.files);
  event.target.value = "";
});

const stage = document.getElementById("stage");
stage.addEventListener("dragover", (event) => {
  event.preventDefault();
  stage.classList.add("dragging");
});
stage.addEventListener("dragleave", () => stage.classList.remove("dragging"));
stage.addEventListener("drop", (event) => {
  event.preventDefault();
  stage.classList.remove("dragging");
  page.chosenAt = performance.now();
  if (event.dataTransfer.files.length) openFileList(event.dataTransfer.files);
});

function virtualKey(event) {
  if (event.key in keyMap.codes) return keyMap.codes[event.key];
  if (event.key.length === 1 && /[a-z0-9]/i.test(event.key)) return event.key.toUpperCase().charCodeAt(0);
  return 0;
}

// Enter and Space on a focused control are the control's.
function controlKey(event) {
  const control = event.target.closest && event.target.closest("button, input, label, a");
  return control && (event.key === "Enter" || event.key === " ");
}

window.addEventListener("keydown", (event) => {
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  if (controlKey(event)) return;
  startAudio();
  const code = virtualKey(event);
  if (!code) return;
  if (!page.running) {
    if (zpShelf.handleKey(code)) {
      event.preventDefault();
      return;
    }
    // After Escape on the contents, Enter opens the same issue again.
    if (code === 13 && page.lastOpened) openFiles(page.lastOpened.issue, page.lastOpened.module);
    return;
  }
  event.preventDefault();
  page.idle = false;
  Module._zp_key(code, 1);
  kick();
});
window.addEventListener("keyup", (event) => {
  if (controlKey(event)) return;
  const code = virtualKey(event);
  if (code && page.running) {
    page.idle = false;
    Module._zp_key(code, 0);
    kick();
  }
});
page.frame.addEventListener("click", (event) => {
  startAudio();
  if (!event.target.closest("button") && document.getSelection().isCollapsed) page.canvas.focus();
});
// Clicks and taps (mouse, pen and touch alike, as pointer events) over the
// frame, text layer included, reach the reader as the button or finger is let
// go, with where that was on the canvas; the reader maps it onto its 640x480
// frame at any scale. A button it uses is kept from the browser: no context
// menu, no history step back. A finger or pen that moved sideways by a
// fifteenth of the frame and more than twice as far as up or down swiped:
// right to left is the next page, as Right. What moved otherwise, or stayed
// long, was selecting text (or scrolling): no click.
const SWIPE_SHARE = 1 / 15;
const CLICK_SLOP = 10;
const LONG_PRESS_MS = 500;
page.frame.addEventListener("pointerdown", (event) => {
  page.pressed = { id: event.pointerId, x: event.clientX, y: event.clientY, at: performance.now() };
});
page.frame.addEventListener("pointercancel", () => {
  page.pressed = null;
});
page.frame.addEventListener("pointerup", (event) => {
  const pressed = page.pressed && page.pressed.id === event.pointerId ? page.pressed : null;
  page.pressed = null;
  if (!page.running) return;
  const box = page.canvas.getBoundingClientRect();
  const dx = pressed ? event.clientX - pressed.x : 0;
  const dy = pressed ? event.clientY - pressed.y : 0;
  if (event.pointerType !== "mouse" && Math.abs(dx) >= box.width * SWIPE_SHARE && Math.abs(dx) > 2 * Math.abs(dy)) {
    pressKey(dx < 0 ? keyMap.names.right : keyMap.names.left);
    return;
  }
  if (Math.hypot(dx, dy) > CLICK_SLOP) return;
  if (pressed && event.button === 0 && performance.now() - pressed.at > LONG_PRESS_MS) return;
  if (!Module._zp_pointer(event.button, event.clientX - box.left, event.clientY - box.top, box.width, box.height)) return;
  event.preventDefault();
  page.idle = false;
  kick();
});
// A long press of a finger is the browser's (to select text); the mouse's
// secondary button is the reader's.
page.frame.addEventListener("contextmenu", (event) => {
  if (page.running && event.pointerType !== "touch") event.preventDefault();
});
page.frame.addEventListener("mouseup", (event) => {
  if (page.running && event.button === 3) event.preventDefault();
});
// A notch of the wheel over the frame, as on the desktop: pages on an
// article, the selection on the contents.
page.frame.addEventListener("wheel", (event) => {
  if (!page.running || !event.deltaY) return;
  event.preventDefault();
  const code = event.deltaY < 0 ? keyMap.wheel.up : keyMap.wheel.down;
  if (!code) return;
  page.idle = false;
  Module._zp_key(code, 1);
  kick();
}, { passive: false });

// The page buttons press the keys of their rows in the reader's action table.
for (const [id, action] of [["previous-page", "previousPage"], ["next-page", "nextPage"], ["back", "back"]]) {
  document.getElementById(id).addEventListener("click", () => pressKey(keyMap.buttons[action]));
}

document.getElementById("fullscreen").addEventListener("click", () => {
  const target = document.getElementById("stage");
  if (document.fullscreenElement) document.exitFullscreen();
  else if (target.requestFullscreen) target.requestFullscreen().then(fitCanvas, () => {});
});
document.addEventListener("fullscreenchange", fitCanvas);

document.getElementById("mute").addEventListener("click", (event) => {
  page.muted = !page.muted;
  event.target.setAttribute("aria-pressed", String(page.muted));
  event.target.textContent = page.muted ? "Unmute" : "Mute";
  if (page.audio) page.audio.gain.gain.value = page.muted ? 0 : 1;
  page.canvas.focus();
});

// Music: browsers start audio only after a key or a click. The module's samples
// are rendered by libopenmpt in the page's thread and played by an AudioWorklet
// that asks for more as its queue runs low; without AudioWorklet, by a
// ScriptProcessorNode. An analyser before the mute gain measures what plays.
const CHUNK = 2048;
function renderChunk(frames, rate) {
  const bytes = frames * 2 * 4;
  const pointer = Module._malloc(bytes);
  Module._zp_music(pointer, frames, rate);
  const samples = Module.HEAPF32.slice(pointer / 4, pointer / 4 + frames * 2);
  Module._free(pointer);
  return samples;
}

async function startAudio() {
  if (page.audio || page.audioStarting || !page.ready) return;
  page.audioStarting = true;
  const AudioContext = window.AudioContext || window.webkitAudioContext;
  if (!AudioContext) return;
  const audio = new AudioContext();
  const gain = audio.createGain();
  gain.gain.value = page.muted ? 0 : 1;
  const analyser = audio.createAnalyser();
  analyser.fftSize = 2048;
  gain.connect(audio.destination);
  let source = null;
  try {
    await audio.audioWorklet.addModule("zp_audio.js");
    source = new AudioWorkletNode(audio, "zp-stream", { numberOfInputs: 0, outputChannelCount: [2] });
    source.port.onmessage = (event) => {
      const samples = renderChunk(event.data.frames, audio.sampleRate);
      source.port.postMessage(samples, [samples.buffer]);
    };
  } catch (error) {
    source = audio.createScriptProcessor(4096, 0, 2);
    source.onaudioprocess = (event) => {
      const out = event.outputBuffer;
      const samples = renderChunk(out.length, audio.sampleRate);
      const left = out.getChannelData(0), right = out.getChannelData(1);
      for (let i = 0; i < out.length; i++) {
        left[i] = samples[2 * i];
        right[i] = samples[2 * i + 1];
      }
    };
  }
  source.connect(analyser);
  source.connect(gain);
  page.audio = { context: audio, gain, analyser, source };
  audio.resume();
}

// The loudest sample the analyser holds now (0 for silence or no audio): for
// trying the page and for its test.
window.zpAudioLevel = function () {
  if (!page.audio) return 0;
  const data = new Float32Array(page.audio.analyser.fftSize);
  page.audio.analyser.getFloatTimeDomainData(data);
  return data.reduce((peak, value) => Math.max(peak, Math.abs(value)), 0);
};
window.zpPage = page;

const DEMO_ISSUE = "demo/zp01.exe";
const DEMO_MODULE = "demo/zp01.xm";

// A file that the address's query names (or shelf.json lists, `base` then its
// address): a relative path inside the site, the folder above the reader's
// own. Another scheme or host, an absolute path, a backslash, or ".." that
// climbs out of the site is refused.
function siteUrl(value, base) {
  const refuse = () => {
    throw new Error("'" + value + "' is not a file of this site");
  };
  if (!value || /^[a-z][a-z0-9+.-]*:/i.test(value) || /^[/\\]/.test(value) || value.includes("\\")) refuse();
  const url = new URL(value, base || location.href);
  const top = new URL("../", location.href);
  if (url.origin !== top.origin || !url.href.startsWith(top.href)) refuse();
  return url.href;
}

async function fetchFile(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(url + ": " + response.status + " " + response.statusText);
  const name = decodeURIComponent(new URL(url, location.href).pathname.split("/").pop());
  return { name, bytes: new Uint8Array(await response.arrayBuffer()) };
}

// ?issue=URL&module=URL opens those files (paths inside the site only, see
// siteUrl); &item=N&page=P opens that article or picture at that page;
// &keys=Enter,Down,... presses those keys after the first frame, one reader
// pass each, as zptool render --keys does. ?shelf=URL shows the shelf of a
// site's shelf.json. Without an issue, the demo issue beside the page opens,
// where the site has one.
async function startFromUrl() {
  const parameters = new URLSearchParams(location.search);
  let issueUrl = parameters.get("issue");
  let moduleUrl = parameters.get("module");
  // The issue's language, for the text read aloud (as the exports' --lang).
  const lang = parameters.get("lang") || "hu";
  page.text.lang = lang;
  page.announce.lang = lang;
  fitCanvas();
  if (parameters.has("shelf")) {
    try {
      await zpShelf.load(siteUrl(parameters.get("shelf")));
    } catch (error) {
      showMessage("Could not load", String(error.message || error));
    }
    page.settled = true;
    return;
  }
  if (!issueUrl) {
    if (!(await fetch(DEMO_ISSUE, { method: "HEAD" }).then((r) => r.ok, () => false))) {
      page.settled = true;
      return;
    }
    issueUrl = DEMO_ISSUE;
    moduleUrl = DEMO_MODULE;
  }
  try {
    if (issueUrl !== DEMO_ISSUE) {
      issueUrl = siteUrl(issueUrl);
      if (moduleUrl) moduleUrl = siteUrl(moduleUrl);
    }
    const number = (name) => {
      const text = parameters.get(name) || "0";
      if (!/^[0-9]{1,9}$/.test(text)) throw new Error(name + "=" + text + " is not a number");
      return Number(text);
    };
    const at = parameters.has("item") ? { item: number("item"), page: number("page") } : null;
    const [issue, module] = await Promise.all([fetchFile(issueUrl), moduleUrl ? fetchFile(moduleUrl) : null]);
    const codes = [];
    for (const name of (parameters.get("keys") || "").split(",").filter((k) => k.trim())) {
      const key = name.trim().toLowerCase();
      const code = keyMap.names[key] || (/^[a-z]$/.test(key) ? key.toUpperCase().charCodeAt(0) : 0);
      if (!code) throw new Error("unknown key '" + name + "' (keys: " + keyMap.list + ")");
      codes.push(code);
    }
    page.idle = false;
    openFiles(issue, module, codes, at);
  } catch (error) {
    showMessage("Could not load", String(error.message || error));
  }
  page.settled = true;
}
