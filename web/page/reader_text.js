// The text layer over the frame: the screen's lines as text that can be read
// aloud, selected and copied, sized to the canvas, with the selection's tint.

import { followHistory } from "./reader_history.js";
import { clickFrame } from "./reader_input.js";
import { page } from "./reader_page.js";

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

// The text layer, in step with the screen: the core's own decoding of the
// screen's lines (zp_screen), each laid over its cells on the frame. The
// contents' item lines are buttons that click their line as the pointer does;
// the selected one is the current one. A change of screen or page is said once
// in the live region; the layer itself is not live, so it is not read twice.
export function showText() {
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
