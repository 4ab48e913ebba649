// Keys, clicks, taps, swipes, the wheel and the page buttons, passed on to the
// reader as its virtual keys and frame points.

import { kick } from "./reader.js";
import { startAudio } from "./reader_audio.js";
import { openFiles } from "./reader_files.js";
import { keyMap, page } from "./reader_page.js";
import { zpShelf } from "./shelf.js";

// A whole key press (down and up) from a button or a gesture.
export function pressKey(code) {
  if (!code || !page.running) return;
  startAudio();
  page.idle = false;
  Module._zp_key(code, 1);
  Module._zp_key(code, 0);
  kick();
}

// A primary click at frame pixel (x, y), as a click or tap there gives.
export function clickFrame(x, y) {
  if (!page.running) return;
  startAudio();
  if (!Module._zp_pointer(0, x, y, 640, 480)) return;
  page.idle = false;
  kick();
}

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
